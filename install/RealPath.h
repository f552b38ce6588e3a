// Whether a path inside the installation folder names only real files and folders.
//
// The setup runs elevated and may install into a folder other users can write to: a link,
// junction or other reparse point planted there must never be written, copied, renamed or
// deleted through. Every check compares the final path of an opened handle with the path we
// expect, which works for Windows links and for Unix links under Wine alike.
#pragma once
#include <windows.h>

#include <string>

// Where an existing file or folder really is, links followed ("C:\..." form, no "\\?\"), or
// empty when it cannot be opened.
std::wstring FinalPathOf(const std::wstring &path);

// True when the opened handle's final path is expected (a final path) and the handle is no
// reparse point.
bool HandleIsAt(HANDLE handle, const std::wstring &expectedFinalPath);

// True when path, below the installation folder base (ending in a backslash), and every folder
// between them that exists are real: no link, junction or reparse point. A path that does not
// exist yet is real when its deepest existing folder is.
//
// Under Wine a link to a missing file cannot be seen at all (it looks like nothing): whatever
// creates a file where nothing seems to be must therefore create it exclusively (CREATE_NEW,
// CopyFileW failing if the target exists), which fails on such a link instead of following it.
bool IsRealPathBelow(const std::wstring &base, const std::wstring &path);

// How many names the opened file has (hard links); 0 when it cannot be told.
DWORD LinkCount(HANDLE handle);

// True when path names a plain file that can be written in place: no folder, no link of any
// kind, and no other name that would share the bytes written. False when nothing is there.
bool IsPlainFile(const std::wstring &path);

// Deletes one of our own working files (trial copy, backup), read-only ones included.
bool DeleteOwnFile(const std::wstring &path);
