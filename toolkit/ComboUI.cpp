/*
 * Shows the selected item in a closed field and lets the user pick another from a popup list. The
 * combo owns the items, the selection and the highlighted row; the popup reads them to paint and
 * turns mouse positions into row numbers. The popup holds the mouse capture but is never activated
 * by a click, so keys still reach the combo, which moves the highlight itself. Closing goes
 * through Finish or OnFinalMessage, which report back to OnDropDownClosed; there a chosen row
 * becomes the selection. The popup deletes itself once its window is gone, so the combo must drop
 * its pointer then.
 */
#include "toolkit/ComboUI.h"
#include <algorithm>
#include <cwchar>
#include <windowsx.h>
#include "toolkit/AccessibleUI.h"
#include "toolkit/ButtonUI.h"
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"
#include "toolkit/WindowWnd.h"
#include "text/Formatted.h"

namespace NorqUI {
namespace {
// Left and right edges in percent, indexed by the same state number as m_sImages: 0 normal, 1 hot,
// 2 open, 3 disabled.
constexpr int kStateColumns[4][2] = {{0, 25}, {25, 50}, {50, 75}, {75, 100}};
// Between the focus mark and the text: the mark is two pixels wide.
constexpr int kFocusGap = 5;
}

// The list that opens below a combo: a popup that holds the mouse capture while it is open.
class CComboDropDown : public CWindowWnd {
public:
    explicit CComboDropDown(CComboUI *owner) : m_pOwner(owner) {}
    LPCWSTR GetWindowClassName() const override { return L"NorqComboDropDown"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }

    // The popup is shown without activation because losing the focus would make the combo close it
    // at once (see UIEVENT_KILLFOCUS). The capture brings it clicks made elsewhere in the window,
    // which is how it learns that it should close.
    void Open()
    {
        CPaintManagerUI *pm = m_pOwner->GetManager();
        const RECT &rc = m_pOwner->GetPos();
        int width = rc.right - rc.left;
        for (CListLabelElementUI *item : m_pOwner->m_items)
            width = std::max(width, item->GetFixedWidth());
        // Laid out in design units like the window; the one-pixel border is the system's.
        const RECT pixels = pm->ScaleRect({rc.left, rc.bottom, rc.left + width, rc.bottom + m_pOwner->GetCount() * m_pOwner->m_cyItem});
        width = pixels.right - pixels.left;
        // Two pixels more for the top and bottom border, so that the client area holds whole rows:
        // three rows of 20 at scale 1 need a window 62 high.
        const int height = pixels.bottom - pixels.top + 2;
        POINT origin = {pixels.left, pixels.top};
        ::ClientToScreen(pm->GetPaintWindow(), &origin);
        Create(pm->GetPaintWindow(), L"", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, origin.x, origin.y,
               width, height);
        if (!m_hWnd)
            return;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        ::SetCapture(m_hWnd);
    }

    // Closes the list; chosen >= 0 selects that item.
    void Finish(int chosen)
    {
        // ReleaseCapture and DestroyWindow below send messages that come back to this object,
        // WM_CAPTURECHANGED among them, which calls Finish again. The flag ends that second call.
        if (m_bClosing)
            return;
        m_bClosing = true;
        // The owner is kept in a local because this object no longer exists when it is told.
        // Clearing the member first makes messages that arrive during destruction find no owner.
        // Callers must not touch the popup after Finish.
        CComboUI *owner = m_pOwner;
        m_pOwner = nullptr;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (m_hWnd)
            ::DestroyWindow(m_hWnd); // deletes this object
        else
            delete this;
        if (owner)
            owner->OnDropDownClosed(chosen);
    }

    void Detach() { m_pOwner = nullptr; }

