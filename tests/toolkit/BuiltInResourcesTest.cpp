// The toolkit with the program's own resources: translated texts and the built-in PNG images.
#include <gtest/gtest.h>
#include "ToolkitTestDialog.h"
#include "text/LanguageTable.h"

using namespace NorqUI;

namespace {

// The expected words in these tests, such as "Yes" and "OK", are the wording of this table, so the
// text tests hold for it alone.
constexpr WORD kEnglishTable = 1024;

// The fixture loads the language table before each test and frees it afterwards, so no test
// depends on what another left loaded. Its two helpers measure the same text by two routes: Width
// asks GDI directly and gives the expected value, while MeasurePlain goes through the toolkit,
// where a key is replaced by its translation.
class BuiltInResourcesTest : public testing::Test {
protected:
    // The null module handle means the running executable, so the tables must be linked into the
    // test program. A failed load is fatal here, and gtest then skips the test body.
    void SetUp() override { ASSERT_TRUE(LoadLanguageTable(kEnglishTable, ::GetModuleHandleW(nullptr))); }
    void TearDown() override { FreeLanguageTable(); }

    int Width(CPaintManagerUI &pm, const std::wstring &text)
    {
        SIZE size;
        ::SelectObject(pm.GetPaintDC(), pm.GetDefaultFont());
        ::GetTextExtentPoint32W(pm.GetPaintDC(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    RECT MeasurePlain(CPaintManagerUI &pm, const std::wstring &text)
    {
        RECT rc = {0, 0, 9999, 100};
        // With DT_CALCRECT nothing is drawn and rc shrinks to the text. Since its left edge is 0,
        // its right edge is the text's width; 9999 merely leaves ample room.
        CRenderEngine::DrawPlainText(nullptr, &pm, rc, text, 0, pm.GetDefaultFont(), DT_SINGLELINE | DT_CALCRECT);
        return rc;
    }
};

TEST_F(BuiltInResourcesTest, TextsAreTranslatedWhenDrawn)
{
    CPaintManagerUI pm;
    // Keys are found whatever their case: "yes" and "YES" both measure as wide as "Yes".
    EXPECT_EQ(MeasurePlain(pm, L"yes").right, Width(pm, L"Yes"));
    EXPECT_EQ(MeasurePlain(pm, L"YES").right, Width(pm, L"Yes"));
    // No table had "ok"; the program's supplement of each gives it, so no box shows the key.
    EXPECT_EQ(MeasurePlain(pm, L"ok").right, Width(pm, L"OK"));

    // A key's value brings its markup: two lines, each 5 pixels taller than a plain line.
    RECT rc = {0, 0, 9999, 100};
    int links = 0;
    CRenderEngine::DrawMarkupText(nullptr, &pm, rc, L"want_stop_install", 0, nullptr, kTextMeasure, nullptr,
                                  links, -1);
    const TEXTMETRICW &tm = pm.GetFontMetrics(pm.GetDefaultFont());
    EXPECT_EQ(rc.bottom, 2 * (tm.tmHeight + tm.tmExternalLeading + 5));
    EXPECT_EQ(rc.right, Width(pm, L"The program will not be installed into your computer"));
}

TEST_F(BuiltInResourcesTest, ImagesAreFoundByDecimalResourceName)
{
    CPaintManagerUI pm;
    struct { const wchar_t *name; int width, height; bool alpha; } images[] = {
        {L"1000", 510, 367, false}, {L"1001", 108, 25, true}, {L"1002", 392, 30, true}, {L"1008", 80, 11, true},
        {L"20000", 450, 190, false},
    };
    for (const auto &i : images) {
        const TImageInfo *info = pm.GetImageEx(i.name, L"PNG");
        ASSERT_TRUE(info) << testing::PrintToString(std::wstring(i.name));
        EXPECT_EQ(info->nX, i.width);
        EXPECT_EQ(info->nY, i.height);
        EXPECT_EQ(info->bAlpha, i.alpha);
    }
    EXPECT_EQ(pm.GetImageEx(L"999"), nullptr);
    EXPECT_EQ(pm.GetImageEx(L"0"), nullptr) << "zero names no resource";
}

TEST_F(BuiltInResourcesTest, HotButtonShowsTheSecondColumnOfItsStrip)
{
    CButtonUI *button = nullptr;
    CToolkitTestDialog dlg(200, 100, [&](CToolkitTestDialog &d) {
        // The button is 98 by 30 pixels, one of the four columns of the 392 by 30 strip. The
        // column is thus drawn unscaled and can be compared pixel for pixel.
        button = AddButton(&d, 1002, {10, 10, 108, 40}, nullptr);
        button->SetStateImages(NumberText(1002));
    });
    ASSERT_TRUE(dlg.Open());
    const TImageInfo *strip = dlg.GetPaintManager()->GetImageEx(L"1002");
    ASSERT_TRUE(strip);
    ::PostMessageW(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(50, 25));
    CToolkitTestDialog::Pump();
    ASSERT_EQ(button->GetState(), CButtonUI::kHot);
    int compared = 0;
    for (int x = 0; x < 98; x += 7) {
        // Row 15 of the strip lies at window row 25 because the button's top is 10, and 98 skips
        // the first column. For x = 7 the source is pixel 105 of that row and the window pixel is
        // (17, 25).
        const DWORD source = reinterpret_cast<const DWORD *>(strip->pBits)[15 * strip->nX + 98 + x];
        if ((source >> 24) != 0xFF)
            continue; // only opaque pixels read back unchanged
        EXPECT_EQ(dlg.Pixel(10 + x, 25), source & 0xFFFFFF) << x;
        ++compared;
    }
    // The loop takes 14 samples and skips those that are not opaque, so without this check a
    // mostly transparent column would pass with nothing compared.
    EXPECT_GT(compared, 5);
}

TEST_F(BuiltInResourcesTest, LogoTakesTheNaturalSizeOfItsImage)
{
    CToolkitTestDialog dlg(300, 200, [](CToolkitTestDialog &d) { d.ShowLogo(); });
    ASSERT_TRUE(dlg.Open());
    const RECT &rc = dlg.FindControl(0)->GetPos();
    // 80 by 11 is the size listed for image 1008 in the test above.
    EXPECT_EQ(rc.right - rc.left, 80);
    EXPECT_EQ(rc.bottom - rc.top, 11);
}

} // namespace
