/*
 * Turns window messages into virtual handler calls for a frameless dialog and runs that dialog as
 * a modal loop. HandleMessage gives a message to its own handler, then to the custom or general
 * one, then to the paint manager and last to CWindowWnd, stopping at the first that takes it.
 * RunModal sets m_bModal before it creates the window, because the non-client handlers act only
 * when it is set. WM_CREATE then builds the paint manager and the root container before
 * InitialiseDialog adds the controls.
 */
#include "shell/SkinDialog.h"
#include <windowsx.h>
#include "shell/ControlHelpers.h"

namespace NorqUI {
namespace {

// WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE | WS_CAPTION |
// WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX: the frame is taken away again by the
// non-client handlers while the dialog runs modally.
constexpr DWORD kModalStyle = 0x97CE0000;
constexpr int kLogoImageId = 1008;
// Left, top, right, bottom, so 92 by 32 until ShowLogo applies the image's own size.
constexpr RECT kLogoRect = {8, 8, 100, 40};

} // namespace

CSkinDialog::CSkinDialog() = default;

CSkinDialog::~CSkinDialog()
{
    // The window must not reach this object while its controls go away.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    // Freed after the window it was initialised with; m_pRoot and m_pLogo dangle from here on.
    m_pm.reset();
}

// A handler that leaves handled false may still act: OnSize sets the window region, and the paint
// manager still gets WM_SIZE to lay out the controls.
LRESULT CSkinDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    LRESULT result = 0;
    switch (uMsg) {
    case WM_CREATE: result = OnCreate(wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(wParam, lParam, handled); break;
    case WM_NCLBUTTONDOWN: result = OnNcLButtonDown(wParam, lParam, handled); break;
    case WM_SETCURSOR: result = OnSetCursor(wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(wParam, lParam, handled); break;
    default: break;
    }
    if (handled)
        return result;
    // WM_USER itself (0x400) goes to OnGeneralMessage; 0x401 is the first custom message.
    if (uMsg > WM_USER)
        result = OnCustomMessage(uMsg, wParam, lParam, handled);
    else
        result = OnGeneralMessage(uMsg, wParam, lParam, handled);
    if (handled)
        return result;
    // Messages such as WM_NCCALCSIZE arrive before WM_CREATE has made the paint manager, hence the
    // null test.
    if (m_pm && m_pm->MessageHandler(uMsg, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CSkinDialog::OnCreate(WPARAM, LPARAM, bool &)
{
    m_pm = std::make_unique<CPaintManagerUI>();
    m_pRoot = new CContainerUI;
    // Init comes first: it ties the manager to the window whose client rectangle sizes the root
    // below.
    m_pm->Init(m_hWnd);
    m_pm->AttachDialog(m_pRoot);
    m_pm->AddNotifier(this);
    m_pRoot->SetPos(m_pm->GetClientDesignRect());
    InitialiseDialog();
    return 0; // the paint manager and the default procedure see WM_CREATE too
}

LRESULT CSkinDialog::OnDestroy(WPARAM, LPARAM, bool &) { return 0; }

LRESULT CSkinDialog::OnNcActivate(WPARAM wParam, LPARAM, bool &handled)
{
    if (!m_bModal)
        return 0;
    // Taking the message keeps the default procedure from drawing a caption over the skin.
    // Returning 1 for wParam 0 lets the deactivation go ahead; a minimised window keeps the
    // default handling.
    handled = !::IsIconic(m_hWnd);
    return wParam == 0 ? 1 : 0;
}

LRESULT CSkinDialog::OnNcCalcSize(WPARAM wParam, LPARAM lParam, bool &handled)
{
    if (!m_bModal)
        return 0;
    // Answering 0 with the proposed rectangle unchanged makes the whole window client area, which
    // removes the caption and sizing frame that kModalStyle asks for.
    handled = true;
    if (::IsZoomed(m_hWnd)) {
        RECT *proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0]
                                : reinterpret_cast<RECT *>(lParam);
        // Only top and bottom change: with a maximised height of 1056 and a frame of 8, bottom
        // becomes 1056 - 16 = 1040.
        proposed->top = 0;
        proposed->bottom = ::GetSystemMetrics(SM_CYMAXIMIZED) - 2 * ::GetSystemMetrics(SM_CXFRAME);
    }
    return 0;
}

LRESULT CSkinDialog::OnNcPaint(WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnNcHitTest(WPARAM, LPARAM, bool &) { return 0; }

LRESULT CSkinDialog::OnSize(WPARAM, LPARAM, bool &)
{
    if (m_bModal) {
        // Region coordinates count from the window's own corner, so only the width and height of
        // the screen rectangle are used.
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        // The region belongs to the system once set.
        HRGN region = ::CreateRectRgn(0, 0, rc.right - rc.left, rc.bottom - rc.top);
        if (!::SetWindowRgn(m_hWnd, region, TRUE))
            ::DeleteObject(region);
    }
    return 0;
}

// This and the other empty handlers leave handled false, so the message travels on down the chain
// unless a subclass overrides them.
LRESULT CSkinDialog::OnLButtonDown(WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnNcLButtonDown(WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnSetCursor(WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnLButtonUp(WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnMouseMove(WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnGetMinMaxInfo(WPARAM, LPARAM, bool &) { return 0; }
// The system uses the low four bits of wParam itself, so they are masked off: 0xF063 becomes
// 0xF060, which is SC_CLOSE. Other commands, and a close that PressCancel does not take, go on
// unhandled.
LRESULT CSkinDialog::OnSysCommand(WPARAM wParam, LPARAM, bool &handled)
{
    // The system close command (Alt+F4, the task bar's Close) is the close button: the same
    // question, or with the button disabled nothing but the beep.
    if ((wParam & 0xFFF0) == SC_CLOSE && m_pm && m_pm->PressCancel())
        handled = true;
    return 0;
}
LRESULT CSkinDialog::OnCustomMessage(UINT, WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::OnGeneralMessage(UINT, WPARAM, LPARAM, bool &) { return 0; }
LRESULT CSkinDialog::MessageHandler(UINT, WPARAM, LPARAM, bool &) { return 0; }

UINT CSkinDialog::RunModal(HWND hwndParent)
{
    // Must precede Create, which sends WM_NCCALCSIZE and WM_CREATE before it returns.
    m_bModal = 1;
    if (!m_hWnd || !::IsWindow(m_hWnd))
        Create(hwndParent, GetWindowTitle(), kModalStyle, 0, 0, 0, 0, 0, nullptr);
    // The loop tests this copy, so it does not depend on m_hWnd while the window is being
    // destroyed.
    const HWND window = m_hWnd;
    if (!window)
        return 1;
    const HWND owner = ::GetWindow(window, GW_OWNER);
    // A dialog shown from another thread than its owner's (the install worker's questions)
    // shares that thread's keyboard state, or its keys would still go to the disabled owner.
    const DWORD ownerThread = owner ? ::GetWindowThreadProcessId(owner, nullptr) : 0;
    // Remembers whether the attach succeeded, so that the detach below is done only to match it.
    const bool attached = ownerThread && ownerThread != ::GetCurrentThreadId() &&
                          ::AttachThreadInput(::GetCurrentThreadId(), ownerThread, TRUE);
    ::ShowWindow(window, SW_SHOWNORMAL);
    if (owner)
        ::EnableWindow(owner, FALSE);
    ::SetForegroundWindow(window);
    ::SetFocus(window); // the keyboard reaches the control the dialog focused at once

    bool quit = false;
    WPARAM exitCode = 0;
    MSG msg;
    while (::IsWindow(window)) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            exitCode = msg.wParam;
            break;
        }
        // An error ends the loop without setting quit, so the owner is still enabled again but no
        // quit message is posted.
        if (got == -1)
            break;
        // Only a posted WM_CLOSE passes through here; a sent one goes straight to the window
        // procedure. The code after the loop restores the owner for the other endings.
        if (msg.message == WM_CLOSE && msg.hwnd == window && owner) {
            // The owner must be enabled before this window goes, or another window gets activated.
            ::EnableWindow(owner, TRUE);
            ::SetFocus(owner);
        }
        // The toolkit sees each message first; only what it does not take is translated and
        // dispatched.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (owner) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
    }
    // Detached only after SetFocus, which cannot focus a window of another thread unless the input
    // queues are attached.
    if (attached)
        ::AttachThreadInput(::GetCurrentThreadId(), ownerThread, FALSE);
    if (quit)
        ::PostQuitMessage(static_cast<int>(exitCode)); // so that an enclosing loop ends too
    return 1;
}

// The label is made once and reused by later calls. If the image is not found, it keeps the size
// it has.
void CSkinDialog::ShowLogo()
{
    if (!m_pLogo)
        m_pLogo = AddLabel(this, 0, kLogoRect, nullptr);
    if (!m_pLogo || !m_pm)
        return;
    const std::wstring name = NumberText(kLogoImageId);
    m_pLogo->SetBkImage(name);
    if (const TImageInfo *image = m_pm->GetImageEx(name, L"PNG")) {
        m_pLogo->SetFixedWidth(image->nX);
        m_pLogo->SetFixedHeight(image->nY);
    }
}

// At 144 DPI a width of 600 becomes 600 * 144 / 96 = 900 pixels. Before the paint manager exists,
// units count as plain pixels.
void CSkinDialog::SetDesignSize(int width, int height, UINT flags)
{
    const int dpi = m_pm ? static_cast<int>(m_pm->GetDpi()) : USER_DEFAULT_SCREEN_DPI;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, ::MulDiv(width, dpi, USER_DEFAULT_SCREEN_DPI),
                   ::MulDiv(height, dpi, USER_DEFAULT_SCREEN_DPI), SWP_NOMOVE | SWP_NOZORDER | flags);
}

LRESULT CSkinDialog::HitTestDragBand(LPARAM lParam, bool &handled, int rightMargin, int height)
{
    // The point comes in screen coordinates, and the signed macros keep it negative on a monitor
    // left of or above the primary one.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    if (m_pm) { // the band is measured in design units
        pt = m_pm->UnscalePoint(pt);
        client = m_pm->GetClientDesignRect();
    }
    // With a client width of 600 and the default margins the band is 548 by 35. PtInRect leaves
    // out the right and bottom edges, so 547, 34 drags and 548, 34 does not.
    const RECT band = {0, 0, client.right - rightMargin, height};
    if (::PtInRect(&band, pt)) {
        handled = true;
        return HTCAPTION;
    }
    return HTCLIENT;
}

// Gives null, not a crash, when called before WM_CREATE has run.
CControlUI *CSkinDialog::FindControl(int id) const { return m_pm ? m_pm->FindControlById(id) : nullptr; }

} // namespace NorqUI