    void OnFinalMessage(HWND) override
    {
        // The window was destroyed by something other than Finish, for example along with the
        // window that owns it. The combo is told that nothing was chosen, so it does not keep a
        // pointer to a deleted object.
        if (!m_bClosing) {
            m_bClosing = true;
            if (m_pOwner)
                m_pOwner->OnDropDownClosed(-1);
        }
        delete this;
    }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // Positions and the client area in design units.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (CPaintManagerUI *pm = m_pOwner ? m_pOwner->GetManager() : nullptr) {
            pt = pm->UnscalePoint(pt);
            client = pm->UnscaleRect(client);
        }
        switch (uMsg) {
        case WM_MOUSEACTIVATE:
            // A click on the list must not activate it, or the keyboard focus would leave the
            // combo's window.
            return MA_NOACTIVATE;
        case WM_GETOBJECT:
            // Assistive technology reads the open list's items here, as in Windows' own lists.
            if (CPaintManagerUI *pm = m_pOwner ? m_pOwner->GetManager() : nullptr) {
                if (const LRESULT object = AnswerGetObject(*pm, wParam, lParam, m_pOwner))
                    return object;
            }
            return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
        case WM_ERASEBKGND:
            // Paint covers the whole client area, so erasing it first would only add a flash.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_MOUSEMOVE:
            // The capture also delivers positions outside the list. Without the rectangle test a y
            // of -5 would divide to row 0, since integer division rounds toward zero. Inside, with
            // rows of 20, y = 45 gives row 2.
            if (m_pOwner && ::PtInRect(&client, pt)) {
                const int hot = pt.y / m_pOwner->m_cyItem;
                if (hot != m_pOwner->m_nHotItem && hot < m_pOwner->GetCount())
                    m_pOwner->SetHotItem(hot);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A press outside closes the list without a choice. The press goes to the popup and is
            // not passed on, so pressing the combo's own field closes the list rather than closing
            // and reopening it.
            if (!::PtInRect(&client, pt))
                Finish(-1);
            return 0;
        case WM_LBUTTONUP:
            // The choice is made on release. The release that ends the opening press falls on the
            // field, above the client area, and is ignored, so the list stays open.
            if (m_pOwner && ::PtInRect(&client, pt)) {
                const int index = pt.y / m_pOwner->m_cyItem;
                if (index < m_pOwner->GetCount())
                    Finish(index);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture or it was released, so clicks outside would no
            // longer arrive here; the list closes instead of staying open unnoticed.
            if (reinterpret_cast<HWND>(lParam) != m_hWnd)
                Finish(-1);
            return 0;
        default:
            return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
        }
    }

    void Repaint()
    {
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }

private:
    void Paint()
    {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (m_pOwner && client.right > 0 && client.bottom > 0) {
            // Drawn off-screen first, so that moving the highlight does not flicker.
            HDC mem = ::CreateCompatibleDC(hdc);
            HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, client.right, client.bottom);
            HGDIOBJ old = ::SelectObject(mem, bitmap);
            CPaintManagerUI *pm = m_pOwner->GetManager();
            // High contrast: the window's colours; otherwise the design's black on white.
            const bool plain = IsHighContrast();
            const DWORD surface = plain ? SystemColors().window : 0xFFFFFFFF;
            const DWORD ink = plain ? SystemColors().windowText : 0xFF000000;
            CRenderEngine::DrawColor(mem, client, surface);
            // The background was filled in pixels; from here on rows and text are in design units,
            // so client is converted to match. The scale is removed and client read again before
            // BitBlt, which copies pixels.
            pm->ApplyScale(mem);
            client = pm->UnscaleRect(client);
            const int cy = m_pOwner->m_cyItem;
            for (int i = 0; i < m_pOwner->GetCount(); ++i) {
                RECT row = {0, i * cy, client.right, (i + 1) * cy};
                const bool hot = i == m_pOwner->m_nHotItem;
                if (hot)
                    CRenderEngine::DrawColor(mem, row, 0xFF000000 | ColorFromSystem(COLOR_HIGHLIGHT));
                RECT text = row;
                text.left += m_pOwner->m_rcTextPadding.left;
                text.right -= m_pOwner->m_rcTextPadding.right;
                const DWORD color = hot ? 0xFF000000 | ColorFromSystem(COLOR_HIGHLIGHTTEXT) : ink;
                CRenderEngine::DrawPlainText(mem, pm, text, m_pOwner->m_items[static_cast<size_t>(i)]->GetText(), color,
                                             m_pOwner->ResolveFont(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            }
            CPaintManagerUI::RemoveScale(mem);
            ::GetClientRect(m_hWnd, &client);
            ::BitBlt(hdc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteObject(bitmap);
            ::DeleteDC(mem);
        }
        ::EndPaint(m_hWnd, &ps);
    }

    // A COLORREF keeps red in the low byte, while the drawing code takes red in the high one, so
    // the two are swapped: 0x00D77800 becomes 0x0078D7. The alpha byte stays 0 and callers add
    // 0xFF000000.
    static DWORD ColorFromSystem(int index)
    {
        const COLORREF c = ::GetSysColor(index);
        return static_cast<DWORD>(GetRValue(c)) << 16 | static_cast<DWORD>(GetGValue(c)) << 8 | GetBValue(c);
    }

    CComboUI *m_pOwner;
    bool m_bClosing = false;
};

CComboUI::CComboUI() = default;

CComboUI::~CComboUI()
{
    // The popup is detached before it is closed, so that Finish does not call OnDropDownClosed and
    // raise events for a combo that is being destroyed.
    if (m_pDropDown) {
        CComboDropDown *dropDown = m_pDropDown;
        m_pDropDown = nullptr;
        dropDown->Detach();
        dropDown->Finish(-1);
    }
    RemoveAll();
}

// The combo takes ownership and deletes the item in RemoveAll. Items may be added before the combo
// has a manager; SetManager hands it on to them later.
bool CComboUI::Add(CListLabelElementUI *pItem)
{
    if (!pItem)
        return false;
    m_items.push_back(pItem);
    pItem->SetManager(m_pManager, this);
    return true;
}

void CComboUI::RemoveAll()
{
    // The open list paints from m_items, so it must be closed before they are deleted. The
    // selection then drops to -1 without an "itemselect".
    ShowDropDown(false);
    for (CListLabelElementUI *item : m_items)
        delete item;
    m_items.clear();
    m_nCurSel = -1;
    Invalidate();
}

CListLabelElementUI *CComboUI::GetItemAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

// -1 clears the selection; any other index outside the list is refused. Choosing the current item
// again succeeds but notifies nobody. Otherwise "itemselect" carries the new index and then the
// old one, and m_nCurSel is already updated when handlers run.
bool CComboUI::SelectItem(int index, bool bTakeFocus)
{
    if (index < -1 || index >= GetCount())
        return false;
    if (bTakeFocus)
        SetFocus();
    if (index == m_nCurSel)
        return true;
    const int old = m_nCurSel;
    m_nCurSel = index;
    Invalidate();
    if (m_pManager) {
        m_pManager->NotifyAccessible(EVENT_OBJECT_VALUECHANGE, this);
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(index), old);
    }
    return true;
}

void CComboUI::SetStateImages(std::wstring_view imageName)
{
    for (int state = 0; state < 4; ++state)
        m_sImages[state] = StateDescriptor(state, imageName);
    Invalidate();
}

HFONT CComboUI::ResolveFont() const { return m_pManager ? m_pManager->GetFont(m_sFont) : nullptr; }

void CComboUI::ShowDropDown(bool bShow)
{
    if (bShow == IsDropped())
        return;
    if (!bShow) {
        CComboDropDown *dropDown = m_pDropDown;
        dropDown->Finish(-1);
        return;
    }
    // An empty list does not open, nor does a combo without a window to place the popup under.
    if (!m_pManager || !m_pManager->GetPaintWindow() || m_items.empty())
        return;
    // The highlight starts on the selected row, or on none (-1) if nothing is selected.
    m_nHotItem = m_nCurSel;
    m_pDropDown = new CComboDropDown(this);
    m_pDropDown->Open();
    if (!m_pDropDown->GetHWND()) {
        delete m_pDropDown;
        m_pDropDown = nullptr;
    }
    Invalidate();
    if (m_pDropDown) { // expanded, and the reader is in the list on its highlighted item
        m_pManager->NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
        RaiseListItemEvent(*m_pManager, m_pDropDown->GetHWND(), EVENT_OBJECT_FOCUS, m_nHotItem);
    }
}

// Moves only the highlight; m_nCurSel stays as it is until the list is closed with a choice. Both
// the mouse and the arrow keys come through here, so the repaint and the events are the same for
// both.
void CComboUI::SetHotItem(int item)
{
    m_nHotItem = item;
    if (!m_pDropDown)
        return;
    m_pDropDown->Repaint();
    RaiseListItemEvent(*m_pManager, m_pDropDown->GetHWND(), EVENT_OBJECT_SELECTION, item);
    RaiseListItemEvent(*m_pManager, m_pDropDown->GetHWND(), EVENT_OBJECT_FOCUS, item);
}

HWND CComboUI::GetDropDownWindow() const { return m_pDropDown ? m_pDropDown->GetHWND() : nullptr; }

void CComboUI::OnDropDownClosed(int chosen)
{
    // Cleared first, so that handlers run by SelectItem find the list closed and cannot reach the
    // popup, which is already being deleted or gone.
    m_pDropDown = nullptr;
    m_bPushed = false;
    Invalidate();
    if (chosen >= 0)
        SelectItem(chosen);
    if (!m_pManager)
        return;
    // Collapsed, and the reader back on the box, which says the language now chosen.
    m_pManager->NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
    if (IsFocused())
        RaiseFocusEvent(*m_pManager);
}

void CComboUI::SetVisible(bool bVisible)
{
    // The popup is a window of its own and would stay on the screen after the combo is hidden.
    if (!bVisible)
        ShowDropDown(false);
    CControlUI::SetVisible(bVisible);
}

void CComboUI::SetEnabled(bool bEnable)
{
    if (!bEnable)
        ShowDropDown(false);
    CControlUI::SetEnabled(bEnable);
}

void CComboUI::SetManager(CPaintManagerUI *pManager, CControlUI *pParent)
{
    CControlUI::SetManager(pManager, pParent);
    for (CListLabelElementUI *item : m_items)
        item->SetManager(pManager, this);
}

void CComboUI::DoEvent(TEventUI &event)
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
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (m_bEnabled)
            ShowDropDown(!IsDropped());
        return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_KILLFOCUS:
        // Keys reach the list only through the focused combo, so an open list is closed when the
        // focus goes.
        ShowDropDown(false);
        Invalidate();
        return;
    case UIEVENT_KEYDOWN: {
        const int count = GetCount();
        // While the list is open the arrows move the highlight, and Return or Space commits it.
        // With no row highlighted, Down goes from -1 to 0, and Return passes -1 to Finish, which
        // closes without a choice.
        if (IsDropped()) {
            switch (event.chKey) {
            case VK_UP: if (m_nHotItem > 0) SetHotItem(m_nHotItem - 1); break;
            case VK_DOWN: if (m_nHotItem < count - 1) SetHotItem(std::min(count - 1, m_nHotItem + 1)); break;
            case VK_RETURN: case VK_SPACE: { int hot = m_nHotItem; m_pDropDown->Finish(hot); break; }
            case VK_ESCAPE: case VK_F4: m_pDropDown->Finish(-1); break;
            default: break;
            }
            return;
        }
        // With the list closed each step selects at once and sends its own "itemselect". Up and
        // Down stop at the ends rather than wrapping round.
        switch (event.chKey) {
        case VK_UP: case VK_LEFT: if (m_nCurSel > 0) SelectItem(m_nCurSel - 1); break;
        case VK_DOWN: case VK_RIGHT: if (m_nCurSel < count - 1) SelectItem(m_nCurSel + 1); break;
        case VK_HOME: if (count) SelectItem(0); break;
        case VK_END: if (count) SelectItem(count - 1); break;
        case VK_F4: case VK_SPACE: ShowDropDown(true); break;
        default: break;
        }
        return;
    }
    default:
        CControlUI::DoEvent(event);
    }
}

