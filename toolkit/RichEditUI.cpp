/*
 * Keeps a native EDIT child window in step with a toolkit control that draws the frame and
 * background around it. The window is created on the first placement with a non-empty rectangle;
 * until then text, font, limit and style wait in fields, and CreateHost applies them. From then on
 * the setters store a value and also pass it to the window, which holds the current text. Layout
 * is kept in design units and turned into pixels by ScaleRect just before it reaches the window.
 * For its colours the window relies on OnCtlColor, which returns a cached brush that
 * DropBackground discards when the look changes.
 */
#include "toolkit/RichEditUI.h"
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {
namespace {

constexpr DWORD kDefaultHostStyle = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

// COLORREF holds red in the low byte, so the channels swap and alpha is dropped: 0xFF102030
// becomes 0x00302010.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

} // namespace

CRichEditUI::CRichEditUI() : m_dwHostStyle(kDefaultHostStyle) {}

CRichEditUI::~CRichEditUI()
{
    // Windows destroys child windows along with their parent, so the handle may already be dead
    // here. The property goes first, so that messages sent during destruction no longer lead to
    // this control.
    if (m_hWndHost && ::IsWindow(m_hWndHost)) {
        ::RemovePropW(m_hWndHost, kHostWindowProperty);
        ::DestroyWindow(m_hWndHost);
    }
    // Comes after the window is gone, since the window paints with this brush.
    DropBackground();
}

// Brush and bitmap are released as a pair, and the null fields make the next OnCtlColor build new
// ones. Calling it with nothing cached does no harm.
void CRichEditUI::DropBackground()
{
    if (m_hBkBrush)
        ::DeleteObject(m_hBkBrush);
    if (m_hBkBitmap)
        ::DeleteObject(m_hBkBitmap);
    m_hBkBrush = nullptr;
    m_hBkBitmap = nullptr;
}

void CRichEditUI::PaintBorder(HDC hDC)
{
    if (IsHighContrast())
        CRenderEngine::DrawBorder(hDC, m_rcItem, 1, m_bEnabled ? SystemColors().windowText : SystemColors().grayText);
    else
        CControlUI::PaintBorder(hDC);
}

void CRichEditUI::OnAppearanceChanged()
{
    // The pattern brush and the solid high-contrast brush share m_hBkBrush, and PlainColors reuses
    // whatever is there. Without this drop, a switch of contrast would keep the brush of the
    // former mode.
    DropBackground();
    if (m_hWndHost && m_pManager) {
        ::SendMessageW(m_hWndHost, WM_SETFONT, reinterpret_cast<WPARAM>(HostFont()), FALSE);
        ::InvalidateRect(m_hWndHost, nullptr, TRUE);
    }
}

RECT CRichEditUI::HostRect() const
{
    return RECT{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                m_rcItem.bottom - m_rcInset.bottom};
}

void CRichEditUI::CreateHost()
{
    // Does nothing when a host exists or the manager has no window yet; PlaceHost tries again on
    // the next placement.
    if (m_hWndHost || !m_pManager || !m_pManager->GetPaintWindow())
        return;
    const RECT rc = m_pManager->ScaleRect(HostRect());
    DWORD style = WS_CHILD | m_dwHostStyle;
    if (IsVisibleInTree())
        style |= WS_VISIBLE;
    if (!m_bEnabled)
        style |= WS_DISABLED;
    m_hWndHost = ::CreateWindowExW(0, L"EDIT", m_sText.c_str(), style, rc.left, rc.top, rc.right - rc.left,
                                   rc.bottom - rc.top, m_pManager->GetPaintWindow(), nullptr,
                                   CPaintManagerUI::GetInstance(), nullptr);
    if (!m_hWndHost)
        return;
    ::SetPropW(m_hWndHost, kHostWindowProperty, static_cast<CControlUI *>(this));
    // Remembers the scale the font was made for, so that PlaceHost sends a new font just when the
    // scale changes.
    m_uHostDpi = m_pManager->GetDpi();
    ::SendMessageW(m_hWndHost, WM_SETFONT, reinterpret_cast<WPARAM>(HostFont()), FALSE);
    // A limit of 0 means none was set and leaves the EDIT control's own default. The message
    // restricts typing but does not shorten text already in the window.
    if (m_nLimit > 0)
        ::SendMessageW(m_hWndHost, EM_SETLIMITTEXT, static_cast<WPARAM>(m_nLimit), 0);
}

void CRichEditUI::PlaceHost()
{
    if (!m_hWndHost) {
        CreateHost();
        return;
    }
    const RECT rc = m_pManager->ScaleRect(HostRect());
    ::SetWindowPos(m_hWndHost, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_uHostDpi != m_pManager->GetDpi()) {
        m_uHostDpi = m_pManager->GetDpi();
        ::SendMessageW(m_hWndHost, WM_SETFONT, reinterpret_cast<WPARAM>(HostFont()), TRUE);
    }
}

// The native window draws without the window's transform: it takes the font at its scaled height.
HFONT CRichEditUI::HostFont() const
{
    // Needs m_pManager, so callers make sure it is set first.
    HFONT font = m_pManager->GetNativeFont(m_pManager->GetFont(m_sFont));
    return IsHighContrast() ? m_pManager->GetCrispFont(font) : font;
}

void CRichEditUI::SetManager(CPaintManagerUI *pManager, CControlUI *pParent)
{
    CControlUI::SetManager(pManager, pParent);
}

void CRichEditUI::SetPos(const RECT &rc)
{
    CControlUI::SetPos(rc);
    // An empty rectangle neither creates the host nor moves an existing one, which stays where it
    // was.
    if (m_pManager && !::IsRectEmpty(&m_rcItem))
        PlaceHost();
}

void CRichEditUI::SetInset(const RECT &rc)
{
    m_rcInset = rc;
    // Moves an existing host but does not create one; creation is left to SetPos.
    if (m_hWndHost)
        PlaceHost();
    Invalidate();
}

void CRichEditUI::SetFont(std::wstring_view fontName)
{
    m_sFont = fontName;
    if (m_hWndHost && m_pManager)
        ::SendMessageW(m_hWndHost, WM_SETFONT, reinterpret_cast<WPARAM>(HostFont()), TRUE);
}

void CRichEditUI::SetTextColor(DWORD color)
{
    m_dwTextColor = color;
    // The colour is not sent to the window: the repaint asks OnCtlColor, which reads the field.
    if (m_hWndHost)
        ::InvalidateRect(m_hWndHost, nullptr, TRUE);
}

void CRichEditUI::SetLimitText(int chars)
{
    m_nLimit = chars;
    if (m_hWndHost)
        ::SendMessageW(m_hWndHost, EM_SETLIMITTEXT, static_cast<WPARAM>(chars), 0);
}

// Follows EM_SETSEL: 0 and -1 select everything. The selection is not stored, so a call before the
// host exists has no effect.
void CRichEditUI::SetSel(int start, int end)
{
    if (m_hWndHost)
        ::SendMessageW(m_hWndHost, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CRichEditUI::SetText(std::wstring_view text)
{
    m_sText = text;
    if (m_hWndHost)
        ::SetWindowTextW(m_hWndHost, m_sText.c_str());
}

std::wstring CRichEditUI::GetText() const
{
    // Typing changes the window's text but not m_sText, so the field serves just while there is no
    // live window.
    if (!m_hWndHost || !::IsWindow(m_hWndHost))
        return m_sText;
    // One extra place holds the terminating null. For "abc" the buffer is 4 long, 3 characters are
    // copied, and the resize cuts it to 3. The reported length may exceed the real one, so the
    // copied count decides.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(m_hWndHost)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(m_hWndHost, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CRichEditUI::SetVisible(bool bVisible)
{
    CControlUI::SetVisible(bVisible);
    if (m_hWndHost)
        ::ShowWindow(m_hWndHost, bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CRichEditUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    if (m_hWndHost)
        ::EnableWindow(m_hWndHost, bEnable);
}

void CRichEditUI::DoEvent(TEventUI &event)
{
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
        // When the text window already has the focus, its selection and caret are left alone;
        // otherwise the whole text is selected.
        if (m_hWndHost && ::GetFocus() != m_hWndHost) {
            ::SetFocus(m_hWndHost);
            SetSel(0, -1);
        }
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP:
    case UIEVENT_DBLCLICK:
    case UIEVENT_MOUSEMOVE:
        return; // a press on the inset only moves the focus in
    default:
        CControlUI::DoEvent(event);
    }
}

HBRUSH CRichEditUI::PlainColors(HDC hdcEdit)
{
    const TSystemColors &sys = SystemColors();
    ::SetTextColor(hdcEdit, ToColorRef(m_bEnabled ? sys.windowText : sys.grayText));
    ::SetBkColor(hdcEdit, ToColorRef(sys.window));
    ::SetBkMode(hdcEdit, OPAQUE);
    // A brush found here is taken to be the solid one, which holds because OnAppearanceChanged
    // empties the cache.
    if (!m_hBkBrush)
        m_hBkBrush = ::CreateSolidBrush(ToColorRef(sys.window));
    return m_hBkBrush;
}

// Returns a brush the control still owns, so the caller must not delete it. A text colour of 0
// stands for opaque black.
HBRUSH CRichEditUI::OnCtlColor(HDC hdcEdit)
{
    if (IsHighContrast())
        return PlainColors(hdcEdit);
    ::SetTextColor(hdcEdit, ToColorRef(m_dwTextColor ? m_dwTextColor : 0xFF000000));
    ::SetBkMode(hdcEdit, TRANSPARENT);
    // The text window shows the control's own background through a brush made from it.
    const RECT host = HostRect();
    const RECT pixels = m_pManager ? m_pManager->ScaleRect(host) : host;
    const int width = pixels.right - pixels.left, height = pixels.bottom - pixels.top;
    BITMAP bm = {};
    if (m_hBkBitmap)
        ::GetObjectW(m_hBkBitmap, sizeof(bm), &bm);
    // The bitmap is kept beside the brush because its size tells whether the brush still fits.
    // Without a bitmap bm stays zero, which also forces a rebuild.
    if (!m_hBkBrush || bm.bmWidth != width || bm.bmHeight != height) {
        DropBackground();
        // The stock brush is not stored, so DropBackground never deletes it and the next call
        // tries again.
        if (width <= 0 || height <= 0 || !m_pManager)
            return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        m_hBkBitmap = CRenderEngine::CreateDib32(hdcEdit, width, height);
        HDC mem = ::CreateCompatibleDC(hdcEdit);
        HGDIOBJ old = ::SelectObject(mem, m_hBkBitmap);
        // The scale lets the drawing below use design units. The viewport shift is in pixels: with
        // the host at pixel (30, 45), the origin moves to (-30, -45) and the host's corner lands
        // on the bitmap's (0, 0).
        m_pManager->ApplyScale(mem);
        ::SetViewportOrgEx(mem, -pixels.left, -pixels.top, nullptr);
        // White goes under everything, because a half-transparent background colour needs
        // something to blend with.
        CRenderEngine::DrawColor(mem, host, 0xFFFFFFFF);
        if (m_dwBkColor)
            CRenderEngine::DrawColor(mem, host, m_dwBkColor);
        // The image is laid out over the whole control but clipped to the host, so the part behind
        // the text lines up with what surrounds it.
        if (!m_sBkImage.empty())
            CRenderEngine::DrawImageString(mem, m_pManager, m_rcItem, host, m_sBkImage, m_sBkImageModifier);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        m_hBkBrush = ::CreatePatternBrush(m_hBkBitmap);
    }
    return m_hBkBrush;
}

} // namespace NorqUI
