#include "toolkit/ProgressUI.h"
#include <algorithm>
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {

void CProgressUI::SetManager(CPaintManagerUI *pManager, CControlUI *pParent)
{
    CControlUI::SetManager(pManager, pParent);
    StartHighlight();
}

void CProgressUI::SetHighlightImage(std::wstring_view image)
{
    m_sHighlightImage = image;
    StartHighlight();
}

void CProgressUI::StartHighlight()
{
    if (m_pManager && !m_sHighlightImage.empty())
        SetTimer(kHighlightTimer, kHighlightInterval);
}

void CProgressUI::SetValue(int value)
{
    m_nTarget = value;
    // The step is fixed for the whole glide; a distance under one step is taken at once.
    m_nStep = (value - m_nValue) / static_cast<int>(kGlideSteps);
    if (m_nStep == 0) {
        KillTimer(kGlideTimer);
        if (m_nValue != value) {
            m_nValue = value;
            Invalidate();
        }
        return;
    }
    if (!SetTimer(kGlideTimer, kGlideInterval)) {
        m_nValue = value;
        Invalidate();
    }
}

RECT CProgressUI::FilledRect() const
{
    RECT inner = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                  m_rcItem.bottom - m_rcInset.bottom};
    const int range = m_nMax - m_nMin;
    const int value = std::clamp(m_nValue, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax)) - m_nMin;
    if (range <= 0)
        return RECT{inner.left, inner.top, inner.left, inner.bottom};
    if (m_bHorizontal)
        inner.right = inner.left + (inner.right - inner.left) * value / range;
    else
        inner.top = inner.bottom - (inner.bottom - inner.top) * value / range;
    return inner;
}

void CProgressUI::DoEvent(TEventUI &event)
{
    if (event.Type != UIEVENT_TIMER) {
        CControlUI::DoEvent(event);
        return;
    }
    if (event.wParam == kGlideTimer) {
        m_nValue += m_nStep;
        if ((m_nStep > 0 && m_nValue >= m_nTarget) || (m_nStep < 0 && m_nValue <= m_nTarget) || m_nStep == 0) {
            m_nValue = m_nTarget;
            KillTimer(kGlideTimer);
        }
        Invalidate();
    } else if (event.wParam == kHighlightTimer) {
        const TImageInfo *image = m_pManager ? m_pManager->GetImageEx(m_sHighlightImage) : nullptr;
        const int inner = m_rcItem.right - m_rcItem.left - m_rcInset.left - m_rcInset.right;
        m_nHighlight += kHighlightStep;
        if (m_nHighlight > inner + (image ? image->nX : 0))
            m_nHighlight = 0;
        // Only the filled part shows the highlight, so only it is redrawn.
        const RECT filled = FilledRect();
        if (filled.right > filled.left && filled.bottom > filled.top && m_pManager && IsVisibleInTree())
            m_pManager->Invalidate(filled);
    }
}

void CProgressUI::PaintStatusImage(HDC hDC)
{
    const RECT filled = FilledRect();
    if (filled.right <= filled.left || filled.bottom <= filled.top || !m_pManager)
        return;
    if (!m_sForeImage.empty() &&
        !CRenderEngine::DrawImageString(hDC, m_pManager, filled, m_rcPaint, m_sForeImage, m_sForeModifier))
        m_sForeImage.clear();
    if (m_sHighlightImage.empty())
        return;
    const TImageInfo *image = m_pManager->GetImageEx(m_sHighlightImage);
    if (!image) {
        m_sHighlightImage.clear();
        KillTimer(kHighlightTimer);
        return;
    }
    const int inner = m_rcItem.left + m_rcInset.left;
    const RECT band = {inner + m_nHighlight - image->nX, filled.top, inner + m_nHighlight, filled.bottom};
    RECT paint;
    if (!::IntersectRect(&paint, &m_rcPaint, &filled))
        return;
    const int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, filled.left, filled.top, filled.right, filled.bottom);
    CRenderEngine::DrawImageString(hDC, m_pManager, band, paint, m_sHighlightImage);
    ::RestoreDC(hDC, saved);
}

} // namespace NorqUI