// High contrast: a framed field with its arrow, in the window's colours.
void CComboUI::PaintPlainField(HDC hDC)
{
    const TSystemColors &sys = SystemColors();
    const DWORD ink = m_bEnabled ? sys.windowText : sys.grayText;
    CRenderEngine::DrawColor(hDC, m_rcItem, sys.window);
    CRenderEngine::DrawBorder(hDC, m_rcItem, 1, ink);
    // The arrow is centred 15 pixels in from the right edge. A field from x 100 to 300 and y 20 to
    // 44 gives x = 285 and y = 32, so the triangle (280, 30), (291, 30), (285, 36).
    const int x = m_rcItem.right - 15, y = (m_rcItem.top + m_rcItem.bottom) / 2;
    const POINT arrow[] = {{x - 5, y - 2}, {x + 6, y - 2}, {x, y + 4}};
    CRenderEngine::FillPolygon(hDC, arrow, 3, ink);
}

void CComboUI::PaintStatusImage(HDC hDC)
{
    if (IsHighContrast()) {
        PaintPlainField(hDC);
        return;
    }
    // Disabled wins over open, and open over hot, so the field keeps its pressed look while the
    // pointer is in the list. An open combo uses source='50,0,75,100', even when its image falls
    // back to the normal one.
    int state = 0;
    if (!m_bEnabled)
        state = 3;
    else if (IsDropped())
        state = 2;
    else if (m_bHot)
        state = 1;
    std::wstring &image = m_sImages[state].empty() ? m_sImages[0] : m_sImages[state];
    std::wstring modifier =
        Formatted(L"source='%d,0,%d,100' sourcePersent='TRUE'", kStateColumns[state][0], kStateColumns[state][1]);
    if (!m_sStateModifier.empty())
        modifier += L" " + m_sStateModifier;
    DrawImageOrForget(hDC, image, modifier);
}

