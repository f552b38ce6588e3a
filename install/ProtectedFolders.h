// The folders the setup never installs into or logs to, whoever names them: the system's own,
// what runs at every logon, and the roots that every program or every user shares.
//
// Taken from the system (known folders, and the registry's 64-bit view for the 64-bit program
// folders a 32-bit program is not told of), never from fixed drive letters. A path is judged
// as named and by where it really leads, links followed: a junction to the Windows folder is
// the Windows folder.
//
// | Folder                                              | refused                          |
// |-----------------------------------------------------|----------------------------------|
// | Windows, System32, SysWOW64; the Start-up folders   | the folder and everything below  |
// | the users' profiles folder ("C:\Users")             | the folder and each profile in it|
// | a drive root                                        | the root itself                  |
// | Program Files (all of them) and their Common Files, | the folder itself; a folder of   |
// | ProgramData, Public, the user's profile, Desktop,   | our own below it is fine         |
// | Documents, Downloads, AppData (Roaming and Local)   |                                  |
#pragma once
#include <string>

// folder: canonical ("X:\...", no "." or ".."), ending in one backslash.
bool IsProtectedFolder(const std::wstring &folder);

// The system's own folders alone, where a file of any name may change what Windows does: the
// first rows above (the Windows folder's Temp excepted, where logs go). A log is refused there;
// a drive root, the program folders and the user's folders take a log as any folder does.
bool IsSystemFolder(const std::wstring &folder);

// Where a folder really is: its deepest existing part with links followed, then the rest as
// named; canonical form, ending in one backslash.
std::wstring RealFolder(const std::wstring &folder);
