/*
 * Compares, normalises and splits Windows paths as text, and words system errors for the reports.
 * SamePath and PathKey ignore case by fixed rules, independent of the user's language. Only
 * FullPath asks the system to resolve a path, and it does not check that the file exists.
 */
#include "PathText.h"

#include <windows.h>

#include <vector>

bool SamePath(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool StartsWithPath(std::wstring_view path, std::wstring_view prefix)
{
    // Compares characters, not whole folder names: "C:\App" is also a prefix of "C:\Apple\x", so a
    // folder must be passed with its closing backslash.
    return path.size() >= prefix.size() && SamePath(path.substr(0, prefix.size()), prefix);
}

std::wstring PathKey(std::wstring_view path)
{
    std::wstring key(path);
    // Upper-casing may write over its own source, and it keeps the length, so the key serves as
    // both buffers.
    if (!key.empty())
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()), key.data(),
                      static_cast<int>(key.size()), nullptr, nullptr, 0);
    return key;
}

std::wstring FullPath(const std::wstring &path)
{
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD length = GetFullPathNameW(path.c_str(), needed + 1, buffer.data(), nullptr);
    // On success the length excludes the closing zero. A larger result means the path has grown
    // since the first call and did not fit.
    if (length == 0 || length > needed)
        return {};
    return std::wstring(buffer.data(), length);
}

std::wstring FolderOf(const std::wstring &path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ErrorText(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // When the system has no text for the code, the number stands in, as in "error 5".
    std::wstring result = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    LocalFree(text);
    // The full stop goes too, because AskToRetry sets the reason in brackets after the path.
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' ' ||
                               result.back() == L'.'))
        result.pop_back();
    return result;
}
