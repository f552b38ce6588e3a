// A top-level window owned by a C++ object: class registration, creation, message routing.
#pragma once
#include <windows.h>

namespace NorqUI {

class CWindowWnd {
public:
    CWindowWnd() = default;
    CWindowWnd(const CWindowWnd &) = delete;
    CWindowWnd &operator=(const CWindowWnd &) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Registers the class (once per process) and creates the window; null on failure.
    HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
                int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
    bool RegisterWindowClass();

    // Posts WM_CLOSE (wParam = nRet) if the window still exists.
    void Close(UINT nRet = IDOK);
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Centres on hwndReference, else on the owner, else on the nearest monitor's work area.
    void CenterWindow(HWND hwndReference = nullptr);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Virtual slots 0-5, in this order.
    virtual LPCWSTR GetWindowClassName() const = 0;
    virtual LPCWSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);
    virtual ~CWindowWnd();

protected:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};

} // namespace NorqUI
