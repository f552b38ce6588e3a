// Per-window engine of the toolkit: painting, input, focus, timers, images, fonts, notifications.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>
#include "toolkit/EventUI.h"
#include "toolkit/ImageInfo.h"
#include "toolkit/MessageFilterUI.h"
#include "toolkit/NotifyUI.h"

namespace NorqUI {

class CControlUI;
struct TAccessibleLink;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI(); // destroys the attached control tree, images and fonts
    CPaintManagerUI(const CPaintManagerUI &) = delete;
    CPaintManagerUI &operator=(const CPaintManagerUI &) = delete;

    // Process-wide: the module that owns the window classes and the module holding the images.
    static void SetInstance(HINSTANCE hInst);
    static HINSTANCE GetInstance();
    static void SetResourceInstance(HINSTANCE hInst);
    static HINSTANCE GetResourceInstance();

    void Init(HWND hWnd); // also reads the window's display scale
    HWND GetPaintWindow() const { return m_hWnd; }
    HDC GetPaintDC() const; // a memory DC usable for measuring at any time, at the window's scale

    // Display scale. Controls, images and texts work in 96-DPI design units; the manager scales
    // them by DPI / 96 at the window's edge: it paints through a world transform, takes mouse
    // positions in, and gives window sizes, invalidated areas and native child windows out.
    UINT GetDpi() const { return m_uDpi; }
    void SetDpi(UINT dpi);
    int Scale(int units) const;                 // design units to pixels, rounded
    RECT ScaleRect(const RECT &rc) const;       // design units to pixels, each edge rounded
    POINT UnscalePoint(POINT pt) const;         // pixels to the design unit that holds them
    RECT UnscaleRect(const RECT &rc) const;     // pixels to the design units that cover them
    RECT GetClientDesignRect() const;           // the client area in design units
    // Puts the scale into a DC as a world transform, and takes it out again (no-ops at 96 DPI).
    void ApplyScale(HDC hDC) const;
    static void RemoveScale(HDC hDC);
    // A font at the scaled height, for native child windows, which draw without the transform.
    HFONT GetNativeFont(HFONT font);

    // The manager owns the root from here on.
    bool AttachDialog(CControlUI *pRoot);
    CControlUI *GetRoot() const { return m_pRoot; }

    bool AddNotifier(INotifyUI *pNotifier);
    bool RemoveNotifier(INotifyUI *pNotifier);
    bool AddMessageFilter(IMessageFilterUI *pFilter);
    bool RemoveMessageFilter(IMessageFilterUI *pFilter);
    void SendNotify(CControlUI *pControl, const wchar_t *type, WPARAM wParam = 0, LPARAM lParam = 0);

    // The window's message handler; true when it took the message (result in lRes).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT &lRes);
    // Pre-translation for message loops: keyboard navigation (Tab, Shift+Tab), Return and Escape
    // of the window that msg is for, also from a hosted text window. True when the message was
    // consumed.
    static bool TranslateMessage(const MSG *pMsg);

    // Painting.
    void Invalidate(const RECT &rc);
    void Invalidate();
    // The off-screen buffer the window is painted into (client-sized, 32 bits per pixel).
    HBITMAP GetPaintBuffer() const;
    HDC GetPaintBufferDC() const { return m_hDcBuffer; }

    // Controls.
    CControlUI *FindControl(POINT pt) const;             // topmost visible control at pt
    CControlUI *FindControl(const std::wstring &name) const;
    CControlUI *FindControlById(int id) const;           // first in tree order
    void ReapControl(CControlUI *pControl);              // forget a control that is going away

