// Layout and drawing of display texts with markup: <p N>, <n>, <c #RRGGBB>, <a> (or in {}).
#include <algorithm>
#include <cwchar>
#include <vector>
#include "text/LanguageTable.h"
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {
namespace {

// COLORREF holds red in the low byte, the reverse of ARGB: 0xFF112233 becomes 0x00332211, and the
// alpha is dropped.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

bool IsLatinLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Where a link longer than a line may break: after an address's own separators or a space.
bool IsLinkSeparator(wchar_t c) { return std::wcschr(L" /\\.-_?&=#:,;", c) != nullptr && c != 0; }

struct Tag {
    bool closing = false;
    wchar_t letter = 0;
    std::wstring param;
    size_t end = 0; // index after the closing bracket
};

// A tag: '<' or '{', optional '/', one lower-case letter, then a space or the closing bracket.
bool ParseTag(const std::wstring &s, size_t i, Tag &tag)
{
    // The closing bracket must be of the same kind as the opening one, so a brace does not end a
    // tag begun with an angle bracket.
    const wchar_t close = s[i] == L'<' ? L'>' : L'}';
    size_t j = i + 1;
    if (j < s.size() && s[j] == L'/') {
        tag.closing = true;
        ++j;
    }
    if (j >= s.size() || s[j] < L'a' || s[j] > L'z')
        return false;
    tag.letter = s[j];
    ++j;
    if (j >= s.size() || (s[j] != L' ' && s[j] != close))
        return false;
    // A bracket without its partner is no tag; the callers then keep it as ordinary text.
    size_t end = s.find(close, j);
    if (end == std::wstring::npos)
        return false;
    tag.param = s.substr(j, end - j);
    size_t first = tag.param.find_first_not_of(L' ');
    tag.param = first == std::wstring::npos ? L"" : tag.param.substr(first);
    while (!tag.param.empty() && tag.param.back() == L' ')
        tag.param.pop_back();
    tag.end = end + 1;
    return true;
}

// Lays out one text in a single walk, breaking lines as it goes. Run hands each stretch of text to
// Place and each tag to Apply; both call EndLine when a line is finished. Run resets the position
// but not the colour, link and paragraph state, so each pass needs a new object.
class MarkupLayout {
public:
    MarkupLayout(HDC dc, CPaintManagerUI *pm, const RECT &rc, DWORD color, HFONT font, UINT style,
                 TLinkPiece *links, int hoverLink)
        : m_dc(dc), m_pm(pm), m_rc(rc), m_style(style), m_font(font), m_links(links), m_hoverLink(hoverLink)
    {
        m_colors.push_back(color);
        ::SelectObject(m_dc, m_font);
        TEXTMETRICW tm;
        ::GetTextMetricsW(m_dc, &tm);
        m_fontHeight = tm.tmHeight + tm.tmExternalLeading;
        m_textHeight = tm.tmHeight;
    }

    // Lays the text out; draws when draw is set, offset by dx, dy. Returns the needed rectangle.
    RECT Run(const std::wstring &s, bool draw, int dx, int dy, int &links)
    {
        m_draw = draw;
        m_dx = dx;
        m_dy = dy;
        m_x = m_rc.left;
        m_top = m_rc.top;
        m_lineHeight = m_fontHeight;
        m_bottom = m_rc.top;
        m_right = m_rc.left;
        std::wstring run;
        for (size_t i = 0; i < s.size() && !m_ended;) {
            wchar_t c = s[i];
            Tag tag;
            // This undoes EscapeMarkup. It has to come before the tag test gives up on the first
            // bracket, or the second one could open a tag.
            if ((c == L'<' || c == L'{') && i + 1 < s.size() && s[i + 1] == c) {
                run += c; // a doubled bracket is the bracket itself, never a tag
                i += 2;
            } else if ((c == L'<' || c == L'{') && ParseTag(s, i, tag)) {
                // The text gathered so far has to be placed before the tag changes colour,
                // underline or spacing.
                Place(run);
                run.clear();
                if (tag.letter == L'a' && !tag.closing && !InLink())
                    KeepLinkWhole(s, tag.end);
                Apply(tag);
                i = tag.end;
            } else if (c == L'\n') {
                Place(run);
                run.clear();
                if (!(m_style & kTextSingleLine))
                    EndLine(true);
                ++i;
            } else {
                if (c != L'\r')
                    run += c;
                ++i;
            }
        }
        Place(run);
        // An unfinished last line is closed here. A line ended by a break is already counted, so
        // "a" measures one line high with or without a newline after it; an empty text measures
        // zero high.
        if (!m_ended && (m_lineHasText || m_top == m_rc.top))
            EndLine(false);
        links = m_pieces;
        return RECT{m_rc.left, m_rc.top, std::min<LONG>(m_right, m_rc.right), m_bottom};
    }

private:
    int Spacing() const { return m_paragraphs.empty() ? 0 : m_paragraphs.back(); }
    bool InLink() const { return m_linkDepth > 0; }

    void Apply(const Tag &tag)
    {
        switch (tag.letter) {
        case L'n':
            if (!tag.closing && !(m_style & kTextSingleLine))
                EndLine(true);
            break;
        case L'p':
            // A paragraph starts a new line only when the current one has text, so a p tag right
            // after a line break adds no blank line.
            if (m_lineHasText)
                EndLine(true);
            if (tag.closing) {
                if (!m_paragraphs.empty())
                    m_paragraphs.pop_back();
            } else {
                // A missing or unreadable number gives 0; it is pushed all the same so that the
                // closing tag has an entry to remove.
                m_paragraphs.push_back(static_cast<int>(std::wcstol(tag.param.c_str(), nullptr, 10)));
            }
            // The spacing becomes part of the line height: with font height 16 and spacing 4 each
            // line of the paragraph is 20 high, the extra lying above the text.
            m_lineHeight = m_fontHeight + Spacing();
            break;
        case L'c':
            if (tag.closing) {
                if (m_colors.size() > 1)
                    m_colors.pop_back();
            } else {
                // The # is optional, and the six hex digits become an opaque colour: FF8000 gives
                // 0xFFFF8000. In high contrast an entry is still pushed, to pair with the closing
                // tag.
                const wchar_t *p = tag.param.c_str();
                if (*p == L'#')
                    ++p;
                // High contrast: the text keeps the colour it has (its control's, or a link's).
                m_colors.push_back(IsHighContrast() ? m_colors.back()
                                                    : 0xFF000000 | (std::wcstoul(p, nullptr, 16) & 0xFFFFFF));
            }
            break;
        case L'a':
            if (tag.closing) {
                if (!InLink())
                    break;
                ClosePiece();
                --m_linkDepth;
                m_colors.pop_back();
                m_underlines.pop_back();
            } else {
                // A link inside a link belongs to the outer one: only the outermost tag advances
                // the index and sets the start.
                if (m_linkDepth++ == 0) {
                    ++m_linkIndex;
                    m_linkStart = m_x;
                }
                const bool hovered = m_links && m_hoverLink == m_linkIndex;
                m_colors.push_back(LinkColor(hovered));
                // A label always underlines; a text control while the pointer is on a link.
                m_underlines.push_back(!m_links || m_hoverLink >= 0);
            }
            break;
        default:
            break; // tags this program does not use
        }
    }

    // Links in high contrast take the system's link colour, unless the whole text is disabled.
    DWORD LinkColor(bool hovered) const
    {
        if (!IsHighContrast())
            return hovered ? m_pm->GetDefaultLinkHoverColor() : m_pm->GetDefaultLinkColor();
        // The first colour in the stack is the one the whole text was given, and a disabled label
        // passes grayText there.
        const TSystemColors &sys = SystemColors();
        return m_colors.front() == sys.grayText ? sys.grayText : sys.hotLight;
    }

    // Records the rectangle of the link's part on the current line. A link that wraps gives one
    // piece per line, all with the same index, and the offsets turn layout positions into drawn
    // ones.
    void ClosePiece()
    {
        if (m_links && m_pieces < kMaxLinks)
            m_links[m_pieces] = {RECT{m_linkStart + m_dx, m_top + m_dy, m_x + m_dx, m_top + m_lineHeight + m_dy},
                                 m_linkIndex};
        ++m_pieces;
    }

    // A link that would not fit on the rest of the line but fits on a line of its own starts a
    // new line, so that it is never broken where it need not be. from: just after its "<a>".
    void KeepLinkWhole(const std::wstring &s, size_t from)
    {
        if (!m_lineHasText || !(m_style & kTextWordBreak) || (m_style & kTextSingleLine))
            return;
        std::wstring words;
        int depth = 1;
        for (size_t i = from; i < s.size() && depth > 0 && s[i] != L'\n';) {
            Tag tag;
            const wchar_t c = s[i];
            if ((c == L'<' || c == L'{') && i + 1 < s.size() && s[i + 1] == c) {
                words += c;
                i += 2;
            } else if ((c == L'<' || c == L'{') && ParseTag(s, i, tag)) {
                if (tag.letter == L'a')
                    depth += tag.closing ? -1 : 1;
                else if (tag.letter == L'n' || tag.letter == L'p')
                    break; // a line break inside the link ends the part that must fit
                i = tag.end;
            } else {
                words += c;
                ++i;
            }
        }
        const int width = Width(words.c_str(), static_cast<int>(words.size()));
        // On a line from 0 to 200 with m_x at 150, a link 80 wide moves down, as 230 passes the
        // edge and 80 does not. One 250 wide stays, and Place breaks it at a separator.
        if (m_x + width > m_rc.right && m_rc.left + width <= m_rc.right)
            EndLine(true);
    }

    // counted makes a line without text add its height, as an explicit break does. A link still
    // open is recorded for this line and starts again at the left edge of the next.
    void EndLine(bool counted)
    {
        if (InLink())
            ClosePiece();
        if (counted || m_lineHasText)
            m_bottom = m_top + m_lineHeight;
        m_right = std::max(m_right, m_x);
        // In single-line mode the first line is the last: m_ended stops the loops in Run and
        // Place.
        if (m_style & kTextSingleLine) {
            m_ended = true;
            return;
        }
        m_top += m_lineHeight;
        m_lineHeight = m_fontHeight + Spacing();
        m_x = m_rc.left;
        m_lineHasText = false;
        m_linkStart = m_x;
        if (m_top >= m_rc.bottom)
            m_draw = false; // drawing stops; measuring goes on
    }

    int Width(const wchar_t *p, int n)
    {
        SIZE size = {};
        ::GetTextExtentPoint32W(m_dc, p, n, &size);
        return size.cx;
    }

    // Text is measured in m_font even where it is drawn underlined, so that font has to be
    // selected again before returning.
    void Draw(const wchar_t *p, int n, int x, int width)
    {
        if (!m_draw || n <= 0)
            return;
        const bool underline = !m_underlines.empty() && m_underlines.back();
        HFONT font = underline ? m_pm->GetUnderlineFont(m_font) : m_font;
        ::SelectObject(m_dc, font);
        ::SetTextColor(m_dc, ToColorRef(m_colors.back()));
        int drawX = x;
        // Single-line text is aligned as a whole through m_dx, worked out in DrawMarkupText.
        if (!(m_style & kTextSingleLine)) {
            if (m_style & kTextCenter)
                drawX = m_rc.left + (m_rc.right - m_rc.left - width) / 2;
            else if (m_style & kTextRight)
                drawX = m_rc.right - width;
        }
        CRenderEngine::TextOutAsMeasured(m_dc, drawX + m_dx, m_top + m_lineHeight - m_textHeight + m_dy, p, n);
        ::SelectObject(m_dc, m_font);
    }

    // Each turn of the loop places the rest of the text if it fits, or cuts off as much as the
    // line can take and carries on below.
    void Place(const std::wstring &text)
    {
        size_t pos = 0;
        while (pos < text.size() && !m_ended) {
            const wchar_t *p = text.c_str() + pos;
            const int n = static_cast<int>(text.size() - pos);
            const int avail = m_rc.right - m_x;
            // Whether a run fits is decided by its measured width, as measuring decides it: the
            // partial extents can add up a pixel wider and would cut a run that was measured whole.
            const int whole = Width(p, n);
            int fit = n;
            SIZE size = {};
            if (whole > avail)
                ::GetTextExtentExPointW(m_dc, p, n, std::max(avail, 0), &fit, nullptr, &size);
            if (whole <= avail || fit >= n) {
                const int w = whole;
                Draw(p, n, m_x, w);
                m_x += w;
                m_lineHasText = true;
                return;
            }
            int count = fit;
            if ((m_style & kTextWordBreak) && InLink()) {
                // A link longer than a line: after its last separator that fits.
                int k = fit - 1;
                // For a/bcd with three characters fitting, the search stops at the slash and count
                // is 2, so bcd goes to the next line.
                while (k >= 0 && !IsLinkSeparator(p[k]))
                    --k;
                count = k + 1;
            } else if ((m_style & kTextWordBreak) && IsLatinLetter(p[fit])) {
                // A word that ends exactly at the edge stays whole; otherwise cut at a non-letter.
                int k = fit - 1;
                // For "the cat" with six characters fitting, k steps back to the space at 3 and
                // count is 4, so cat moves down whole. Outside links, a cut before a character
                // that is no Latin letter stays where it falls.
                while (k >= 0 && IsLatinLetter(p[k]))
                    --k;
                count = k + 1;
            }
            if (count == 0 && m_lineHasText && !(m_style & kTextSingleLine)) {
                EndLine(true); // the run starts afresh on the next line
                while (pos < text.size() && text[pos] == L' ')
                    ++pos;
                continue;
            }
            // A word wider than the whole line is cut where it fits, and at least one character is
            // taken even when the line is too narrow for it, or the loop would not end.
            if (count == 0)
                count = std::max(fit, 1);
            if (m_style & kTextEndEllipsis) {
                const int dots = Width(L"...", 3);
                int dropped = 0;
                // At least one character and at most two give way to the dots.
                while (count > 0 && (dropped < 1 || Width(p, count) + dots > avail) && dropped < 2) {
                    --count;
                    ++dropped;
                }
                const int w = Width(p, count);
                Draw(p, count, m_x, w);
                m_x += w;
                Draw(L"...", 3, m_x, dots);
                m_x += dots;
                m_lineHasText = true;
                EndLine(true);
                // In multi-line mode EndLine would let the layout go on, so it is ended here: an
                // ellipsis closes the whole text.
                m_ended = true;
                return;
            }
            const int w = Width(p, count);
            Draw(p, count, m_x, w);
            m_x += w;
            m_lineHasText = true;
            pos += count;
            EndLine(true);
            while (pos < text.size() && text[pos] == L' ')
                ++pos;
        }
    }

    HDC m_dc;
    CPaintManagerUI *m_pm;
    RECT m_rc;
    UINT m_style;
    HFONT m_font;
    TLinkPiece *m_links;
    int m_hoverLink;
    int m_fontHeight = 0, m_textHeight = 0;

    bool m_draw = false;
    bool m_ended = false;
    int m_dx = 0, m_dy = 0;
    // Positions without m_dx and m_dy; m_right and m_bottom hold the furthest extent reached, from
    // which Run builds the needed rectangle.
    int m_x = 0, m_top = 0, m_lineHeight = 0, m_bottom = 0, m_right = 0;
    bool m_lineHasText = false;
    std::vector<DWORD> m_colors;
    std::vector<bool> m_underlines;
    std::vector<int> m_paragraphs;
    int m_linkDepth = 0;
    int m_linkStart = 0;
    int m_linkIndex = -1; // the link being laid out, counted from 0
    int m_pieces = 0;
};

} // namespace

// Reads tags by the same rules as the layout and returns the words alone. links receives the text
// of each closed outermost link in order, so for the same text its positions match the layout's
// link indexes.
std::wstring MarkupPlainText(std::wstring_view text, std::vector<std::wstring> *links)
{
    const std::wstring s(text);
    std::wstring plain;
    std::wstring link;
    int linkDepth = 0;
    auto put = [&](wchar_t c) {
        // Breaks and runs of spaces read as one space.
        if (c == L' ' && (plain.empty() || plain.back() == L' '))
            return;
        plain += c;
        if (linkDepth > 0 && !(c == L' ' && (link.empty() || link.back() == L' ')))
            link += c;
    };
    for (size_t i = 0; i < s.size();) {
        const wchar_t c = s[i];
        Tag tag;
        if ((c == L'<' || c == L'{') && i + 1 < s.size() && s[i + 1] == c) {
            put(c);
            i += 2;
        } else if ((c == L'<' || c == L'{') && ParseTag(s, i, tag)) {
            if (tag.letter == L'n' || (tag.letter == L'p' && !tag.closing)) {
                put(L' ');
            } else if (tag.letter == L'a' && !tag.closing) {
                if (linkDepth++ == 0)
                    link.clear();
            } else if (tag.letter == L'a' && linkDepth > 0 && --linkDepth == 0) {
                while (!link.empty() && link.back() == L' ')
                    link.pop_back();
                if (links)
                    links->push_back(link);
            }
            i = tag.end;
        } else {
            put(c == L'\n' || c == L'\r' || c == L'\t' ? L' ' : c);
            ++i;
        }
    }
    while (!plain.empty() && plain.back() == L' ')
        plain.pop_back();
    return plain;
}

// Only opening brackets need doubling, since a closing one outside a tag is plain text: a{b
// becomes a{{b.
std::wstring EscapeMarkup(std::wstring_view text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        escaped += c;
        if (c == L'<' || c == L'{')
            escaped += c;
    }
    return escaped;
}

