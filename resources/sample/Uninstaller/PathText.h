// Path text helpers: comparisons as the file system makes them (without regard to case).
#pragma once
#include <string>
#include <string_view>

bool SamePath(std::wstring_view a, std::wstring_view b);
bool StartsWithPath(std::wstring_view path, std::wstring_view prefix);
// The path in one case, for sets and maps: two paths are the same exactly when their keys are.
std::wstring PathKey(std::wstring_view path);

// The full, normalised form (GetFullPathNameW); empty when it cannot be formed.
std::wstring FullPath(const std::wstring &path);

// The folder part, ending in a backslash: "C:\a\b.exe" gives "C:\a\".
std::wstring FolderOf(const std::wstring &path);

// The system's text for an error code, without the line end.
std::wstring ErrorText(unsigned long error);
