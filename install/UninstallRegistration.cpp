#include "install/UninstallRegistration.h"

#include <windows.h>

#include "BuildSettings.h"
#include "install/InstallPaths.h"
#include "install/PayloadManifest.h"
#include "install/PayloadDigests.h"
#include "install/PayloadInflater.h"
#include "install/PayloadResource.h"
#include "install/ProductVersion.h"
#include "install/SetupLog.h"
#include "install/UniqueKey.h"
#include "stats/StatisticThread.h"

namespace {

void SetString(HKEY key, InstallScope scope, const wchar_t *name, const std::wstring &value)
{
    // best effort: a missing value changes nothing else
    const LONG result = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    LogRegistryValue(scope.RootName(), kUninstallEntryKey, name, value, result);
}

void SetNumber(HKEY key, InstallScope scope, const wchar_t *name, DWORD value)
{
    const LONG result = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    LogRegistryValue(scope.RootName(), kUninstallEntryKey, name, Formatted(L"%lu", value), result);
}

// What Apps & features shows as the size: the payload's bytes in KB, rounded up.
DWORD PayloadKilobytes(HMODULE module)
{
    ULONGLONG bytes = 0;
    for (int i = 0; i < kPayloadFileCount; ++i) {
        const PayloadResource file(module, kPayloadFirstResourceId + i);
        const std::optional<PayloadRecord> record = RecordedPayload(module, kPayloadFirstResourceId + i);
        if (file && record)
            bytes += record->size;
    }
    return static_cast<DWORD>((bytes + 1023) / 1024);
}

void WriteUninstallEntry(const std::wstring &installDirectory, InstallScope scope)
{
    // A user's hive often has no Uninstall key yet: every missing level is created.
    UniqueKey product;
    const LONG created = RegCreateKeyExW(scope.Root(), kUninstallEntryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                         product.put(), nullptr);
    if (created != ERROR_SUCCESS) {
        LogLine(Formatted(L"Uninstall entry not written: %ls%ls: %ls", scope.RootName(), kUninstallEntryKey,
                          WindowsErrorText(static_cast<DWORD>(created)).c_str()));
        return;
    }
    const std::wstring base = BaseDirectory(installDirectory);
    const std::wstring uninstaller = L"\"" + base + L"DazerUdar.exe\"";
    SetString(product.get(), scope, L"DisplayName", L"NorqREZ");
    SetString(product.get(), scope, L"UninstallString", uninstaller);
    SetString(product.get(), scope, L"URLInfoAbout", NORQ_HOME_URL);

    // What Apps & features and inventory tools read besides: icon, version, publisher, place,
    // size, no Modify/Repair buttons (the uninstaller only removes), and the silent form.
    const HMODULE module = GetModuleHandleW(nullptr);  // the program that carries the payload
    SetString(product.get(), scope, L"DisplayIcon", ProductProgramPath(installDirectory) + L",0");
    const std::wstring version = PayloadVersion(module);
    if (!version.empty())
        SetString(product.get(), scope, L"DisplayVersion", version);
    SetString(product.get(), scope, L"Publisher", L"Norqworks");
    SetString(product.get(), scope, L"InstallLocation", base);
    SetNumber(product.get(), scope, L"EstimatedSize", PayloadKilobytes(module));
    SetNumber(product.get(), scope, L"NoModify", 1);
    SetNumber(product.get(), scope, L"NoRepair", 1);
    SetString(product.get(), scope, L"QuietUninstallString", uninstaller + L" /S");
}

}  // namespace

UniqueHandle RegisterUninstaller(const InstallFolder &installDirectory, InstallScope scope)
{
    WriteUninstallEntry(installDirectory.Path(), scope);

    // The reporter frees itself when it is done; the caller may wait for it on its own handle.
    auto *reporter = new CStatisticThread;
    reporter->m_bSkipSend = FALSE;
    reporter->m_bAutoDelete = TRUE;
    if (!reporter->GetHandle()) {
        delete reporter;  // no thread to free it
        return {};
    }
    HANDLE waitable = nullptr;
    DuplicateHandle(GetCurrentProcess(), reporter->GetHandle(), GetCurrentProcess(), &waitable, SYNCHRONIZE, FALSE, 0);
    ResumeThread(reporter->GetHandle());
    LogLine(L"Analytics event started.");
    return UniqueHandle(waitable);
}
