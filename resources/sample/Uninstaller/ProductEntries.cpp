#include "ProductEntries.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>

#include "PathText.h"
#include "RecordEntryPath.h"

namespace {

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kUninstallParent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kUninstallName[] = L"NorqREZ";
constexpr wchar_t kStartMenuLink[] = L"Norq REZ.lnk";

HKEY ScopeRoot(bool allUsers)
{
    return allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::wstring RegistryString(HKEY root, const wchar_t *key, const wchar_t *name)
{
    wchar_t value[2048] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// The same shell folders the setup wrote into, as a full path ending in a backslash: the user's
// (as the user's "Shell Folders" key names them) or those every user shares.
std::wstring ShellFolder(bool allUsers, const wchar_t *name)
{
    std::wstring folder;
    if (allUsers) {
        wchar_t common[MAX_PATH] = {};
        const int csidl = wcscmp(name, L"Desktop") == 0 ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_COMMON_PROGRAMS;
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, common)))
            folder = FullPath(common);
    } else {
        folder = FullPath(RegistryString(HKEY_CURRENT_USER, kShellFolders, name));
    }
    if (folder.empty())
        return {};
    return folder.back() == L'\\' ? folder : folder + L'\\';
}

// The program a shortcut starts; empty when the file is no readable shortcut.
std::wstring LinkTarget(const std::wstring &link)
{
    std::wstring target;
    IShellLinkW *shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&shellLink))))
        return target;
    IPersistFile *file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
            target = path;
        file->Release();
    }
    shellLink->Release();
    return target;
}

// The program a command line starts: the quoted first part, or everything before a space.
std::wstring CommandProgram(const std::wstring &command)
{
    if (!command.empty() && command[0] == L'"') {
        const size_t close = command.find(L'"', 1);
        return close == std::wstring::npos ? std::wstring() : command.substr(1, close - 1);
    }
    return command.substr(0, command.find(L' '));
}

bool NamesProgram(const std::wstring &path, const std::wstring &program)
{
    const std::wstring full = FullPath(path);
    return !full.empty() && SamePath(full, program);
}

// Removes the shortcut when it starts this installation's program.
void RemoveLink(const std::wstring &link, const std::wstring &label, const std::wstring &productProgram,
                Report &report)
{
    if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
        report.Note(label, L"not found");
        return;
    }
    if (!NamesProgram(LinkTarget(link), productProgram)) {
        report.Note(label, L"left: it does not start this installation's Norq.exe");
        return;
    }
    if (!DeleteFileW(link.c_str()))
        report.Left(label, ErrorText(GetLastError()));
}

// Where a record value names something below one of the user's shell folders; empty, and
// reported, when the value is refused.
std::wstring BelowShellFolder(bool allUsers, const wchar_t *folderName, const std::wstring &entry,
                              const std::wstring &label, Report &report)
{
    const std::wstring folder = ShellFolder(allUsers, folderName);
    const EntryPath path = folder.empty() ? EntryPath{L"", L"no such folder"} : ResolveRecordEntry(folder, entry);
    if (path.path.empty())
        report.Refused(label, path.refusal);
    return path.path;
}

}  // namespace

void RemoveDesktopLink(const InstallRecord &record, const std::wstring &productProgram, Report &report)
{
    if (record.desktopLink.empty())
        return;
    const std::wstring label = L"Desktop shortcut \"" + record.desktopLink + L"\"";
    // A single file name on the desktop, nothing else.
    if (record.desktopLink.find_first_of(L"\\/") != std::wstring::npos) {
        report.Refused(label, L"not a file name");
        return;
    }
    const std::wstring link = BelowShellFolder(record.allUsers, L"Desktop", record.desktopLink, label, report);
    if (!link.empty())
        RemoveLink(link, label, productProgram, report);
}

void RemoveStartMenuGroup(const InstallRecord &record, const std::wstring &productProgram, Report &report)
{
    if (record.startMenuGroup.empty())
        return;
    const std::wstring label = L"Start-menu folder \"" + record.startMenuGroup + L"\"";
    const std::wstring group = BelowShellFolder(record.allUsers, L"Programs", record.startMenuGroup, label, report);
    if (group.empty())
        return;
    RemoveLink(group + L"\\" + kStartMenuLink, label + L" shortcut", productProgram, report);
    // The group's folders, deepest first, each only when nothing else is in it.
    const size_t levels = 1 + std::count_if(record.startMenuGroup.begin(), record.startMenuGroup.end(),
                                            [](wchar_t c) { return c == L'\\' || c == L'/'; });
    std::wstring folder = group;
    for (size_t level = 0; level < levels; ++level, folder = folder.substr(0, folder.find_last_of(L'\\'))) {
        if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        if (!RemoveDirectoryW(folder.c_str())) {
            if (GetLastError() == ERROR_DIR_NOT_EMPTY)
                report.Note(folder, L"kept: it holds other files");
            else
                report.Left(folder, ErrorText(GetLastError()));
            break;
        }
    }
}

void RemoveAutostart(const InstallRecord &record, const std::wstring &productProgram, Report &report)
{
    if (record.autostartValue.empty())
        return;
    const std::wstring label = L"Autostart value \"" + record.autostartValue + L"\"";
    HKEY run = nullptr;
    if (RegOpenKeyExW(ScopeRoot(record.allUsers), kRun, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &run) != ERROR_SUCCESS) {
        report.Note(label, L"not found");
        return;
    }
    wchar_t value[2048] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    const LSTATUS read = RegGetValueW(run, nullptr, record.autostartValue.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ |
                                      RRF_NOEXPAND, nullptr, value, &size);
    if (read != ERROR_SUCCESS)
        report.Note(label, L"not found");
    else if (!NamesProgram(CommandProgram(value), productProgram))
        report.Note(label, L"left: it does not start this installation's Norq.exe");
    else if (const LSTATUS removed = RegDeleteValueW(run, record.autostartValue.c_str()); removed != ERROR_SUCCESS)
        report.Left(label, ErrorText(removed));
    RegCloseKey(run);
}

void RemoveUninstallEntry(const std::wstring &uninstaller, bool allUsers, Report &report)
{
    const HKEY root = ScopeRoot(allUsers);
    const std::wstring label = L"Uninstall entry \"NorqREZ\"";
    const std::wstring key = std::wstring(kUninstallParent) + L"\\" + kUninstallName;
    const std::wstring command = RegistryString(root, key.c_str(), L"UninstallString");
    if (command.empty())
        return;  // not named by the record: nothing to say when it is not there
    if (!NamesProgram(CommandProgram(command), uninstaller)) {
        report.Note(label, L"left: it names another installation's uninstaller");
        return;
    }
    if (const LSTATUS removed = RegDeleteKeyW(root, key.c_str()); removed != ERROR_SUCCESS) {
        report.Left(label, ErrorText(removed));
        return;
    }
    // The setup creates the Uninstall key itself when a user has none yet: it goes again when
    // nothing else is in it, like an empty folder. The machine's is the system's own.
    if (allUsers)
        return;
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallParent, 0, KEY_QUERY_VALUE, &parent) == ERROR_SUCCESS) {
        DWORD subkeys = 1, values = 1;
        RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(parent);
        if (subkeys == 0 && values == 0)
            RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallParent);
    }
}
