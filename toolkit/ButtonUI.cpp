/*
 * Draws and runs a push button or check box whose look depends on one of four states. Mouse events
 * set three flags (hot, captured, pushed); GetState reduces these and the enabled flag to one
 * state, which picks the image, the strip column and the text colour at the next paint. A finished
 * click and an accepted key both end in Activate, which toggles a check box and then sends
 * "click". In high contrast the images are left out and the face is drawn in system colours.
 */
#include "toolkit/ButtonUI.h"
#include <algorithm>
#include <cwchar>
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"
#include "text/Formatted.h"

namespace NorqUI {
namespace {

// Columns of a state strip, in percent of its width: normal, hot, pushed, disabled.
constexpr int kStateColumns[4][2] = {{0, 25}, {25, 50}, {50, 75}, {75, 100}};
// The four state descriptors built from one image id.
constexpr const wchar_t *kStateDescriptors[4] = {
    L"res='%ls' restype='0' source='0,0,25,100' ",
    L"res='%ls' restype='0' source='25,0,50,100'",
    L"res='%ls' restype='0' source='50,0,75,100'",
    L"res='%ls' restype='0' source='75,0,100,100'",
};
constexpr int kDefaultCheckSize = 15;
constexpr int kCheckTextGap = 4;

} // namespace

// The state indexes the table unchecked, so it must be 0 to 3. The name is copied into a wstring
// because %ls needs a terminated string, which a view does not promise. State 1 with the name
// strip gives res='strip' restype='0' source='25,0,50,100'.
std::wstring StateDescriptor(int state, std::wstring_view imageName)
{
    return Formatted(kStateDescriptors[state], std::wstring(imageName).c_str());
}

CButtonUI::CButtonUI() : m_szCheck{kDefaultCheckSize, kDefaultCheckSize}
{
    m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

void CButtonUI::SetStateImages(std::wstring_view imageName)
{
    m_sNormalImage = StateDescriptor(kNormal, imageName);
    m_sHotImage = StateDescriptor(kHot, imageName);
    m_sPushedImage = StateDescriptor(kPushed, imageName);
    m_sDisabledImage = StateDescriptor(kDisabled, imageName);
    Invalidate();
}

void CButtonUI::SetStateCorners(int left, int top, int right, int bottom)
{
    m_rcStateCorners = {left, top, right, bottom};
    Invalidate();
}

void CButtonUI::SetCheckBox(bool bCheckBox)
{
    m_bCheckBox = bCheckBox;
    // Only the constructor's centred style is replaced, so a style the caller has set survives.
    // Going back to a push button does not centre the text again.
    if (bCheckBox && m_uTextStyle == (DT_SINGLELINE | DT_CENTER | DT_VCENTER))
        m_uTextStyle = DT_SINGLELINE | DT_VCENTER;
    Invalidate();
}

void CButtonUI::SetCheckImageSize(int cx, int cy)
{
    m_szCheck = {cx, cy};
    Invalidate();
}

// Setting the tick from code sends no "click"; only Activate does. An unchanged value returns
// early, so assistive technology hears of real changes only.
void CButtonUI::SetCheck(bool bCheck)
{
    if (m_bChecked == bCheck)
        return;
    m_bChecked = bCheck;
    Invalidate();
    if (m_pManager)
        m_pManager->NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
}

void CButtonUI::Activate()
{
    if (!m_bEnabled)
        return;
    // The toggle comes before the notification, so a "click" handler that calls GetCheck reads the
    // new value.
    if (m_bCheckBox)
        SetCheck(!m_bChecked);
    if (m_pManager)
        m_pManager->SendNotify(this, L"click");
}

void CButtonUI::SetEnabled(bool bEnable)
{
    // Disabling drops a press in progress. Otherwise a button disabled and enabled again while the
    // mouse is down would still look pushed, and the release would count as a click.
    if (!bEnable)
        m_bPushed = m_bCaptured = false;
    CLabelUI::SetEnabled(bEnable);
}

CButtonUI::State CButtonUI::GetState() const
{
    if (!m_bEnabled)
        return kDisabled;
    if (m_bPushed)
        return kPushed;
    if (m_bHot)
        return kHot;
    return kNormal;
}

// Relative to the control's top left corner, as the dest part of the modifier carries it; code
// that draws the box itself must offset it by m_rcItem. A control 21 high with a 15 by 15 image
// gives top (21 - 15) / 2 = 3, so {0, 3, 15, 18}.
RECT CButtonUI::CheckImageRect() const
{
    const int height = m_rcItem.bottom - m_rcItem.top;
    const int top = (height - m_szCheck.cy) / 2;
    return RECT{0, top, m_szCheck.cx, top + m_szCheck.cy};
}

std::wstring CButtonUI::GetStateModifier() const
{
    const State state = GetState();
    // The column comes from the state and the half from the tick: a ticked, hot check box has
    // source='25,50,50,100', an unticked one '25,0,50,50'. A push button uses the full height.
    const int top = m_bCheckBox ? (m_bChecked ? 50 : 0) : 0;
    const int bottom = m_bCheckBox ? (m_bChecked ? 100 : 50) : 100;
    const RECT &c = m_rcStateCorners;
    std::wstring modifier = Formatted(L"source='%d,%d,%d,%d' sourcePersent='TRUE' corner='%ld,%ld,%ld,%ld'",
                                      kStateColumns[state][0], top, kStateColumns[state][1], bottom, c.left, c.top,
                                      c.right, c.bottom);
    if (m_bCheckBox) {
        const RECT d = CheckImageRect();
        modifier += Formatted(L" dest='%ld,%ld,%ld,%ld'", d.left, d.top, d.right, d.bottom);
    }
    return modifier;
}

bool CButtonUI::IsHighlighted() const
{
    return m_bEnabled && (m_bPushed || (m_pManager && m_pManager->GetDefaultControl() == this));
}

DWORD CButtonUI::PlainInkColor() const
{
    const TSystemColors &sys = SystemColors();
    if (!m_bEnabled)
        return sys.grayText;
    // Each ink belongs to the surface PaintPlainFace puts under it: a check box stands on the
    // window colour, a push button on the button face or the highlight.
    if (m_bCheckBox)
        return sys.windowText;
    return IsHighlighted() ? sys.highlightText : sys.buttonText;
}

void CButtonUI::PaintPlainFace(HDC hDC)
{
    const TSystemColors &sys = SystemColors();
    const DWORD ink = PlainInkColor();
    if (m_bCheckBox) {
        RECT box = CheckImageRect();
        ::OffsetRect(&box, m_rcItem.left, m_rcItem.top);
        CRenderEngine::DrawColor(hDC, box, sys.window);
        CRenderEngine::DrawBorder(hDC, box, 1, ink);
        // The tick's points are fixed offsets, 3 to 11 across and 4 to 10 down, which fit the
        // default box of 15; they do not follow SetCheckImageSize.
        if (m_bChecked) {
            const POINT tick[] = {{box.left + 3, box.top + 7}, {box.left + 6, box.top + 10}, {box.left + 11, box.top + 4}};
            CRenderEngine::DrawLines(hDC, tick, 3, 2, ink);
        }
        return;
    }
    CRenderEngine::DrawColor(hDC, m_rcItem, IsHighlighted() ? sys.highlight : sys.buttonFace);
    CRenderEngine::DrawBorder(hDC, m_rcItem, 1, ink);
    // A button without words that closes the window shows its cross.
    if (m_sText.empty() && m_pManager && m_pManager->GetCancelControl() == this) {
        const int x = (m_rcItem.left + m_rcItem.right) / 2, y = (m_rcItem.top + m_rcItem.bottom) / 2;
        const POINT down[] = {{x - 5, y - 5}, {x + 5, y + 5}}, up[] = {{x - 5, y + 5}, {x + 5, y - 5}};
        CRenderEngine::DrawLines(hDC, down, 2, 2, ink);
        CRenderEngine::DrawLines(hDC, up, 2, 2, ink);
    }
}

void CButtonUI::PaintStatusImage(HDC hDC)
{
    if (IsHighContrast()) {
        PaintPlainFace(hDC);
        return;
    }
    // The modifier is built from the real state even when the image falls back to the normal one,
    // so it still names that state's column.
    const std::wstring modifier = GetStateModifier();
    std::wstring *image = &m_sNormalImage;
    switch (GetState()) {
    case kDisabled: if (!m_sDisabledImage.empty()) image = &m_sDisabledImage; break;
    case kPushed: if (!m_sPushedImage.empty()) image = &m_sPushedImage; break;
    case kHot: if (!m_sHotImage.empty()) image = &m_sHotImage; break;
    default: break;
    }
    DrawImageOrForget(hDC, *image, modifier);
}

RECT CButtonUI::TextArea() const
{
    RECT rc = TextRect();
    if (m_bCheckBox)
        rc.left += m_szCheck.cx + kCheckTextGap;
    return rc;
}

void CButtonUI::PaintText(HDC hDC)
{
    if (m_sText.empty() || !m_pManager)
        return;
    RECT rc = TextArea();
    // 0 means no colour of its own for this state; ResolveTextColor then decides. The focused
    // colour counts only in the normal state, so hot and pushed win over it, and high contrast
    // overrides them all.
    DWORD color = 0;
    switch (GetState()) {
    case kPushed: color = m_dwPushedTextColor; break;
    case kHot: color = m_dwHotTextColor; break;
    case kNormal: color = IsFocused() ? m_dwFocusedTextColor : 0; break;
    default: break;
    }
    color = IsHighContrast() ? PlainInkColor() : ResolveTextColor(color);
    if (m_bShowHtml) {
        int links = 0;
        CRenderEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText, color, ResolveFont(), m_uTextStyle, nullptr,
                                      links, -1);
    } else {
        CRenderEngine::DrawPlainText(hDC, m_pManager, rc, m_sText, color, ResolveFont(), m_uTextStyle);
    }
}

namespace {

// Where a label's text is drawn: measured, and placed as its style places a single line.
RECT DrawnTextRect(const CLabelUI &label)
{
    const RECT area = label.TextArea();
    RECT text = label.MeasureText();
    if (::IsRectEmpty(&text))
        return {};
    // Centres a single line the way DT_VCENTER does: text 13 high in an area 21 high moves down by
    // 4. Text wider than the area is cut at its right edge.
    const int height = text.bottom - text.top;
    if ((label.GetTextStyle() & DT_SINGLELINE) && (label.GetTextStyle() & DT_VCENTER))
        ::OffsetRect(&text, 0, (area.bottom - area.top - height) / 2);
    text.right = std::min(text.right, area.right);
    return text;
}

} // namespace

RECT CButtonUI::FocusMarkRect() const
{
    RECT mark = m_rcItem;
    if (!m_bCheckBox) {
        ::InflateRect(&mark, -3, -3);
        return mark;
    }
    mark = CheckImageRect();
    ::OffsetRect(&mark, m_rcItem.left, m_rcItem.top);
    // A caption takes precedence over the button's own text. With the box at {100, 53, 115, 68}
    // and text at {119, 54, 180, 67} the union is {100, 53, 180, 68}, and the mark, two pixels
    // wider on each side, is {98, 51, 182, 70}.
    const RECT text = m_pCaption ? DrawnTextRect(*m_pCaption) : (m_sText.empty() ? RECT{} : DrawnTextRect(*this));
    if (!::IsRectEmpty(&text))
        ::UnionRect(&mark, &mark, &text);
    ::InflateRect(&mark, 2, 2);
    return mark;
}

// A check box's mark can lie outside m_rcItem, around a caption for instance, so its rectangle is
// invalidated as well; repainting the control alone would leave parts of an old mark behind.
void CButtonUI::InvalidateFocusLook()
{
    Invalidate();
    if (m_pManager && IsVisibleInTree())
        m_pManager->Invalidate(FocusMarkRect());
}

void CButtonUI::DoPaint(HDC hDC, const RECT &rcPaint)
{
    CLabelUI::DoPaint(hDC, rcPaint);
    // The mark needs the window itself to hold the keyboard focus, so a control that stays focused
    // in an inactive window shows none.
    if (!IsFocused() || !m_pManager || !m_pManager->IsShowingFocusCues() ||
        ::GetFocus() != m_pManager->GetPaintWindow())
        return;
    const RECT mark = FocusMarkRect();
    RECT visible;
    if (::IntersectRect(&visible, &mark, &rcPaint))
        CRenderEngine::DrawFocusMark(hDC, mark, IsHighContrast() ? PlainInkColor() : 0);
}

void CButtonUI::DoEvent(TEventUI &event)
{
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        m_bHot = true;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_bHot = false;
        Invalidate();
        return;
    // Windows reports the second press of a quick pair as a double click; taking it as a press
    // lets both clicks count.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (!m_bEnabled)
            return;
        m_bCaptured = m_bPushed = true;
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        // The capture lasts from press to release while m_bPushed follows the pointer, so dragging
        // off the button lifts it and dragging back presses it again.
        if (m_bCaptured) {
            const bool inside = ::PtInRect(&m_rcItem, event.ptMouse) != FALSE;
            if (inside != m_bPushed) {
                m_bPushed = inside;
                Invalidate();
            }
        }
        return;
    case UIEVENT_BUTTONUP: {
        if (!m_bCaptured)
            return;
        // The flags are cleared before Activate because a click handler may run for long, and the
        // button must not look held down meanwhile. A release outside cancels the click.
        const bool inside = ::PtInRect(&m_rcItem, event.ptMouse) != FALSE;
        m_bCaptured = m_bPushed = false;
        m_bHot = inside;
        Invalidate();
        if (inside)
            Activate();
        return;
    }
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_SPACE || (event.chKey == VK_RETURN && !m_bCheckBox)) {
            Activate();
            return;
        }
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        InvalidateFocusLook();
        return;
    default:
        CLabelUI::DoEvent(event);
    }
}

} // namespace NorqUI
