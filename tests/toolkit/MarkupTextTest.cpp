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
                                      links, -1);
        return rc;
    }
    // Draws into a scratch bitmap and returns the link pieces.
    std::vector<TLinkPiece> Pieces(const std::wstring &text, RECT rc, UINT style)
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(::GetDC(nullptr), 800, 400);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        TLinkPiece pieces[kMaxLinks] = {};
        int count = 0;
        CRenderEngine::DrawMarkupText(dc, &pm, rc, text, 0xFF000000, nullptr, style, pieces, count, -1);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return std::vector<TLinkPiece>(pieces, pieces + count);
    }
    std::vector<RECT> Links(const std::wstring &text, RECT rc, UINT style)
    {
        std::vector<RECT> rects;
        for (const TLinkPiece &piece : Pieces(text, rc, style))
            rects.push_back(piece.rc);
        return rects;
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

TEST_F(MarkupTextTest, LinksAreIndexedInOrderAndAWrappedLinkKeepsItsIndex)
{
    const std::vector<RECT> two = Links(L"read <a>first</a> and <a>second</a>", {0, 0, 600, 40}, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].left, Width(L"read "));
    EXPECT_EQ(two[0].right, Width(L"read first"));
    EXPECT_EQ(two[0].bottom - two[0].top, lineHeight);
    EXPECT_LT(two[0].right, two[1].left);

    // "long link words" is wider than a line: it breaks after a space, in two pieces of link 0,
    // and the later link stays link 1.
    const int width = Width(L"xx long link ") + 2;
    const std::vector<TLinkPiece> wrapped =
        Pieces(L"xx <a>long link words</a> <a>end</a>", {0, 0, width, 200}, kTextWordBreak);
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[0].rc.top, 0);
    EXPECT_EQ(wrapped[1].rc.top, lineHeight);
    EXPECT_EQ(wrapped[1].rc.left, 0);
    EXPECT_GT(wrapped[2].rc.left, wrapped[1].rc.left);
    EXPECT_EQ(wrapped[0].link, 0);
    EXPECT_EQ(wrapped[1].link, 0);
    EXPECT_EQ(wrapped[2].link, 1);
}

// A link that fits on a line is never broken: it starts the next line, a space before it or
// not; one longer than a line breaks only after its own separators, never inside a word.
TEST_F(MarkupTextTest, LinksWrapBeforeThemOrAtTheirSeparators)
{
    const std::wstring address = L"http://forum.norqworks.example/";
    const std::wstring lead = L"Looking for help on our official website";
    const struct {
        const char *name;
        std::wstring text;
        int width;
        std::vector<std::wstring> pieces; // each piece's words, in order
        int leadWidth;                    // where the first piece starts (0: a line of its own)
    } cases[] = {
        {"FitsAfterTheWords", lead + L" <a>" + address + L"</a>", Width(lead + L" " + address) + 4, {address},
         Width(lead + L" ")},
        {"WrapsBeforeTheLink", lead + L" <a>" + address + L"</a>", Width(lead + L" http") + 4, {address}, 0},
        {"WrapsBeforeALinkWithoutASpace", lead + L"<a>" + address + L"</a>", Width(lead + L"http") + 4, {address}, 0},
        {"BackslashStaysInsideTheLink", L"Submit feedback to our Facebook page <a>FB\\Norqworks</a>",
         Width(L"Submit feedback to our Facebook page FB\\") + 4, {L"FB\\Norqworks"}, 0},
        {"LongerThanALineBreaksAtASeparator", L"<a>" + address + L"</a>", Width(L"http://forum.norqworks.exa") + 2,
         {L"http://forum.norqworks.", L"example/"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TLinkPiece> pieces = Pieces(c.text, {0, 0, c.width, 300}, kTextWordBreak);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].link, 0);
            EXPECT_EQ(pieces[i].rc.right - pieces[i].rc.left, Width(c.pieces[i])) << i;
            EXPECT_LE(pieces[i].rc.right, c.width) << i;
        }
        if (c.leadWidth >= 0) {
            EXPECT_EQ(pieces[0].rc.left, c.leadWidth);
        }
        if (c.leadWidth == 0 && c.text[0] != L'<') {
            EXPECT_EQ(pieces[0].rc.top, lineHeight); // on the line after the words
        }
    }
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
