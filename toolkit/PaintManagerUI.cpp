/*
 * Connects one native window to a tree of controls: it turns window messages into control events,
 * paints the tree through a back buffer and keeps the fonts, images and timers the controls use.
 * Controls live in design units of 1/96 inch. Mouse points are divided down on the way in, and a
 * world transform scales drawing and text measuring on the way out. MessageHandler() is the
 * centre: it finds the target control, updates the shared hot, captured and focus pointers and
 * sends the event. Those pointers do not own their controls, so ReapControl() has to clear them
 * when a control goes. Init() comes before anything that needs the window or its DPI.
 */
#include "toolkit/PaintManagerUI.h"
#include <algorithm>
#include <windowsx.h>
#include "toolkit/AccessibleUI.h"
#include "toolkit/ControlUI.h"
#include "toolkit/HangulFont.h"
#include "toolkit/HighContrast.h"
#include "toolkit/RenderEngine.h"
#include "toolkit/RichEditUI.h"
#include "text/Formatted.h"

namespace NorqUI {
namespace {

HINSTANCE g_instance = nullptr;
HINSTANCE g_resourceInstance = nullptr;
// The managers of this thread's windows, for the message loop's pre-translation.
thread_local std::vector<CPaintManagerUI *> t_managers;

constexpr wchar_t kDefaultFontFace[] = L"Microsoft Sans Serif";
constexpr int kDefaultFontHeight = 12;

// Every font of the toolkit starts from the default GUI font and asks for antialiased text:
// some locales' defaults draw small text unsmoothed (and so collapse narrow word spaces). It
// takes no character set from the locale: with a Korean system's set the mapper gives the
// interface face's name to a Korean face, and Latin text loses the interface face's widths.
LOGFONTW DefaultGuiLogFont()
{
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // Set after GetObjectW, which overwrites the whole structure with the stock font's values.
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfCharSet = DEFAULT_CHARSET;
    return lf;
}

void CopyFace(LOGFONTW &lf, const std::wstring &face)
{
    // Copies at most LF_FACESIZE - 1 characters and terminates them, so a longer face name is cut
    // rather than written past the array.
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
}

// Division that rounds towards minus infinity, for pixels left of or above the origin.
LONG FloorDiv(long long a, long long b) { return static_cast<LONG>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The window's DPI: GetDpiForWindow where the system has it (Windows 10 1607 on), otherwise
// the screen DC's, which is the system DPI for a system-aware program.
UINT WindowDpi(HWND hWnd)
{
    using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
    // Looked up once per process. The pointer stays null on systems without the function, and each
    // call then takes the screen DC path below.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpiForWindow ? getDpiForWindow(hWnd) : 0;
    // Zero also comes back for an invalid window handle, not just when the function is absent, so
    // both cases share this fallback.
    if (!dpi) {
        HDC dc = ::GetDC(hWnd);
        dpi = static_cast<UINT>(::GetDeviceCaps(dc, LOGPIXELSX));
        ::ReleaseDC(hWnd, dc);
    }
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

} // namespace

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_instance = hInst; }
HINSTANCE CPaintManagerUI::GetInstance() { return g_instance ? g_instance : ::GetModuleHandleW(nullptr); }
void CPaintManagerUI::SetResourceInstance(HINSTANCE hInst) { g_resourceInstance = hInst; }
// Falls back in two steps: the resource module if one was set, then the instance, then the module
// of the running executable.
HINSTANCE CPaintManagerUI::GetResourceInstance()
{
    return g_resourceInstance ? g_resourceInstance : GetInstance();
}

CPaintManagerUI::CPaintManagerUI()
{
    // A memory DC of its own, so text can be measured before there is a window and outside
    // painting.
    m_hDcMeasure = ::CreateCompatibleDC(nullptr);
    LOGFONTW lf = DefaultGuiLogFont();
    // A negative height asks for the character height without internal leading. It is in design
    // units: the DC's transform enlarges it when drawing.
    lf.lfHeight = -kDefaultFontHeight;
    lf.lfWeight = FW_NORMAL;
    CopyFace(lf, kDefaultFontFace);
    m_hDefaultFont = ::CreateFontIndirectW(&lf);
    // The list is thread-local, so a manager must be destroyed on the thread that built it;
    // otherwise its pointer would stay in the other thread's list.
    t_managers.push_back(this);
}

CPaintManagerUI::~CPaintManagerUI()
{
    t_managers.erase(std::remove(t_managers.begin(), t_managers.end(), this), t_managers.end());
    // Done while the control tree is still whole, before the delete below takes the controls away.
    DisconnectAccessible(*this);
    delete m_pRoot; // controls reap themselves from this manager while it still exists
    m_pRoot = nullptr;
    // Deleting the root has already removed the timers of the controls that reaped themselves;
    // this stops what is left, provided the window still exists.
    for (const TTimer &t : m_timers)
        if (m_hWnd && ::IsWindow(m_hWnd))
            ::KillTimer(m_hWnd, t.uWinID);
    for (auto &[name, image] : m_images) {
        if (image.hBitmap)
            ::DeleteObject(image.hBitmap);
        if (image.scaled.hBitmap)
            ::DeleteObject(image.scaled.hBitmap);
        for (const TImageInfo::TScaled &part : image.resampled)
            ::DeleteObject(part.hBitmap);
    }
    for (auto &[name, font] : m_namedFonts)
        ::DeleteObject(font);
    for (auto &[font, underlined] : m_underlineFonts)
        ::DeleteObject(underlined);
    for (auto &[font, hangul] : m_hangulFonts)
        ::DeleteObject(hangul);
    for (auto &[font, native] : m_nativeFonts)
        ::DeleteObject(native);
    for (auto &[font, crisp] : m_crispFonts)
        ::DeleteObject(crisp);
    ::DeleteObject(m_hDefaultFont);
    // GDI does not delete a bitmap that is selected into a DC, so the original bitmap goes back in
    // before the DC and the buffer are deleted.
    if (m_hDcBuffer) {
        ::SelectObject(m_hDcBuffer, m_hBmpBufferOld);
        ::DeleteDC(m_hDcBuffer);
        ::DeleteObject(m_hBmpBuffer);
    }
    ::DeleteDC(m_hDcMeasure);
}

void CPaintManagerUI::Init(HWND hWnd)
{
    m_hWnd = hWnd;
    if (hWnd)
        SetDpi(WindowDpi(hWnd));
    // Remembers which appearance the controls start with, so that a later settings message can
    // tell whether anything changed.
    m_uAppearance = HighContrastVersion();
}

HDC CPaintManagerUI::GetPaintDC() const { return m_hDcMeasure; }

void CPaintManagerUI::SetDpi(UINT dpi)
{
    if (!dpi)
        dpi = USER_DEFAULT_SCREEN_DPI;
    if (dpi == m_uDpi)
        return;
    // Stored before ApplyScale() runs, because that reads m_uDpi.
    m_uDpi = dpi;
    // Text is measured as it is drawn: through the same transform.
    RemoveScale(m_hDcMeasure);
    // Needs the RemoveScale() before it: at 96 DPI ApplyScale() returns without touching the DC,
    // so going from 144 back to 96 would otherwise leave the 1.5 scale in place.
    ApplyScale(m_hDcMeasure);
    // The cached metrics were measured under the old transform; GetFontMetrics() measures again on
    // demand. References it returned earlier end here.
    m_fontInfo.clear();
    for (auto &[font, native] : m_nativeFonts)
        ::DeleteObject(native);
    for (auto &[font, crisp] : m_crispFonts)
        ::DeleteObject(crisp);
    m_nativeFonts.clear();
}

// MulDiv rounds to the nearest pixel: 13 units at 120 DPI are 16.25 and give 16.
int CPaintManagerUI::Scale(int units) const { return ::MulDiv(units, static_cast<int>(m_uDpi), USER_DEFAULT_SCREEN_DPI); }

RECT CPaintManagerUI::ScaleRect(const RECT &rc) const
{
    // Rounded as GDI rounds the world transform, so windows placed here meet what is painted.
    auto scale = [&](LONG v) { return FloorDiv(2LL * v * m_uDpi + USER_DEFAULT_SCREEN_DPI, 2 * USER_DEFAULT_SCREEN_DPI); };
    // Halves round upwards on both sides of zero. At 144 DPI an edge at 5 is (1440 + 96) / 192 =
    // 8, and one at -5 is (-1440 + 96) / 192 = -7.
    return RECT{scale(rc.left), scale(rc.top), scale(rc.right), scale(rc.bottom)};
}

POINT CPaintManagerUI::UnscalePoint(POINT pt) const
{
    // Rounds down so that a pixel belongs to the unit it lies in, also outside the client area: at
    // 144 DPI pixel -1 becomes unit -1. Plain division would give 0 and put the pointer inside a
    // control at the edge.
    return POINT{FloorDiv(1LL * pt.x * USER_DEFAULT_SCREEN_DPI, m_uDpi), FloorDiv(1LL * pt.y * USER_DEFAULT_SCREEN_DPI, m_uDpi)};
}

RECT CPaintManagerUI::UnscaleRect(const RECT &rc) const
{
    // Rounding up is rounding down with the sign turned twice. With the left and top edges rounded
    // down, the result covers the whole pixel area: at 144 DPI the pixels 10 to 20 become the
    // units 6 to 14, so a partly touched unit is painted too.
    const auto ceil = [&](LONG v) { return -FloorDiv(-1LL * v * USER_DEFAULT_SCREEN_DPI, m_uDpi); };
    const POINT topLeft = UnscalePoint({rc.left, rc.top});
    return RECT{topLeft.x, topLeft.y, ceil(rc.right), ceil(rc.bottom)};
}

RECT CPaintManagerUI::GetClientDesignRect() const
{
    RECT rc = {};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &rc);
    // Rounded to nearest, as a size rather than a position: a client area 1000 pixels wide at 144
    // DPI is laid out as 667 units. Without a window the rectangle is empty.
    return RECT{0, 0, ::MulDiv(rc.right, USER_DEFAULT_SCREEN_DPI, static_cast<int>(m_uDpi)),
                ::MulDiv(rc.bottom, USER_DEFAULT_SCREEN_DPI, static_cast<int>(m_uDpi))};
}

void CPaintManagerUI::ApplyScale(HDC hDC) const
{
    if (!hDC || m_uDpi == USER_DEFAULT_SCREEN_DPI)
        return; // at 96 DPI the DC is left exactly as it was
    // World transforms work only in the advanced graphics mode, so the mode is switched before the
    // transform is set. At 144 DPI the factor is 1.5 on both axes, with no rotation or offset.
    const float scale = static_cast<float>(m_uDpi) / USER_DEFAULT_SCREEN_DPI;
    const XFORM xform = {scale, 0, 0, scale, 0, 0};
    ::SetGraphicsMode(hDC, GM_ADVANCED);
    ::SetWorldTransform(hDC, &xform);
}

void CPaintManagerUI::RemoveScale(HDC hDC)
{
    // A DC that ApplyScale() left alone is still in compatible mode and needs nothing. For the
    // others the identity has to be restored first, because GDI refuses to leave advanced mode
    // while another transform is set.
    if (!hDC || ::GetGraphicsMode(hDC) != GM_ADVANCED)
        return;
    ::ModifyWorldTransform(hDC, nullptr, MWT_IDENTITY);
    ::SetGraphicsMode(hDC, GM_COMPATIBLE);
}

// Gives the font in real pixels, for text that is drawn without the world transform. The manager
// owns the handle, and SetDpi() deletes it when the DPI changes, so callers must ask again after
// that.
HFONT CPaintManagerUI::GetNativeFont(HFONT font)
{
    if (!font || m_uDpi == USER_DEFAULT_SCREEN_DPI)
        return font;
    auto it = m_nativeFonts.find(font);
    if (it != m_nativeFonts.end())
        return it->second;
    LOGFONTW lf = {};
    ::GetObjectW(font, sizeof(lf), &lf);
    // The sign is kept: a height of -12 becomes -18 at 144 DPI. A width of 0 stays 0 and leaves
    // the width to the font mapper.
    lf.lfHeight = ::MulDiv(lf.lfHeight, static_cast<int>(m_uDpi), USER_DEFAULT_SCREEN_DPI);
    lf.lfWidth = ::MulDiv(lf.lfWidth, static_cast<int>(m_uDpi), USER_DEFAULT_SCREEN_DPI);
    HFONT native = ::CreateFontIndirectW(&lf);
    // The unscaled font is better than none. The failure is not cached, so the next call tries
    // again.
    if (!native)
        return font;
    m_nativeFonts[font] = native;
    return native;
}

// Takes ownership of the root: the previous one is deleted here and the last one in the
// destructor. Attaching the current root again keeps it, but still drops focus, hover and capture
// and lays it out anew.
bool CPaintManagerUI::AttachDialog(CControlUI *pRoot)
{
    if (!pRoot)
        return false;
    m_pFocus = m_pHot = m_pCaptured = nullptr;
    if (m_pRoot && m_pRoot != pRoot)
        delete m_pRoot;
    m_pRoot = pRoot;
    pRoot->SetManager(this, nullptr);
    // Without a window there is no client size to lay out in; the first WM_SIZE does it then.
    if (m_hWnd)
        pRoot->SetPos(GetClientDesignRect());
    return true;
}

namespace {

// Receivers and filters are each registered once; false when there is nothing to do.
template <class T> bool AddOnce(std::vector<T *> &list, T *item)
{
    if (!item || std::find(list.begin(), list.end(), item) != list.end())
        return false;
    // Added at the end, so receivers and filters are called in the order they were registered.
    list.push_back(item);
    return true;
}

template <class T> bool RemoveOnce(std::vector<T *> &list, T *item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

bool CPaintManagerUI::AddNotifier(INotifyUI *pNotifier) { return AddOnce(m_notifiers, pNotifier); }
bool CPaintManagerUI::RemoveNotifier(INotifyUI *pNotifier) { return RemoveOnce(m_notifiers, pNotifier); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI *pFilter) { return AddOnce(m_filters, pFilter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI *pFilter) { return RemoveOnce(m_filters, pFilter); }

void CPaintManagerUI::SendNotify(CControlUI *pControl, const wchar_t *type, WPARAM wParam, LPARAM lParam)
{
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = pControl;
    msg.dwTimestamp = ::GetTickCount();
    msg.ptMouse = m_ptMouse;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // A receiver may run a nested dialog or change the receivers: work on a copy.
    const std::vector<INotifyUI *> receivers = m_notifiers;
    // The copy also settles who gets this message: a receiver added during the loop waits for the
    // next one, and one removed meanwhile is still called.
    for (INotifyUI *receiver : receivers)
        receiver->Notify(msg);
}

void CPaintManagerUI::SendEvent(CControlUI *pControl, int type, POINT pt, WPARAM wParam, LPARAM lParam,
                                wchar_t key)
{
    // Callers rely on this: the old or new hot or focused control may well be null.
    if (!pControl)
        return;
    TEventUI event;
    event.Type = type;
    event.pSender = pControl;
    event.dwTimestamp = ::GetTickCount();
    event.ptMouse = pt;
    event.chKey = key;
    // Keeps the low 16 bits, which for mouse messages hold the button and modifier key flags.
    event.wKeyState = static_cast<WORD>(wParam);
    event.wParam = wParam;
    event.lParam = lParam;
    pControl->DoEvent(event);
}

void CPaintManagerUI::SetHot(CControlUI *pControl, POINT pt)
{
    if (pControl == m_pHot)
        return;
    CControlUI *old = m_pHot;
    // Switched before the events go out, so a handler that reads the hot control sees the new one.
    // The old control hears of the leave before the new one hears of the enter.
    m_pHot = pControl;
    SendEvent(old, UIEVENT_MOUSELEAVE, pt);
    SendEvent(pControl, UIEVENT_MOUSEENTER, pt);
}

void CPaintManagerUI::Invalidate(const RECT &rc)
{
    if (!m_hWnd)
        return;
    RECT pixels = rc;
    // ScaleRect() rounds to nearest and may cut off a partly covered pixel. At 144 DPI the units 1
    // to 3 reach from 1.5 to 4.5; they round to 2 to 5, and the extra pixel on each side makes
    // that 1 to 6.
    if (m_uDpi != USER_DEFAULT_SCREEN_DPI) {
        // Every pixel the rectangle touches, whichever way its edges round.
        pixels = ScaleRect(rc);
        ::InflateRect(&pixels, 1, 1);
    }
    InvalidatePixels(pixels);
}

void CPaintManagerUI::Invalidate()
{
    RECT client;
    if (m_hWnd && ::GetClientRect(m_hWnd, &client))
        InvalidatePixels(client);
}

void CPaintManagerUI::InvalidatePixels(const RECT &pixels)
{
    // During a timer event the areas grow into one bounding rectangle instead of going to the
    // system, so that several changed controls are drawn as one frame.
    if (m_bGatherFrame)
        ::UnionRect(&m_rcFrame, &m_rcFrame, &pixels);
    else
        ::InvalidateRect(m_hWnd, &pixels, FALSE);
}

// What a frame gathered goes the usual way: the window's next paint draws it.
void CPaintManagerUI::InvalidateGathered()
{
    m_bGatherFrame = false;
    if (!::IsRectEmpty(&m_rcFrame))
        ::InvalidateRect(m_hWnd, &m_rcFrame, FALSE);
    m_rcFrame = {};
}

void CPaintManagerUI::DrawGatheredFrame()
{
    m_bGatherFrame = false;
    RECT area = m_rcFrame, client = {};
    // Gathering is off and the area is emptied before drawing, so an Invalidate() from inside a
    // paint goes to the system in the usual way.
    m_rcFrame = {};
    if (!::GetClientRect(m_hWnd, &client) || !::IntersectRect(&area, &area, &client))
        return;
    HDC hdc = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd) ? ::GetDC(m_hWnd) : nullptr;
    // A hidden or minimised window is not drawn at once; the area waits for its next WM_PAINT.
    if (!hdc) {
        ::InvalidateRect(m_hWnd, &area, FALSE);
        return;
    }
    Render(hdc, area);
    ::ReleaseDC(m_hWnd, hdc);
}

void CPaintManagerUI::Paint()
{
    // BeginPaint and EndPaint run even when Render() has nothing to draw: they mark the area as
    // valid, and without them the system would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    Render(hdc, ps.rcPaint);
    ::EndPaint(m_hWnd, &ps);
}

void CPaintManagerUI::Render(HDC hdc, const RECT &rcPaint)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const SIZE size = {client.right, client.bottom};
    if (size.cx > 0 && size.cy > 0 && m_pRoot) {
        // The buffer has exactly the client size and survives between paints, so the parts outside
        // the clip keep their earlier picture. A new size starts with a new buffer.
        if (!m_hDcBuffer || size.cx != m_szBuffer.cx || size.cy != m_szBuffer.cy) {
            if (m_hDcBuffer) {
                ::SelectObject(m_hDcBuffer, m_hBmpBufferOld);
                ::DeleteDC(m_hDcBuffer);
                ::DeleteObject(m_hBmpBuffer);
            }
            m_hBmpBuffer = CRenderEngine::CreateDib32(hdc, size.cx, size.cy);
            m_hDcBuffer = ::CreateCompatibleDC(hdc);
            m_hBmpBufferOld = ::SelectObject(m_hDcBuffer, m_hBmpBuffer);
            m_szBuffer = size;
        }
        // Only the invalidated area is drawn and copied.
        HRGN clip = ::CreateRectRgnIndirect(&rcPaint);
        ::SelectClipRgn(m_hDcBuffer, clip);
        ::DeleteObject(clip);
        // The clip region is in device pixels, which the transform does not affect. The drawing
        // that follows is in design units.
        ApplyScale(m_hDcBuffer);
        m_pRoot->DoPaint(m_hDcBuffer, UnscaleRect(rcPaint));
        // Has to come off before the copy, whose source coordinates are meant as buffer pixels.
        RemoveScale(m_hDcBuffer);
        ::SelectClipRgn(m_hDcBuffer, nullptr);
        ::BitBlt(hdc, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
                 m_hDcBuffer, rcPaint.left, rcPaint.top, SRCCOPY);
    }
}

HBITMAP CPaintManagerUI::GetPaintBuffer() const { return m_hBmpBuffer; }

// Returns true when the message is dealt with and lRes is its answer; false leaves it to the
// caller, even where something was done about it here. The accessibility messages are answered
// before the filters, which therefore do not see them.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT &lRes)
{
    if (!m_hWnd)
        return false;
    if (m_bGatherFrame)
        InvalidateGathered(); // a message in the middle of a timer event: no longer one frame
    if (uMsg == AccessibleActionMessage()) {
        if (wParam) {
            RunAccessibleAction(*this, wParam, lParam);
        } else if (lParam) { // a message window that has just shown
            NotifyAccessible(EVENT_SYSTEM_ALERT, nullptr);
        } else { // the gathered change of the shown controls (a page change)
            // Cleared before the events are raised, so a change that happens from here on posts a
            // new message.
            m_bTreeChangePosted = false;
            NotifyAccessible(EVENT_OBJECT_REORDER, nullptr);
            NotifyAccessible(EVENT_OBJECT_NAMECHANGE, nullptr);
            // A result is said as it shows, beside the focus a page change gives its button.
            if (m_bHeadlineChanged && m_bAnnounceHeadline && m_pHeadline)
                NotifyAccessible(EVENT_SYSTEM_ALERT, m_pHeadline);
            m_bHeadlineChanged = false;
        }
        lRes = 0;
        return true;
    }
    if (uMsg == AccessibleCallMessage()) {
        lRes = RunAccessibleCall(*this, lParam);
        return true;
    }
    if (uMsg == WM_GETOBJECT) {
        lRes = AnswerGetObject(*this, wParam, lParam);
        return lRes != 0; // other objects: the system's
    }
    // Runs over a copy, since a filter may add or remove filters. The first one that reports the
    // message as handled ends the processing; the results of the others are dropped.
    for (IMessageFilterUI *filter : std::vector<IMessageFilterUI *>(m_filters)) {
        bool handled = false;
        LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = result;
            return true;
        }
    }
    // Mouse positions in design units.
    const POINT pt = UnscalePoint({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // The point was taken from lParam whatever the message, and means something only in the mouse
    // cases. Its coordinates are signed, because a captured mouse can be left of or above the
    // client area.
    switch (uMsg) {
    case WM_PAINT:
        Paint();
        lRes = 0;
        return true;
    case WM_ERASEBKGND:
        lRes = 1;
        return true;
    case WM_SIZE:
        // A minimised window has no useful client size; laying out for it would squeeze the
        // controls to nothing.
        if (m_pRoot && wParam != SIZE_MINIMIZED) {
            m_pRoot->SetPos(GetClientDesignRect());
            Invalidate();
        }
        return false;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: take the size the system suggests for it.
        SetDpi(LOWORD(wParam));
        // The new DPI must be in place before the move: resizing sends WM_SIZE at once, and its
        // layout divides by the current DPI. The layout further down covers the case where the
        // size stays the same and no WM_SIZE comes.
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        if (suggested)
            ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_pRoot)
            m_pRoot->SetPos(GetClientDesignRect()); // native child windows follow the new scale
        Invalidate();
        lRes = 0;
        return true;
    }
    case WM_TIMER: {
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const TTimer &t) { return t.uWinID == wParam; });
        if (it == m_timers.end())
            return false;
        // Sender and id are copied out because the handler may kill its timer, which erases the
        // entry the iterator points to.
        CControlUI *sender = it->pSender;
        const UINT id = it->nLocalID;
        // A local copy, as the members may no longer exist when the window is tested after the
        // event.
        const HWND window = m_hWnd;
        m_bGatherFrame = true;
        // The control gets its own timer id in wParam, not the one the window timer runs under.
        SendEvent(sender, UIEVENT_TIMER, m_ptMouse, id);
        if (!::IsWindow(window)) {
            lRes = 0; // the event closed the window, which may have taken this manager with it
            return true;
        }
        // A message handled while the event ran (a loop it started) has already ended the frame.
        if (m_bGatherFrame)
            DrawGatheredFrame();
        lRes = 0;
        return true;
    }
    case WM_MOUSEMOVE: {
        // The system reports the mouse leaving once per request, so tracking is asked for again on
        // the first move after each WM_MOUSELEAVE.
        if (!m_bMouseTracking) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            m_bMouseTracking = ::TrackMouseEvent(&tme) != FALSE;
        }
        m_ptMouse = pt;
        // While a button is held, the pressed control gets the moves even outside its rectangle,
        // and the hot control does not change.
        if (m_pCaptured) {
            SendEvent(m_pCaptured, UIEVENT_MOUSEMOVE, pt, wParam);
        } else {
            SetHot(FindControl(pt), pt);
            // Reads m_pHot again rather than keeping the found control: an enter or leave handler
            // may have destroyed it, and ReapControl() has then set the pointer to null.
            SendEvent(m_pHot, UIEVENT_MOUSEMOVE, pt, wParam);
        }
        lRes = 0;
        return true;
    }
    case WM_MOUSELEAVE:
        m_bMouseTracking = false;
        m_ptMouse = {-1, -1};
        if (!m_pCaptured)
            SetHot(nullptr, m_ptMouse);
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        m_ptMouse = pt;
        CControlUI *control = FindControl(pt);
        SetHot(control, pt);
        // A disabled control still becomes the hot one, but takes neither focus nor capture.
        if (!control || !control->IsEnabled())
            return false;
        if (control->IsFocusable())
            SetFocus(control);
        m_pCaptured = control;
        ::SetCapture(m_hWnd);
        SendEvent(control, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pt, wParam);
        lRes = 0;
        return true;
    }
    case WM_LBUTTONUP: {
        m_ptMouse = pt;
        CControlUI *control = m_pCaptured;
        // Cleared before the release: ReleaseCapture sends WM_CAPTURECHANGED at once, and that
        // case would otherwise send the control a second button-up.
        m_pCaptured = nullptr;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (!control)
            return false;
        SendEvent(control, UIEVENT_BUTTONUP, pt, wParam);
        lRes = 0;
        return true;
    }
    case WM_CAPTURECHANGED:
        if (m_pCaptured) {
            // Capture taken away: the pressed control lets go without a click.
            CControlUI *control = m_pCaptured;
            m_pCaptured = nullptr;
            SendEvent(control, UIEVENT_BUTTONUP, POINT{-32768, -32768});
        }
        return false;
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT)
            return false;
        // WM_SETCURSOR carries a hit-test code in lParam and no position, so the position is asked
        // from the system and converted.
        POINT cursor;
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        cursor = UnscalePoint(cursor);
        CControlUI *control = m_pCaptured ? m_pCaptured : FindControl(cursor);
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        // The arrow is already set, so the control needs to act only if it wants another cursor. A
        // disabled control keeps the arrow.
        if (control && control->IsEnabled())
            SendEvent(control, UIEVENT_SETCURSOR, cursor);
        lRes = TRUE;
        return true;
    }
    case WM_KEYDOWN:
        if (!m_pFocus || !m_pFocus->IsVisibleInTree() || !m_pFocus->IsEnabled())
            return false; // a hidden or disabled control takes no keys
        // Moving with the arrow keys shows that the keyboard is in use, so focus marks are turned
        // on from then on. Other keys leave the setting as it is.
        m_bFocusCues = m_bFocusCues || wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP ||
                       wParam == VK_DOWN;
        SendEvent(m_pFocus, UIEVENT_KEYDOWN, m_ptMouse, wParam, lParam, static_cast<wchar_t>(wParam));
        lRes = 0;
        return true;
    case WM_CHAR:
        if (!m_pFocus)
            return false;
        SendEvent(m_pFocus, UIEVENT_CHAR, m_ptMouse, wParam, lParam, static_cast<wchar_t>(wParam));
        lRes = 0;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (m_pFocus)
            m_pFocus->InvalidateFocusLook();
        return false;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_SETFOCUS && lParam) {
            // The user clicked into a hosted text window: its control has the focus now.
            auto *control = static_cast<CControlUI *>(::GetPropW(reinterpret_cast<HWND>(lParam), kHostWindowProperty));
            // When the focus came through SetFocus(), m_pFocus is already this control and nothing
            // is left to do. SetFocus() is not called here because it would move the native focus
            // out of the text window the user has just clicked.
            if (control && control != m_pFocus) {
                CControlUI *old = m_pFocus;
                m_pFocus = control;
                SendEvent(old, UIEVENT_KILLFOCUS, m_ptMouse);
                control->Invalidate();
                RaiseFocusEvent(*this);
            }
        }
        return false;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        auto *control = static_cast<CRichEditUI *>(::GetPropW(reinterpret_cast<HWND>(lParam), kHostWindowProperty));
        if (!control)
            return false;
        // The answer to these messages is the brush for the background; edit windows without the
        // property get the system's colours.
        lRes = reinterpret_cast<LRESULT>(control->OnCtlColor(reinterpret_cast<HDC>(wParam)));
        return true;
    }
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        RefreshHighContrast();
        // These messages come for many unrelated settings, so the controls are walked only when
        // the high contrast version has moved.
        if (m_uAppearance != HighContrastVersion())
            FollowAppearance();
        return false;
    case WM_SHOWWINDOW:
        // Announced once it is shown: events of a window that is not shown are not raised.
        if (wParam && m_bMessageWindow)
            ::PostMessageW(m_hWnd, AccessibleActionMessage(), 0, 1);
        return false;
    case WM_DESTROY:
        // The native window is still valid here, so accessibility and the timers are taken down
        // now. With the list emptied, the destructor finds no timers to stop.
        DisconnectAccessible(*this);
        for (const TTimer &t : m_timers)
            ::KillTimer(m_hWnd, t.uWinID);
        m_timers.clear();
        return false;
    default:
        return false;
    }
}