// Measuring writes the needed rectangle to rc and leaves linkCount alone; drawing leaves rc alone
// and sets linkCount when links is given. Font choice and layout both work on the text LookupText
// returns.
void CRenderEngine::DrawMarkupText(HDC hDC, CPaintManagerUI *pManager, RECT &rc, std::wstring_view text,
                                   DWORD color, HFONT font, UINT style, TLinkPiece *links, int &linkCount,
                                   int hoverLink)
{
    const std::wstring shown = LookupText(std::wstring(text));
    if (!pManager)
        return;
    if (!hDC)
        hDC = pManager->GetPaintDC();
    font = pManager->GetFontForText(font ? font : pManager->GetDefaultFont(), shown);
    if (!links)
        hoverLink = -1;

    // The layout changes font, text colour, background mode and clipping; restoring the context
    // gives the caller all of them back.
    const int saved = ::SaveDC(hDC);
    ::SetBkMode(hDC, TRANSPARENT);
    int pieces = 0;
    if (style & kTextMeasure) {
        RECT unbounded = rc;
        unbounded.bottom = LONG_MAX / 2;
        MarkupLayout measure(hDC, pManager, unbounded, color, font, style, nullptr, -1);
        rc = measure.Run(shown, false, 0, 0, pieces);
    } else {
        int dx = 0, dy = 0;
        const bool single = (style & kTextSingleLine) != 0;
        // Measuring first is needed only when the offset depends on the text's size. Multi-line
        // centring and right alignment need no such pass, as Draw handles them.
        if ((style & (kTextVCenter | kTextBottom)) || (single && (style & (kTextCenter | kTextRight)))) {
            RECT unbounded = rc;
            unbounded.bottom = LONG_MAX / 2;
            MarkupLayout measure(hDC, pManager, unbounded, color, font, style, nullptr, -1);
            int ignored = 0;
            RECT need = measure.Run(shown, false, 0, 0, ignored);
            const int height = rc.bottom - rc.top, width = rc.right - rc.left;
            const int needH = need.bottom - need.top, needW = need.right - need.left;
            // A height of 40 and a text of 16 give dy 12; a text taller than the area gets a
            // negative offset and is clipped.
            if (style & kTextVCenter)
                dy = (height - needH) / 2;
            else if (style & kTextBottom)
                dy = height - needH;
            if (single && (style & kTextCenter))
                dx = (width - needW) / 2;
            else if (single && (style & kTextRight))
                dx = width - needW;
        }
        ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
        MarkupLayout drawing(hDC, pManager, rc, color, font, style, links, hoverLink);
        drawing.Run(shown, true, dx, dy, pieces);
        if (links)
            linkCount = std::min(pieces, kMaxLinks);
    }
    ::RestoreDC(hDC, saved);
}

} // namespace NorqUI
