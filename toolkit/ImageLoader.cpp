// Decoding of the program's images (GDI+) into premultiplied 32-bit DIB sections.
#include <cstring>
#include <cwchar>
#include <memory>
#include <span>
#include <string>
#include "toolkit/GdiPlus.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"
#include "text/Formatted.h"

namespace NorqUI {
namespace {

// Resource types tried, in order, for an image named by number.
constexpr const wchar_t *kImageResourceTypes[] = {L"PNG", L"JPG", L"GIF", L"TGA"};
constexpr WORD kImageLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED); // 2052

struct GlobalFree_ {
    void operator()(void *p) const { ::GlobalFree(p); }
};

// A non-zero decimal number names a resource.
UINT ResourceNumber(const std::wstring &name)
{
    // Nine digits reach 999999999 at most, which fits a UINT, so the conversion cannot overflow. A
    // longer name yields 0 and is then taken for a file path, as is the name "0".
    if (name.empty() || name.size() > 9)
        return 0;
    for (wchar_t c : name)
        if (c < L'0' || c > L'9')
            return 0;
    return static_cast<UINT>(std::wcstoul(name.c_str(), nullptr, 10));
}

// The image drawn at a larger scale is a resource of the same number under a type of its own.
std::unique_ptr<Gdiplus::Bitmap> DecodeResource(UINT id, int percent)
{
    HMODULE module = CPaintManagerUI::GetResourceInstance();
    const std::wstring scaledType = L"PNG" + NumberText(percent);
    const wchar_t *const scaledTypes[] = {scaledType.c_str()};
    const bool base = percent == 100;
    // At 100 percent the four base types are tried; at another scale only the one scaled type is,
    // so a missing scaled resource gives null and no base image takes its place.
    for (const wchar_t *type : base ? std::span<const wchar_t *const>(kImageResourceTypes)
                                    : std::span<const wchar_t *const>(scaledTypes)) {
        HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
        if (!res)
            res = ::FindResourceExW(module, type, MAKEINTRESOURCEW(id), kImageLanguage);
        if (!res)
            continue;
        DWORD size = ::SizeofResource(module, res);
        HGLOBAL loaded = ::LoadResource(module, res);
        const void *data = loaded ? ::LockResource(loaded) : nullptr;
        if (!data || !size)
            return nullptr;
        // The stream takes ownership of its own copy.
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        if (!copy)
            return nullptr;
        std::memcpy(::GlobalLock(copy), data, size);
        ::GlobalUnlock(copy);
        IStream *stream = nullptr;
        // TRUE makes the stream free the memory on its last release. When no stream comes about,
        // the block still belongs to this function and has to be freed here.
        if (FAILED(::CreateStreamOnHGlobal(copy, TRUE, &stream))) {
            ::GlobalFree(copy);
            return nullptr;
        }
        // FromStream can return an object for data it could not decode, so LoadImage checks
        // GetLastStatus as well as the pointer.
        std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
        stream->Release(); // the bitmap keeps its own reference
        return bitmap;
    }
    return nullptr;
}

} // namespace

bool CRenderEngine::LoadImage(const std::wstring &name, DWORD mask, bool useMask, TImageInfo &out, int percent)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    // A numeric name is looked up only among the resources, and a path is opened only at 100
    // percent.
    if (UINT id = ResourceNumber(name))
        bitmap = DecodeResource(id, percent);
    else if (!name.empty() && percent == 100)
        bitmap.reset(Gdiplus::Bitmap::FromFile(name.c_str()));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return false;
    const int width = static_cast<int>(bitmap->GetWidth()), height = static_cast<int>(bitmap->GetHeight());
    if (width <= 0 || height <= 0)
        return false;

    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data;
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;

    void *bits = nullptr;
    HBITMAP dib = CRenderEngine::CreateDib32(nullptr, width, height, &bits);
    if (!dib) {
        bitmap->UnlockBits(&data);
        return false;
    }
    bool alpha = false;
    const DWORD maskRgb = mask & 0x00FFFFFF;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by Stride, which may include padding or be negative; the pixels in a
        // row are B, G, R, A with the colour not yet multiplied.
        const BYTE *src = static_cast<const BYTE *>(data.Scan0) + y * data.Stride;
        BYTE *dst = static_cast<BYTE *>(bits) + y * width * 4;
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            BYTE b = src[0], g = src[1], r = src[2], a = src[3];
            // The mask is compared with the colour before multiplication: 0x00FF00FF matches r
            // 255, g 0, b 255 whatever its alpha, and the zero alpha then turns the pixel into
            // four zero bytes.
            if (useMask && (static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b) == maskRgb)
                a = 0;
            if (a < 255)
                alpha = true;
            // Premultiplying rounds down: 200 at alpha 128 becomes 25600 / 255 = 100.
            dst[0] = static_cast<BYTE>(b * a / 255);
            dst[1] = static_cast<BYTE>(g * a / 255);
            dst[2] = static_cast<BYTE>(r * a / 255);
            dst[3] = a;
        }
    }
    bitmap->UnlockBits(&data);
    // out is filled only from here on, so a failed load leaves it as it was.
    out.hBitmap = dib;
    out.pBits = static_cast<BYTE *>(bits);
    out.nX = width;
    out.nY = height;
    out.bAlpha = alpha;
    return true;
}

} // namespace NorqUI
