// A text field: a borderless native EDIT window hosted inside the control's inset, over the
// control's own background, so typing, selection, clipboard, undo and input methods are native.
#pragma once
#include <windows.h>
#include "toolkit/ControlUI.h"

namespace NorqUI {

// Window property of a hosted native window that names its control.
inline constexpr wchar_t kHostWindowProperty[] = L"NorqUI.Control";

class CRichEditUI : public CControlUI {
public:
    CRichEditUI();
    ~CRichEditUI() override;
    std::wstring GetClass() const override { return L"RichEdit"; }

    // Style bits of the hosted text window (ES_*); the default is multi-line. Takes effect
    // when the host window is created, on first placement.
    void SetTextHostStyle(DWORD style) { m_dwHostStyle = style; }
    DWORD GetTextHostStyle() const { return m_dwHostStyle; }
    void SetInset(const RECT &rc);
    const RECT &GetInset() const { return m_rcInset; }
    void SetFont(std::wstring_view fontName);
    void SetTextColor(DWORD color);
    void SetLimitText(int chars);
    void SetSel(int start, int end);
    HWND GetHostWindow() const { return m_hWndHost; }

    void SetText(std::wstring_view text) override;
    std::wstring GetText() const override;
    void SetPos(const RECT &rc) override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetManager(CPaintManagerUI *pManager, CControlUI *pParent) override;
    bool IsFocusable() const override { return true; }
    void DoEvent(TEventUI &event) override;

    // Called by the paint manager for WM_CTLCOLOREDIT of the host window.
    HBRUSH OnCtlColor(HDC hdcEdit);
    // High contrast: a framed field in the window's colours, its text unsmoothed.
    void PaintBorder(HDC hDC) override;
    [[gnu::cold]] void OnAppearanceChanged() override;

private:
    void DropBackground();
    [[gnu::cold]] HBRUSH PlainColors(HDC hdcEdit);
    void CreateHost();
    void PlaceHost();
    RECT HostRect() const; // in design units
    HFONT HostFont() const;

    HWND m_hWndHost = nullptr;
    UINT m_uHostDpi = 0; // the scale the host window was placed and given its font at
    DWORD m_dwHostStyle;
    RECT m_rcInset = {};
    std::wstring m_sFont;
    DWORD m_dwTextColor = 0;
    int m_nLimit = 0;
    HBRUSH m_hBkBrush = nullptr;
    HBITMAP m_hBkBitmap = nullptr;
};

} // namespace NorqUI
