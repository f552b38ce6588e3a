// The base of every window of the program: a borderless toolkit window painted entirely from
// the program's images, run modally on the calling thread.
#pragma once
#include <memory>
#include <windows.h>
#include "toolkit/UIlib.h"

namespace NorqUI {

class CSkinDialog : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    CSkinDialog();

    // Window class slots: each subclass supplies the class name; style 0 unless overridden.
    UINT GetClassStyle() const override { return 0; }
    // The window's text, which the task bar, Alt+Tab and screen readers' window lists show:
    // the class name unless a subclass names the window otherwise.
    virtual LPCWSTR GetWindowTitle() const { return GetWindowClassName(); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override {}
    ~CSkinDialog() override; // destroys the paint manager, and with it every control

    // The fourteen message handlers; each may set handled and returns the message result.
    virtual LRESULT OnCreate(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnDestroy(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnSize(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam, bool &handled);
    // SC_CLOSE presses the close button (the paint manager's cancel control), when there is one.
    virtual LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam, bool &handled);
    // Messages above WM_USER, then every other message no handler took.
    virtual LRESULT OnCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled);
    virtual LRESULT OnGeneralMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled);
    // Sizes and places the window and builds its controls; runs inside WM_CREATE.
    virtual void InitialiseDialog() = 0;
    virtual LRESULT ReservedQuery(LPARAM value) { return 0; }
    virtual void ReservedNotice(LPARAM value) {}
    // Creates the window if needed and runs it modally until it is destroyed or the thread's
    // quit message arrives (which is posted again for enclosing loops). Always returns 1.
    virtual UINT RunModal(HWND hwndParent);

    // IMessageFilterUI: does nothing (the dialog never registers itself as a filter).
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) override;

    // Sizes the window to width x height design units (96-DPI pixels) at its display scale,
    // without moving it or changing its z-order.
    void SetDesignSize(int width, int height, UINT flags = SWP_NOACTIVATE);

    // The product logo at 8, 8 in its natural size.
    void ShowLogo();

    // The drag band: a point in the client rectangle from 0,0 to (width - rightMargin, height),
    // in design units, answers HTCAPTION (handled); any other point HTCLIENT (unhandled).
    LRESULT HitTestDragBand(LPARAM lParam, bool &handled, int rightMargin = 52, int height = 35);

    CPaintManagerUI *GetPaintManager() const { return m_pm.get(); }
    CContainerUI *GetRoot() const { return m_pRoot; }
    CControlUI *FindControl(int id) const;
    template <class T> T *FindControlAs(int id) const { return dynamic_cast<T *>(FindControl(id)); }
    bool IsModal() const { return m_bModal != 0; }

protected:
    std::unique_ptr<CPaintManagerUI> m_pm;
    CContainerUI *m_pRoot = nullptr; // owned by the paint manager once attached
    CLabelUI *m_pLogo = nullptr;     // owned by the control tree
    int m_bModal = 0;
};

} // namespace NorqUI