// Meant to run in the message loop before dispatch; true means the key has been used up and must
// not be dispatched. Dialog keys have to be caught here because a hosted native text window would
// otherwise receive them itself.
bool CPaintManagerUI::TranslateMessage(const MSG *pMsg)
{
    const WPARAM key = pMsg->wParam;
    if (pMsg->message != WM_KEYDOWN || (key != VK_TAB && key != VK_ESCAPE && key != VK_RETURN))
        return false;
    // A copy, since pressing a button can open or close windows and so change the list.
    for (CPaintManagerUI *pm : std::vector<CPaintManagerUI *>(t_managers)) {
        if (!pm->m_hWnd || (pMsg->hwnd != pm->m_hWnd && !::IsChild(pm->m_hWnd, pMsg->hwnd)))
            continue;
        if (!::IsWindowEnabled(pm->m_hWnd))
            return false; // disabled under a modal window: the key is not for it
        // The focused control has first claim on the key, for instance Return in a text of several
        // lines.
        if (pm->m_pFocus && pm->m_pFocus->WantsKey(static_cast<UINT>(key)))
            return false;
        switch (key) {
        case VK_TAB:
            // The high bit of the key state means that Shift is down and makes the value negative,
            // so zero or more moves forward. Tab is used up even when there is no stop to go to.
            pm->SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
            return true;
        case VK_ESCAPE:
            // Without a cancel control this is false, and Escape is dispatched as an ordinary key.
            return pm->PressCancel();
        default:
            // Without a default button Return is the focused control's (a link opens).
            if (!pm->HasDefaultControl())
                return false;
            // A default control that is visible but disabled still gets here, and answers with the
            // beep instead of letting Return through.
            pm->PressDefault();
            return true;
        }
    }
    return false;
}

