/*
 * Moves the drawn value towards a target on one timer and slides a highlight image across the
 * filled part on another; both timers come back through DoEvent. SetValue fixes the step, DoEvent
 * applies it, and FilledRect turns the value into the rectangle that painting and invalidation
 * share. StartHighlight checks the conditions for sliding itself, so attaching, naming an image,
 * showing the bar and leaving high contrast can call it in whatever order they happen. Value
 * changes reach accessibility through ReportValue, which thins them out.
 */
#include "toolkit/ProgressUI.h"
#include <algorithm>
#include <cstdlib>
#include "toolkit/HighContrast.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/RenderEngine.h"

namespace NorqUI {

void CProgressUI::SetManager(CPaintManagerUI *pManager, CControlUI *pParent)
{
    // The base call comes first because StartHighlight needs m_pManager; an image named before the
    // bar was attached gets its timer here.
    CControlUI::SetManager(pManager, pParent);
    StartHighlight();
}

void CProgressUI::SetHighlightImage(std::wstring_view image)
{
    m_sHighlightImage = image;
    StartHighlight();
}

void CProgressUI::SetVisible(bool bVisible)
{
    // Read before the base call changes it, so that a repeated call leaves the timer alone.
    const bool changed = bVisible != IsVisible();
    CControlUI::SetVisible(bVisible);
    if (!changed)
        return;
    if (bVisible)
        StartHighlight();
    else
        KillTimer(kHighlightTimer);
}

void CProgressUI::StartHighlight()
{
    if (m_pManager && !m_sHighlightImage.empty() && IsVisible() && !IsHighContrast())
        SetTimer(kHighlightTimer, kHighlightInterval);
}

void CProgressUI::OnAppearanceChanged()
{
    // Only the sliding stops; a glide under way goes on to its target.
    if (IsHighContrast())
        KillTimer(kHighlightTimer);
    else
        StartHighlight();
}

// From 0 to 100 the step is 5 and the glide takes 20 ticks, one second. The division drops the
// remainder, so 0 to 59 gives step 2 and takes 30 ticks. kGlideSteps is unsigned: without the
// cast, a falling value would turn into a huge positive distance.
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
            ReportValue();
        }
        return;
    }
    // Without a timer no tick would arrive, so the value jumps to its target.
    if (!SetTimer(kGlideTimer, kGlideInterval)) {
        m_nValue = value;
        Invalidate();
        ReportValue();
    }
}

RECT CProgressUI::FilledRect() const
{
    RECT inner = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                  m_rcItem.bottom - m_rcInset.bottom};
    const int range = m_nMax - m_nMin;
    // std::clamp requires its bounds in order, so they are sorted here; a reversed or empty range
    // then ends in the empty rectangle below.
    const int value = std::clamp(m_nValue, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax)) - m_nMin;
    if (range <= 0)
        return RECT{inner.left, inner.top, inner.left, inner.bottom};
    if (m_bHorizontal)
        inner.right = inner.left + (inner.right - inner.left) * value / range;
    else
        inner.top = inner.bottom - (inner.bottom - inner.top) * value / range;
    return inner;
}

// Where the highlight image lies at a given offset, before clipping to the filled part.
RECT CProgressUI::HighlightBand(int offset, int width) const
{
    const RECT filled = FilledRect();
    const int inner = m_rcItem.left + m_rcInset.left;
    // The offset is the band's right edge: at 0 the image lies wholly to the left of the inside.
    return RECT{inner + offset - width, filled.top, inner + offset, filled.bottom};
}

void CProgressUI::ReportValue()
{
    // The value as drawn; a listener is told of steps a reader notices, not of every frame.
    const int range = std::max(m_nMax - m_nMin, 1);
    const int percent = std::clamp((m_nValue - m_nMin) * 100 / range, 0, 100);
    const bool end = percent == 0 || percent == 100;
    // After a reported 40, 44 stays silent and 45 is told; 98 to 100 is told too, as it reaches an
    // end.
    if (!m_pManager || percent == m_nReportedPercent ||
        (std::abs(percent - m_nReportedPercent) < kValueReportStep && !end))
        return;
    m_nReportedPercent = percent;
    m_pManager->NotifyAccessible(EVENT_OBJECT_VALUECHANGE, this);
}

