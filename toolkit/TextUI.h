// A text control: markup with clickable links ("link", wParam = index; a link that wraps is one
// link on both lines) and, when asked, a "label_click" for a click anywhere else on it.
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

    // The links as last drawn: how many, and where the first piece of one is.
    int GetLinkCount() const;
    const RECT &GetLinkRect(int index) const;
    // Every piece of the links, in order: a link that wraps has a piece on each of its lines.
    int GetLinkPieceCount() const { return m_nPieces; }
    const TLinkPiece &GetLinkPiece(int index) const { return m_links[index]; }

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
    int LinkAt(POINT pt) const; // the index of the link under the point, or -1
    void LayOutLinks();         // the link pieces as the next drawing will place them

    TLinkPiece m_links[kMaxLinks] = {};
    int m_nPieces = 0;
    int m_nHoverLink = -1;
    int m_nPushedLink = -1;
    int m_nFocusLink = 0;
    bool m_bPushed = false;
    bool m_bClickNotify = false;
};

} // namespace NorqUI
