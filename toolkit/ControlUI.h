// The base of every control: position, state, colours, background image, events and painting.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <windows.h>
#include "toolkit/EventUI.h"

namespace NorqUI {

class CPaintManagerUI;

// Flags of CControlUI::FindControl.
constexpr UINT UIFIND_ALL = 0x0, UIFIND_VISIBLE = 0x1, UIFIND_ENABLED = 0x2,
               UIFIND_HITTEST = 0x4, UIFIND_TOP_FIRST = 0x8;
using FindControlProc = std::function<bool(CControlUI *)>;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI &) = delete;
    CControlUI &operator=(const CControlUI &) = delete;

    virtual void DoEvent(TEventUI &event);
    virtual std::wstring GetClass() const { return L"Control"; }

    // Tree.
    virtual void SetManager(CPaintManagerUI *pManager, CControlUI *pParent);
    CPaintManagerUI *GetManager() const { return m_pManager; }
    CControlUI *GetParent() const { return m_pParent; }
    // Walks this control (and a container's children); returns the first control proc accepts.
    virtual CControlUI *FindControl(const FindControlProc &proc, UINT flags);

    // Identity.
    void SetName(std::wstring_view name) { m_sName = name; }
    const std::wstring &GetName() const { return m_sName; }
    void SetId(int id) { m_nId = id; }
    int GetId() const { return m_nId; }
    void SetTag(UINT_PTR tag) { m_tag = tag; }
    UINT_PTR GetTag() const { return m_tag; }

    // Text: normally a language key, translated when drawn.
    virtual void SetText(std::wstring_view text);
    virtual std::wstring GetText() const { return m_sText; }
    // The words the control stands for, where it draws more than them (a status line with a
    // moving indicator): what assistive technology reads instead (a language key, looked up
    // when read). Empty: the drawn words.
    void SetReadAs(std::wstring_view text) { m_sReadAs = text; }
    const std::wstring &GetReadAs() const { return m_sReadAs; }

    // Position. A floating control's rectangle is relative to its parent's top-left (for the
    // root's children: client coordinates); fixed width/height, when set, override its size.
    virtual void SetPos(const RECT &rc);
    const RECT &GetPos() const { return m_rcItem; } // client coordinates
    void SetFloat(bool bFloat) { m_bFloat = bFloat; }
    bool IsFloat() const { return m_bFloat; }
    void SetFixedWidth(int cx);
    int GetFixedWidth() const { return m_cxFixed; }
    void SetFixedHeight(int cy);
    int GetFixedHeight() const { return m_cyFixed; }
    void Relayout();                                 // re-place from the stored floating rectangle

    // State.
    virtual void SetVisible(bool bVisible = true);
    bool IsVisible() const { return m_bVisible; }
    bool IsVisibleInTree() const;
    virtual void SetEnabled(bool bEnable = true);
    bool IsEnabled() const { return m_bEnabled; }
    void SetMouseEnabled(bool bEnable) { m_bMouseEnabled = bEnable; }
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual bool IsFocusable() const { return false; } // a Tab stop
    void SetFocus();
    bool IsFocused() const;
    // Tab visits lower orders first, equal orders in tree order (default 0).
    void SetTabOrder(int order) { m_nTabOrder = order; }
    int GetTabOrder() const { return m_nTabOrder; }
    // Stops inside a focused control (a text's links): Tab reaches the first (or, going back,
    // the last) on entering, and moves within before leaving; false when there is no next one.
    virtual void EnterFocus(bool /*bForward*/) {}
    virtual bool MoveFocusWithin(bool /*bForward*/) { return false; }
    // What pressing the control does: Return or Space on it, Escape for a window's cancel button.
    virtual void Activate() {}
    // True when the focused control uses a key that the window otherwise takes (Escape closes
    // an open list before it means the window's close button).
    virtual bool WantsKey(UINT /*virtualKey*/) const { return false; }

    // Appearance. Colours are 0xAARRGGBB; 0 means none.
    void SetBkColor(DWORD color);
    DWORD GetBkColor() const { return m_dwBkColor; }
    void SetBorderColor(DWORD color);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderSize(int size);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBkImage(std::wstring_view image);
    const std::wstring &GetBkImage() const { return m_sBkImage; }
    void SetBkImageModifier(std::wstring_view modifier); // e.g. corner='3,50,3,3' or fade='128'
    const std::wstring &GetBkImageModifier() const { return m_sBkImageModifier; }

    // Control timers, delivered to DoEvent as UIEVENT_TIMER with wParam = nTimerID.
    bool SetTimer(UINT nTimerID, UINT uElapse);
    bool KillTimer(UINT nTimerID);

    void Invalidate();
    void NeedParentUpdate() { Invalidate(); }
    // Redraws wherever the control's focus look lies (its rectangle, unless the look reaches
    // beyond it): the paint manager calls it whenever the control gains or loses the focus.
    virtual void InvalidateFocusLook() { Invalidate(); }

    // True for a control that shows a picture (a logo, a mark, an icon): in high contrast it
    // keeps its picture, while every other image gives way to a plain surface.
    virtual bool ShowsPicture() const { return false; }
    // High contrast went on or off, or its colours changed (the window redraws afterwards).
    virtual void OnAppearanceChanged() {}

    // Painting: DoPaint calls the steps below in order.
    virtual void DoPaint(HDC hDC, const RECT &rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    // Draws an image descriptor over this control; false (and nothing drawn) when the image
    // cannot be loaded.
    bool DrawImage(HDC hDC, std::wstring_view image, std::wstring_view modifier = {});

protected:
    // A control forgets an image string that failed to load, so that it is not tried again.
    bool DrawImageOrForget(HDC hDC, std::wstring &image, std::wstring_view modifier);

    CPaintManagerUI *m_pManager = nullptr;
    CControlUI *m_pParent = nullptr;
    std::wstring m_sName;
    int m_nId = 0;
    UINT_PTR m_tag = 0;
    std::wstring m_sText;
    std::wstring m_sReadAs;
    RECT m_rcItem = {};
    RECT m_rcFloat = {};
    RECT m_rcPaint = {};
    bool m_bFloat = false;
    int m_cxFixed = 0;
    int m_cyFixed = 0;
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    int m_nTabOrder = 0;
    DWORD m_dwBkColor = 0;
    DWORD m_dwBorderColor = 0;
    int m_nBorderSize = 1;
    std::wstring m_sBkImage;
    std::wstring m_sBkImageModifier;
};

} // namespace NorqUI
