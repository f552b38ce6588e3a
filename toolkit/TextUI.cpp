/*
 * Shows markup text and turns clicks and keys on its links into "link" notifications carrying the
 * link's index. DrawMarkupText fills m_links and m_nPieces, either while painting or through
 * LayOutLinks, and hit testing, keyboard movement and the focus frame all read that result, so it
 * must be laid out before they can find a link. Hover, focus and press are remembered as link
 * indices, not as positions in m_links, since a wrapped link takes several pieces.
 */
#include "toolkit/TextUI.h"
#include <algorithm>
#include "text/LanguageTable.h"
#include "toolkit/PaintManagerUI.h"

namespace NorqUI {

CTextUI::CTextUI()
{
    m_uTextStyle = DT_WORDBREAK;
    m_rcTextPadding = {2, 0, 2, 0};
    m_bShowHtml = true;
}

// If link 0 wraps onto a second line and link 1 follows, the pieces carry 0, 0, 1, and a point in
// the second piece gives 0. The result is -1 outside them all.
int CTextUI::LinkAt(POINT pt) const
{
    for (int i = 0; i < m_nPieces; ++i)
        if (::PtInRect(&m_links[i].rc, pt))
            return m_links[i].link;
    return -1;
}

int CTextUI::GetLinkCount() const
{
    // Pieces are in text order, so the last one has the highest index: pieces 0, 0, 1 give 2
    // links. Links whose pieces found no room are not counted.
    return m_nPieces > 0 ? m_links[m_nPieces - 1].link + 1 : 0;
}

// For a wrapped link this is its first piece. The reference points into m_links, so the next
// layout can change what it shows; an unknown index gives a static empty rectangle.
const RECT &CTextUI::GetLinkRect(int index) const
{
    static const RECT kNowhere = {};
    for (int i = 0; i < m_nPieces; ++i)
        if (m_links[i].link == index)
            return m_links[i].rc;
    return kNowhere;
}

bool CTextUI::IsFocusable() const
{
    if (!m_bShowHtml)
        return false;
    if (m_nPieces > 0)
        return true;
    // Not drawn yet: the text's markup tells.
    const std::wstring shown = LookupText(m_sText);
    // The translation is searched, not m_sText itself, because it is what DrawMarkupText lays out.
    return shown.find(L"<a") != std::wstring::npos || shown.find(L"{a") != std::wstring::npos;
}

void CTextUI::LayOutLinks()
{
    if (!m_pManager || !m_bShowHtml)
        return;
    // Drawn into the measuring DC, which shows nothing: only the link rectangles are wanted.
    RECT rc = TextRect();
    CRenderEngine::DrawMarkupText(m_pManager->GetPaintDC(), m_pManager, rc, m_sText, ResolveTextColor(0),
                                  ResolveFont(), m_uTextStyle, m_links, m_nPieces, m_nHoverLink);
}

void CTextUI::EnterFocus(bool bForward)
{
    // Focus can arrive before the first paint, when no pieces exist yet.
    LayOutLinks();
    // With three links, moving forward starts at 0 and backward at 2; without links it stays 0.
    m_nFocusLink = bForward ? 0 : std::max(GetLinkCount() - 1, 0);
    Invalidate();
}

bool CTextUI::MoveFocusWithin(bool bForward)
{
    const int next = m_nFocusLink + (bForward ? 1 : -1);
    // False tells the caller that no link is left in this direction, and the focused link stays as
    // it was.
    if (next < 0 || next >= GetLinkCount())
        return false;
    m_nFocusLink = next;
    Invalidate();
    return true;
}

void CTextUI::Activate()
{
    // The index is checked again because a later layout may have found fewer links.
    if (m_bEnabled && m_pManager && m_nFocusLink >= 0 && m_nFocusLink < GetLinkCount())
        m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(m_nFocusLink));
}

void CTextUI::ActivateLink(int index)
{
    LayOutLinks();
    if (index < 0 || index >= GetLinkCount())
        return;
    m_nFocusLink = index;
    Invalidate();
    Activate();
}

void CTextUI::PaintBorder(HDC hDC)
{
    CLabelUI::PaintBorder(hDC);
    // The frame needs the paint window itself to hold the keyboard focus, so it is absent while a
    // native child window has it.
    if (!IsFocused() || !m_pManager || !m_pManager->IsShowingFocusCues() ||
        ::GetFocus() != m_pManager->GetPaintWindow())
        return;
    for (int i = 0; i < m_nPieces; ++i) {
        if (m_links[i].link != m_nFocusLink)
            continue;
        RECT mark = m_links[i].rc; // every line of the focused link
        ::InflateRect(&mark, 2, 0);
        CRenderEngine::DrawFocusMark(hDC, mark);
    }
}

void CTextUI::PaintText(HDC hDC)
{
    if (!m_bShowHtml) {
        // Plain text has no links; pieces left from earlier markup would still answer hit tests.
        m_nPieces = 0;
        CLabelUI::PaintText(hDC);
        return;
    }
    if (!m_pManager)
        return;
    RECT rc = TextRect();
    CRenderEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText, ResolveTextColor(0), ResolveFont(), m_uTextStyle,
                                  m_links, m_nPieces, m_nHoverLink);
}

void CTextUI::DoEvent(TEventUI &event)
{
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, LinkAt(event.ptMouse) >= 0 || m_bClickNotify ? IDC_HAND : IDC_ARROW));
        return;
    case UIEVENT_MOUSEMOVE: {
        const int hover = LinkAt(event.ptMouse);
        // Repaints when the link under the pointer changes, not on every move.
        if (hover != m_nHoverLink) {
            m_nHoverLink = hover;
            Invalidate();
        }
        return;
    }
    case UIEVENT_MOUSELEAVE:
        if (m_nHoverLink != -1) {
            m_nHoverLink = -1;
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_RETURN || event.chKey == VK_SPACE)
            Activate();
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        m_bPushed = true;
        m_nPushedLink = LinkAt(event.ptMouse);
        // The keyboard focus follows the press, so later keys continue from this link.
        if (m_nPushedLink >= 0)
            m_nFocusLink = m_nPushedLink;
        if (m_nPushedLink >= 0)
            Invalidate();
        return;
    case UIEVENT_BUTTONUP: {
        if (!m_bPushed)
            return;
        // The press state is cleared before any notification and before the enabled check, so
        // neither a handler nor an early return leaves the control pressed.
        m_bPushed = false;
        const int link = LinkAt(event.ptMouse);
        if (m_nPushedLink >= 0 || link >= 0)
            Invalidate();
        m_nPushedLink = -1;
        if (!m_bEnabled || !m_pManager)
            return;
        // A link takes precedence: one click sends either "link" or "label_click", not both.
        if (link >= 0)
            m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(link));
        else if (m_bClickNotify && ::PtInRect(&m_rcItem, event.ptMouse))
            m_pManager->SendNotify(this, L"label_click");
        return;
    }
    default:
        CLabelUI::DoEvent(event);
    }
}

} // namespace NorqUI
