/*
 * Supplies the default behaviour that controls inherit or override. Setters store a value and
 * invalidate the control's rectangle through the paint manager, which later leads to DoPaint and
 * its fixed sequence of steps. Events a control does not handle climb to its parent. Without a
 * manager, a control can still be configured, but it redraws nothing and has no timers or focus.
 */
#include "toolkit/ControlUI.h"
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI()
{
    if (m_pManager)
        m_pManager->ReapControl(this);
}

void CControlUI::DoEvent(TEventUI &event)
{
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        Invalidate();
        return;
    // These concern one control and stop here. If a timer event climbed, a parent using the same
    // timer number would take it for its own.
    case UIEVENT_TIMER:
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        return;
    default:
        // The same event object goes up, with pSender unchanged, until some control handles it or
        // the root is passed.
        if (m_pParent)
            m_pParent->DoEvent(event);
        return;
    }
}

void CControlUI::SetManager(CPaintManagerUI *pManager, CControlUI *pParent)
{
    m_pManager = pManager;
    m_pParent = pParent;
}

CControlUI *CControlUI::FindControl(const FindControlProc &proc, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if ((flags & UIFIND_HITTEST) && !IsMouseEnabled())
        return nullptr;
    return proc(this) ? this : nullptr;
}

void CControlUI::SetText(std::wstring_view text)
{
    if (m_sText == text)
        return;
    m_sText = text;
    Invalidate();
    // A null control stands for the window itself. With a read-as text set, assistive technology
    // does not read the drawn words, so their change is not announced.
    if (m_pManager && m_sReadAs.empty()) // the window's name when this names the window
        m_pManager->NotifyAccessible(EVENT_OBJECT_NAMECHANGE, m_pManager->NamesWindow(this) ? nullptr : this);
}

void CControlUI::SetPos(const RECT &rc)
{
    RECT abs = rc;
    if (m_bFloat) {
        // The rectangle is stored as given, before offset and fixed size, so that Relayout can
        // replay it when the parent moves. For example, {10,20,110,50} in a parent at 100,200 with
        // a fixed width of 80 becomes {110,220,190,250}.
        m_rcFloat = rc;
        if (m_pParent) {
            const RECT &origin = m_pParent->GetPos();
            ::OffsetRect(&abs, origin.left, origin.top);
        }
        if (m_cxFixed > 0)
            abs.right = abs.left + m_cxFixed;
        if (m_cyFixed > 0)
            abs.bottom = abs.top + m_cyFixed;
    }
    if (::EqualRect(&abs, &m_rcItem))
        return;
    // Called on both sides of the assignment: first to clear the area being left, then to draw the
    // new one.
    Invalidate();
    m_rcItem = abs;
    Invalidate();
}

void CControlUI::Relayout()
{
    if (m_bFloat)
        SetPos(m_rcFloat);
}

void CControlUI::SetFixedWidth(int cx)
{
    // Takes effect at once only for a floating control; for others Relayout does nothing and
    // SetPos ignores the fixed size.
    m_cxFixed = cx;
    Relayout();
}

void CControlUI::SetFixedHeight(int cy)
{
    m_cyFixed = cy;
    Relayout();
}

void CControlUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible)
        return;
    // Focus is given up while the control still counts as visible. Invalidate skips hidden
    // controls, and a focus look may reach beyond the rectangle redrawn below.
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this)
        m_pManager->SetFocus(nullptr);
    m_bVisible = true; // so that the area is invalidated either way
    Invalidate();
    m_bVisible = bVisible;
    if (m_pManager)
        m_pManager->AccessibleTreeChanged();
}

bool CControlUI::IsVisibleInTree() const
{
    // One hidden ancestor is enough to hide the control, whatever its own flag says.
    for (const CControlUI *c = this; c; c = c->m_pParent)
        if (!c->m_bVisible)
            return false;
    return true;
}

void CControlUI::SetEnabled(bool bEnable)
{
    if (m_bEnabled == bEnable)
        return;
    m_bEnabled = bEnable;
    if (!bEnable && m_pManager && m_pManager->GetFocus() == this)
        m_pManager->SetFocus(nullptr);
    Invalidate();
    if (m_pManager)
        m_pManager->NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
}

void CControlUI::SetFocus()
{
    if (m_pManager)
        m_pManager->SetFocus(this);
}

bool CControlUI::IsFocused() const { return m_pManager && m_pManager->GetFocus() == this; }

void CControlUI::SetBkColor(DWORD color)
{
    m_dwBkColor = color;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD color)
{
    m_dwBorderColor = color;
    Invalidate();
}

void CControlUI::SetBorderSize(int size)
{
    m_nBorderSize = size;
    Invalidate();
}

void CControlUI::SetBkImage(std::wstring_view image)
{
    m_sBkImage = image;
    Invalidate();
}

void CControlUI::SetBkImageModifier(std::wstring_view modifier)
{
    m_sBkImageModifier = modifier;
    Invalidate();
}

bool CControlUI::SetTimer(UINT nTimerID, UINT uElapse)
{
    return m_pManager && m_pManager->SetTimer(this, nTimerID, uElapse);
}

bool CControlUI::KillTimer(UINT nTimerID) { return m_pManager && m_pManager->KillTimer(this, nTimerID); }

void CControlUI::Invalidate()
{
    if (!m_pManager || !IsVisibleInTree())
        return;
    m_pManager->Invalidate(m_rcItem);
}

void CControlUI::DoPaint(HDC hDC, const RECT &rcPaint)
{
    // The clipped area stays in m_rcPaint for the steps below, which take only the HDC. Each step
    // draws over the previous one, so the border ends up on top.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem))
        return;
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

// A control with neither colour nor image stays unpainted in either mode, and what lies behind it
// shows through.
void CControlUI::PaintBkColor(HDC hDC)
{
    // In high contrast every surface, coloured or pictured, is the window colour.
    if (IsHighContrast() && (m_dwBkColor || (!m_sBkImage.empty() && !ShowsPicture())))
        CRenderEngine::DrawColor(hDC, m_rcPaint, SystemColors().window);
    else if (m_dwBkColor)
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBkColor);
}

void CControlUI::PaintBkImage(HDC hDC) { DrawImageOrForget(hDC, m_sBkImage, m_sBkImageModifier); }

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC)
{
    // Drawn around the whole control, not the clipped part, or a partial repaint would put frame
    // lines inside it. Colour 0 means no border in high contrast too.
    if (m_dwBorderColor && m_nBorderSize > 0)
        CRenderEngine::DrawBorder(hDC, m_rcItem, m_nBorderSize,
                                  IsHighContrast() ? SystemColors().windowText : m_dwBorderColor);
}

bool CControlUI::DrawImage(HDC hDC, std::wstring_view image, std::wstring_view modifier)
{
    // Reporting success keeps DrawImageOrForget from clearing the string, so the image comes back
    // when high contrast ends.
    if (IsHighContrast() && !ShowsPicture())
        return true; // drawn as a plain surface instead
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image, modifier);
}

bool CControlUI::DrawImageOrForget(HDC hDC, std::wstring &image, std::wstring_view modifier)
{
    if (image.empty())
        return true;
    if (DrawImage(hDC, image, modifier))
        return true;
    // This empties the caller's own string, so later paints return early until a new image is set.
    image.clear();
    return false;
}

} // namespace NorqUI
