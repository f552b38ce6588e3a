/*
 * Ties a Win32 window to a C++ object, so that messages arrive as virtual calls. Create registers
 * the class on demand and passes the object through the creation parameter; WindowProc stores that
 * pointer in the window's user data at WM_NCCREATE and sends later messages to HandleMessage. The
 * link ends at WM_NCDESTROY or in the destructor, whichever comes first.
 */
#include "toolkit/WindowWnd.h"
#include "toolkit/PaintManagerUI.h"

namespace NorqUI {

LPCWSTR CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return 0; }
void CWindowWnd::OnFinalMessage(HWND) {}

// Clearing the user data first means the messages of this destruction get default handling:
// neither HandleMessage nor OnFinalMessage runs for them.
CWindowWnd::~CWindowWnd()
{
    // The window must not call into a destroyed object.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
}

bool CWindowWnd::RegisterWindowClass()
{
    HINSTANCE instance = CPaintManagerUI::GetInstance();
    WNDCLASSEXW existing = {sizeof(existing)};
    // A class that is already registered counts as success, so GetClassStyle matters only for the
    // first window of a class name.
    if (::GetClassInfoExW(instance, GetWindowClassName(), &existing))
        return true;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The program's own icon (resource 1) on the task bar and in Alt+Tab; none without it.
    wc.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.lpszClassName = GetWindowClassName();
    // Another thread may register the same name after the lookup above; that still leaves a usable
    // class.
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, HMENU hMenu)
{
    if (!RegisterWindowClass())
        return nullptr;
    return ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                             hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
}

void CWindowWnd::Close(UINT nRet)
{
    // Posted, not sent: the call returns before the window has handled the close.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::PostMessageW(m_hWnd, WM_CLOSE, nRet, 0);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus)
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::CenterWindow(HWND hwndReference)
{
    if (!m_hWnd)
        return;
    HWND reference = hwndReference ? hwndReference : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(reference ? reference : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT work = mi.rcWork;
    RECT centre = work;
    if (reference)
        ::GetWindowRect(reference, &centre);
    const int width = rcWindow.right - rcWindow.left, height = rcWindow.bottom - rcWindow.top;
    // A 480 wide window on a work area from 0 to 1920 gets left = 960 - 240 = 720. Centred on a
    // reference whose middle is at 100 it would get -140, which is moved to 0 below.
    int left = (centre.left + centre.right) / 2 - width / 2;
    int top = (centre.top + centre.bottom) / 2 - height / 2;
    if (left < work.left)
        left = work.left;
    else if (left + width > work.right)
        left = work.right - width;
    if (top < work.top)
        top = work.top;
    else if (top + height > work.bottom)
        top = work.bottom - height;
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd *self = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCTW *>(lParam);
        self = static_cast<CWindowWnd *>(cs->lpCreateParams);
        // Set here because handlers run before CreateWindowExW returns and already need the
        // handle.
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd *>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is
    // attached yet.
    if (!self)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY) {
        LRESULT result = self->HandleMessage(uMsg, wParam, lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        // Comes last, with the handle already null, so an override may delete the object: its
        // destructor then finds no window, and only the local result is used afterwards.
        self->OnFinalMessage(hWnd);
        return result;
    }
    return self->HandleMessage(uMsg, wParam, lParam);
}

} // namespace NorqUI
