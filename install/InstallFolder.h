// One gate for every installation folder, whatever proposed it: the path field, /D=, the
// Uninstall entry of an earlier installation, or anything later. The setup runs elevated, and
// each of those is outside input: a folder passes the same rules before anything is written
// there, and the engine takes only the InstallFolder that the gate alone makes.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "install/PayloadManifest.h"

enum class PathVerdict {
    Usable,            // missing directory: install at once
    TooShort,          // fewer than three characters once normalised
    Illegal,           // cannot work, or must not be written: see CheckInstallPath
    Protected,         // a system or protected folder (install/ProtectedFolders.h)
    NoDrive,           // the drive's root reads as nothing, or a network or device path
    ExistingDirectory, // installed over (the wizard asks first, then checks the files in it)
};

// Every trailing backslash removed, then exactly one appended: "C:" gives "C:\", "" gives "\".
std::wstring NormaliseInstallPath(std::wstring_view text);

// The normalised path made absolute and canonical for a path that begins with a drive letter,
// colon and separator: no "." or ".." left, "/" turned into "\". This is the form that is
// checked, used and stored. Any other text is only normalised (the gate refuses it).
std::wstring CanonicalInstallPath(std::wstring_view text);

// The verdict for a normalised path. Besides the short ones, these are refused before anything
// is written: a relative form ("..\x", "C:.\x", "\x"), a character no name may hold, a reserved
// device name, a name ending in a dot or a space, a path too long for the longest payload file
// (with its backup and trial names), an existing file, a path whose parent is a file, a folder
// that is itself a link, a drive root, and the system and protected folders. The checks after
// the first ones look at the canonical form, and at where it really leads.
PathVerdict CheckInstallPath(const std::wstring &normalisedPath, const PayloadList &payload);

// Why a folder with that verdict cannot be used, for a log ("it is too short"); null when it can.
const wchar_t *RefusalText(PathVerdict verdict);

struct FolderCheck;

// A folder that passed the gate: canonical, ending in one backslash. The empty one (default)
// names nothing, and the engine installs nowhere with it.
class InstallFolder {
public:
    InstallFolder() = default;
    const std::wstring &Path() const { return m_path; }
    bool Empty() const { return m_path.empty(); }
    operator const std::wstring &() const { return m_path; }

private:
    explicit InstallFolder(std::wstring path) : m_path(std::move(path)) {}
    friend FolderCheck GateInstallFolder(std::wstring_view text, const PayloadList &payload);

    std::wstring m_path;
};

struct FolderCheck {
    PathVerdict verdict = PathVerdict::TooShort;
    InstallFolder folder; // set when the verdict lets the folder be installed into
};

// The gate: the folder named by text (as typed or given; normalised and made canonical here)
// with its verdict, and the folder itself when it may be installed into.
FolderCheck GateInstallFolder(std::wstring_view text, const PayloadList &payload);
