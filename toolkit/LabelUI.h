// A static text, drawn plain or as markup.
#pragma once
#include "toolkit/ControlUI.h"

namespace NorqUI {

class CPaintManagerUI;

// The rectangle a text needs when drawn into area with this font and style (plain or markup),
// by the rules of CLabelUI::MeasureText.
RECT MeasureTextIn(CPaintManagerUI *pManager, const RECT &area, std::wstring_view text, HFONT font, UINT style,
                   bool markup);

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    std::wstring GetClass() const override { return L"Label"; }

    void SetTextColor(DWORD color) { m_dwTextColor = color; Invalidate(); }
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(DWORD color) { m_dwDisabledTextColor = color; Invalidate(); }
    DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetFont(std::wstring_view fontName) { m_sFont = fontName; Invalidate(); }
    const std::wstring &GetFont() const { return m_sFont; }
    void SetTextStyle(UINT style) { m_uTextStyle = style; Invalidate(); }
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextPadding(const RECT &rc) { m_rcTextPadding = rc; Invalidate(); }
    const RECT &GetTextPadding() const { return m_rcTextPadding; }
    void SetShowHtml(bool bShowHtml = true) { m_bShowHtml = bShowHtml; Invalidate(); }
    bool IsShowHtml() const { return m_bShowHtml; }

    void PaintText(HDC hDC) override;
    // A label without words that shows an image is a picture.
    bool ShowsPicture() const override { return m_sText.empty() && !m_sBkImage.empty(); }

    // Where the text is drawn, and the rectangle the text needs there (from the area's top-left),
    // measured with the font and style it is drawn with. Lines break where drawing breaks them:
    // at markup breaks, and with word-break also at the area's width; a single line is measured
    // whole, so a text that would be cut measures wider than its area.
    virtual RECT TextArea() const { return TextRect(); }
    RECT MeasureText() const;

protected:
    RECT TextRect() const; // the control rectangle less the text padding
    HFONT ResolveFont() const;
    DWORD ResolveTextColor(DWORD color) const;

    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    std::wstring m_sFont;
    UINT m_uTextStyle;
    RECT m_rcTextPadding = {};
    bool m_bShowHtml = false;
};

} // namespace NorqUI