void CProgressUI::DoEvent(TEventUI &event)
{
    if (event.Type != UIEVENT_TIMER) {
        CControlUI::DoEvent(event);
        return;
    }
    if (event.wParam == kGlideTimer) {
        m_nValue += m_nStep;
        // The last step may overshoot: 58 plus 2 passes a target of 59 and is set back to it.
        if ((m_nStep > 0 && m_nValue >= m_nTarget) || (m_nStep < 0 && m_nValue <= m_nTarget) || m_nStep == 0) {
            m_nValue = m_nTarget;
            KillTimer(kGlideTimer);
        }
        Invalidate();
        ReportValue();
    } else if (event.wParam == kHighlightTimer) {
        const TImageInfo *image = m_pManager ? m_pManager->GetImageEx(m_sHighlightImage) : nullptr;
        const int width = image ? image->nX : 0;
        const int inner = m_rcItem.right - m_rcItem.left - m_rcInset.left - m_rcInset.right;
        const int before = m_nHighlight;
        m_nHighlight += kHighlightStep;
        // The run covers the whole inside, however much is filled: 200 inside and an image of 50
        // give offsets 0 to 249, 84 ticks a round.
        if (m_nHighlight > inner + width)
            m_nHighlight = 0;
        if (!m_pManager || !IsVisibleInTree())
            return;
        // Only where the highlight was and is now, inside the filled part, changes.
        const RECT filled = FilledRect();
        const RECT was = HighlightBand(before, width), now = HighlightBand(m_nHighlight, width);
        RECT wasPart, nowPart;
        const bool wasShown = ::IntersectRect(&wasPart, &was, &filled) != FALSE;
        const bool nowShown = ::IntersectRect(&nowPart, &now, &filled) != FALSE;
        RECT both;
        if (wasShown && nowShown && ::IntersectRect(&both, &was, &now)) {
            ::UnionRect(&both, &wasPart, &nowPart);
            m_pManager->Invalidate(both);
        } else {
            if (wasShown)
                m_pManager->Invalidate(wasPart);
            if (nowShown)
                m_pManager->Invalidate(nowPart);
        }
    }
}

void CProgressUI::PaintStatusImage(HDC hDC)
{
    const RECT filled = FilledRect();
    if (IsHighContrast()) {
        // A frame, and the filled part in the selection colour.
        CRenderEngine::DrawBorder(hDC, m_rcItem, 1, SystemColors().windowText);
        CRenderEngine::DrawColor(hDC, filled, SystemColors().highlight);
        return;
    }
    if (filled.right <= filled.left || filled.bottom <= filled.top || !m_pManager)
        return;
    // A name that fails to load is dropped, so that later repaints do not try it again.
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
    // The band keeps the image's full width, so the fill's edge cuts the image instead of
    // squeezing it.
    const RECT band = HighlightBand(m_nHighlight, image->nX);
    RECT paint;
    if (!::IntersectRect(&paint, &m_rcPaint, &filled))
        return;
    // The clip is saved and put back by hand: under Wine, RestoreDC re-selects the font, which
    // costs more than the whole highlight at 100 repaints a second.
    HRGN saved = ::CreateRectRgn(0, 0, 0, 0);
    const bool clipped = saved && ::GetClipRgn(hDC, saved) == 1;
    ::IntersectClipRect(hDC, filled.left, filled.top, filled.right, filled.bottom);
    CRenderEngine::DrawImageString(hDC, m_pManager, band, paint, m_sHighlightImage);
    ::SelectClipRgn(hDC, clipped ? saved : nullptr);
    if (saved)
        ::DeleteObject(saved);
}

} // namespace NorqUI
