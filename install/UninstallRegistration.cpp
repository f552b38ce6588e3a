#include "install/UninstallRegistration.h"

#include <windows.h>

#include <string_view>

#include "BuildSettings.h"
#include "install/InstallPaths.h"
#include "install/PayloadManifest.h"
#include "install/PayloadDigests.h"
#include "install/PayloadInflater.h"
#include "install/PayloadResource.h"
#include "install/SetupLog.h"
#include "install/UniqueKey.h"
#include "stats/StatisticThread.h"

namespace {

constexpr int kVersionFileIndex = 22;  // "Version.ini": [Norq-REZ] Version=...

void SetString(HKEY key, const wchar_t *name, const std::wstring &value)
{
    // best effort: a missing value changes nothing else
    const LONG result = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    LogRegistryValue(L"HKCU\\", kUninstallEntryKey, name, value, result);
}

void SetNumber(HKEY key, const wchar_t *name, DWORD value)
{
    const LONG result = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    LogRegistryValue(L"HKCU\\", kUninstallEntryKey, name, Formatted(L"%lu", value), result);
}

// "Version" of section [Norq-REZ] in the payload's version file (ASCII INI text); empty if absent.
std::wstring PayloadVersion(HMODULE module)
{
    const PayloadResource file(module, kPayloadFirstResourceId + kVersionFileIndex);
    if (!file)
        return {};
    std::string inflated;  // a few lines of INI text
    PayloadInflater inflater(file.data(), file.size());
    const BYTE *piece = nullptr;
    DWORD size = 0;
    while (inflated.size() < PayloadInflater::kPieceSize && inflater.Next(piece, size))
        inflated.append(reinterpret_cast<const char *>(piece), size);
    const std::string_view text(inflated);
    bool inSection = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (line.starts_with('['))
            inSection = line == "[Norq-REZ]";
        else if (inSection && line.starts_with("Version="))
            return std::wstring(line.begin() + 8, line.end());  // ASCII: widened byte by byte
    }
    return {};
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

void WriteUninstallEntry(const std::wstring &installDirectory)
{
    // A user's hive often has no Uninstall key yet: every missing level is created.
    UniqueKey product;
    const LONG created = RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallEntryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                         product.put(), nullptr);
    if (created != ERROR_SUCCESS) {
        LogLine(Formatted(L"Uninstall entry not written: HKCU\\%ls: %ls", kUninstallEntryKey,
                          WindowsErrorText(static_cast<DWORD>(created)).c_str()));
        return;
    }
    const std::wstring base = BaseDirectory(installDirectory);
    const std::wstring uninstaller = L"\"" + base + L"DazerUdar.exe\"";
    SetString(product.get(), L"DisplayName", L"NorqREZ");
    SetString(product.get(), L"UninstallString", uninstaller);
    SetString(product.get(), L"URLInfoAbout", NORQ_HOME_URL);

    // What Apps & features and inventory tools read besides: icon, version, publisher, place,
    // size, no Modify/Repair buttons (the uninstaller only removes), and the silent form.
    const HMODULE module = GetModuleHandleW(nullptr);  // the program that carries the payload
    SetString(product.get(), L"DisplayIcon", ProductProgramPath(installDirectory) + L",0");
    const std::wstring version = PayloadVersion(module);
    if (!version.empty())
        SetString(product.get(), L"DisplayVersion", version);
    SetString(product.get(), L"Publisher", L"Norqworks");
    SetString(product.get(), L"InstallLocation", base);
    SetNumber(product.get(), L"EstimatedSize", PayloadKilobytes(module));
    SetNumber(product.get(), L"NoModify", 1);
    SetNumber(product.get(), L"NoRepair", 1);
    SetString(product.get(), L"QuietUninstallString", uninstaller + L" /S");
}

}  // namespace

UniqueHandle RegisterUninstaller(const InstallFolder &installDirectory)
{
    WriteUninstallEntry(installDirectory);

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
