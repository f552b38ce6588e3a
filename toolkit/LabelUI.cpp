/*
 * Draws a label's text, plain or as markup, and measures the space it needs. TextArea gives
 * painting and measuring the same rectangle, and ResolveFont gives them the same font, so a
 * measured size agrees with what is painted. MeasureTextIn does the measuring and needs no label
 * object. Without a manager nothing is painted and the measured rectangle is empty.
 */
#include "toolkit/LabelUI.h"
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {

CLabelUI::CLabelUI() : m_uTextStyle(DT_SINGLELINE | DT_VCENTER) {}

HFONT CLabelUI::ResolveFont() const { return m_pManager ? m_pManager->GetFont(m_sFont) : nullptr; }

DWORD CLabelUI::ResolveTextColor(DWORD color) const
{
    // High contrast comes first and overrides the colours set on the label or passed in.
    if (IsHighContrast())
        return m_bEnabled ? SystemColors().windowText : SystemColors().grayText;
    if (!m_bEnabled)
        return m_dwDisabledTextColor ? m_dwDisabledTextColor
                                     : (m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
    // Zero means unset: the passed colour wins, then the label's own, then the manager's default.
    if (color)
        return color;
    if (m_dwTextColor)
        return m_dwTextColor;
    return m_pManager ? m_pManager->GetDefaultTextColor() : 0xFF000000;
}

RECT CLabelUI::TextRect() const
{
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right;
    rc.bottom -= m_rcTextPadding.bottom;
    return rc;
}

RECT CLabelUI::MeasureText() const
{
    const RECT area = TextArea();
    if (m_sText.empty() || !m_pManager)
        return RECT{area.left, area.top, area.left, area.top};
    return MeasureTextIn(m_pManager, area, m_sText, ResolveFont(), m_uTextStyle, m_bShowHtml);
}

RECT MeasureTextIn(CPaintManagerUI *pManager, const RECT &area, std::wstring_view text, HFONT font, UINT style,
                   bool markup)
{
    constexpr LONG kUnbounded = 100000;
    RECT rc = area;
    // Without word-break the right edge is moved far out, so a text wider than its area reports
    // its full width.
    if (!(style & DT_WORDBREAK))
        rc.right = rc.left + kUnbounded;
    if (markup) {
        int links = 0;
        // Alignment and ellipsis flags are left out, so the measured text is neither shifted nor
        // shortened.
        const UINT measureStyle = (style & (kTextSingleLine | kTextWordBreak)) | kTextMeasure;
        CRenderEngine::DrawMarkupText(pManager->GetPaintDC(), pManager, rc, text, 0, font, measureStyle, nullptr,
                                      links, -1);
    } else {
        rc.bottom = rc.top; // DT_CALCRECT grows it to the text's height
        CRenderEngine::DrawPlainText(pManager->GetPaintDC(), pManager, rc, text, 0, font,
                                     (style & (DT_SINGLELINE | DT_WORDBREAK)) | DT_CALCRECT);
    }
    return rc;
}

void CLabelUI::PaintText(HDC hDC)
{
    if (m_sText.empty() || !m_pManager)
        return;
    RECT rc = TextArea();
    const DWORD color = ResolveTextColor(0);
    if (m_bShowHtml) {
        int links = 0;
        CRenderEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText, color, ResolveFont(), m_uTextStyle,
                                      nullptr, links, -1);
    } else {
        CRenderEngine::DrawPlainText(hDC, m_pManager, rc, m_sText, color, ResolveFont(), m_uTextStyle);
    }
}

} // namespace NorqUI
