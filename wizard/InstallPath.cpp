#include "wizard/InstallPath.h"

#include <windows.h>

std::wstring DefaultInstallPath()
{
    wchar_t folder[MAX_PATH] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        // On 64-bit Windows the "(x86)" value names the 32-bit program folder, where we belong.
        DWORD size = sizeof(folder) - sizeof(wchar_t);
        if (RegQueryValueExW(key, L"ProgramFilesDir (x86)", nullptr, nullptr,
                             reinterpret_cast<BYTE *>(folder), &size) != ERROR_SUCCESS) {
            size = sizeof(folder) - sizeof(wchar_t);
            RegQueryValueExW(key, L"ProgramFilesDir", nullptr, nullptr,
                             reinterpret_cast<BYTE *>(folder), &size);
        }
        RegCloseKey(key);
    }
    std::wstring path(folder); // up to the first zero; empty when both reads failed
    if (path.empty())
        path = L"C:\\Program Files";
    return path + L"\\" + kProductSubPath;
}

std::wstring BrowsedInstallPath(std::wstring_view chosenFolder)
{
    if (chosenFolder.find(kProductSubPath) != std::wstring_view::npos)
        return std::wstring(chosenFolder);
    return NormaliseInstallPath(chosenFolder) + kProductSubPath;
}
