/*
 * Runs modal code on the calling thread while a second thread finds its windows by class and posts
 * input to them. Clicks and keys end in Settle, which posts numbered markers; a message hook on
 * the window's thread reports each marker taken through a thread-local pointer to the driver, and
 * Settle waits for that number. The hook must be in place before the driver thread starts.
 * Problems gather in the driver and are handed over after the thread has been joined.
 */
#include "tests/support/ModalDriver.h"

#include <thread>

namespace {

// Carries the query into the enumeration callbacks and the answer out: FindOnThread sets found,
// CountOnThread raises count and ignores skip.
struct Search {
    const wchar_t *className;
    HWND skip;
    HWND found;
    int count;
};

BOOL CALLBACK FindOnThread(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (window != search->skip && IsWindowVisible(window) && wcscmp(name, search->className) == 0) {
        search->found = window;
        // FALSE ends the enumeration at the first match, so found stays null only when no window
        // matched.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CountOnThread(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (IsWindowVisible(window) && wcscmp(name, search->className) == 0)
        ++search->count;
    return TRUE;
}

// Posted messages are retrieved in order, so once the window's thread takes a marker posted after
// them from its queue, it has handled them all. A sent message proves nothing here: the thread
// handles sent messages before anything still waiting in its queue.
UINT SettleMarker()
{
    static const UINT marker = RegisterWindowMessageW(L"NorqTest.Settled");
    return marker;
}

// The driver of the window thread the hook runs on (each test thread may run a modal window).
thread_local ModalDriver *t_driver = nullptr;

LRESULT CALLBACK NoteTakenMarkers(int code, WPARAM removal, LPARAM param)
{
    const MSG *msg = reinterpret_cast<const MSG *>(param);
    // A peek that leaves the marker in the queue calls the hook too, so only a removal counts as
    // taken.
    if (code == HC_ACTION && removal == PM_REMOVE && msg->message == SettleMarker() && t_driver)
        t_driver->NoteMarkerTaken(static_cast<LONG>(msg->wParam));
    return CallNextHookEx(nullptr, code, removal, param);
}

std::string Narrow(const wchar_t *text)
{
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text < 128 ? *text : '?');
    return out;
}

} // namespace

HWND ModalDriver::WaitForWindow(const wchar_t *className, HWND skip, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        Search search = {className, skip, nullptr, 0};
        EnumThreadWindows(m_uiThread, FindOnThread, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            // Settled before it is handed out, so that what was already posted to the new window
            // is handled ahead of the test's first input.
            Settle(search.found);
            return search.found;
        }
        Sleep(10);
    }
    Problem("no window of class " + Narrow(className) + " appeared");
    return nullptr;
}

bool ModalDriver::WaitUntilGone(HWND window, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        // This asks whether the handle still exists, so a window that is merely hidden counts as
        // open.
        if (!IsWindow(window))
            return true;
        Sleep(10);
    }
    Problem("a window stayed open");
    return false;
}

void ModalDriver::Click(HWND window, POINT client)
{
    const LPARAM at = MAKELPARAM(client.x, client.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    Settle(window);
}

void ModalDriver::ClickCentre(HWND window, const RECT &client)
{
    Click(window, {(client.left + client.right) / 2, (client.top + client.bottom) / 2});
}

void ModalDriver::Key(HWND window, UINT virtualKey, bool shift)
{
    // Attached, this thread's keyboard state is the window thread's.
    const bool attached = shift && AttachThreadInput(GetCurrentThreadId(), m_uiThread, TRUE);
    BYTE keys[256] = {};
    if (attached) {
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
    }
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // The low word is the repeat count and bits 16 to 23 the scan code; the release also sets bits
    // 30 and 31. Enter, with scan code 0x1C, gives 0x001C0001 and then 0xC01C0001.
    PostMessageW(window, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    PostMessageW(window, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
    // Must come before Shift is let go: the window's thread reads the key state while it handles
    // the key, not when the key is posted.
    Settle(window);
    if (attached) {
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        AttachThreadInput(GetCurrentThreadId(), m_uiThread, FALSE);
    } else if (shift) {
        Problem("Shift could not be held down for the window's thread");
    }
}

int ModalDriver::CountWindows(const wchar_t *className)
{
    Search search = {className, nullptr, nullptr, 0};
    EnumThreadWindows(m_uiThread, CountOnThread, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

void ModalDriver::SystemClose(HWND window)
{
    // Not followed by Settle, so the caller waits for the outcome itself, for instance with
    // WaitUntilGone or WaitForWindow.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

LRESULT ModalDriver::HitTest(HWND window, POINT client)
{
    POINT screen = client;
    // WM_NCHITTEST carries screen coordinates, unlike the mouse messages that Click posts.
    ClientToScreen(window, &screen);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y), SMTO_BLOCK, 5000, &result);
    return static_cast<LRESULT>(result);
}

void ModalDriver::Settle(HWND window)
{
    // Two rounds: a key's character message is posted while the key is handled, behind the first marker.
    for (int round = 0; round < 2; ++round) {
        const LONG marker = ++m_markersPosted;
        if (!PostMessageW(window, SettleMarker(), static_cast<WPARAM>(marker), 0))
            return; // the window is gone
        // Marker numbers only rise, so a later marker taken ends this wait as well. A window
        // destroyed by the input ends it early, and without the hook the wait runs through all
        // 5000 sleeps.
        for (int waited = 0; waited < 5000 && m_markersTaken.load() < marker && IsWindow(window); ++waited)
            Sleep(1);
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
}

void RunModalWithDriver(const std::function<void()> &runModal, const std::function<void(ModalDriver &)> &drive,
                        std::vector<std::string> *problems)
{
    ModalDriver driver(GetCurrentThreadId());
    // Kept so that a run nested inside another on the same thread can hand the hook back to the
    // outer driver.
    ModalDriver *const outer = t_driver;
    t_driver = &driver;
    HHOOK markers = SetWindowsHookExW(WH_GETMESSAGE, NoteTakenMarkers, nullptr, GetCurrentThreadId());
    if (!markers)
        driver.Problem("the message hook that tells when posted input is handled could not be set");
    std::thread thread([&driver, &drive] {
        drive(driver);
        // The drive function may return while the modal loop is still closing; the loop gets about
        // ten seconds before it counts as stuck.
        for (int waited = 0; waited < 10000 && !driver.m_modalDone; waited += 10)
            Sleep(10);
        if (!driver.m_modalDone) {
            driver.Problem("the modal run did not end");
            PostThreadMessageW(driver.m_uiThread, WM_QUIT, 0, 0);
        }
    });
    runModal();
    // Must be set before the join: the driver thread waits for it, and would otherwise note a
    // stuck run and post a quit message.
    driver.m_modalDone = true;
    thread.join();
    if (markers)
        UnhookWindowsHookEx(markers);
    t_driver = outer;
    // A quit message that ended a stuck run must not end the next test's.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    if (problems)
        problems->insert(problems->end(), driver.Problems().begin(), driver.Problems().end());
}
