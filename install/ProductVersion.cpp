#include "install/ProductVersion.h"

#include <string>

#include "install/InstallPaths.h"
#include "install/InstalledProduct.h"
#include "install/PayloadManifest.h"
#include "install/PayloadResource.h"
#include "install/UniqueHandle.h"

namespace {

constexpr int kVersionFileIndex = 22;  // "Version.ini": [Norq-REZ] Version=...
constexpr DWORD kLargestVersionFile = 64 * 1024;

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

// The version an installation folder's Version.ini says; empty when it cannot be read.
std::wstring FolderVersion(const std::wstring &installDirectory)
{
    const std::wstring path = BaseDirectory(installDirectory) + L"Version.ini";
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    std::string text(kLargestVersionFile, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data(), kLargestVersionFile, &read, nullptr))
        return {};
    text.resize(read);
    return VersionInText(text);
}

// The newer of two versions; one that does not read as a version gives way to the other.
std::wstring Newer(const std::wstring &a, const std::wstring &b)
{
    const auto va = ParseVersion(a), vb = ParseVersion(b);
    if (!va)
        return vb ? b : std::wstring();
    return vb && *vb > *va ? b : a;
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
    return VersionInText(std::string_view(static_cast<const char *>(file.data()), file.size()));
}

std::wstring InstalledVersion(InstallScope scope, const std::wstring &installDirectory)
{
    std::wstring version = FolderVersion(installDirectory);
    if (!InstalledProductFolder(scope).empty())
        version = Newer(version, InstalledProductVersion(scope));
    return ParseVersion(version) ? version : std::wstring();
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
