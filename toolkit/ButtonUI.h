// A push button, or a check box (the check-box kind), drawn from a four-column state strip.
#pragma once
#include "toolkit/LabelUI.h"

namespace NorqUI {

// The descriptor of one state (0 normal, 1 hot, 2 pushed, 3 disabled) of a four-column strip.
std::wstring StateDescriptor(int state, std::wstring_view imageName);

class CButtonUI : public CLabelUI {
public:
    CButtonUI(); // centred single-line text
    std::wstring GetClass() const override { return L"Button"; }

    // One image id for all four states: builds the normal, hot, pushed and disabled
    // descriptors "res='<name>' restype='0' source='...'" of the four columns.
    void SetStateImages(std::wstring_view imageName);
    void SetNormalImage(std::wstring_view image) { m_sNormalImage = image; Invalidate(); }
    void SetHotImage(std::wstring_view image) { m_sHotImage = image; Invalidate(); }
    void SetPushedImage(std::wstring_view image) { m_sPushedImage = image; Invalidate(); }
    void SetDisabledImage(std::wstring_view image) { m_sDisabledImage = image; Invalidate(); }
    const std::wstring &GetNormalImage() const { return m_sNormalImage; }
    const std::wstring &GetHotImage() const { return m_sHotImage; }
    const std::wstring &GetPushedImage() const { return m_sPushedImage; }
    const std::wstring &GetDisabledImage() const { return m_sDisabledImage; }
    // Nine-grid corners the state image is drawn with (carried in the state modifier).
    void SetStateCorners(int left, int top, int right, int bottom);
    // The modifier the current state is drawn with, e.g. "source='25,0,50,100' sourcePersent='TRUE'".
    std::wstring GetStateModifier() const;

    void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; Invalidate(); }
    void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; Invalidate(); }
    void SetFocusedTextColor(DWORD color) { m_dwFocusedTextColor = color; Invalidate(); }

    // Check-box kind: the state image is drawn at the check size at the left edge, centred
    // vertically, upper half unticked, lower half ticked; the text follows to its right.
    void SetCheckBox(bool bCheckBox = true);
    bool IsCheckBox() const { return m_bCheckBox; }
    void SetCheckImageSize(int cx, int cy);
    void SetCheck(bool bCheck);
    bool GetCheck() const { return m_bChecked; }

    // The text that names a check box when another control draws it (a text with links beside
    // the box): the focus mark frames the box and that text. Not owned: a control of the same
    // tree.
    void SetCaption(CLabelUI *caption) { m_pCaption = caption; Invalidate(); }
    CLabelUI *GetCaption() const { return m_pCaption; }
    // Where the focus mark is drawn: inside a push button's edge; around a check box's image
    // and its text (its own or its caption's), as far as the text reaches.
    RECT FocusMarkRect() const;

    // What a click does: a check box toggles, then "click" is sent.
    void Activate() override;

    bool IsFocusable() const override { return true; }
    // A push button takes Return itself (as Space); a check box leaves Return to the window's
    // default button and toggles with Space only.
    bool WantsKey(UINT virtualKey) const override { return virtualKey == VK_RETURN && !m_bCheckBox; }
    void InvalidateFocusLook() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI &event) override;
    void DoPaint(HDC hDC, const RECT &rcPaint) override; // the focus mark last, over a caption
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    RECT TextArea() const override; // a check box's text starts right of its image

    enum State { kNormal, kHot, kPushed, kDisabled };
    State GetState() const;

private:
    RECT CheckImageRect() const;
    // High contrast: the button drawn in system colours, and the colour of its words and marks.
    [[gnu::cold]] void PaintPlainFace(HDC hDC);
    [[gnu::cold]] DWORD PlainInkColor() const;
    bool IsHighlighted() const;

    std::wstring m_sNormalImage, m_sHotImage, m_sPushedImage, m_sDisabledImage;
    RECT m_rcStateCorners = {};
    DWORD m_dwHotTextColor = 0, m_dwPushedTextColor = 0, m_dwFocusedTextColor = 0;
    bool m_bHot = false;
    bool m_bPushed = false;  // button held down with the pointer on it
    bool m_bCaptured = false;
    bool m_bCheckBox = false;
    bool m_bChecked = false;
    SIZE m_szCheck = {};
    CLabelUI *m_pCaption = nullptr;
};

} // namespace NorqUI
