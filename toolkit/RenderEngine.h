// Drawing primitives of the toolkit: colours, borders, images, plain and markup text.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>
#include "toolkit/ImageInfo.h"

namespace NorqUI {

class CPaintManagerUI;

// Flags beyond DrawText's that the markup layout reads (same values as DT_*).
constexpr UINT kTextCenter = 0x01, kTextRight = 0x02, kTextVCenter = 0x04, kTextBottom = 0x08,
               kTextWordBreak = 0x10, kTextSingleLine = 0x20, kTextMeasure = 0x400,
               kTextEndEllipsis = 0x8000;
constexpr int kMaxLinks = 8; // link pieces a text control keeps

// Where a link is drawn: one piece on each line it covers, all with the link's index (counted
// from 0 in the text), so the whole link is one hit target.
struct TLinkPiece {
    RECT rc;
    int link;
};

class CRenderEngine {
public:
    // Colour 0xAARRGGBB: alpha 0xFF and 0x00 fill opaque, anything between blends.
    static void DrawColor(HDC hDC, const RECT &rc, DWORD color);
    static void DrawBorder(HDC hDC, const RECT &rc, int size, DWORD color);
    // The focus frame; color 0: the design's dark blue, or in high contrast the window text.
    static void DrawFocusMark(HDC hDC, const RECT &rc, DWORD color = 0);
    // A line through the points, width design units wide, never smoothed.
    static void DrawLines(HDC hDC, const POINT *points, int count, int width, DWORD color);
    // A filled polygon (an arrow), never smoothed.
    static void FillPolygon(HDC hDC, const POINT *points, int count, DWORD color);
    // A top-down 32-bit DIB section (BGRA rows, first row on top); bits may be null.
    static HBITMAP CreateDib32(HDC hDC, int width, int height, void **bits = nullptr);

    // Loads an image by name: a non-zero decimal number is a resource of type PNG, JPG, GIF or
    // TGA (in that order) in the resource module; anything else is a file. Pixels equal to
    // mask (0x00RRGGBB, when useMask) become transparent. Caller owns hBitmap; false on failure.
    // With percent 150 or 200 it loads the image as drawn at that scale (a resource of type
    // PNG150 or PNG200 of the same number); files have no such drawings.
    static bool LoadImage(const std::wstring &name, DWORD mask, bool useMask, TImageInfo &out,
                          int percent = 100);
    // The scales, in percent, at which the program's images are also drawn, smallest first.
    static constexpr int kImageScales[] = {150, 200};

    // Draws an image descriptor with an optional modifier into the control rectangle rcItem,
    // limited to rcPaint. False when the image cannot be loaded.
    static bool DrawImageString(HDC hDC, CPaintManagerUI *pManager, const RECT &rcItem,
                                const RECT &rcPaint, std::wstring_view image,
                                std::wstring_view modifier = {});
    // Raw nine-grid blit of part rcSource of an image into rcDest (already in DC coordinates).
    static void DrawImage(HDC hDC, const TImageInfo &image, const RECT &rcDest, const RECT &rcPaint,
                          const RECT &rcSource, const RECT &rcCorner, BYTE fade, bool hole,
                          bool tiledX, bool tiledY);

    // The scale of a DC's world transform (pixels per design unit); 1 without one.
    static float WorldScale(HDC hDC);
    // DrawImage for a DC with a world scale: rcDest and rcPaint in design units, rcSource in the
    // pixels of picture (an image's drawing at pictureScale pixels per design unit), rcCorner in
    // design units. Each part is resampled smoothly to the window pixels it covers and copied
    // without the transform.
    static void DrawImageScaled(HDC hDC, const TImageInfo &picture, float pictureScale, const RECT &rcDest,
                                const RECT &rcPaint, const RECT &rcSource, const RECT &rcCorner, BYTE fade,
                                bool hole, bool tiledX, bool tiledY);
    // n characters at x, y, each advanced by the width that measuring gives it, so the text
    // is drawn exactly as wide as measured (Wine draws text a few pixels wider otherwise).
    static void TextOutAsMeasured(HDC hDC, int x, int y, const wchar_t *text, int n);

    // Plain text: translated through LookupText, then DrawText with style | DT_NOPREFIX. Text
    // that holds Hangul is drawn in the Korean face (CPaintManagerUI::GetFontForText), plain
    // and markup alike.
    // With DT_CALCRECT, rc receives the needed size and nothing is drawn.
    static void DrawPlainText(HDC hDC, CPaintManagerUI *pManager, RECT &rc, std::wstring_view text,
                              DWORD color, HFONT font, UINT style);

    // Markup text (tags p, n, c, a in <> or {}; "<<" and "{{" draw one bracket), translated
    // through LookupText first. With kTextWordBreak a link is kept whole: it starts a new line
    // rather than break, and one longer than a line breaks only after its separators ("/", ".",
    // "\\", a space, ...); each piece of it keeps the link's index.
    // links: room for kMaxLinks pieces, or null for a label (links always underlined, none
    // recorded). hoverLink: the link under the pointer (-1 none), drawn in the hover colour.
    // On return links holds this drawing's pieces and linkCount their number.
    // With kTextMeasure nothing is drawn and rc becomes the needed rectangle.
    static void DrawMarkupText(HDC hDC, CPaintManagerUI *pManager, RECT &rc, std::wstring_view text,
                               DWORD color, HFONT font, UINT style, TLinkPiece *links, int &linkCount,
                               int hoverLink);
};

// The words of a markup text as a reader hears them: tags removed, a line break as a space;
// links, when given, receives the words of each link in order.
std::wstring MarkupPlainText(std::wstring_view text, std::vector<std::wstring> *links = nullptr);

// Text shown as it is inside markup, such as a file name: every "<" and "{" doubled.
std::wstring EscapeMarkup(std::wstring_view text);

} // namespace NorqUI
