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

    void DoEvent(TEventUI &event) override;
    void PaintText(HDC hDC) override;

private:
    int LinkAt(POINT pt) const;

    RECT m_rcLinks[kMaxLinks] = {};
    std::wstring m_sLinks[kMaxLinks];
    int m_nLinks = 0;
    int m_nHoverLink = -1;
    int m_nPushedLink = -1;
    bool m_bPushed = false;
    bool m_bClickNotify = false;
};

} // namespace NorqUI
