#include "install/Shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include "install/InstallPaths.h"
#include "install/UniqueKey.h"
#include "install/RealPath.h"
#include "install/SetupLog.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

void CreateShortcut(const std::wstring &target, const std::wstring &folder)
{
    CoInitialize(nullptr);  // stays initialised: the worker thread makes both links with it
    const std::wstring path = folder + kShortcutName;
    ComPtr<IShellLinkW> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void **>(link.GetAddressOf()));
    if (FAILED(result)) {
        LogLine(Formatted(L"Shortcut not made: %ls: %ls", path.c_str(), WindowsErrorText(result).c_str()));
        return;
    }
    link->SetPath(target.c_str());
    link->SetDescription(kShortcutName);
    // Saving rewrites an existing file in place: one that shares its bytes with another name
    // goes first, so that only this name gets the new link.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && !IsPlainFile(path))
        DeleteFileW(path.c_str());
    ComPtr<IPersistFile> file;
    result = link.As(&file);
    if (SUCCEEDED(result))
        result = file->Save(path.c_str(), TRUE);  // not reported to the user when it fails
    if (SUCCEEDED(result))
        LogLine(Formatted(L"Shortcut: %ls -> %ls", path.c_str(), target.c_str()));
    else
        LogLine(Formatted(L"Shortcut not made: %ls: %ls", path.c_str(), WindowsErrorText(result).c_str()));
}

bool ShellFoldersReadable(InstallScope scope)
{
    std::wstring folder;
    return scope.ShellFolder(InstallScope::Folder::Desktop, folder) != InstallScope::FolderRead::Unopenable;
}

bool AutostartKeyWritable(InstallScope scope)
{
    UniqueKey key;
    return RegOpenKeyExW(scope.Root(), kRunKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS;
}

// An unreadable folder value makes no link: a folder built from an empty path would put the
// link into the root of the current drive.
int CreateDesktopShortcut(const std::wstring &installDirectory, InstallScope scope)
{
    std::wstring desktop;
    const InstallScope::FolderRead folder = scope.ShellFolder(InstallScope::Folder::Desktop, desktop);
    if (folder == InstallScope::FolderRead::Unopenable)
        return 0;
    if (folder == InstallScope::FolderRead::Read)
        CreateShortcut(ProductProgramPath(installDirectory), desktop + L"\\");
    else
        LogLine(L"Desktop shortcut not made: the desktop folder is not known.");
    return 1;
}

int CreateStartMenuGroup(const std::wstring &installDirectory, InstallScope scope)
{
    std::wstring programs;
    const InstallScope::FolderRead folder = scope.ShellFolder(InstallScope::Folder::Programs, programs);
    if (folder == InstallScope::FolderRead::Unopenable)
        return 0;
    if (folder == InstallScope::FolderRead::Read) {
        const std::wstring group = programs + L"\\" + kStartMenuGroup;
        SHCreateDirectory(nullptr, group.c_str());  // every missing level; an existing one is fine
        CreateShortcut(ProductProgramPath(installDirectory), group + L"\\");
    } else {
        LogLine(L"Start-menu shortcut not made: the programs folder is not known.");
    }
    return 1;
}

int RegisterAutostart(const std::wstring &installDirectory, InstallScope scope)
{
    const std::wstring data = L"\"" + ProductProgramPath(installDirectory) + L"\" -auto";
    UniqueKey key;
    if (RegOpenKeyExW(scope.Root(), kRunKey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
        return 0;
    const LONG result = RegSetValueExW(key.get(), kAutostartValueName, 0, REG_SZ,
                                       reinterpret_cast<const BYTE *>(data.c_str()),
                                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    LogRegistryValue(scope.RootName(), kRunKey, kAutostartValueName, data, result);
    return 1;
}
