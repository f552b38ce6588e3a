#include "install/InstalledProduct.h"

#include <windows.h>

#include <cwctype>
#include <vector>

#include "install/UninstallRegistration.h"

namespace {

// A string value of the scope's Uninstall entry; empty when it is missing or no string.
std::wstring EntryValue(InstallScope scope, const wchar_t *name)
{
    DWORD size = 0;
    if (RegGetValueW(scope.Root(), kUninstallEntryKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
            ERROR_SUCCESS ||
        size < sizeof(wchar_t))
        return {};
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(scope.Root(), kUninstallEntryKey, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    return value.data();
}

// Only "X:\..." : a relative place would be looked for in whatever the current folder is.
bool HasDrive(const std::wstring &path)
{
    return path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// The program an uninstall command starts: the quoted part, else the whole command.
std::wstring ProgramOf(std::wstring command)
{
    if (!command.empty() && command[0] == L'"') {
        const size_t close = command.find(L'"', 1);
        return close == std::wstring::npos ? std::wstring() : command.substr(1, close - 1);
    }
    while (!command.empty() && command.back() == L' ')
        command.pop_back();
    return command;
}

bool SameText(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

} // namespace

std::wstring InstalledProductFolder(InstallScope scope)
{
    std::wstring folder = EntryValue(scope, L"InstallLocation");
    const std::wstring program = ProgramOf(EntryValue(scope, L"UninstallString"));
    if (!HasDrive(folder) || !HasDrive(program))
        return {};
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    folder += L'\\';
    // Compared as written: the setup writes both in one canonical form.
    const size_t slash = program.rfind(L'\\');
    if (slash == std::wstring::npos || !SameText(program.substr(0, slash + 1), folder))
        return {};
    const DWORD folderAttributes = GetFileAttributesW(folder.c_str());
    const DWORD programAttributes = GetFileAttributesW(program.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        programAttributes == INVALID_FILE_ATTRIBUTES || (programAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return folder;
}

std::wstring InstalledProductVersion(InstallScope scope)
{
    return EntryValue(scope, L"DisplayVersion");
}