    // Focus and keyboard.
    CControlUI *GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI *pControl);
    bool SetNextTabControl(bool bForward = true);
    bool IsShowingFocusCues() const { return m_bFocusCues; }
    // The control Escape and the system close command press (a dialog's close button).
    void SetCancelControl(CControlUI *pControl) { m_pCancel = pControl; }
    CControlUI *GetCancelControl() const { return m_pCancel; }
    // The control Return presses (a page's default button), unless the focused control takes
    // Return itself (a push button, an open list). Null, or hidden: Return goes to the focused
    // control (a link opens).
    void SetDefaultControl(CControlUI *pControl) { m_pDefault = pControl; }
    CControlUI *GetDefaultControl() const { return m_pDefault; }
    bool HasDefaultControl() const;
    // Escape and the system close command: the cancel control is pressed as a click would press
    // it; disabled, it does nothing but the standard beep. False without a cancel control.
    bool PressCancel();
    // Return: the default control is pressed; disabled, it beeps.
    void PressDefault();
    // The system's standard beep; tests count them instead.
    static void Beep();
    static void SetBeepHandler(void (*handler)());
    CControlUI *GetHotControl() const { return m_pHot; }
    // False for a control covered by a later one (a veil): it takes no keyboard focus, and
    // assistive technology is not shown it.
    bool IsReachable(CControlUI *pControl) const;

    // What assistive technology reads as the window's name: the control a sighted user reads as
    // its title (not owned: a control of the tree). A message window, one that asks the user
    // something, is announced as an alert when it shows.
    void SetTitleControl(CControlUI *pControl) { m_pTitle = pControl; }
    CControlUI *GetTitleControl() const { return m_pTitle; }
    void SetMessageWindow(bool bMessage) { m_bMessageWindow = bMessage; }
    bool IsMessageWindow() const { return m_bMessageWindow; }
    // What assistive technology reads as the name of what the window shows now (a wizard's
    // page): a control's words, or a text (a language key) that no control draws; without
    // either, the title's words. An announced headline (a result) is raised as an alert once
    // the window shows it. The control is not owned.
    void SetHeadline(CControlUI *pControl, std::wstring_view text = {}, bool bAnnounce = false);
    CControlUI *GetHeadlineControl() const { return m_pHeadline; }
    const std::wstring &GetHeadlineText() const { return m_sHeadline; }
    bool IsHeadlineAnnounced() const { return m_bAnnounceHeadline; }
    // True when the control's words are the window's name (its headline, or its title).
    bool NamesWindow(const CControlUI *pControl) const
    {
        return pControl == (m_pHeadline || !m_sHeadline.empty() ? m_pHeadline : m_pTitle);
    }
    // Raises an accessibility event for a control (toolkit/AccessibleUI.h); a change of the
    // shown controls is gathered and raised once, after the current message.
    void NotifyAccessible(DWORD event, CControlUI *pControl, int part = 0);
    void AccessibleTreeChanged();
    POINT GetMousePos() const { return m_ptMouse; }

    // Control timers, by the control's own identifier.
    bool SetTimer(CControlUI *pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI *pControl, UINT nTimerID);
    void KillTimers(CControlUI *pControl);

    // Images: loaded on first use and kept until the manager is destroyed.
    const TImageInfo *GetImage(const std::wstring &name) const;
    const TImageInfo *GetImageEx(const std::wstring &name, const wchar_t *type = nullptr,
                                 DWORD mask = 0, bool useMask = false);
    // The picture to draw an image from at a scale (pixels per design unit): the smallest of
    // the image's larger drawings that is at least that large, else its largest, else the
    // image itself.
    const TImageInfo *GetImageForScale(const std::wstring &name, const TImageInfo &image, double scale,
                                       DWORD mask = 0, bool useMask = false);
    // Registers a bitmap under a name; the table owns it from here on. A name already present
    // keeps its image and hBitmap is deleted.
    const TImageInfo *AddImage(const std::wstring &name, HBITMAP hBitmap, int width, int height,
                               bool alpha);

    // Fonts by name; an unknown or empty name gives the default font. An empty face name
    // takes the default font's face.
    HFONT AddFont(const std::wstring &name, const std::wstring &faceName, int height, bool bold,
                  bool underline, bool italic);
    HFONT GetFont(const std::wstring &name) const;
    HFONT GetDefaultFont() const { return m_hDefaultFont; }
    HFONT GetUnderlineFont(HFONT font);  // the same font underlined (cached)
    // The font to draw a text with: font itself, or for a text that holds Hangul the same font
    // in the Korean face (cached; see HangulFont.h). A null font stands for the default font.
    HFONT GetFontForText(HFONT font, std::wstring_view text);
    // The same font drawn without smoothing (cached): in high contrast every pixel of a text
    // is the text's colour.
    [[gnu::cold]] HFONT GetCrispFont(HFONT font);
    const TEXTMETRICW &GetFontMetrics(HFONT font);

    // Colours, 0xAARRGGBB.
    DWORD GetDefaultTextColor() const { return 0xFF000000; }
    DWORD GetDefaultDisabledColor() const { return 0xFFA7A6AA; }
    DWORD GetDefaultLinkColor() const { return 0xFF0000FF; }
    DWORD GetDefaultLinkHoverColor() const { return 0xFFD3215F; }

