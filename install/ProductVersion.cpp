#include "install/ProductVersion.h"

#include <iterator>
#include <string>
#include <string_view>

#include "install/InstallPaths.h"
#include "install/InstalledProduct.h"
#include "install/PayloadManifest.h"
#include "install/PayloadInflater.h"
#include "install/PayloadResource.h"
#include "install/SetupLog.h"

namespace {

constexpr int kVersionFileIndex = 22;  // "Version.ini": [Norq-REZ] Version=...

// "Version" of section [Norq-REZ] in the text of a version file (ASCII INI text); empty if absent.
std::wstring VersionInText(std::string_view text)
{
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

// The version an installation folder's Version.ini says; empty when it has none.
std::wstring FolderVersion(const std::wstring &installDirectory)
{
    wchar_t version[64] = {};
    GetPrivateProfileStringW(L"Norq-REZ", L"Version", L"", version, static_cast<DWORD>(std::size(version)),
                             (BaseDirectory(installDirectory) + L"Version.ini").c_str());
    return version;
}

}  // namespace

std::optional<VersionNumber> ParseVersion(std::wstring_view text)
{
    VersionNumber number = {};
    size_t part = 0;
    size_t digits = 0;
    for (const wchar_t c : text) {
        if (c == L'.') {
            if (digits == 0 || ++part == number.size())
                return std::nullopt;
            digits = 0;
        } else if (c >= L'0' && c <= L'9') {
            const unsigned long digit = static_cast<unsigned long>(c - L'0');
            if (number[part] > (0xFFFFFFFFul - digit) / 10)
                return std::nullopt;
            number[part] = number[part] * 10 + digit;
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return number;
}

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
    return VersionInText(inflated);
}

std::wstring InstalledVersion(InstallScope scope, const std::wstring &installDirectory)
{
    const std::wstring inFolder = FolderVersion(installDirectory);
    const std::wstring registered = FindInstalledProduct(scope).folder.Empty() ? std::wstring() : InstalledProductVersion(scope);
    const auto folderNumber = ParseVersion(inFolder), registeredNumber = ParseVersion(registered);
    if (registeredNumber && (!folderNumber || *registeredNumber > *folderNumber))
        return registered;
    return folderNumber ? inFolder : std::wstring();
}

VersionStanding CompareWithInstalled(std::wstring_view installed, std::wstring_view ours)
{
    const auto theirs = ParseVersion(installed), mine = ParseVersion(ours);
    if (!theirs || !mine)
        return VersionStanding::NothingInstalled;
    if (*theirs < *mine)
        return VersionStanding::Upgrade;
    return *theirs == *mine ? VersionStanding::Repair : VersionStanding::Downgrade;
}

DowngradeAnswer AnswerFor(VersionStanding standing, bool unattended, bool downgradeAllowed)
{
    if (standing != VersionStanding::Downgrade || downgradeAllowed)
        return DowngradeAnswer::Install;
    return unattended ? DowngradeAnswer::Refuse : DowngradeAnswer::Ask;
}

void LogVersions(const std::wstring &installed, const std::wstring &ours, const wchar_t *verdict)
{
    LogLine(Formatted(L"Version %ls is installed; this setup installs %ls: %ls.", installed.c_str(), ours.c_str(),
                      verdict));
}
