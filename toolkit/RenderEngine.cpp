/*
 * Draws images, colours, lines and text into a DC for the toolkit's controls. DrawImageString is
 * the way in for skin images: it reads a descriptor, gets the image from the paint manager and
 * hands it to DrawImage, or to DrawImageScaled when the DC carries a scaling world transform. Both
 * cut the image into nine parts, so that corners keep their size while the middle stretches or
 * tiles. Stretched and resampled copies are kept with the image itself, and bitmaps are selected
 * through one DC per thread. Text takes a path of its own, through DrawPlainText.
 */
#include "toolkit/RenderEngine.h"
#include "toolkit/HighContrast.h"
#include <vector>
#include "text/LanguageTable.h"
#include <cmath>
#include "toolkit/ImageDescriptor.h"
#include "toolkit/ImageResampling.h"
#include "toolkit/PaintManagerUI.h"

namespace NorqUI {
namespace {

// COLORREF has red in its low byte, the reverse of the toolkit's order, and no alpha: 0xFF1A4F8B
// becomes 0x008B4F1A.
COLORREF ToColorRef(DWORD argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Inverted rectangles count as empty too. The nine-part drawing relies on it: corners of 6 and 6
// in a width of 10 give a middle column from 6 to 4, which is skipped.
bool IsEmpty(const RECT &rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// One memory DC per thread to select image bitmaps into: creating one per drawn image costs
// more than the drawing of a small repaint.
class CImageDC {
public:
    ~CImageDC()
    {
        if (m_hDC)
            ::DeleteDC(m_hDC);
    }
    HDC Get()
    {
        // Made on the thread's first use; after a failure the result is null and the next call
        // tries again.
        if (!m_hDC)
            m_hDC = ::CreateCompatibleDC(nullptr);
        return m_hDC;
    }

private:
    HDC m_hDC = nullptr;
};
thread_local CImageDC t_imageDC;

// Selects a bitmap into the thread's image DC for the lifetime of this object. Nested uses
// (making a stretched copy while an image is selected) take a DC of their own.
class CSelectedImage {
public:
    explicit CSelectedImage(HBITMAP bitmap)
    {
        HDC shared = t_imageDC.Get();
        // The flag is per thread like the DC it guards. In ScaledCopy the first object takes the
        // shared DC and the second, still inside the first one's lifetime, makes its own.
        if (shared && !s_busy) {
            m_hDC = shared;
            s_busy = true;
        } else {
            m_hDC = ::CreateCompatibleDC(nullptr);
            m_owned = true;
        }
        m_old = m_hDC ? ::SelectObject(m_hDC, bitmap) : nullptr;
    }
    // A bitmap can be selected into only one DC at a time and cannot be deleted while selected, so
    // the old one goes back before the DC is released or destroyed.
    ~CSelectedImage()
    {
        if (!m_hDC)
            return;
        ::SelectObject(m_hDC, m_old);
        if (m_owned)
            ::DeleteDC(m_hDC);
        else
            s_busy = false;
    }
    CSelectedImage(const CSelectedImage &) = delete;
    CSelectedImage &operator=(const CSelectedImage &) = delete;
    HDC Get() const { return m_hDC; }

private:
    static thread_local bool s_busy;
    HDC m_hDC = nullptr;
    HGDIOBJ m_old = nullptr;
    bool m_owned = false;
};
thread_local bool CSelectedImage::s_busy = false;

// The opaque image's part src stretched to size, made once per source and size.
HBITMAP ScaledCopy(const TImageInfo &image, const RECT &src, SIZE size)
{
    // There is one slot per image, so a different size or source replaces the copy. The handle
    // stays the image's: callers must not delete it, nor keep it past the next call for the same
    // image.
    TImageInfo::TScaled &scaled = image.scaled;
    if (scaled.hBitmap && ::EqualRect(&scaled.rcSource, &src) && scaled.size.cx == size.cx &&
        scaled.size.cy == size.cy)
        return scaled.hBitmap;
    // The new copy is made before the old one is deleted, so a failure here leaves the slot as it
    // was.
    HBITMAP copy = CRenderEngine::CreateDib32(nullptr, size.cx, size.cy);
    if (!copy)
        return nullptr;
    {
        CSelectedImage from(image.hBitmap), to(copy);
        ::StretchBlt(to.Get(), 0, 0, size.cx, size.cy, from.Get(), src.left, src.top, src.right - src.left,
                     src.bottom - src.top, SRCCOPY);
    }
    if (scaled.hBitmap)
        ::DeleteObject(scaled.hBitmap);
    scaled = {copy, src, size};
    return copy;
}

// One blit of an image part; stretched, or tiled along the flagged axes.
void BlitPart(HDC hDC, HDC hdcImage, const TImageInfo &image, const RECT &dst, const RECT &src,
              const RECT &rcPaint, BYTE fade, bool tiledX, bool tiledY)
{
    // An empty source must stop here: its width and height are the tile steps and the divisors
    // below, and a zero step would never end the loop.
    if (IsEmpty(dst) || IsEmpty(src))
        return;
    RECT visible;
    if (!::IntersectRect(&visible, &dst, &rcPaint))
        return;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    if (tiledX || tiledY) {
        // An axis that is not tiled steps by the whole destination, so its loop runs once. A
        // source 10 wide over a destination of 25 gives tiles at 0, 10 and 20, the last one cut to
        // 5.
        const int stepX = tiledX ? sw : dst.right - dst.left;
        const int stepY = tiledY ? sh : dst.bottom - dst.top;
        for (int y = dst.top; y < dst.bottom; y += stepY) {
            for (int x = dst.left; x < dst.right; x += stepX) {
                RECT d = {x, y, std::min<LONG>(x + stepX, dst.right), std::min<LONG>(y + stepY, dst.bottom)};
                // A cut tile shows the matching part of the source, unscaled along a tiled axis.
                RECT s = src;
                if (tiledX)
                    s.right = s.left + (d.right - d.left);
                if (tiledY)
                    s.bottom = s.top + (d.bottom - d.top);
                BlitPart(hDC, hdcImage, image, d, s, rcPaint, fade, false, false);
            }
        }
        return;
    }
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    // The visible part is widened to whole source pixels, then mapped back. With a source 10 wide
    // stretched to 100 and 25 to 37 visible, source pixels 2 to 4 are taken and drawn over 20 to
    // 40. Stretching them over exactly 25 to 37 would shift the picture against what is already on
    // screen. The result can therefore reach past rcPaint, which saves work but is no exact clip;
    // the DC's own clip has to hold back the rest.
    if (!::EqualRect(&visible, &dst)) {
        // Only the part of the source that lands in the paint area is stretched: a small
        // repaint over a large stretched background stays cheap.
        RECT s = {src.left + (visible.left - dst.left) * sw / dw, src.top + (visible.top - dst.top) * sh / dh,
                  src.left + ((visible.right - dst.left) * sw + dw - 1) / dw,
                  src.top + ((visible.bottom - dst.top) * sh + dh - 1) / dh};
        RECT d = {dst.left + (s.left - src.left) * dw / sw, dst.top + (s.top - src.top) * dh / sh,
                  dst.left + ((s.right - src.left) * dw + sw - 1) / sw,
                  dst.top + ((s.bottom - src.top) * dh + sh - 1) / sh};
        if (!::EqualRect(&s, &src)) {
            // Passing the new destination as the paint area makes the whole of it visible, so the
            // recursion ends after this one level.
            BlitPart(hDC, hdcImage, image, d, s, d, fade, false, false);
            return;
        }
    }
    if (image.bAlpha || fade < 255) {
        // AC_SRC_ALPHA expects colours already multiplied by their alpha. An opaque image leaves
        // the flag out and is blended by the fade alone, 128 giving about half.
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, fade, static_cast<BYTE>(image.bAlpha ? AC_SRC_ALPHA : 0)};
        ::AlphaBlend(hDC, dst.left, dst.top, dw, dh, hdcImage, src.left, src.top, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
        ::BitBlt(hDC, dst.left, dst.top, dw, dh, hdcImage, src.left, src.top, SRCCOPY);
    } else {
        ::StretchBlt(hDC, dst.left, dst.top, dw, dh, hdcImage, src.left, src.top, sw, sh, SRCCOPY);
    }
}

// The most recently used resampled parts of an image that a scaled window keeps.
constexpr size_t kMaxResampledParts = 64;

// Part src of a picture resampled to size, made once and kept with the picture.
HBITMAP ResampledPart(const TImageInfo &picture, const RECT &src, SIZE size)
{
    // The key is the source part and the target size in window pixels, so each corner, edge and
    // cut tile has an entry of its own. The handle belongs to the picture and must be used before
    // the next call, which may delete it.
    auto &parts = picture.resampled;
    for (const TImageInfo::TScaled &part : parts)
        if (::EqualRect(&part.rcSource, &src) && part.size.cx == size.cx && part.size.cy == size.cy)
            return part.hBitmap;
    HBITMAP bitmap = ResampleImage(picture, src, size);
    if (!bitmap)
        return nullptr;
    // Entries stay in the order they were made and a hit does not move one, so the entry dropped
    // is the one made first.
    if (parts.size() >= kMaxResampledParts) {
        ::DeleteObject(parts.front().hBitmap);
        parts.erase(parts.begin());
    }
    parts.push_back({bitmap, src, size});
    return bitmap;
}

// Halves go up for negative numbers too: -2.5 gives -2, where std::round gives -3. Rounding thus
// stays the same when a window is moved by whole pixels across zero.
LONG Round(double v) { return static_cast<LONG>(std::floor(v + 0.5)); }

} // namespace

// Reads the horizontal scale only. A DC outside GM_ADVANCED has no world transform, so it counts
// as unscaled, as does a null one.
float CRenderEngine::WorldScale(HDC hDC)
{
    XFORM world;
    if (!hDC || ::GetGraphicsMode(hDC) != GM_ADVANCED || !::GetWorldTransform(hDC, &world))
        return 1.0f;
    return world.eM11;
}

void CRenderEngine::DrawImageScaled(HDC hDC, const TImageInfo &picture, float pictureScale, const RECT &rcDest,
                                    const RECT &rcPaint, const RECT &rcSource, const RECT &rcCorner, BYTE fade,
                                    bool hole, bool tiledX, bool tiledY)
{
    XFORM world;
    if (!picture.hBitmap || fade == 0 || IsEmpty(rcDest) || IsEmpty(rcSource) || !::GetWorldTransform(hDC, &world))
        return;
    // Everything in page pixels, rounded as GDI rounds the transform, then copied untransformed.
    auto px = [&](double x) { return Round(x * world.eM11 + world.eDx); };
    auto py = [&](double y) { return Round(y * world.eM22 + world.eDy); };
    // Each edge is rounded by itself, not as a start plus a width, so neighbours still meet: at
    // scale 1.5 a rectangle from 3 to 7 covers 5 to 11, and one that begins at 7 begins at 11.
    const RECT d = {px(rcDest.left), py(rcDest.top), px(rcDest.right), py(rcDest.bottom)};
    // The paint area is rounded outwards, so that a pixel it only partly covers is repainted as
    // well.
    const RECT paint = {static_cast<LONG>(std::floor(rcPaint.left * world.eM11 + world.eDx)),
                        static_cast<LONG>(std::floor(rcPaint.top * world.eM22 + world.eDy)),
                        static_cast<LONG>(std::ceil(rcPaint.right * world.eM11 + world.eDx)),
                        static_cast<LONG>(std::ceil(rcPaint.bottom * world.eM22 + world.eDy))};
    // Corners: design units on the window, the picture's own pixels in the source.
    const RECT &c = rcCorner, &s = rcSource;
    // A corner of 5 at scale 1.5 takes 8 window pixels; from a picture drawn at twice the size it
    // takes 10 picture pixels.
    const LONG dx[4] = {d.left, d.left + Round(c.left * world.eM11), d.right - Round(c.right * world.eM11), d.right};
    const LONG dy[4] = {d.top, d.top + Round(c.top * world.eM22), d.bottom - Round(c.bottom * world.eM22), d.bottom};
    const LONG sx[4] = {s.left, s.left + Round(c.left * pictureScale), s.right - Round(c.right * pictureScale), s.right};
    const LONG sy[4] = {s.top, s.top + Round(c.top * pictureScale), s.bottom - Round(c.bottom * pictureScale), s.bottom};
    // Window pixels per picture pixel, for tiles.
    const double tileX = world.eM11 / pictureScale, tileY = world.eM22 / pictureScale;

    ::ModifyWorldTransform(hDC, nullptr, MWT_IDENTITY);
    // Runs with the transform taken out, so its rectangles are window pixels; the code from here
    // to the restoring call must not return early, or the DC would stay unscaled for later
    // drawing.
    auto copy = [&](const RECT &dst, const RECT &src) {
        RECT visible;
        if (IsEmpty(dst) || IsEmpty(src) || !::IntersectRect(&visible, &dst, &paint))
            return;
        // The whole part is resampled even when little of it is visible. The kept copy then serves
        // any repaint area, and the visible piece is copied pixel for pixel without a seam.
        HBITMAP part = ResampledPart(picture, src, {dst.right - dst.left, dst.bottom - dst.top});
        if (!part)
            return;
        CSelectedImage selected(part);
        const int w = visible.right - visible.left, h = visible.bottom - visible.top;
        const int fromX = visible.left - dst.left, fromY = visible.top - dst.top;
        if (picture.bAlpha || fade < 255) {
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, fade, static_cast<BYTE>(picture.bAlpha ? AC_SRC_ALPHA : 0)};
            ::AlphaBlend(hDC, visible.left, visible.top, w, h, selected.Get(), fromX, fromY, w, h, bf);
        } else {
            ::BitBlt(hDC, visible.left, visible.top, w, h, selected.Get(), fromX, fromY, SRCCOPY);
        }
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (hole && row == 1 && col == 1)
                continue;
            const RECT dst = {dx[col], dy[row], dx[col + 1], dy[row + 1]};
            const RECT src = {sx[col], sy[row], sx[col + 1], sy[row + 1]};
            const bool acrossTiled = tiledX && col == 1, downTiled = tiledY && row == 1;
            if (!acrossTiled && !downTiled) {
                copy(dst, src);
                continue;
            }
            // With scale 1.5 and a picture at twice the size, a picture pixel covers 0.75 window
            // pixels, so a source of 20 steps by 15. The minimum of 1 keeps a tiny tile from
            // rounding to a step of zero, which would loop for ever.
            const LONG stepX = acrossTiled ? std::max<LONG>(1, Round((src.right - src.left) * tileX)) : dst.right - dst.left;
            const LONG stepY = downTiled ? std::max<LONG>(1, Round((src.bottom - src.top) * tileY)) : dst.bottom - dst.top;
            for (LONG y = dst.top; y < dst.bottom; y += stepY) {
                for (LONG x = dst.left; x < dst.right; x += stepX) {
                    const RECT tile = {x, y, std::min<LONG>(x + stepX, dst.right), std::min<LONG>(y + stepY, dst.bottom)};
                    RECT from = src; // a cut tile shows the matching part of the source
                    if (acrossTiled)
                        from.right = from.left + std::max<LONG>(1, Round((tile.right - tile.left) / tileX));
                    if (downTiled)
                        from.bottom = from.top + std::max<LONG>(1, Round((tile.bottom - tile.top) / tileY));
                    copy(tile, from);
                }
            }
        }
    }
    ::SetWorldTransform(hDC, &world);
}

// The caller owns the bitmap. The memory returned through bits belongs to it and is gone once the
// bitmap is deleted.
HBITMAP CRenderEngine::CreateDib32(HDC hDC, int width, int height, void **bits)
{
    BITMAPINFO bmi = {};
    // The negative height puts the top row first in memory; at 32 bits per pixel the rows need no
    // padding.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void *ignored = nullptr;
    return ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, bits ? bits : &ignored, nullptr, 0);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT &rc, DWORD color)
{
    if (IsEmpty(rc))
        return;
    const BYTE alpha = static_cast<BYTE>(color >> 24);
    // Alpha 0 is drawn opaque, so a colour written as plain 0xRRGGBB works. Filling through the
    // background colour needs no brush, but leaves that colour set in the DC.
    if (alpha == 0xFF || alpha == 0) {
        ::SetBkColor(hDC, ToColorRef(color));
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        return;
    }
    // A one-pixel bitmap stretched with constant opacity blends the colour.
    void *bits = nullptr;
    HBITMAP pixel = CreateDib32(hDC, 1, 1, &bits);
    if (!pixel)
        return;
    *static_cast<DWORD *>(bits) = color | 0xFF000000;
    HDC hdcPixel = ::CreateCompatibleDC(hDC);
    HGDIOBJ old = ::SelectObject(hdcPixel, pixel);
    // The opacity comes from the constant alone: 0x80FF0000 lays red over the target at 128 of
    // 255.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, 0};
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcPixel, 0, 0, 1, 1, bf);
    ::SelectObject(hdcPixel, old);
    ::DeleteDC(hdcPixel);
    ::DeleteObject(pixel);
}

