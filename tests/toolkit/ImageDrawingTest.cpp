// Image descriptors drawn for real: pixels read back from the window's paint buffer.
#include <gtest/gtest.h>
#include <cstdio>
#include "ToolkitTestDialog.h"

using namespace NorqUI;

namespace {

// Colours are 0xRRGGBB with no alpha, the form they are compared in after reading a pixel back.
// Image pixels and control colours need 0xFF000000 added to be opaque.
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kBlack = 0, kWhite = 0xFFFFFF;

// Nine-grid test image: 10-pixel red corners, green edges, blue centre.
DWORD GridPixel(int x, int y)
{
    // The tests use 10-pixel corners to match these bounds. A pixel outside the middle third in
    // both directions is a corner, in one direction an edge, and in neither the centre.
    const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
    return 0xFF000000 | (edgeX && edgeY ? kRed : (edgeX || edgeY) ? kGreen : kBlue);
}

// A four-column strip; a check strip holds two rows of it (the lower one darker).
DWORD StripPixel(int x, int y, int columnWidth, int rowHeight)
{
    static const DWORD columns[4] = {kRed, kGreen, kBlue, kYellow};
    // The limit of 3 keeps an x beyond the fourth column in the last colour instead of reading
    // past the array.
    DWORD c = columns[std::min(x / columnWidth, 3)];
    // A row height of 0 means a strip with a single row. Otherwise the lower row halves each
    // channel, and the mask drops the bit that the shift pushes into the next channel: 0xFF0000
    // becomes 0x7F8000 and then 0x7F0000.
    if (rowHeight && y >= rowHeight)
        c = (c >> 1) & 0x7F7F7F;
    return 0xFF000000 | c;
}

// Supplies named test images and labels that show them. Each image has flat areas of known colour,
// so one pixel read back tells which part of the source was drawn there.
class ImageDrawingTest : public testing::Test {
protected:
    // The background colour lies under the image, so it shows wherever the image is left out,
    // faded or masked. All labels share id 1 because the tests never look them up by it.
    CLabelUI *Label(CToolkitTestDialog &dlg, RECT rc, const wchar_t *image, const wchar_t *modifier, DWORD bk)
    {
        CLabelUI *label = AddLabel(&dlg, 1, rc, nullptr);
        label->SetBkColor(bk);
        label->SetBkImage(image);
        label->SetBkImageModifier(modifier);
        return label;
    }
    // Runs first in a dialog's set-up callback, so the names already stand for these bitmaps when
    // the controls are painted.
    void Register(CToolkitTestDialog &dlg)
    {
        CPaintManagerUI *pm = dlg.GetPaintManager();
        pm->AddImage(L"grid", MakeBitmap(30, 30, GridPixel), 30, 30, false);
        pm->AddImage(L"white", MakeBitmap(10, 10, [](int, int) { return 0xFFFFFFFFu; }), 10, 10, false);
        pm->AddImage(L"halves", MakeBitmap(10, 10, [](int x, int) { return 0xFF000000 | (x < 5 ? kRed : kBlue); }),
                     10, 10, false);
        pm->AddImage(L"strip", MakeBitmap(40, 10, [](int x, int y) { return StripPixel(x, y, 10, 0); }), 40, 10, false);
        pm->AddImage(L"check", MakeBitmap(60, 30, [](int x, int y) { return StripPixel(x, y, 15, 15); }), 60, 30, false);
    }
};

TEST_F(ImageDrawingTest, NineGridKeepsCornersAndStretchesTheRest)
{
    CToolkitTestDialog dlg(200, 200, [&](CToolkitTestDialog &d) {
        Register(d);
        // The 10 by 10 centre of the image is stretched over 80 by 40 pixels, while the corners
        // keep their size. Window pixel (95, 55) is 5 pixels into the last corner and shows source
        // pixel (25, 25).
        Label(d, {0, 0, 100, 60}, L"grid", L"corner='10,10,10,10'", 0);
        Label(d, {100, 0, 200, 60}, L"grid", L"corner='10,10,10,10' hole='TRUE'", 0xFF000000);
        // The same image is drawn twice at 40 pixels wide. Tiled, it repeats every 10 pixels, so x
        // = 12 shows source column 2, red. Stretched, each source column covers 4 pixels, so an
        // offset of 12 shows column 3, also red, and 27 shows column 6, blue.
        Label(d, {0, 100, 40, 110}, L"halves", L"xtiled='TRUE'", 0);
        Label(d, {100, 100, 140, 110}, L"halves", L"", 0);
    });
    ASSERT_TRUE(dlg.Open());
    struct { int x, y; DWORD color; } expected[] = {
        {0, 0, kRed}, {9, 9, kRed}, {95, 55, kRed}, {90, 0, kRed},      // corners unscaled
        {50, 5, kGreen}, {5, 30, kGreen}, {95, 30, kGreen}, {50, 55, kGreen}, // edges stretched along
        {12, 12, kBlue}, {50, 30, kBlue}, {87, 47, kBlue},             // centre stretched both ways
        {150, 30, kBlack}, {150, 5, kGreen},                            // hole: the centre is left out
        {2, 105, kRed}, {7, 105, kBlue}, {12, 105, kRed}, {17, 105, kBlue}, // tiled middle
        {112, 105, kRed}, {127, 105, kBlue},                            // plain stretch
    };
    for (const auto &e : expected)
        EXPECT_EQ(dlg.Pixel(e.x, e.y), e.color) << e.x << "," << e.y;
}

TEST_F(ImageDrawingTest, BackgroundCornersSqueezeALargerImage)
{
    // The window is smaller than the 30 by 30 image. Two 10-pixel corners use up its whole width,
    // leaving no middle column, and 5 rows remain between the corners for the side edges. Row 12
    // is one of these, hence green.
    CToolkitTestDialog dlg(20, 25, [&](CToolkitTestDialog &d) {
        Register(d);
        d.GetRoot()->SetBkImage(L"grid");
        SetBackgroundCorners(&d, 10, 10, 10, 10);
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.GetRoot()->GetBkImageModifier(), L"corner='10,10,10,10'");
    EXPECT_EQ(dlg.Pixel(0, 0), kRed);
    EXPECT_EQ(dlg.Pixel(19, 24), kRed);
    EXPECT_EQ(dlg.Pixel(5, 12), kGreen);
}

TEST_F(ImageDrawingTest, FadeIsAConstantOpacityAndColoursBlendByTheirAlpha)
{
    CToolkitTestDialog dlg(100, 40, [&](CToolkitTestDialog &d) {
        Register(d);
        d.GetRoot()->SetBkColor(0xFFFFFFFF);
        Label(d, {0, 0, 10, 10}, L"white", L"fade='0'", 0xFF000000);
        Label(d, {10, 0, 20, 10}, L"white", L"fade='128'", 0xFF000000);
        Label(d, {20, 0, 30, 10}, L"white", L"fade='255'", 0xFF000000);
        Label(d, {30, 0, 40, 10}, L"", L"", 0x14000000);
        Label(d, {40, 0, 50, 10}, L"", L"", 0xFF000000);
        // It covers the black label added just before it, so a white pixel shows both that later
        // controls are painted on top and that this colour is not treated as transparent.
        Label(d, {40, 0, 50, 10}, L"", L"", 0x00FFFFFF); // alpha 0 is opaque too
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.Pixel(5, 5), kBlack);
    const DWORD half = dlg.Pixel(15, 5);
    // White at 128 of 255 over black gives about 128; the tolerance allows for rounding in the
    // blend. Red equal to blue then shows that the channels were blended alike.
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 2);
    EXPECT_EQ(half >> 16, half & 0xFF);
    EXPECT_EQ(dlg.Pixel(25, 5), kWhite);
    // Black with alpha 0x14, which is 20, over the white root leaves 255 - 20 = 235.
    EXPECT_NEAR(static_cast<int>(dlg.Pixel(35, 5) & 0xFF), 255 - 0x14, 1);
    EXPECT_EQ(dlg.Pixel(45, 5), kWhite);
}

TEST_F(ImageDrawingTest, StateStripColumnFollowsTheButtonState)
{
    // The strip's columns are, in order, normal, hot, pushed and disabled. The test goes through
    // them with real mouse messages and reads the same pixel inside the button after each step.
    CButtonUI *button = nullptr;
    CButtonUI *check = nullptr;
    CToolkitTestDialog dlg(200, 100, [&](CToolkitTestDialog &d) {
        Register(d);
        button = AddButton(&d, 5, {10, 10, 60, 40}, nullptr);
        button->SetStateImages(L"strip");
        check = AddButton(&d, 6, {10, 50, 200, 70}, L"tick");
        check->SetCheckBox();
        check->SetStateImages(L"check");
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.Pixel(30, 25), kRed);
    ::PostMessageW(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(30, 25));
    CToolkitTestDialog::Pump();
    EXPECT_EQ(dlg.Pixel(30, 25), kGreen);
    ::PostMessageW(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 25));
    CToolkitTestDialog::Pump();
    EXPECT_EQ(dlg.Pixel(30, 25), kBlue);
    ::PostMessageW(dlg, WM_LBUTTONUP, 0, MAKELPARAM(30, 25));
    CToolkitTestDialog::Pump();
    button->SetEnabled(false);
    // No messages are pumped between disabling the button and this read, so the new state has to
    // show without waiting for the queue.
    EXPECT_EQ(dlg.Pixel(30, 25), kYellow);

    // The check image sits at 15 x 15 on the left edge, centred vertically: unticked row, then ticked.
    EXPECT_EQ(dlg.Pixel(17, 59), kRed);
    check->SetCheck(true);
    EXPECT_EQ(dlg.Pixel(17, 59), (kRed >> 1) & 0x7F7F7F);
}

TEST_F(ImageDrawingTest, AnImageThatCannotLoadIsForgotten)
{
    CLabelUI *label = nullptr;
    CToolkitTestDialog dlg(50, 50, [&](CToolkitTestDialog &d) {
        // No image is registered as "4242" and no resource has that number, so the load fails and
        // only the label's green background is painted.
        label = Label(d, {0, 0, 50, 50}, L"4242", L"", 0xFF00FF00);
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.Pixel(5, 5), kGreen);
    // The failed load clears the label's image name, and the paint manager keeps no entry for it
    // either.
    EXPECT_TRUE(label->GetBkImage().empty());
    EXPECT_EQ(dlg.GetPaintManager()->GetImage(L"4242"), nullptr);
}

TEST_F(ImageDrawingTest, RegisteringAnExistingNameKeepsTheFirstImage)
{
    CPaintManagerUI pm;
    const TImageInfo *first = pm.AddImage(L"msgBoxIcon", MakeBitmap(4, 4, [](int, int) { return 0xFFFF0000u; }), 4, 4, true);
    // The second call returns the image already held under the name. Its size and alpha flag are
    // still those of the first call, so a name cannot be used to replace a picture.
    const TImageInfo *second = pm.AddImage(L"msgBoxIcon", MakeBitmap(8, 8, [](int, int) { return 0xFF00FF00u; }), 8, 8, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->nX, 4);
    EXPECT_TRUE(second->bAlpha);
}

TEST_F(ImageDrawingTest, MaskColourBecomesTransparentInAFileImage)
{
    // A two-pixel 24-bit BMP: magenta, white.
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"norq-mask.bmp";
    const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    // Binary mode keeps the C runtime from altering bytes that look like line ends. The file is
    // closed before the dialog opens, so its contents are complete when the image is loaded.
    FILE *f = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(f);
    fwrite(bmp, 1, sizeof(bmp), f);
    fclose(f);
    const std::wstring image = L"file='" + path + L"' mask='#FF00FF'";
    // Each of the two pixels is stretched over 20 columns. At x = 5 the magenta one matches the
    // mask and lets the black label through; at x = 35 the white one is drawn.
    CToolkitTestDialog dlg(40, 10, [&](CToolkitTestDialog &d) { Label(d, {0, 0, 40, 10}, image.c_str(), L"", 0xFF000000); });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.Pixel(5, 5), kBlack);
    EXPECT_EQ(dlg.Pixel(35, 5), kWhite);
    ::DeleteFileW(path.c_str());
}

} // namespace