private:
    struct TTimer {
        CControlUI *pSender;
        UINT nLocalID;
        UINT_PTR uWinID;
    };
    struct TFont {
        HFONT hFont;
        TEXTMETRICW tm;
    };

    void Paint();
    // Draws the client area's rcPaint (pixels) from the controls into target, through the buffer.
    void Render(HDC target, const RECT &rcPaint);
    // Timer events are animation frames: what they invalidate is gathered and drawn at once
    // through the window's DC. Through WM_PAINT, each frame costs several more round trips to
    // the window system (the invalidation, the paint message, BeginPaint and EndPaint).
    void DrawGatheredFrame();
    void InvalidateGathered();
    void InvalidatePixels(const RECT &pixels);
    void SetHot(CControlUI *pControl, POINT pt);
    void SendEvent(CControlUI *pControl, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0,
                   wchar_t key = 0);
    void CollectTabStops(CControlUI *pControl, std::vector<CControlUI *> &out) const;
    // High contrast went on or off, or its colours changed: every control follows, all redrawn.
    [[gnu::cold]] void FollowAppearance();

    friend LRESULT AnswerGetObject(CPaintManagerUI &pm, WPARAM wParam, LPARAM lParam, CControlUI *list);
    friend void DisconnectAccessible(CPaintManagerUI &pm);

    HWND m_hWnd = nullptr;
    UINT m_uDpi = USER_DEFAULT_SCREEN_DPI;
    CControlUI *m_pRoot = nullptr;
    CControlUI *m_pFocus = nullptr;
    CControlUI *m_pHot = nullptr;
    CControlUI *m_pCaptured = nullptr;
    CControlUI *m_pCancel = nullptr;
    CControlUI *m_pDefault = nullptr;
    CControlUI *m_pTitle = nullptr;
    CControlUI *m_pHeadline = nullptr;
    std::wstring m_sHeadline;
    bool m_bAnnounceHeadline = false;
    bool m_bHeadlineChanged = false; // announced with the next gathered change
    bool m_bMessageWindow = false;
    TAccessibleLink *m_pAccessibleLink = nullptr; // shared with the objects handed out
    bool m_bTreeChangePosted = false;
    POINT m_ptMouse = {-1, -1};
    bool m_bMouseTracking = false;
    // The focused control is always marked: a window opens with its primary button focused, and
    // the mark tells which one Return presses.
    bool m_bFocusCues = true;

    HDC m_hDcMeasure = nullptr;
    HDC m_hDcBuffer = nullptr;
    HBITMAP m_hBmpBuffer = nullptr;
    HGDIOBJ m_hBmpBufferOld = nullptr;
    SIZE m_szBuffer = {};
    bool m_bGatherFrame = false;
    RECT m_rcFrame = {}; // pixels

    std::vector<INotifyUI *> m_notifiers;
    std::vector<IMessageFilterUI *> m_filters;
    std::vector<TTimer> m_timers;
    UINT_PTR m_uNextTimerID = 0x4E510000;
    std::map<std::wstring, TImageInfo> m_images;
    std::map<std::wstring, HFONT> m_namedFonts;
    std::map<HFONT, TFont> m_fontInfo;
    std::map<HFONT, HFONT> m_underlineFonts;
    std::map<HFONT, HFONT> m_hangulFonts;
    std::map<HFONT, HFONT> m_nativeFonts;
    std::map<HFONT, HFONT> m_crispFonts;
    unsigned m_uAppearance = 0; // the high-contrast version the window is drawn for
    HFONT m_hDefaultFont = nullptr;
};

} // namespace NorqUI
