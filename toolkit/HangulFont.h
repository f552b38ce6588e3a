// Korean text needs a face that has Hangul itself. The interface face reaches Hangul only
// through the system's font links: Windows has them, but a font mapper need not honour them
// (Wine looks links up under the face it actually draws with, and rewrites the links of the
// Windows faces whenever the locale changes), and a font created with a Western locale's
// character set is never given a Hangul face in their place.
#pragma once
#include <string_view>
#include <windows.h>

namespace NorqUI {

// Whether the text holds Hangul (syllables, jamo or compatibility jamo).
bool HoldsHangul(std::wstring_view text);

// The Korean interface face Windows ships: "Malgun Gothic" (Windows Vista and later), else
// "Gulim", whichever the system has; "Malgun Gothic" when it has neither, so that the mapper
// picks a face by the Hangul character set. (The test display maps both to its CJK font.)
const wchar_t *HangulFace();

// A font like base (height, weight, underline, quality) in the Hangul face with the Hangul
// character set; the caller owns it.
HFONT CreateHangulFont(HFONT base);

} // namespace NorqUI
