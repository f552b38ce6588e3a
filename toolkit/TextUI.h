// A text control: markup with clickable links ("link", wParam = index) and, when asked, a
// "label_click" for a click anywhere else on it.
#pragma once
#include "toolkit/LabelUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {

class CTextUI : public CLabelUI {
public:
    CTextUI(); // word-wrapped, padding 2 left and right
    std::wstring GetClass() const override { return L"Text"; }

    // Report a plain click (not on a link) as "label_click"; the hand cursor then shows over
    // the whole control.
    void SetClickNotify(bool bNotify) { m_bClickNotify = bNotify; }
    bool IsClickNotify() const { return m_bClickNotify; }

    int GetLinkCount() const { return m_nLinks; }
    const RECT &GetLinkRect(int index) const { return m_rcLinks[index]; }

    // A text with links is a Tab stop; each link is a stop inside it, and Return or Space on the
    // focused link sends "link" as a click on it does.
    bool IsFocusable() const override;
    void EnterFocus(bool bForward) override;
    bool MoveFocusWithin(bool bForward) override;
    void Activate() override;
    // What a click on link index does: it becomes the focused stop, and "link" is sent.
    void ActivateLink(int index);
    int GetFocusedLink() const { return m_nFocusLink; }

    void DoEvent(TEventUI &event) override;
    void PaintText(HDC hDC) override;
    void PaintBorder(HDC hDC) override;

private:
    int LinkAt(POINT pt) const;
    void LayOutLinks(); // the link rectangles as the next drawing will place them

    RECT m_rcLinks[kMaxLinks] = {};
    std::wstring m_sLinks[kMaxLinks];
    int m_nLinks = 0;
    int m_nHoverLink = -1;
    int m_nPushedLink = -1;
    int m_nFocusLink = 0;
    bool m_bPushed = false;
    bool m_bClickNotify = false;
};

} // namespace NorqUI
