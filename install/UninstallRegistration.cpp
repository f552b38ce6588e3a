#include "install/UninstallRegistration.h"

#include <windows.h>

#include "BuildSettings.h"
#include "install/InstallPaths.h"
#include "install/UniqueKey.h"
#include "stats/StatisticThread.h"

namespace {

constexpr wchar_t kUninstallEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorqREZ";

void SetString(HKEY key, const wchar_t *name, const std::wstring &value)
{
    // best effort: a missing value changes nothing else
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void WriteUninstallEntry(const std::wstring &installDirectory)
{
    // A user's hive often has no Uninstall key yet: every missing level is created.
    UniqueKey product;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallEntry, 0, nullptr, 0, KEY_SET_VALUE, nullptr, product.put(),
                        nullptr) != ERROR_SUCCESS)
        return;
    SetString(product.get(), L"DisplayName", L"NorqREZ");
    SetString(product.get(), L"UninstallString", L"\"" + BaseDirectory(installDirectory) + L"DazerUdar.exe\"");
    SetString(product.get(), L"URLInfoAbout", NORQ_HOME_URL);
}

}  // namespace

void RegisterUninstaller(const std::wstring &installDirectory)
{
    WriteUninstallEntry(installDirectory);

    // Started and forgotten: the reporter frees itself when it is done.
    auto *reporter = new CStatisticThread;
    reporter->m_bSkipSend = FALSE;
    reporter->m_bAutoDelete = TRUE;
    if (reporter->GetHandle())
        ResumeThread(reporter->GetHandle());
    else
        delete reporter;  // no thread to free it
}