namespace {

void (*g_beepHandler)() = nullptr;

// A control that is there but cannot be pressed answers with the beep, as a disabled button does.
void PressOrBeep(CControlUI *control)
{
    if (control->IsVisibleInTree() && control->IsEnabled())
        control->Activate();
    else
        CPaintManagerUI::Beep();
}

} // namespace

void CPaintManagerUI::SetBeepHandler(void (*handler)()) { g_beepHandler = handler; }

void CPaintManagerUI::Beep()
{
    if (g_beepHandler)
        g_beepHandler();
    else
        ::MessageBeep(MB_OK);
}

// Tests visibility but not whether the control is enabled, so that Return on a disabled default
// button beeps.
bool CPaintManagerUI::HasDefaultControl() const { return m_pDefault && m_pDefault->IsVisibleInTree(); }

bool CPaintManagerUI::PressCancel()
{
    if (!m_pCancel)
        return false;
    PressOrBeep(m_pCancel);
    return true;
}

void CPaintManagerUI::PressDefault()
{
    if (m_pDefault)
        PressOrBeep(m_pDefault);
}

CControlUI *CPaintManagerUI::FindControl(POINT pt) const
{
    if (!m_pRoot)
        return nullptr;
    // The point is in design units, like the control rectangles. The right and bottom edges do not
    // belong to a rectangle, so two controls that touch do not both claim the shared edge.
    return m_pRoot->FindControl([&](CControlUI *c) { return ::PtInRect(&c->GetPos(), pt) != FALSE; },
                                UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI *CPaintManagerUI::FindControl(const std::wstring &name) const
{
    if (!m_pRoot)
        return nullptr;
    return m_pRoot->FindControl([&](CControlUI *c) { return c->GetName() == name; }, UIFIND_ALL);
}

CControlUI *CPaintManagerUI::FindControlById(int id) const
{
    if (!m_pRoot)
        return nullptr;
    // The root itself does not match, even if it carries the id that is asked for.
    return m_pRoot->FindControl([&](CControlUI *c) { return c->GetId() == id && c != m_pRoot; }, UIFIND_ALL);
}

// Drops whatever this manager holds on a control that is going away. A new member that points to a
// control must be cleared here as well, or it would outlive its target.
void CPaintManagerUI::ReapControl(CControlUI *pControl)
{
    if (m_pFocus == pControl)
        m_pFocus = nullptr;
    if (m_pHot == pControl)
        m_pHot = nullptr;
    if (m_pCaptured == pControl)
        m_pCaptured = nullptr;
    if (m_pCancel == pControl)
        m_pCancel = nullptr;
    if (m_pDefault == pControl)
        m_pDefault = nullptr;
    if (m_pTitle == pControl)
        m_pTitle = nullptr;
    if (m_pHeadline == pControl)
        m_pHeadline = nullptr;
    KillTimers(pControl);
}

void CPaintManagerUI::SetFocus(CControlUI *pControl)
{
    // Covers the case where the native focus has strayed while m_pFocus stayed the same; nothing
    // changes hands, so no focus event is raised.
    if (pControl == m_pFocus) {
        if (pControl)
            SendEvent(pControl, UIEVENT_SETFOCUS, m_ptMouse); // give the native focus back too
        return;
    }
    CControlUI *old = m_pFocus;
    // Switched before the old control is told, so its handler already sees the new focus.
    m_pFocus = pControl;
    SendEvent(old, UIEVENT_KILLFOCUS, m_ptMouse);
    if (old)
        old->InvalidateFocusLook();
    // Comes before the new control's event, so that a control hosting a text window can then take
    // the native focus for itself.
    HWND focus = ::GetFocus();
    if (m_hWnd && focus && focus != m_hWnd && ::IsChild(m_hWnd, focus))
        ::SetFocus(m_hWnd); // out of a hosted text window
    SendEvent(pControl, UIEVENT_SETFOCUS, m_ptMouse);
    if (pControl)
        pControl->InvalidateFocusLook();
    RaiseFocusEvent(*this);
}

void CPaintManagerUI::NotifyAccessible(DWORD event, CControlUI *pControl, int part)
{
    RaiseAccessibleEvent(*this, event, pControl, part);
}

void CPaintManagerUI::SetHeadline(CControlUI *pControl, std::wstring_view text, bool bAnnounce)
{
    // The text is compared too: the same control with a new result counts as a change, while
    // setting the same headline twice does not announce it twice.
    if (pControl == m_pHeadline && text == m_sHeadline && bAnnounce == m_bAnnounceHeadline)
        return;
    m_pHeadline = pControl;
    m_sHeadline = text;
    m_bAnnounceHeadline = bAnnounce;
    m_bHeadlineChanged = true;
    // The announcement is not made here; it waits for the posted message, which raises it once the
    // change of the controls has been reported.
    AccessibleTreeChanged();
}

void CPaintManagerUI::AccessibleTreeChanged()
{
    // A page change touches many controls, and the calls made until the message is handled share a
    // single one. If posting fails the flag stays false and the next call tries again.
    if (!m_hWnd || m_bTreeChangePosted)
        return;
    m_bTreeChangePosted = ::PostMessageW(m_hWnd, AccessibleActionMessage(), 0, 0) != FALSE;
}

bool CPaintManagerUI::IsReachable(CControlUI *pControl) const
{
    // A control covered by a later one (a veil) takes no keyboard focus either.
    const RECT &rc = pControl->GetPos();
    POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // The hit test at the centre must give this very control. For a rectangle from (10, 10) to
    // (110, 40) that is the point (60, 25). A control with an empty rectangle contains no point
    // and cannot be reached.
    return FindControl(centre) == pControl;
}

void CPaintManagerUI::CollectTabStops(CControlUI *pControl, std::vector<CControlUI *> &out) const
{
    if (!m_pRoot)
        return;
    m_pRoot->FindControl(
        [&](CControlUI *c) {
            if (c->IsFocusable() && c->IsEnabled() && c->IsVisibleInTree() && IsReachable(c))
                out.push_back(c);
            // Returning false keeps the search going, so it serves as a walk over the tree and
            // finds nothing itself.
            return false;
        },
        UIFIND_VISIBLE);
    // Stable, so controls with equal tab order stay in the order of the walk: A, B, C, D with
    // orders 0, 2, 0, 1 come out as A, C, D, B.
    std::stable_sort(out.begin(), out.end(),
                     [](CControlUI *a, CControlUI *b) { return a->GetTabOrder() < b->GetTabOrder(); });
}

bool CPaintManagerUI::SetNextTabControl(bool bForward)
{
    m_bFocusCues = true;
    // A control with several places to stop uses them up first; the focus moves to another control
    // once it returns false.
    if (m_pFocus && m_pFocus->IsVisibleInTree() && m_pFocus->MoveFocusWithin(bForward)) {
        RaiseFocusEvent(*this);
        return true;
    }
    std::vector<CControlUI *> stops;
    CollectTabStops(m_pRoot, stops);
    if (stops.empty())
        return false;
    auto it = std::find(stops.begin(), stops.end(), m_pFocus);
    size_t next;
    // With no focus, or with the focused control hidden, disabled or covered, Tab starts at the
    // first stop and Shift+Tab at the last.
    if (it == stops.end())
        next = bForward ? 0 : stops.size() - 1;
    else {
        size_t i = static_cast<size_t>(it - stops.begin());
        // Wraps at both ends. Adding the size before subtracting keeps the unsigned index from
        // going below zero: with three stops, back from 0 is (0 + 2) % 3 = 2, and forward from 2
        // is 3 % 3 = 0.
        next = bForward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    }
    stops[next]->EnterFocus(bForward); // first: the focus event names the link it lands on
    SetFocus(stops[next]);
    stops[next]->Invalidate();
    return true;
}

bool CPaintManagerUI::SetTimer(CControlUI *pControl, UINT nTimerID, UINT uElapse)
{
    if (!m_hWnd || !pControl)
        return false;
    // The same control and id again: the running window timer is restarted with the new interval,
    // without a second entry.
    for (const TTimer &t : m_timers)
        if (t.pSender == pControl && t.nLocalID == nTimerID)
            return ::SetTimer(m_hWnd, t.uWinID, uElapse, nullptr) != 0;
    // Controls choose their ids independently, so two may use the same one; the window needs a
    // number of its own for each timer. Numbers are not handed out again after a kill, so a late
    // WM_TIMER of a dead timer finds no entry and does not reach a newer one.
    const UINT_PTR id = m_uNextTimerID++;
    if (!::SetTimer(m_hWnd, id, uElapse, nullptr))
        return false;
    m_timers.push_back({pControl, nTimerID, id});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI *pControl, UINT nTimerID)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const TTimer &t) { return t.pSender == pControl && t.nLocalID == nTimerID; });
    if (it == m_timers.end())
        return false;
    if (m_hWnd)
        ::KillTimer(m_hWnd, it->uWinID);
    m_timers.erase(it);
    return true;
}

