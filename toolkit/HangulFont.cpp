/*
 * Detects Korean text and makes a matching font for it by copying an existing font and swapping
 * its face and character set. The face is looked up among the installed fonts on first use and
 * then kept.
 */
#include "toolkit/HangulFont.h"

namespace NorqUI {
namespace {

constexpr const wchar_t *kHangulFaces[] = {L"Malgun Gothic", L"Gulim"};

bool IsHangul(wchar_t c)
{
    // All ranges lie below the surrogates, which start at 0xD800, so testing single UTF-16 units
    // is enough.
    return (c >= 0x1100 && c <= 0x11FF) ||  // jamo
           (c >= 0x3130 && c <= 0x318F) ||  // compatibility jamo
           (c >= 0xA960 && c <= 0xA97F) ||  // jamo extended A
           (c >= 0xAC00 && c <= 0xD7FF);    // syllables, jamo extended B
}

int CALLBACK NoteFace(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    // Returning zero ends the enumeration.
    return 0; // one is enough
}

bool HasFace(const wchar_t *face)
{
    LOGFONTW lf = {};
    // With this character set the enumeration matches the face name alone, whichever sets the font
    // supports.
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(dc, &lf, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

} // namespace

bool HoldsHangul(std::wstring_view text)
{
    for (wchar_t c : text)
        if (IsHangul(c))
            return true;
    return false;
}

const wchar_t *HangulFace()
{
    // The fonts a system has do not change while the program runs.
    static const wchar_t *const face = [] {
        for (const wchar_t *candidate : kHangulFaces)
            if (HasFace(candidate))
                return candidate;
        return kHangulFaces[0];
    }();
    return face;
}

HFONT CreateHangulFont(HFONT base)
{
    LOGFONTW lf = {};
    // A null or unreadable base falls back to the stock interface font, so lf has a usable height
    // and weight before the face is replaced.
    if (!base || !::GetObjectW(base, sizeof(lf), &lf))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lstrcpynW(lf.lfFaceName, HangulFace(), LF_FACESIZE);
    lf.lfCharSet = HANGEUL_CHARSET;
    return ::CreateFontIndirectW(&lf);
}

} // namespace NorqUI
