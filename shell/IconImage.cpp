#include "shell/IconImage.h"

#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/GdiPlus.h"
#include "toolkit/RenderEngine.h"

namespace {

struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// The colour bitmap's pixels, top-down BGRA, when it has 32 bits per pixel and any alpha at
// all; an icon whose 32-bit colour carries no alpha needs its mask, so it is left to GDI+.
bool ReadAlphaPixels(HBITMAP colour, int width, int height, std::vector<BYTE> &pixels)
{
    BITMAP bm = {};
    if (!colour || !GetObjectW(colour, sizeof bm, &bm) || bm.bmBitsPixel != 32)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, colour, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height)
        return false;
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 0)
            return true;
    return false;
}

} // namespace

HBITMAP IconToImage(HICON icon, SIZE &size)
{
    size = {};
    ICONINFO iconInfo = {};
    if (!icon || !GetIconInfo(icon, &iconInfo))
        return nullptr;
    // GetIconInfo hands us copies of both bitmaps.
    UniqueBitmap colour(iconInfo.hbmColor), mask(iconInfo.hbmMask);

    BITMAP bm = {};
    if (!GetObjectW(colour ? colour.get() : mask.get(), sizeof bm, &bm))
        return nullptr;
    const int width = bm.bmWidth;
    const int height = colour ? bm.bmHeight : bm.bmHeight / 2; // a monochrome icon stacks AND over XOR

    std::vector<BYTE> pixels;
    std::unique_ptr<Gdiplus::Bitmap> image;
    if (ReadAlphaPixels(colour.get(), width, height, pixels))
        image = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppARGB,
                                                  pixels.data());
    else
        image.reset(Gdiplus::Bitmap::FromHICON(icon));
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;

    void *bits = nullptr;
    UniqueBitmap section(NorqUI::CRenderEngine::CreateDib32(nullptr, width, height, &bits));
    if (!section)
        return nullptr;

    // The toolkit blends premultiplied pixels; GDI+ does the multiplying.
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    if (image->LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE *>(bits) + static_cast<size_t>(y) * width * 4,
                    static_cast<const BYTE *>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(width) * 4);
    image->UnlockBits(&data);
    GdiFlush();
    size = {width, height};
    return section.release();
}
