#include "install/ProtectedFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <iterator>

#include "install/InstallFolder.h"
#include "install/RealPath.h"

namespace {

enum class Reach {
    Itself,             // the folder alone
    ItselfAndChildren,  // and each folder directly in it
    Tree,               // and everything below it
};

const struct {
    const KNOWNFOLDERID *id;
    Reach reach;
} kKnownFolders[] = {
    {&FOLDERID_Windows, Reach::Tree},
    {&FOLDERID_System, Reach::Tree},
    {&FOLDERID_SystemX86, Reach::Tree},
    {&FOLDERID_Startup, Reach::Tree},
    {&FOLDERID_CommonStartup, Reach::Tree},
    {&FOLDERID_UserProfiles, Reach::ItselfAndChildren},
    {&FOLDERID_ProgramFiles, Reach::Itself},
    {&FOLDERID_ProgramFilesX86, Reach::Itself},
    {&FOLDERID_ProgramFilesCommon, Reach::Itself},
    {&FOLDERID_ProgramFilesCommonX86, Reach::Itself},
    {&FOLDERID_ProgramData, Reach::Itself},
    {&FOLDERID_Public, Reach::Itself},
    {&FOLDERID_Profile, Reach::Itself},
    {&FOLDERID_Desktop, Reach::Itself},
    {&FOLDERID_Documents, Reach::Itself},
    {&FOLDERID_Downloads, Reach::Itself},
    {&FOLDERID_RoamingAppData, Reach::Itself},
    {&FOLDERID_LocalAppData, Reach::Itself},
};

// A 32-bit program on 64-bit Windows is told only of the 32-bit program folders: the 64-bit
// ones are in the registry's 64-bit view (ignored on 32-bit Windows, where the values are absent).
const wchar_t *const kProgramFolderValues[] = {L"ProgramW6432Dir", L"CommonW6432Dir", L"ProgramFilesDir",
                                               L"CommonFilesDir"};

bool SameText(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// folder is below or is the protected one, as far as its reach goes; both end in a backslash.
bool Reaches(const std::wstring &folder, const std::wstring &protectedFolder, Reach reach)
{
    if (folder.size() < protectedFolder.size() || !SameText(folder.substr(0, protectedFolder.size()), protectedFolder))
        return false;
    if (folder.size() == protectedFolder.size() || reach == Reach::Tree)
        return true;
    return reach == Reach::ItselfAndChildren && folder.find(L'\\', protectedFolder.size()) == folder.size() - 1;
}

// The folder as named and as it really is; a folder the system does not have is nothing.
bool Covers(const std::wstring &named, const std::wstring &folder, const std::wstring &real, Reach reach)
{
    if (named.size() < 3)
        return false;
    const std::wstring protectedFolder = CanonicalInstallPath(named);
    return Reaches(folder, protectedFolder, reach) || Reaches(real, RealFolder(protectedFolder), reach);
}

std::wstring KnownFolder(const KNOWNFOLDERID &id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

std::wstring ProgramFolderValue(HKEY key, const wchar_t *name)
{
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(value), &size) != ERROR_SUCCESS)
        return {};
    return value;
}

std::wstring WindowsFolder()
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(windows, length) : std::wstring();
}

} // namespace

std::wstring RealFolder(const std::wstring &folder)
{
    std::wstring part = folder, rest;
    while (part.size() > 3) {
        const std::wstring real = FinalPathOf(part.substr(0, part.size() - 1));
        if (!real.empty())
            return NormaliseInstallPath(real) + rest;
        const size_t slash = part.rfind(L'\\', part.size() - 2);
        if (slash == std::wstring::npos)
            return folder;
        rest = part.substr(slash + 1) + rest;
        part.resize(slash + 1);
    }
    const std::wstring root = FinalPathOf(part);
    return (root.empty() ? part : NormaliseInstallPath(root)) + rest;
}

namespace {

// Whether a folder is covered by the folders above; trees alone: only the folders whose whole
// tree is the system's.
bool Covered(const std::wstring &folder, const std::wstring &real, bool treesOnly)
{
    for (const auto &known : kKnownFolders)
        if ((!treesOnly || known.reach == Reach::Tree) && Covers(KnownFolder(*known.id), folder, real, known.reach))
            return true;
    if (Covers(WindowsFolder(), folder, real, Reach::Tree))
        return true;
    if (treesOnly)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    bool covered = false;
    for (const wchar_t *name : kProgramFolderValues)
        covered = covered || Covers(ProgramFolderValue(key, name), folder, real, Reach::Itself);
    RegCloseKey(key);
    return covered;
}

} // namespace

bool IsProtectedFolder(const std::wstring &folder)
{
    const std::wstring real = RealFolder(folder);
    if (real.size() <= 3)
        return true;  // a drive root, reached through a link
    return Covered(folder, real, false);
}

bool IsSystemFolder(const std::wstring &folder)
{
    const std::wstring real = RealFolder(folder);
    // The Windows folder's Temp is where the system account and fleet tools keep their logs.
    const std::wstring windows = WindowsFolder();
    if (windows.size() >= 3) {
        const std::wstring temp = CanonicalInstallPath(windows) + L"Temp\\";
        if (Reaches(folder, temp, Reach::Tree) && Reaches(real, RealFolder(temp), Reach::Tree))
            return false;
    }
    return Covered(folder, real, true);
}
