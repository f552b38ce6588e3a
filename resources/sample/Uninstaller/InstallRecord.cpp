/*
 * Reads the uninstall record into memory once and takes it apart line by line. ReadInstallRecord
 * gets the decoded text from ReadText, remembers the current section, splits each line into key
 * and value, and stores the keys it knows. Unknown sections, keys and lines are skipped, so a
 * damaged record still gives whatever can be read from it. The have flags and the set of seen
 * numbers make the first of several equal keys win, and the files are sorted by number at the end.
 */
#include "InstallRecord.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "PathText.h"

namespace {

// A decimal number of at most 9 digits; nullopt for anything else.
std::optional<int> Number(const std::wstring &text)
{
    // Nine digits reach 999999999 at most, which fits an int, so the sum below cannot overflow.
    // Signs and blanks are refused, while leading zeros are accepted: "007" gives 7.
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

std::wstring Trimmed(const std::wstring &text)
{
    // The carriage return belongs to the set because lines are split at the line feed alone, which
    // leaves it at the end of each line of a Windows text file.
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

// The value as the profile functions give it: blanks around it and enclosing quotes go.
std::wstring ProfileValue(const std::wstring &text)
{
    std::wstring value = Trimmed(text);
    // Only one matching pair goes, and nothing is trimmed afterwards, so blanks inside the quotes
    // stay part of the value.
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

bool Is(const std::wstring &name, const wchar_t *expected)
{
    return SamePath(name, expected);
}

// The whole file as text: UTF-16 or UTF-8 with their byte-order marks, else the ANSI code page
// (what the profile functions read and write).
std::optional<std::wstring> ReadText(const std::wstring &path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size = {};
    std::string bytes;
    DWORD read = 0;
    // Below 1 GiB the size fits both the DWORD that ReadFile takes and the int that
    // MultiByteToWideChar takes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1 << 30);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        ok = bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    }
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    // ReadFile may deliver less than the size asked for earlier; the rest would be zero bytes.
    bytes.resize(read);
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        // The mark's two bytes are left out, and an odd last byte is dropped: 7 bytes give (7 - 2)
        // / 2 = 2 characters.
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
        return text;
    }
    UINT codePage = CP_ACP;
    size_t start = 0;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        codePage = CP_UTF8;
        start = 3;
    }
    const int length = static_cast<int>(bytes.size() - start);
    std::wstring text(static_cast<size_t>(length), L'\0');
    // UTF-8 never needs more UTF-16 units than it has bytes, so a buffer of length units is
    // enough; the text is then cut to the number really written. A failed conversion returns 0 and
    // leaves the text empty.
    if (length)
        text.resize(static_cast<size_t>(MultiByteToWideChar(codePage, 0, bytes.data() + start, length, text.data(), length)));
    return text;
}

}  // namespace

// A missing, unreadable or oversized file, or a folder of that name, gives nullopt. An empty file
// gives a record with every part at its default, so callers must not take a result to mean that
// something was recorded.
std::optional<InstallRecord> ReadInstallRecord(const std::wstring &recordPath)
{
    const DWORD attributes = GetFileAttributesW(recordPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // Read once and taken apart here: one profile call per key reads the file again each time.
    const std::optional<std::wstring> text = ReadText(recordPath);
    if (!text)
        return std::nullopt;

    InstallRecord record;
    std::unordered_set<int> seen;
    bool haveCount = false, haveLink = false, haveGroup = false, haveAutostart = false, haveScope = false;
    std::wstring section;
    for (size_t start = 0; start < text->size();) {
        size_t end = text->find(L'\n', start);
        // A last line without a line feed ends with the text; start then moves past the size and
        // the loop stops.
        if (end == std::wstring::npos)
            end = text->size();
        const std::wstring line = Trimmed(text->substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';')
            continue;
        if (line[0] == L'[') {
            // For "[File]" the closing bracket is at 5, so 4 characters from position 1 are taken:
            // "File". Without a closing bracket the rest of the line is the name.
            section = Trimmed(line.substr(1, line.find(L']') == std::wstring::npos ? std::wstring::npos : line.find(L']') - 1));
            continue;
        }
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = Trimmed(line.substr(0, equals));
        // Only the first equals sign separates, so further ones stay in the value.
        const std::wstring value = ProfileValue(line.substr(equals + 1));
        // A key written twice counts once, as the profile functions read it: the first one.
        if (Is(section, L"File")) {
            if (key.size() > 5 && SamePath(std::wstring_view(key).substr(0, 5), L"File_")) {
                // The number, not the key's spelling, is what counts as a duplicate: after File_7,
                // a later File_07 is ignored. File_x has no number and is skipped.
                const std::optional<int> index = Number(key.substr(5));
                if (index && seen.insert(*index).second)
                    record.files.push_back({*index, value});
            } else if (Is(key, L"FileCount") && !haveCount) {
                // Set even when the value is no number: a later FileCount does not replace a
                // broken first one, and fileCount stays empty.
                haveCount = true;
                record.fileCount = Number(value);
            }
        } else if (Is(section, L"software")) {
            if (Is(key, L"ExecLink") && !haveLink) {
                haveLink = true;
                record.desktopLink = value;
            } else if (Is(key, L"Group") && !haveGroup) {
                haveGroup = true;
                record.startMenuGroup = value;
            } else if (Is(key, L"SoftWare") && !haveAutostart) {
                haveAutostart = true;
                record.autostartValue = value;
            }
        } else if (Is(section, L"Registration") && Is(key, L"Scope") && !haveScope) {
            // Anything else, and a record without it (an older setup's), is the current user's.
            haveScope = true;
            record.allUsers = Is(value, L"AllUsers");
        }
    }
    // Keys may stand in any order in the file. The numbers are unique by now, so the order is
    // fully settled, but gaps remain: File_3 and File_1 give 1, 3.
    std::sort(record.files.begin(), record.files.end(),
              [](const RecordedFile &a, const RecordedFile &b) { return a.index < b.index; });
    return record;
}