void CPaintManagerUI::KillTimers(CControlUI *pControl)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->pSender == pControl) {
            if (m_hWnd)
                ::KillTimer(m_hWnd, it->uWinID);
            // erase() returns the entry after the removed one, which is why the iterator advances
            // only in the other branch.
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

const TImageInfo *CPaintManagerUI::GetImage(const std::wstring &name) const
{
    auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : &it->second;
}

// The name alone is the key: once an image is loaded, later calls get it whatever type or mask
// they pass. A failed load is not remembered and is tried again next time.
const TImageInfo *CPaintManagerUI::GetImageEx(const std::wstring &name, const wchar_t *type, DWORD mask,
                                              bool useMask)
{
    if (const TImageInfo *found = GetImage(name))
        return found;
    TImageInfo image;
    if (!CRenderEngine::LoadImage(name, mask, useMask, image))
        return nullptr;
    image.sResType = type ? type : L"";
    return &m_images.emplace(name, image).first->second;
}

// Picks the smallest drawing that is large enough, which relies on kImageScales going upwards.
// With drawings at 150 and 200 percent, a scale of 1.25 takes the 150 one; a scale of 3 is reached
// by none and keeps the 200 one. With no drawing at all, the given image is used.
const TImageInfo *CPaintManagerUI::GetImageForScale(const std::wstring &name, const TImageInfo &image, double scale,
                                                   DWORD mask, bool useMask)
{
    // This pointer and the image passed in are held while entries are added, so m_images must be a
    // container that leaves its elements in place on insertion.
    const TImageInfo *best = nullptr;
    for (int percent : CRenderEngine::kImageScales) {
        const std::wstring key = name + L"|" + NumberText(percent);
        const TImageInfo *found = GetImage(key);
        if (!found) {
            // Looked up once; a missing drawing is remembered as an empty entry.
            TImageInfo loaded;
            CRenderEngine::LoadImage(name, mask, useMask, loaded, percent);
            found = &m_images.emplace(key, loaded).first->second;
        }
        if (!found->hBitmap)
            continue;
        best = found;
        // Half a percent of tolerance, so a scale a shade above a drawing's own, such as 1.502 for
        // 150, does not jump to the next larger one.
        if (percent >= scale * 100 - 0.5)
            break;
    }
    return best ? best : &image;
}

// Takes over the bitmap. If the name is already in use, the existing image wins and the new bitmap
// is deleted, unless it is the very handle already stored; the caller must use the returned image
// and not its own handle.
const TImageInfo *CPaintManagerUI::AddImage(const std::wstring &name, HBITMAP hBitmap, int width, int height,
                                            bool alpha)
{
    if (const TImageInfo *found = GetImage(name)) {
        if (hBitmap && hBitmap != found->hBitmap)
            ::DeleteObject(hBitmap);
        return found;
    }
    if (!hBitmap)
        return nullptr;
    TImageInfo image;
    image.hBitmap = hBitmap;
    DIBSECTION section = {};
    // GetObjectW fills the whole structure only for a DIB section. Other bitmaps give a smaller
    // size and have no pixel memory to point to.
    if (::GetObjectW(hBitmap, sizeof(section), &section) == sizeof(section))
        image.pBits = static_cast<BYTE *>(section.dsBm.bmBits);
    image.nX = width;
    image.nY = height;
    image.bAlpha = alpha;
    return &m_images.emplace(name, image).first->second;
}

// A name that exists keeps its first font, and the other arguments are then ignored. Creation
// failure gives null and is not stored under the name.
HFONT CPaintManagerUI::AddFont(const std::wstring &name, const std::wstring &faceName, int height, bool bold,
                               bool underline, bool italic)
{
    auto it = m_namedFonts.find(name);
    if (it != m_namedFonts.end())
        return it->second;
    LOGFONTW lf = DefaultGuiLogFont();
    // No face of its own: the interface face, which the font mapper links to other scripts.
    CopyFace(lf, faceName.empty() ? std::wstring(kDefaultFontFace) : faceName);
    lf.lfHeight = -height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline;
    lf.lfItalic = italic;
    HFONT font = ::CreateFontIndirectW(&lf);
    if (font)
        m_namedFonts[name] = font;
    return font;
}

HFONT CPaintManagerUI::GetFont(const std::wstring &name) const
{
    auto it = m_namedFonts.find(name);
    // An unknown name gives the default font instead of null.
    return it == m_namedFonts.end() ? m_hDefaultFont : it->second;
}

HFONT CPaintManagerUI::GetUnderlineFont(HFONT font)
{
    auto it = m_underlineFonts.find(font);
    if (it != m_underlineFonts.end())
        return it->second;
    LOGFONTW lf = {};
    ::GetObjectW(font, sizeof(lf), &lf);
    lf.lfUnderline = TRUE;
    // A crisp high contrast font must stay unsmoothed when it is underlined; the others get the
    // toolkit's usual smoothing.
    if (lf.lfQuality != NONANTIALIASED_QUALITY)
        lf.lfQuality = CLEARTYPE_QUALITY;
    HFONT underlined = ::CreateFontIndirectW(&lf);
    m_underlineFonts[font] = underlined;
    return underlined;
}

// The order matters: the Hangul face is chosen first and the crisp variant is made from that
// result, so Korean text in high contrast gets both.
HFONT CPaintManagerUI::GetFontForText(HFONT font, std::wstring_view text)
{
    if (HoldsHangul(text)) {
        if (!font)
            font = m_hDefaultFont;
        auto it = m_hangulFonts.find(font);
        if (it != m_hangulFonts.end()) {
            font = it->second;
        } else if (HFONT hangul = CreateHangulFont(font)) {
            // Stored under the original font, so this line must come before font is replaced. If
            // no Hangul font can be made, the text keeps the font it came with.
            m_hangulFonts[font] = hangul;
            font = hangul;
        }
    }
    return IsHighContrast() ? GetCrispFont(font ? font : m_hDefaultFont) : font;
}

HFONT CPaintManagerUI::GetCrispFont(HFONT font)
{
    auto it = m_crispFonts.find(font);
    if (it != m_crispFonts.end())
        return it->second;
    LOGFONTW lf = {};
    ::GetObjectW(font, sizeof(lf), &lf);
    lf.lfQuality = NONANTIALIASED_QUALITY;
    HFONT crisp = ::CreateFontIndirectW(&lf);
    if (!crisp)
        return font;
    m_crispFonts[font] = crisp;
    return crisp;
}

void CPaintManagerUI::FollowAppearance()
{
    // Recorded before the walk, so the next settings message with the same version does not repeat
    // it.
    m_uAppearance = HighContrastVersion();
    if (m_pRoot)
        m_pRoot->FindControl(
            [](CControlUI *c) {
                c->OnAppearanceChanged();
                return false;
            },
            UIFIND_ALL);
    Invalidate();
}

// Measures under the same transform the text is drawn with, so the values are in design units but
// fit the current DPI. The reference points into the cache and holds until SetDpi() clears it.
const TEXTMETRICW &CPaintManagerUI::GetFontMetrics(HFONT font)
{
    auto it = m_fontInfo.find(font);
    if (it != m_fontInfo.end())
        return it->second.tm;
    TFont info = {font, {}};
    // The previous font is selected back afterwards, so the cached font is not left in the DC,
    // where GDI could not delete it.
    HGDIOBJ old = ::SelectObject(m_hDcMeasure, font);
    ::GetTextMetricsW(m_hDcMeasure, &info.tm);
    ::SelectObject(m_hDcMeasure, old);
    return m_fontInfo.emplace(font, info).first->second.tm;
}

} // namespace NorqUI
