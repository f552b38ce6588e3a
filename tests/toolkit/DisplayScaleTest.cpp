// A window at another display scale: controls keep their 96-DPI design places and the window
// scales them. WM_DPICHANGED is what a window gets when it moves to a monitor of another scale.
#include <gtest/gtest.h>
#include "ToolkitTestDialog.h"
#include "toolkit/ImageResampling.h"

using namespace NorqUI;

namespace {

constexpr DWORD kRed = 0xFF0000, kWhite = 0xFFFFFF;

void ChangeDpi(CToolkitTestDialog &dlg, UINT dpi, const RECT &suggested)
{
    ::SendMessageW(dlg, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    CToolkitTestDialog::Pump();
}

TEST(DisplayScale, AWindowMovedToAnotherScaleTakesTheSuggestedRectangleAndScalesItsControls)
{
    CToolkitTestDialog dlg(200, 100, [](CToolkitTestDialog &d) {
        d.GetRoot()->SetBkColor(0xFFFFFFFF);
        AddButton(&d, 1, {10, 10, 60, 40}, nullptr);
        AddLabel(&d, 2, {20, 20, 40, 30}, nullptr)->SetBkColor(0xFF000000 | kRed);
        AddLabel(&d, 3, {100, 40, 160, 70}, nullptr)->SetBkImage(L"1003"); // 60 x 30 check strip
    });
    ASSERT_TRUE(dlg.Open());
    CPaintManagerUI *pm = dlg.GetPaintManager();
    ASSERT_EQ(pm->GetDpi(), 96u) << "the test prefix runs at 96 DPI";
    EXPECT_EQ(dlg.Pixel(21, 21), kRed);
    EXPECT_EQ(dlg.Pixel(41, 21), kWhite);

    RECT before;
    ::GetWindowRect(dlg, &before);
    const RECT suggested = {before.left + 5, before.top + 7, before.left + 5 + 400, before.top + 7 + 200};
    ChangeDpi(dlg, 192, suggested);
    RECT now;
    ::GetWindowRect(dlg, &now);
    EXPECT_TRUE(::EqualRect(&now, &suggested));
    EXPECT_EQ(pm->GetDpi(), 192u);
    const RECT design = dlg.GetRoot()->GetPos();
    EXPECT_EQ(design.right, 200);
    EXPECT_EQ(design.bottom, 100);

    // The red label covers pixels 40 to 79 across and 40 to 59 down.
    struct { int x, y; DWORD colour; } pixels[] = {
        {40, 40, kRed}, {79, 59, kRed}, {39, 45, kWhite}, {80, 45, kWhite}, {45, 39, kWhite}, {45, 60, kWhite},
    };
    for (const auto &p : pixels)
        EXPECT_EQ(dlg.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    // The check strip is copied from its 200 % drawing pixel for pixel.
    const TImageInfo *base = pm->GetImageEx(L"1003");
    ASSERT_TRUE(base);
    const TImageInfo *picture = pm->GetImageForScale(L"1003", *base, 2.0);
    ASSERT_EQ(picture->nX, 120);
    for (int y : {0, 17, 59})
        for (int x : {0, 33, 119})
            EXPECT_EQ(dlg.Pixel(200 + x, 80 + y), reinterpret_cast<const DWORD *>(picture->pBits)[y * 120 + x] & 0xFFFFFF)
                << x << "," << y;

    // Mouse positions are taken in design units: the button is at 20 to 119 pixels across.
    dlg.Click({100, 70});
    dlg.Click({130, 70});
    ASSERT_EQ(dlg.notifications.size(), 1u);
    EXPECT_EQ(dlg.notifications[0].senderId, 1);

    // So is the drag band: 0 to 148 across (the width less 52) and 0 to 35 down.
    dlg.onMessage = [&](UINT msg, WPARAM, LPARAM lParam, bool &handled) -> LRESULT {
        return msg == WM_NCHITTEST ? dlg.HitTestDragBand(lParam, handled) : 0;
    };
    auto hit = [&](int x, int y) { return ::SendMessageW(dlg, WM_NCHITTEST, 0, MAKELPARAM(now.left + x, now.top + y)); };
    EXPECT_EQ(hit(290, 68), HTCAPTION);
    EXPECT_EQ(hit(298, 20), HTCLIENT);
    EXPECT_EQ(hit(20, 70), HTCLIENT);
    dlg.onMessage = nullptr;

    ChangeDpi(dlg, 96, before);
    ::GetWindowRect(dlg, &now);
    EXPECT_TRUE(::EqualRect(&now, &before));
    EXPECT_EQ(dlg.Pixel(21, 21), kRed);
    EXPECT_EQ(dlg.Pixel(41, 21), kWhite);
}

TEST(DisplayScale, TheDrawingNearestAboveTheScaleIsPicked)
{
    CPaintManagerUI pm;
    const TImageInfo *base = pm.GetImageEx(L"1002"); // 392 x 30
    ASSERT_TRUE(base);
    struct { double scale; int width; } cases[] = {
        {1.25, 588}, {1.5, 588}, {1.75, 784}, {2.0, 784}, {3.0, 784},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pm.GetImageForScale(L"1002", *base, c.scale)->nX, c.width) << c.scale;

    // An image with no larger drawings is drawn from itself.
    const TImageInfo *plain = pm.AddImage(L"plain", MakeBitmap(4, 4, [](int, int) { return 0xFF00FF00; }), 4, 4, false);
    EXPECT_EQ(pm.GetImageForScale(L"plain", *plain, 2.0), plain);
}

TEST(DisplayScale, ResamplingAveragesWhenShrinkingAndInterpolatesWhenGrowing)
{
    CPaintManagerUI pm;
    // Columns: black, white, black, white.
    const TImageInfo *image = pm.AddImage(
        L"bars", MakeBitmap(4, 1, [](int x, int) { return x % 2 ? 0xFFFFFFFF : 0xFF000000; }), 4, 1, false);
    auto pixelsOf = [](HBITMAP bitmap, int count) {
        DIBSECTION ds = {};
        ::GetObjectW(bitmap, sizeof(ds), &ds);
        std::vector<DWORD> out(static_cast<const DWORD *>(ds.dsBm.bmBits), static_cast<const DWORD *>(ds.dsBm.bmBits) + count);
        ::DeleteObject(bitmap);
        return out;
    };
    const auto halved = pixelsOf(ResampleImage(*image, {0, 0, 4, 1}, {2, 1}), 2);
    for (DWORD p : halved)
        EXPECT_EQ(p & 0xFF, 128u) << "each new pixel averages a black and a white one";

    const auto doubled = pixelsOf(ResampleImage(*image, {0, 0, 2, 1}, {4, 1}), 4);
    EXPECT_EQ(doubled[0] & 0xFF, 0u);     // the edge keeps the edge pixel
    EXPECT_EQ(doubled[1] & 0xFF, 64u);    // a quarter of the way to white
    EXPECT_EQ(doubled[2] & 0xFF, 191u);
    EXPECT_EQ(doubled[3] & 0xFF, 255u);
    EXPECT_EQ(doubled[3] >> 24, 255u);
}

} // namespace