// The frame lies inside rc. The side strips leave out the rows of the top and bottom ones, so that
// a translucent colour is not blended twice at the corners: a 10 by 10 frame of size 1 has rows of
// 10 and sides of 8.
void CRenderEngine::DrawBorder(HDC hDC, const RECT &rc, int size, DWORD color)
{
    if (size <= 0 || IsEmpty(rc))
        return;
    DrawColor(hDC, {rc.left, rc.top, rc.right, rc.top + size}, color);
    DrawColor(hDC, {rc.left, rc.bottom - size, rc.right, rc.bottom}, color);
    DrawColor(hDC, {rc.left, rc.top + size, rc.left + size, rc.bottom - size}, color);
    DrawColor(hDC, {rc.right - size, rc.top + size, rc.right, rc.bottom - size}, color);
}

// A colour of 0 asks for the default mark; opaque black is 0xFF000000 and is kept.
void CRenderEngine::DrawFocusMark(HDC hDC, const RECT &rc, DWORD color)
{
    // A solid two-pixel frame in a dark blue: a dotted one is lost on the skin's light buttons.
    if (!color)
        color = IsHighContrast() ? SystemColors().windowText : 0xFF1A4F8B;
    DrawBorder(hDC, rc, 2, color);
}

// The line is left open, and the colour's alpha is ignored. The pen width is in logical units, so
// it grows with a world transform.
void CRenderEngine::DrawLines(HDC hDC, const POINT *points, int count, int width, DWORD color)
{
    HPEN pen = ::CreatePen(PS_SOLID, width, ToColorRef(color));
    HGDIOBJ old = ::SelectObject(hDC, pen);
    ::Polyline(hDC, points, count);
    ::SelectObject(hDC, old);
    ::DeleteObject(pen);
}

