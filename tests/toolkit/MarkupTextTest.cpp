// Markup layout: lines, paragraph spacing, measuring, links and their indexes.
#include <gtest/gtest.h>
#include "toolkit/UIlib.h"

using namespace NorqUI;

namespace {

class MarkupTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::SelectObject(pm.GetPaintDC(), pm.GetDefaultFont());
        TEXTMETRICW tm;
        ::GetTextMetricsW(pm.GetPaintDC(), &tm);
        lineHeight = tm.tmHeight + tm.tmExternalLeading;
    }
    int Width(const std::wstring &text)
    {
        SIZE size;
        ::SelectObject(pm.GetPaintDC(), pm.GetDefaultFont());
        ::GetTextExtentPoint32W(pm.GetPaintDC(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    RECT Measure(const std::wstring &text, UINT style, int width = 9999)
    {
        RECT rc = {0, 0, width, 100};
        int links = 0;
        CRenderEngine::DrawMarkupText(nullptr, &pm, rc, text, 0xFF000000, nullptr, style | kTextMeasure, nullptr,
                                      nullptr, links, -1);
        return rc;
    }
    // Draws into a scratch bitmap and returns the link rectangles.
    std::vector<RECT> Links(const std::wstring &text, RECT rc, UINT style)
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(::GetDC(nullptr), 800, 400);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT rects[kMaxLinks] = {};
        std::wstring texts[kMaxLinks];
        int count = 0;
        CRenderEngine::DrawMarkupText(dc, &pm, rc, text, 0xFF000000, nullptr, style, rects, texts, count, -1);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return std::vector<RECT>(rects, rects + count);
    }

    CPaintManagerUI pm;
    int lineHeight = 0;
};

// A file name such as "{p 2000}x" is a legal name: escaped, it is drawn as it is, on one line.
TEST_F(MarkupTextTest, EscapedTextIsDrawnAsItIs)
{
    const struct {
        const wchar_t *text, *escaped;
    } cases[] = {
        {L"C:\\Games\\{p 2000}x\\Norq.exe", L"C:\\Games\\{{p 2000}x\\Norq.exe"},
        {L"<c #ff0000>red</c><n>{n}", L"<<c #ff0000>red<</c><<n>{{n}"},
        {L"a < b {", L"a << b {{"},
        {L"plain", L"plain"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeMarkup(c.text), c.escaped);
        const RECT rc = Measure(EscapeMarkup(c.text), 0);
        EXPECT_EQ(rc.right - rc.left, Width(c.text)) << c.text;
        EXPECT_EQ(rc.bottom - rc.top, lineHeight) << c.text;
    }
}

TEST_F(MarkupTextTest, ParagraphLinesAreTallerByTheirSpacingAndMeasureToTheLongerLine)
{
    const std::wstring first = L"Do you want to exit install program?";
    const std::wstring second = L"The program will not be installed into your computer";
    const RECT rc = Measure(L"<p 5>" + first + L"<n>" + second + L"</p>", 0);
    EXPECT_EQ(rc.bottom - rc.top, 2 * (lineHeight + 5));
    EXPECT_EQ(rc.right - rc.left, std::max(Width(first), Width(second)));
}

TEST_F(MarkupTextTest, LineBreaksFollowTheMarkupAndTheFlags)
{
    struct Case {
        const wchar_t *text;
        UINT style;
        int width;
        int lines;
    } cases[] = {
        {L"one<n>two<n>three", 0, 9999, 3},
        {L"one<n>two", kTextSingleLine, 9999, 1},         // <n> ignored on one line
        {L"one{n}two", 0, 9999, 2},                       // curly braces work as brackets
        {L"one\ntwo", 0, 9999, 2},
        {L"<p 3>para</p>after", 0, 9999, 2},              // a paragraph ends its line
        {L"a < b <x and c", 0, 9999, 1},                  // a '<' that starts no tag is text
        {L"", 0, 9999, 0},
    };
    for (const Case &c : cases) {
        const RECT rc = Measure(c.text, c.style, c.width);
        int expected = c.lines * lineHeight;
        if (std::wstring(c.text).find(L"<p 3>") == 0)
            expected += 3;
        EXPECT_EQ(rc.bottom - rc.top, expected) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST_F(MarkupTextTest, WordBreakCutsAfterTheLastNonLetterThatFits)
{
    const std::wstring text = L"alpha beta gamma";
    const int width = Width(L"alpha beta") + 2;
    const RECT wrapped = Measure(text, kTextWordBreak, width);
    EXPECT_EQ(wrapped.bottom - wrapped.top, 2 * lineHeight);
    EXPECT_LE(wrapped.right - wrapped.left, width);
    // Without word break the run is cut after the last character that fits, mid-word.
    const RECT cut = Measure(text, 0, Width(L"alpha be") + 1);
    EXPECT_EQ(cut.right - cut.left, Width(L"alpha be"));
}

TEST_F(MarkupTextTest, LinksAreIndexedInOrderAndAWrappedLinkTakesTwo)
{
    const std::vector<RECT> two = Links(L"read <a>first</a> and <a>second</a>", {0, 0, 600, 40}, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].left, Width(L"read "));
    EXPECT_EQ(two[0].right, Width(L"read first"));
    EXPECT_EQ(two[0].bottom - two[0].top, lineHeight);
    EXPECT_LT(two[0].right, two[1].left);

    // "long link words" wraps after "long link ": two pieces, and the later link becomes index 2.
    const int width = Width(L"xx long link ") + 2;
    const std::vector<RECT> wrapped =
        Links(L"xx <a>long link words</a> <a>end</a>", {0, 0, width, 200}, kTextWordBreak);
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[0].top, 0);
    EXPECT_EQ(wrapped[1].top, lineHeight);
    EXPECT_EQ(wrapped[1].left, 0);
    EXPECT_GT(wrapped[2].left, wrapped[1].left);
}

TEST_F(MarkupTextTest, OnlyEightLinksAreRecorded)
{
    std::wstring text;
    for (int i = 0; i < 10; ++i)
        text += L"<a>l</a> ";
    EXPECT_EQ(Links(text, {0, 0, 700, 40}, 0).size(), 8u);
}

TEST_F(MarkupTextTest, VerticalCentringMovesLinksWithTheText)
{
    const std::vector<RECT> links =
        Links(L"I agree to <a><c #0000ee>User License Agreement</c></a>", {0, 0, 500, 40}, kTextSingleLine | kTextVCenter);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].top, (40 - lineHeight) / 2);
}

} // namespace

