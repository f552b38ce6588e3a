#include "install/ProfileFile.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "install/InstallPaths.h"
#include "install/RealPath.h"
#include "install/UniqueHandle.h"

namespace {

bool SameName(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring Trimmed(const std::wstring &text)
{
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

bool IsSectionLine(const std::wstring &line)
{
    const std::wstring trimmed = Trimmed(line);
    return !trimmed.empty() && trimmed[0] == L'[';
}

std::wstring SectionName(const std::wstring &line)
{
    const std::wstring trimmed = Trimmed(line);
    const size_t close = trimmed.find(L']');
    return Trimmed(trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

// The key a line sets, as written; empty for blank and comment lines.
std::wstring KeyOf(const std::wstring &line)
{
    const std::wstring trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] == L';')
        return {};
    return Trimmed(trimmed.substr(0, trimmed.find(L'=')));
}

// Lines with their ends ("\r\n", "\n" or none for the last).
std::vector<std::wstring> Lines(const std::wstring &text)
{
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L'\n', start);
        const size_t next = end == std::wstring::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

void SetKey(std::vector<std::wstring> &lines, const ProfileKey &set)
{
    const std::wstring line = set.key + L"=" + set.value + L"\r\n";
    if (!lines.empty() && lines.back().back() != L'\n')
        lines.back() += L"\r\n";
    size_t section = 0;
    while (section < lines.size() && !(IsSectionLine(lines[section]) && SameName(SectionName(lines[section]), set.section)))
        ++section;
    if (section == lines.size()) {
        lines.push_back(L"[" + set.section + L"]\r\n");
        lines.push_back(line);
        return;
    }
    size_t last = section;  // the section's last line that is not blank
    for (size_t i = section + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i) {
        const std::wstring key = KeyOf(lines[i]);
        if (!key.empty() && SameName(key, set.key)) {
            lines[i] = key + L"=" + set.value + L"\r\n";
            return;
        }
        if (!Trimmed(lines[i]).empty())
            last = i;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, line);
}

// The file's bytes as text and back, losslessly: UTF-16 with its byte-order mark, anything else
// byte by byte (the profile functions' own files are ANSI; every value we write is ASCII).
struct ProfileBytes {
    bool utf16 = false;
    std::wstring text;
};

ProfileBytes Decode(const std::string &bytes)
{
    ProfileBytes decoded;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        decoded.utf16 = true;
        decoded.text.resize((bytes.size() - 2) / 2);
        memcpy(decoded.text.data(), bytes.data() + 2, decoded.text.size() * sizeof(wchar_t));
    } else {
        decoded.text.assign(bytes.begin(), bytes.end());
        for (wchar_t &c : decoded.text)
            c &= 0xFF;
    }
    return decoded;
}

std::string Encode(const ProfileBytes &profile)
{
    if (profile.utf16) {
        std::string bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char *>(profile.text.data()), profile.text.size() * sizeof(wchar_t));
        return bytes;
    }
    return std::string(profile.text.begin(), profile.text.end());
}

// What the file holds now: nothing when it is not there, or when it is no plain file of ours
// alone (a hard link's or a link's content belongs to another file and is not copied into
// ours). False when a plain file is there but cannot be read.
bool ReadPresent(const std::wstring &base, const std::wstring &path, std::string &bytes)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // A folder: the rename below fails and says so.
        if (error == ERROR_FILE_NOT_FOUND || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
            return true;
        SetLastError(error);  // held without read sharing: its keys must not be lost
        return false;
    }
    const std::wstring finalBase = FinalPathOf(base);
    if (LinkCount(file.get()) != 1 || finalBase.empty() ||
        !HandleIsAt(file.get(), finalBase + L"\\" + path.substr(base.size())))
        return true;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 64 * 1024 * 1024) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() || (ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                             read == bytes.size());
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

}  // namespace

std::wstring WithProfileKeys(std::wstring text, const std::vector<ProfileKey> &keys)
{
    std::vector<std::wstring> lines = Lines(text);
    for (const ProfileKey &key : keys)
        SetKey(lines, key);
    text.clear();
    for (const std::wstring &line : lines)
        text += line;
    return text;
}

bool WriteProfileKeys(const std::wstring &base, const std::wstring &path, const std::vector<ProfileKey> &keys)
{
    std::string present;
    if (!ReadPresent(base, path, present))
        return false;
    ProfileBytes profile = Decode(present);
    profile.text = WithProfileKeys(profile.text, keys);
    const std::string bytes = Encode(profile);

    // The new file is made exclusively, so a link planted under its name is not followed.
    const std::wstring fresh = PartialBackupPath(path);
    if (GetFileAttributesW(fresh.c_str()) != INVALID_FILE_ATTRIBUTES)
        DeleteOwnFile(fresh);  // left by a run that was killed while writing
    {
        UniqueHandle file(CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        DWORD written = 0;
        SetLastError(ERROR_SUCCESS);
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size() || !FlushFileBuffers(file.get())) {
            const DWORD error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
            file.reset();
            DeleteOwnFile(fresh);
            return Fail(error);
        }
    }
    if (!MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteOwnFile(fresh);
        return Fail(error);
    }
    return true;
}