// The shape is closed by GDI. The null pen leaves out the outline, which would otherwise be drawn
// with whatever pen the DC holds; as a stock object it is not deleted.
void CRenderEngine::FillPolygon(HDC hDC, const POINT *points, int count, DWORD color)
{
    HBRUSH brush = ::CreateSolidBrush(ToColorRef(color));
    HGDIOBJ oldBrush = ::SelectObject(hDC, brush);
    HGDIOBJ oldPen = ::SelectObject(hDC, ::GetStockObject(NULL_PEN));
    ::Polygon(hDC, points, count);
    ::SelectObject(hDC, oldPen);
    ::SelectObject(hDC, oldBrush);
    ::DeleteObject(brush);
}

// Corners have the same size in source and destination. An image 30 wide with corners of 10, drawn
// 100 wide, keeps both ends and stretches its middle 10 to 80. With hole set, the centre is left
// undrawn.
void CRenderEngine::DrawImage(HDC hDC, const TImageInfo &image, const RECT &rcDest,
                              const RECT &rcPaint, const RECT &rcSource, const RECT &rcCorner,
                              BYTE fade, bool hole, bool tiledX, bool tiledY)
{
    if (!image.hBitmap || fade == 0 || IsEmpty(rcDest) || IsEmpty(rcSource))
        return;
    const SIZE destSize = {rcDest.right - rcDest.left, rcDest.bottom - rcDest.top};
    const bool plain = rcCorner.left == 0 && rcCorner.top == 0 && rcCorner.right == 0 && rcCorner.bottom == 0 &&
                       !tiledX && !tiledY && !hole;
    const bool stretched = destSize.cx != rcSource.right - rcSource.left ||
                           destSize.cy != rcSource.bottom - rcSource.top;
    if (plain && stretched && !image.bAlpha && fade == 255) {
        // A stretched opaque image (a window background): copy the repainted part from its
        // stretched copy instead of stretching again.
        RECT visible;
        if (!::IntersectRect(&visible, &rcDest, &rcPaint))
            return;
        // If no copy can be made, drawing falls through to the general path, which stretches
        // directly.
        if (HBITMAP scaled = ScaledCopy(image, rcSource, destSize)) {
            CSelectedImage from(scaled);
            ::BitBlt(hDC, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                     from.Get(), visible.left - rcDest.left, visible.top - rcDest.top, SRCCOPY);
            return;
        }
    }
    // Selected only after the cached path has been passed: ScaledCopy selects this same bitmap,
    // which could not be in two DCs at once.
    CSelectedImage selected(image.hBitmap);
    HDC hdcImage = selected.Get();
    if (!hdcImage)
        return;
    const RECT &d = rcDest, &s = rcSource, &c = rcCorner;
    // Nine parts: columns and rows of the destination and the source.
    const LONG dx[4] = {d.left, d.left + c.left, d.right - c.right, d.right};
    const LONG dy[4] = {d.top, d.top + c.top, d.bottom - c.bottom, d.bottom};
    const LONG sx[4] = {s.left, s.left + c.left, s.right - c.right, s.right};
    const LONG sy[4] = {s.top, s.top + c.top, s.bottom - c.bottom, s.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (hole && row == 1 && col == 1)
                continue;
            RECT dst = {dx[col], dy[row], dx[col + 1], dy[row + 1]};
            RECT src = {sx[col], sy[row], sx[col + 1], sy[row + 1]};
            // Tiling across applies to the middle column in all three rows, so the top and bottom
            // edges repeat along with the centre; tiling down does the same for the middle row.
            BlitPart(hDC, hdcImage, image, dst, src, rcPaint, fade, tiledX && col == 1, tiledY && row == 1);
        }
    }
}

