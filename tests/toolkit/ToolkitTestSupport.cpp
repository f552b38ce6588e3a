// GDI+ for every toolkit test, and the bitmaps the tests draw with.
#include <gtest/gtest.h>
#include "ToolkitTestDialog.h"
#include "toolkit/GdiPlus.h"

namespace {

class GdiplusEnvironment : public testing::Environment {
public:
    // The test framework calls this before the first test and TearDown after the last; the token
    // links the two calls.
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

// Registration must happen before the tests start, so it is done by initialising a static. The
// framework takes ownership of the environment and deletes it.
const auto *g_environment = testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

} // namespace

// The caller owns the returned bitmap and must delete it.
HBITMAP MakeBitmap(int width, int height, const std::function<DWORD(int x, int y)> &pixel)
{
    BITMAPINFO bmi = {};
    // The negative height makes row 0 the top one, matching the y handed to pixel; 32-bit rows
    // need no padding.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void *bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto *p = static_cast<DWORD *>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DWORD c = pixel(x, y);
            const DWORD a = c >> 24;
            // For 0x80FF0000 alpha is 128, so red becomes 255 * 128 / 255 = 128 and the stored
            // value is 0x80800000.
            const DWORD r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
            p[y * width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return bitmap;
}
