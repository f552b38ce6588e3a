/*
 * Steps through a list of pictures on two timers. Each rotate tick selects the next picture, drops
 * the fade to 0 and starts the faster fade timer, whose ticks raise the opacity until it reaches
 * 255 and then stop that timer. Painting lays the current picture at that opacity over the
 * previous one.
 */
#include "wizard/LabelUIView.h"

#include <cwchar>
#include "shell/ControlHelpers.h"
#include "toolkit/PaintManagerUI.h"

using namespace NorqUI;

void CLabelUIView::DoEvent(TEventUI &event)
{
    switch (event.Type) {
    case UIEVENT_TIMER:
        if (event.wParam == kRotateTimer)
            Rotate();
        else if (event.wParam == kFadeTimer)
            FadeStep();
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        Invalidate();
        return;
    default:
        if (m_pParent)
            m_pParent->DoEvent(event);
        return;
    }
}

void CLabelUIView::Rotate()
{
    // Without pictures the modulo below would divide by zero, so the rotation stops itself.
    if (m_images.empty()) {
        KillTimer(kRotateTimer);
        return;
    }
    m_nCurrent = (m_nCurrent + 1) % static_cast<int>(m_images.size());
    m_nFade = 0;
    SetTimer(kFadeTimer, kFadeInterval);
    Invalidate();
}

void CLabelUIView::FadeStep()
{
    // From 0 the steps run 30, 60 up to 240; the ninth gives 270, which is clamped to 255 and ends
    // the fade.
    m_nFade += kFadeStep;
    if (m_nFade >= 255) {
        m_nFade = 255;
        KillTimer(kFadeTimer);
    }
    Invalidate();
}

void CLabelUIView::PaintBkImage(HDC hDC)
{
    if (m_images.empty())
        return;
    const int count = static_cast<int>(m_images.size());
    // Wraps backwards: at index 0 of three pictures the previous one is 2.
    const int previous = m_nCurrent == 0 ? count - 1 : m_nCurrent - 1;
    // Once faded in, an opaque picture (stretched over the whole control) hides the last one.
    const TImageInfo *current = m_nCurrent >= 0 && m_nCurrent < count && m_pManager
                                    ? m_pManager->GetImageEx(NumberText(m_images[m_nCurrent]))
                                    : nullptr;
    const bool covered = m_nFade >= 255 && current && !current->bAlpha;
    if (previous >= 0 && previous < count && !covered)
        DrawImage(hDC, NumberText(m_images[previous]));
    if (m_nCurrent >= 0 && m_nCurrent < count) {
        DrawImage(hDC, NumberText(m_images[m_nCurrent]), L"fade='" + NumberText(m_nFade) + L"'");
    }
}
