// Text made by a printf-like format, without the C runtime's printf engine (about 39 KB with
// its number conversion). What the program formats, and nothing else: "%ls" a wide string
// ("%.*ls" with its length first), "%lc" a wide character, "%d" and "%ld" a signed number,
// "%u" and "%lu" (a DWORD) an unsigned one, each with an optional 0 and width ("%02u"), and
// "%%". A directive it does not know is written as it stands.
#pragma once
#include <string>

std::wstring Formatted(const wchar_t *format, ...);

// A number in decimal: the same as Formatted(L"%d", value), without the format.
std::wstring NumberText(long long value);