// The result is false for an empty string, a null manager or an image that cannot be loaded, and
// CProgressUI then forgets the name. An image that merely lies outside the paint area still counts
// as drawn.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI *pManager, const RECT &rcItem,
                                    const RECT &rcPaint, std::wstring_view image,
                                    std::wstring_view modifier)
{
    if (!pManager || image.empty())
        return false;
    bool ok = true;
    auto draw = [&](const TDrawImageInfo &info) {
        const TImageInfo *data = pManager->GetImageEx(info.sName, info.sResType.c_str(), info.dwMask, info.bMask);
        if (!data) {
            ok = false;
            return;
        }
        RECT dest = rcItem;
        // The destination is given relative to the item's corner and cut to the item. The source
        // is fitted to what remains, so a destination that sticks out shrinks the picture.
        if (info.bDest) {
            RECT rel = info.rcDest;
            ::OffsetRect(&rel, rcItem.left, rcItem.top);
            ::IntersectRect(&dest, &rel, &rcItem);
        }
        RECT source = info.rcSource;
        // Percentages refer to the loaded image: 0 to 50 of a width of 40 is 0 to 20. A source
        // left at all zeros means the whole image.
        if (info.bSourcePercent) {
            source.left = data->nX * info.rcSource.left / 100;
            source.right = data->nX * info.rcSource.right / 100;
            source.top = data->nY * info.rcSource.top / 100;
            source.bottom = data->nY * info.rcSource.bottom / 100;
        } else if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0) {
            source = {0, 0, data->nX, data->nY};
        }
        // AlphaBlend fails outright when the source reaches outside the bitmap, so the far edges
        // are held to its size.
        source.right = std::min<LONG>(source.right, data->nX);
        source.bottom = std::min<LONG>(source.bottom, data->nY);
        RECT meet;
        if (!::IntersectRect(&meet, &dest, &rcPaint) || !::IntersectRect(&meet, &dest, &rcItem))
            return;
        if (const float scale = WorldScale(hDC); scale != 1.0f) {
            // A scaled window: from the image's drawing nearest above the scale, resampled.
            const TImageInfo *picture = pManager->GetImageForScale(info.sName, *data, scale, info.dwMask, info.bMask);
            // The source is carried over to the larger drawing: with an image of 20 and a drawing
            // of 40, 5 to 15 becomes 10 to 30. The destination, paint area and corners stay in
            // design units, as DrawImageScaled converts them itself.
            const double rx = static_cast<double>(picture->nX) / data->nX, ry = static_cast<double>(picture->nY) / data->nY;
            const RECT pictureSource = {Round(source.left * rx), Round(source.top * ry), Round(source.right * rx),
                                        Round(source.bottom * ry)};
            DrawImageScaled(hDC, *picture, static_cast<float>(rx), dest, rcPaint, pictureSource, info.rcCorner,
                            info.uFade, info.bHole, info.bTiledX, info.bTiledY);
            return;
        }
        DrawImage(hDC, *data, dest, rcPaint, source, info.rcCorner, info.uFade, info.bHole,
                  info.bTiledX, info.bTiledY);
    };
    // Both strings are parsed into the same info, so the modifier works on top of what the image
    // string set. The parser is handed draw as well; the call after it draws what info holds at
    // the end.
    TDrawImageInfo info;
    info.sName = image;
    bool fileSeen = false;
    ParseImageDescriptor(image, info, fileSeen, draw);
    ParseImageDescriptor(modifier, info, fileSeen, draw);
    draw(info);
    return ok;
}

