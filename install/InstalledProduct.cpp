/*
 * Finds an earlier installation through the scope's Uninstall entry and accepts its folder only
 * after checking it on disk. InstalledProductFolder calls FindInstalledProduct, which reads the
 * entry, builds the payload list the folder gate needs and passes both to CheckInstalledProduct.
 * The checks run from the folder to the uninstall command to the record, and the first one that
 * fails supplies the reason. InstalledProductVersion reads the entry on its own, without these
 * checks.
 */
#include "install/InstalledProduct.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <vector>

#include "install/InstallPaths.h"
#include "install/RealPath.h"
#include "install/SetupLog.h"
#include "install/UninstallRegistration.h"

namespace {

constexpr wchar_t kUninstaller[] = L"DazerUdar.exe";

// A string value of the product's Uninstall entry; empty when it is missing or no string.
std::wstring EntryValue(HKEY key, const wchar_t *name)
{
    // The first call has no buffer and only asks for the size in bytes.
    DWORD size = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t))
        return {};
    // One element more than reported: a 12-byte value gets 12 / 2 + 1 = 7. If the value has
    // outgrown this by the second call, that call fails and the result is empty.
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
        return {};
    return value.data();
}

// The program an uninstall command starts: the quoted part, else the whole command.
std::wstring ProgramOf(std::wstring command)
{
    // "C:\P\DazerUdar.exe" /x in this quoted form gives C:\P\DazerUdar.exe. Without a closing
    // quote the result is empty, which StartsOurUninstaller refuses. An unquoted command keeps its
    // arguments, so its file name then fails to match.
    if (!command.empty() && command[0] == L'"') {
        const size_t close = command.find(L'"', 1);
        return close == std::wstring::npos ? std::wstring() : command.substr(1, close - 1);
    }
    while (!command.empty() && command.back() == L' ')
        command.pop_back();
    return command;
}

// Compares ordinally and without case, so the result does not depend on the user's locale.
bool SameText(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The uninstall command starts folder\DazerUdar.exe: an absolute path in that very folder,
// however it is written ("..", "/", case).
bool StartsOurUninstaller(const std::wstring &command, const std::wstring &folder)
{
    const std::wstring program = ProgramOf(command);
    const size_t slash = program.find_last_of(L"\\/");
    // Only paths with a drive letter go on; relative and UNC paths stop here.
    if (program.size() < 3 || !iswalpha(program[0]) || program[1] != L':' || slash == std::wstring::npos)
        return false;
    // The folder part keeps its slash, since the folder it is compared with ends in a backslash.
    // For c:/Apps/Norq/DAZERUDAR.EXE, the name is DAZERUDAR.EXE and the part made canonical is
    // c:/Apps/Norq/.
    return SameText(program.substr(slash + 1), kUninstaller) &&
           SameText(CanonicalInstallPath(program.substr(0, slash + 1)), folder);
}

// The record this setup writes: a [File] section with FileCount and an entry naming the
// uninstaller. Read only from a plain file, never through a link or another name.
bool HoldsOurRecord(const std::wstring &folder)
{
    const std::wstring record = UninstallRecordPath(folder);
    if (!IsPlainFile(record))
        return false;
    std::vector<wchar_t> section(32768);
    const DWORD length = GetPrivateProfileSectionW(L"File", section.data(), static_cast<DWORD>(section.size()),
                                                   record.c_str());
    bool counted = false, namesUninstaller = false;
    // "key=value\0key=value\0\0"
    for (const wchar_t *line = section.data(); line < section.data() + length && *line; line += wcslen(line) + 1) {
        const std::wstring entry = line;
        const size_t equals = entry.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = entry.substr(0, equals), value = entry.substr(equals + 1);
        // FileCount needs at least one digit and nothing else: "23" passes, "" and "-1" do not. If
        // the key is repeated, the last one decides, while a single matching File_ entry is
        // enough. That key needs something after the underscore.
        if (SameText(key, L"FileCount"))
            counted = !value.empty() && value.find_first_not_of(L"0123456789") == std::wstring::npos;
        else if (key.size() > 5 && SameText(key.substr(0, 5), L"File_") && SameText(value, kUninstaller))
            namesUninstaller = true;
    }
    return counted && namesUninstaller;
}

} // namespace

std::optional<UninstallEntry> ReadUninstallEntry(InstallScope scope)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(scope.Root(), kUninstallEntryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    UninstallEntry entry{EntryValue(key, L"InstallLocation"), EntryValue(key, L"UninstallString")};
    RegCloseKey(key);
    return entry;
}

InstalledProduct CheckInstalledProduct(const UninstallEntry &entry, const PayloadList &payload)
{
    const FolderCheck gate = GateInstallFolder(entry.installLocation, payload);
    const std::wstring named = L"its folder \"" + entry.installLocation + L"\" ";
    if (const wchar_t *refusal = RefusalText(gate.verdict))
        return {{}, named + L"cannot be used: " + refusal};
    // The gate can also let through a folder that is yet to be made; an existing installation
    // needs one that is there.
    if (gate.verdict != PathVerdict::ExistingDirectory)
        return {{}, named + L"does not exist"};
    // From here on the gate's form of the path is used, not the entry's own text.
    const std::wstring &folder = gate.folder.Path();
    if (!StartsOurUninstaller(entry.uninstallString, folder) || !IsPlainFile(folder + kUninstaller))
        return {{}, L"its UninstallString does not start " + folder + kUninstaller};
    if (!HoldsOurRecord(folder))
        return {{}, folder + L" holds no uninstall record of this product"};
    return {gate.folder, {}};
}

InstalledProduct FindInstalledProduct(InstallScope scope)
{
    const std::optional<UninstallEntry> entry = ReadUninstallEntry(scope);
    // Both fields stay empty, which tells "no entry" apart from an entry that was refused with a
    // reason.
    if (!entry)
        return {};
    PayloadList payload;
    // Must come before DerivePayloadList, which reads the process-wide manifest this call refills.
    BuildPayloadManifest();
    DerivePayloadList(payload);
    return CheckInstalledProduct(*entry, payload);
}

InstallFolder InstalledProductFolder(InstallScope scope)
{
    const InstalledProduct installed = FindInstalledProduct(scope);
    if (!installed.ignoredBecause.empty())
        LogLine(L"The Uninstall entry is ignored: " + installed.ignoredBecause + L".");
    return installed.folder;
}

std::wstring InstalledProductVersion(InstallScope scope)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(scope.Root(), kUninstallEntryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    std::wstring version = EntryValue(key, L"DisplayVersion");
    RegCloseKey(key);
    return version;
}