namespace {

// What assistive technology is told a markup text says: the words as drawn, no tags, breaks
// as one space, and each link's words.
TEST(MarkupPlainText, WordsAsReadTable)
{
    const struct {
        const wchar_t *markup;
        const wchar_t *plain;
        std::vector<std::wstring> links;
    } cases[] = {
        {L"plain words", L"plain words", {}},
        {L"<p 5>Do you want to exit?<n>Not installed</p>", L"Do you want to exit? Not installed", {}},
        {L"I agree to <a><c #0000ee>User License Agreement</c></a>", L"I agree to User License Agreement",
         {L"User License Agreement"}},
        {L"{a}one{/a} and <a url>two</a>", L"one and two", {L"one", L"two"}},
        {L"a << b {{ c", L"a < b { c", {}},                   // doubled brackets are drawn as one
        {L"x <b>bold</b> <zz> y", L"x bold <zz> y", {}}, // "<b>" is a tag, not drawn; "<zz>" is none
        {L"line one\r\nline  two\n", L"line one line two", {}},
        {L"<a>unclosed link", L"unclosed link", {}},
        {L"", L"", {}},
    };
    for (const auto &c : cases) {
        std::vector<std::wstring> links;
        EXPECT_EQ(MarkupPlainText(c.markup, &links), c.plain) << c.markup;
        EXPECT_EQ(links, c.links) << c.markup;
    }
}

} // namespace
