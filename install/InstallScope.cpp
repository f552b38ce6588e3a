/*
 * Turns a scope into the folders its shortcuts go to, and reads back from an installation folder's
 * uninstall record which scope it was made for. ShellFolder looks up a single user's folders in
 * that user's registry and the shared ones through the shell API. Both ways report through
 * FolderRead and write the output string only on success.
 */
#include "install/InstallScope.h"

#include <shlobj.h>

#include <iterator>

#include "install/InstallPaths.h"
#include "install/SetupLog.h"
#include "install/UniqueKey.h"

namespace {

constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr DWORD kFolderCapacity = 512;  // UTF-16 units offered to the query, terminator included

// One of the current user's shell folders, from the user's "Shell Folders" key.
InstallScope::FolderRead UserShellFolder(const wchar_t *name, std::wstring &folder)
{
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return InstallScope::FolderRead::Unopenable;
    wchar_t buffer[kFolderCapacity + 1] = {};  // one more, so an unterminated value still ends
    // In bytes, without the spare element: 512 * 2 = 1024. A longer value makes the query fail and
    // counts as Unreadable.
    DWORD size = kFolderCapacity * sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
    // The type must be exactly REG_SZ: a REG_EXPAND_SZ value would still hold unexpanded
    // variables.
    if (result != ERROR_SUCCESS || type != REG_SZ || buffer[0] == L'\0')
        return InstallScope::FolderRead::Unreadable;
    folder = std::wstring(buffer);
    return InstallScope::FolderRead::Read;
}

// A folder every user shares; the system knows it whoever asks, the system account included.
// Made when it is missing, as Windows itself would.
InstallScope::FolderRead CommonShellFolder(int csidl, std::wstring &folder)
{
    wchar_t buffer[MAX_PATH] = {};
    // No key is opened here, so a failure is Unreadable, never Unopenable.
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)) ||
        buffer[0] == L'\0')
        return InstallScope::FolderRead::Unreadable;
    folder = std::wstring(buffer);
    return InstallScope::FolderRead::Read;
}

}  // namespace

InstallScope::FolderRead InstallScope::ShellFolder(Folder which, std::wstring &path) const
{
    if (m_kind == AllUsers)
        return CommonShellFolder(which == Folder::Desktop ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_COMMON_PROGRAMS, path);
    return UserShellFolder(which == Folder::Desktop ? L"Desktop" : L"Programs", path);
}

std::optional<InstallScope> RecordedScope(const std::wstring &installDirectory)
{
    const std::wstring record = UninstallRecordPath(installDirectory);
    const DWORD attributes = GetFileAttributesW(record.c_str());
    // Checked first because the profile read below gives its default for a missing file too, which
    // would then pass for a current user's installation.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    wchar_t value[32] = {};
    GetPrivateProfileStringW(InstallScope::kRecordSection, InstallScope::kRecordKey, L"", value,
                             static_cast<DWORD>(std::size(value)), record.c_str());
    const InstallScope allUsers(InstallScope::AllUsers);
    // Case is ignored, so "allusers" counts as well. A missing, empty or unknown value, or one cut
    // off at 31 characters, means the current user.
    return CompareStringOrdinal(value, -1, allUsers.RecordValue(), -1, TRUE) == CSTR_EQUAL
               ? allUsers
               : InstallScope(InstallScope::CurrentUser);
}

std::wstring OtherScopeNote(const std::wstring &installDirectory, InstallScope recorded, InstallScope scope)
{
    return Formatted(L"%ls holds an installation %ls; this setup installs %ls.", installDirectory.c_str(),
                     recorded.IsAllUsers() ? L"for all users" : L"for one user only", scope.Description());
}
