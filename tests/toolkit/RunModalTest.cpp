// The modal run: owner disabled and given back the focus, frame removed, quit passed outwards.
#include <gtest/gtest.h>
#include "ToolkitTestDialog.h"

using namespace NorqUI;

namespace {

constexpr UINT_PTR kStepTimer = 7;

// Runs step once, shortly after the modal loop has started.
void AfterStart(CToolkitTestDialog &dlg, std::function<void()> step)
{
    // Replaces the dialog's message hook, so call it before RunModal. The timer is killed before
    // step runs because step may start a nested modal loop, whose pumping would otherwise deliver
    // the repeating timer again and re-enter step.
    dlg.onMessage = [&dlg, step](UINT uMsg, WPARAM wParam, LPARAM, bool &handled) -> LRESULT {
        if (uMsg == WM_TIMER && wParam == kStepTimer) {
            ::KillTimer(dlg, kStepTimer);
            handled = true;
            step();
        }
        return 0;
    };
}

// Passed as the build callback: the window exists by then, and the first tick, 50 ms later, is
// left for the modal loop to dispatch.
void StartTimer(CToolkitTestDialog &d) { ::SetTimer(d, kStepTimer, 50, nullptr); }

TEST(RunModal, DisablesTheOwnerWhileRunningAndGivesItBackTheFocus)
{
    CToolkitTestDialog owner(300, 200);
    ASSERT_TRUE(owner.Open());
    CToolkitTestDialog modal(200, 100, StartTimer);
    // Starts as true so that the test fails if the step never runs.
    bool ownerEnabledDuring = true;
    RECT window = {}, client = {};
    wchar_t text[64] = {};
    // Measurements are taken before Close, since the window is gone once RunModal returns.
    AfterStart(modal, [&] {
        ownerEnabledDuring = ::IsWindowEnabled(owner) != FALSE;
        ::GetWindowRect(modal, &window);
        ::GetClientRect(modal, &client);
        ::GetWindowTextW(modal, text, 64);
        modal.Close();
    });
    EXPECT_EQ(modal.RunModal(owner), 1u);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(::IsWindowEnabled(owner));
    EXPECT_EQ(::GetFocus(), owner.GetHWND());
    EXPECT_EQ(modal.GetHWND(), nullptr);
    EXPECT_STREQ(text, L"NorqToolkitTest");
    EXPECT_EQ(window.right - window.left, 200);
    EXPECT_EQ(client.right, 200) << "no frame while modal";
    EXPECT_EQ(client.bottom, 100);
}

TEST(RunModal, AQuitMessageEndsEveryNestedLoopAndStaysPosted)
{
    CToolkitTestDialog outer(300, 200, StartTimer);
    CToolkitTestDialog inner(200, 100, StartTimer);
    std::vector<std::wstring> events;
    AfterStart(inner, [&] { ::PostQuitMessage(7); });
    AfterStart(outer, [&] {
        // Runs inside the outer loop's timer message, so the outer loop cannot go on until the
        // inner one has returned.
        inner.RunModal(outer);
        events.push_back(L"inner returned");
    });
    outer.RunModal(nullptr);
    events.push_back(L"outer returned");
    MSG msg;
    // Proves the quit message is still there for the caller's loop, and removes it so that it does
    // not end the loops of later tests.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit code given to PostQuitMessage must survive being passed through both loops.
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"inner returned", L"outer returned"}));
    EXPECT_TRUE(::IsWindow(outer) && ::IsWindow(inner)) << "quitting closes nothing";
}

TEST(RunModal, DragBandAnswersCaptionLeftOfTheCloseButton)
{
    struct Draggable : CToolkitTestDialog {
        Draggable() : CToolkitTestDialog(220, 95) {}
        LRESULT OnNcHitTest(WPARAM, LPARAM lParam, bool &handled) override { return HitTestDragBand(lParam, handled); }
    } dlg;
    ASSERT_TRUE(dlg.Open());
    auto hit = [&](int x, int y) {
        // WM_NCHITTEST carries screen coordinates, so the client point is converted before it is
        // packed.
        POINT pt = {x, y};
        ::ClientToScreen(dlg, &pt);
        return ::SendMessageW(dlg, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    EXPECT_EQ(hit(5, 5), HTCAPTION);
    // The points sit on either side of both edges: for this 220-pixel width x = 167 is the last
    // caption column and 168 the first client one, while y = 34 is the last caption row and 35 the
    // first below the band.
    EXPECT_EQ(hit(167, 34), HTCAPTION);
    EXPECT_EQ(hit(168, 10), HTCLIENT);
    EXPECT_EQ(hit(50, 35), HTCLIENT);
}

TEST(RunModal, ShowLogoPlacesTheLogoLabelAtItsCorner)
{
    CToolkitTestDialog dlg(300, 200, [](CToolkitTestDialog &d) { d.ShowLogo(); });
    ASSERT_TRUE(dlg.Open());
    CLabelUI *logo = dlg.FindControlAs<CLabelUI>(0);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetPos().left, 8);
    EXPECT_EQ(logo->GetPos().top, 8);
    // The size can be checked only when the test program contains the image resource; the position
    // is checked either way.
    if (::FindResourceW(nullptr, MAKEINTRESOURCEW(1008), L"PNG")) {
        EXPECT_EQ(logo->GetPos().right, 8 + 80) << "natural size of the logo image";
        EXPECT_EQ(logo->GetPos().bottom, 8 + 11);
    }
}

} // namespace
