// Timer events are animation frames: what one changes is on the screen when the event is done,
// drawn through the window's DC, unless the event was more than one frame.
#include <gtest/gtest.h>
#include <functional>
#include "ToolkitTestDialog.h"

using namespace NorqUI;

namespace {

constexpr DWORD kBefore = 0xFF2040C0, kAfter = 0xFFC04020; // ARGB
constexpr COLORREF kAfterPixel = RGB(0xC0, 0x40, 0x20);
constexpr UINT kTimer = 7;

// Turns to its second colour on its timer, then runs whatever else the test asks of the event.
class CBlinker : public CControlUI {
public:
    std::function<void()> alsoOnTick;
    void DoEvent(TEventUI &event) override
    {
        if (event.Type != UIEVENT_TIMER) {
            CControlUI::DoEvent(event);
            return;
        }
        KillTimer(kTimer);
        SetBkColor(kAfter);
        Invalidate();
        if (alsoOnTick)
            alsoOnTick();
    }
};

struct Blinking {
    CBlinker *blinker = nullptr;
    CToolkitTestDialog dialog{120, 80, [this](CToolkitTestDialog &d) {
                                  blinker = AddControl(&d, new CBlinker, 1, {20, 20, 60, 50});
                                  blinker->SetBkColor(kBefore);
                              }};
};

// Takes nothing from the queue but the timer message: a pending paint stays pending.
bool DispatchOneTimerMessage(HWND window)
{
    for (int waited = 0; waited < 2000; waited += 5) {
        MSG msg;
        if (::PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
            return true;
        }
        ::Sleep(5);
    }
    return false;
}

COLORREF ScreenPixel(HWND window, int x, int y)
{
    HDC dc = ::GetDC(window);
    const COLORREF pixel = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return pixel;
}

TEST(AnimationFrame, WhatATimerEventChangesIsOnTheScreenWithNothingLeftToPaint)
{
    Blinking b;
    ASSERT_TRUE(b.dialog.Open());
    ::UpdateWindow(b.dialog);
    ASSERT_NE(ScreenPixel(b.dialog, 40, 35), kAfterPixel);
    ASSERT_TRUE(b.blinker->SetTimer(kTimer, 10));
    ASSERT_TRUE(DispatchOneTimerMessage(b.dialog));
    EXPECT_FALSE(::GetUpdateRect(b.dialog, nullptr, FALSE));
    EXPECT_EQ(ScreenPixel(b.dialog, 40, 35), kAfterPixel);
    EXPECT_NE(ScreenPixel(b.dialog, 10, 10), kAfterPixel); // only the control changed
    ::DestroyWindow(b.dialog);
}

// An event that handles other messages of its window before it ends is no longer one frame:
// what it changed is left to the paint message, which draws it.
TEST(AnimationFrame, AnEventThatHandlesOtherMessagesLeavesItsChangeToThePaintMessage)
{
    Blinking b;
    ASSERT_TRUE(b.dialog.Open());
    ::UpdateWindow(b.dialog);
    HWND window = b.dialog;
    b.blinker->alsoOnTick = [window] { ::SendMessageW(window, WM_NULL, 0, 0); };
    ASSERT_TRUE(b.blinker->SetTimer(kTimer, 10));
    ASSERT_TRUE(DispatchOneTimerMessage(b.dialog));
    RECT pending = {};
    ASSERT_TRUE(::GetUpdateRect(b.dialog, &pending, FALSE));
    EXPECT_TRUE(::PtInRect(&pending, POINT{40, 35}));
    ::UpdateWindow(b.dialog);
    EXPECT_EQ(ScreenPixel(b.dialog, 40, 35), kAfterPixel);
    ::DestroyWindow(b.dialog);
}

} // namespace