// Passes the measured advances to the output call, which then cannot space the glyphs differently
// from the extent used for placing them. The measuring call returns running ends, so 7, 12, 20
// becomes the advances 7, 5, 8. If measuring fails, the text is drawn with the font's own spacing.
void CRenderEngine::TextOutAsMeasured(HDC hDC, int x, int y, const wchar_t *text, int n)
{
    if (n <= 0)
        return;
    std::vector<int> ends(n), advances(n);
    SIZE size = {};
    if (!::GetTextExtentExPointW(hDC, text, n, 0, nullptr, ends.data(), &size)) {
        ::ExtTextOutW(hDC, x, y, 0, nullptr, text, n, nullptr);
        return;
    }
    for (int i = 0; i < n; ++i)
        advances[i] = ends[i] - (i ? ends[i - 1] : 0);
    ::ExtTextOutW(hDC, x, y, 0, nullptr, text, n, advances.data());
}

// The text goes through LookupText first, so measuring and drawing both use the text shown. With
// DT_CALCRECT the result comes back in rc; the single-line path leaves rc unchanged. The font is
// put back at the end, but the text colour and transparent background mode stay set.
void CRenderEngine::DrawPlainText(HDC hDC, CPaintManagerUI *pManager, RECT &rc, std::wstring_view text,
                                  DWORD color, HFONT font, UINT style)
{
    const std::wstring shown = LookupText(std::wstring(text));
    // A null DC serves callers that only measure, outside painting.
    if (!hDC && pManager)
        hDC = pManager->GetPaintDC();
    if (!hDC)
        return;
    // Chosen from the looked-up text, as its script may need another face, and selected before
    // anything is measured.
    if (pManager)
        font = pManager->GetFontForText(font, shown);
    HGDIOBJ oldFont = font ? ::SelectObject(hDC, font) : nullptr;
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ToColorRef(color));
    // Measuring, shortening with an ellipsis and texts with tabs are left to DrawText.
    const bool singleLineDrawing = (style & DT_SINGLELINE) && !(style & (DT_CALCRECT | DT_END_ELLIPSIS));
    if (singleLineDrawing && shown.find_first_of(L"\t") == std::wstring::npos) {
        // Placed as DrawText places it, drawn as wide as measured (see TextOutAsMeasured).
        SIZE size = {};
        ::GetTextExtentPoint32W(hDC, shown.c_str(), static_cast<int>(shown.size()), &size);
        TEXTMETRICW tm = {};
        ::GetTextMetricsW(hDC, &tm);
        // A text 40 wide centred in 100 starts at 30. One 120 wide starts at -10 and sticks out on
        // both sides, where the clip cuts it unless DT_NOCLIP is given.
        int x = rc.left, y = rc.top;
        if (style & DT_CENTER)
            x = rc.left + (rc.right - rc.left - size.cx) / 2;
        else if (style & DT_RIGHT)
            x = rc.right - size.cx;
        if (style & DT_VCENTER)
            y = rc.top + (rc.bottom - rc.top - tm.tmHeight) / 2;
        else if (style & DT_BOTTOM)
            y = rc.bottom - tm.tmHeight;
        // The clip is put back by hand: RestoreDC re-selects the font, which is slow under Wine.
        HRGN oldClip = ::CreateRectRgn(0, 0, 0, 0);
        // Only 1 means that a region was set; otherwise selecting null below removes the clip
        // added here.
        const bool hadClip = ::GetClipRgn(hDC, oldClip) == 1;
        if (!(style & DT_NOCLIP))
            ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
        TextOutAsMeasured(hDC, x, y, shown.c_str(), static_cast<int>(shown.size()));
        ::SelectClipRgn(hDC, hadClip ? oldClip : nullptr);
        ::DeleteObject(oldClip);
    } else {
        ::DrawTextW(hDC, shown.c_str(), static_cast<int>(shown.size()), &rc, style | DT_NOPREFIX);
    }
    if (oldFont)
        ::SelectObject(hDC, oldFont);
}

} // namespace NorqUI
