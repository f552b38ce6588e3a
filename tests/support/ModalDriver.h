// Drives a modal window from a second thread the way a person would: it waits for the window,
// then posts mouse and keyboard messages to it, while the test's thread runs the window's loop.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class ModalDriver {
public:
    explicit ModalDriver(DWORD uiThread) : m_uiThread(uiThread) {}

    // The first visible top-level window of the class on the test's thread (other than skip),
    // or null after the timeout (noted as a problem).
    HWND WaitForWindow(const wchar_t *className, HWND skip = nullptr, DWORD timeoutMs = 10000);
    // True once the window is destroyed; false after the timeout (noted as a problem).
    bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000);

    // Pointer moves there, left button pressed and released; point in client coordinates.
    void Click(HWND window, POINT client);
    void ClickCentre(HWND window, const RECT &client);
    // A key pressed and released (WM_KEYDOWN, WM_KEYUP); with shift, Shift held down meanwhile
    // (in the keyboard state the window's thread reads).
    void Key(HWND window, UINT virtualKey, bool shift = false);
    // How many visible top-level windows of the class the test's thread shows.
    int CountWindows(const wchar_t *className);
    // The system close command, as Alt+F4 gives it.
    void SystemClose(HWND window);
    // What the window answers to WM_NCHITTEST at a client point.
    LRESULT HitTest(HWND window, POINT client);
    // Lets the window's thread handle everything posted so far.
    void Settle(HWND window);

    void Problem(const std::string &what) { m_problems.push_back(what); }
    // Called on the window's thread when it takes a marker that Settle posted.
    void NoteMarkerTaken(LONG marker)
    {
        LONG seen = m_markersTaken.load();
        while (marker > seen && !m_markersTaken.compare_exchange_weak(seen, marker)) {
        }
    }
    const std::vector<std::string> &Problems() const { return m_problems; }

private:
    friend void RunModalWithDriver(const std::function<void()> &, const std::function<void(ModalDriver &)> &,
                                   std::vector<std::string> *);
    DWORD m_uiThread;
    std::vector<std::string> m_problems; // written by the driver thread, read after it has ended
    std::atomic<bool> m_modalDone{false};
    std::atomic<LONG> m_markersPosted{0};
    std::atomic<LONG> m_markersTaken{0};
};

// Runs runModal on the calling thread while drive runs on a second thread. Should the modal run
// outlive the driver by more than a few seconds, the thread's quit message ends it (a problem).
// The driver's problems are appended to problems.
void RunModalWithDriver(const std::function<void()> &runModal, const std::function<void(ModalDriver &)> &drive,
                        std::vector<std::string> *problems);
