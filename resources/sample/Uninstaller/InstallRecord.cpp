#include "InstallRecord.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// A decimal number of at most 9 digits; nullopt for anything else.
std::optional<int> Number(const std::wstring &text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return value;
}

std::wstring Trimmed(std::wstring text)
{
    while (!text.empty() && std::iswspace(text.back()))
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && std::iswspace(text[first]))
        ++first;
    return text.substr(first);
}

std::wstring ProfileString(const wchar_t *section, const wchar_t *key, const std::wstring &file)
{
    std::vector<wchar_t> buffer(4096);
    GetPrivateProfileStringW(section, key, L"", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    return buffer.data();
}

// The section's "key=value" lines; the buffer grows until the whole section fits.
std::vector<std::wstring> SectionLines(const wchar_t *section, const std::wstring &file)
{
    std::vector<wchar_t> buffer(32768);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetPrivateProfileSectionW(section, buffer.data(), size, file.c_str());
        if (length + 2 < size || buffer.size() >= (1u << 24))
            break;
        buffer.resize(buffer.size() * 4);
    }
    std::vector<std::wstring> lines;
    for (const wchar_t *p = buffer.data(); *p; p += wcslen(p) + 1)
        lines.emplace_back(p);
    return lines;
}

}  // namespace

std::optional<InstallRecord> ReadInstallRecord(const std::wstring &recordPath)
{
    const DWORD attributes = GetFileAttributesW(recordPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;

    InstallRecord record;
    for (const std::wstring &line : SectionLines(L"File", recordPath)) {
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = Trimmed(line.substr(0, equals));
        if (key.size() <= 5 || CompareStringOrdinal(key.c_str(), 5, L"File_", 5, TRUE) != CSTR_EQUAL)
            continue;
        const std::optional<int> index = Number(key.substr(5));
        if (!index)
            continue;
        // A key written twice counts once, as the profile functions read it.
        if (std::any_of(record.files.begin(), record.files.end(),
                        [&](const RecordedFile &f) { return f.index == *index; }))
            continue;
        // The value as the profile functions give it: blanks around it and enclosing quotes go.
        record.files.push_back({*index, ProfileString(L"File", key.c_str(), recordPath)});
    }
    std::sort(record.files.begin(), record.files.end(),
              [](const RecordedFile &a, const RecordedFile &b) { return a.index < b.index; });
    record.fileCount = Number(Trimmed(ProfileString(L"File", L"FileCount", recordPath)));
    record.desktopLink = ProfileString(L"software", L"ExecLink", recordPath);
    record.startMenuGroup = ProfileString(L"software", L"Group", recordPath);
    record.autostartValue = ProfileString(L"software", L"SoftWare", recordPath);
    return record;
}