void CComboUI::PaintText(HDC hDC)
{
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right;
    rc.bottom -= m_rcTextPadding.bottom;
    if (CListLabelElementUI *item = GetItemAt(m_nCurSel)) {
        // A colour of 0 means that none was set and the manager's default is used. High contrast
        // replaces either one.
        DWORD color = m_bEnabled ? (m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultTextColor())
                                 : (m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor());
        if (IsHighContrast())
            color = m_bEnabled ? SystemColors().windowText : SystemColors().grayText;
        RECT text = rc;
        CRenderEngine::DrawPlainText(hDC, m_pManager, text, item->GetText(), color, ResolveFont(),
                                     DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    if (IsFocused() && m_pManager->IsShowingFocusCues() && ::GetFocus() == m_pManager->GetPaintWindow()) {
        // Around the text with a gap, never through its first letter.
        RECT mark = rc;
        ::InflateRect(&mark, 0, -4);
        // At least two pixels inside the field, otherwise kFocusGap left of the text. With the
        // field at 100, a padding of 8 gives max(102, 103) = 103, and a padding of 4 gives
        // max(102, 99) = 102.
        mark.left = std::max(m_rcItem.left + 2, rc.left - kFocusGap);
        CRenderEngine::DrawFocusMark(hDC, mark);
    }
}

} // namespace NorqUI
