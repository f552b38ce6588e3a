// Real input messages: hit testing, notifications, links, focus and keyboard, lists, timers.
#include <gtest/gtest.h>
#include <set>
#include "ToolkitTestDialog.h"

using namespace NorqUI;

namespace {

// Each comparison yields 0 or 1, so the sum counts the entries where both type and sender match;
// their order plays no part.
int CountOf(const CToolkitTestDialog &dlg, const std::wstring &type, int id)
{
    int n = 0;
    for (const ReceivedNotify &r : dlg.notifications)
        n += r.type == type && r.senderId == id;
    return n;
}

TEST(ToolkitInput, TheControlAddedLaterIsOnTopAndGetsTheClick)
{
    // The two buttons overlap from x = 60 to 110. The point (80, 30) lies in both and (20, 30) in
    // the first alone, so the two clicks tell stacking order from plain hit testing.
    CToolkitTestDialog dlg(200, 100, [](CToolkitTestDialog &d) {
        AddButton(&d, 1, {10, 10, 110, 50}, L"under");
        AddButton(&d, 2, {60, 10, 160, 50}, L"over");
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.GetPaintManager()->FindControl(POINT{80, 30})->GetId(), 2);
    dlg.Click({80, 30});
    dlg.Click({20, 30});
    // The size is asserted before indexing, since reading past the end of a short log would crash
    // the run instead of failing the test.
    ASSERT_EQ(dlg.notifications.size(), 2u);
    EXPECT_EQ(dlg.notifications[0].type, L"click");
    EXPECT_EQ(dlg.notifications[0].senderId, 2);
    EXPECT_EQ(dlg.notifications[1].senderId, 1);
}

TEST(ToolkitInput, ReleasingOutsideTheButtonIsNoClickAndADisabledButtonIgnoresThePointer)
{
    // Filled by the build callback, which runs when the window is created, so the pointer is null
    // until Open has returned.
    CButtonUI *button = nullptr;
    CToolkitTestDialog dlg(200, 100, [&](CToolkitTestDialog &d) { button = AddButton(&d, 1, {10, 10, 60, 40}, L"b"); });
    ASSERT_TRUE(dlg.Open());
    ::PostMessageW(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    ::PostMessageW(dlg, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 80));
    ::PostMessageW(dlg, WM_LBUTTONUP, 0, MAKELPARAM(150, 80));
    // The press at (20, 20) and the release at (150, 80) are only queued so far. They must be
    // handled while the button is still enabled, or the first half of the test would prove
    // nothing.
    CToolkitTestDialog::Pump();
    button->SetEnabled(false);
    dlg.Click({20, 20});
    // One check covers both halves: neither the release outside nor the full click on the disabled
    // button may leave a notification.
    EXPECT_TRUE(dlg.notifications.empty());
}

TEST(ToolkitInput, TextLinksReportTheirIndexAndAPlainClickWhenAsked)
{
    CTextUI *text = nullptr;
    CToolkitTestDialog dlg(400, 60, [&](CToolkitTestDialog &d) {
        text = AddControl(&d, new CTextUI, 1002, {0, 0, 400, 30});
        text->SetText(L"I agree <a><c #0000ee>first</c></a> and <a>second</a>");
        text->SetTextStyle(DT_SINGLELINE | DT_VCENTER);
        text->SetClickNotify(true);
    });
    ASSERT_TRUE(dlg.Open());
    dlg.Pixel(0, 0); // lays the links out
    ASSERT_EQ(text->GetLinkCount(), 2);
    // Takes the midpoint of a link's rectangle; the rectangles are in client coordinates, which is
    // what Click posts.
    auto centre = [](const RECT &rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
    // The second link is clicked first, so the expected wParam values 1 and 0 are link indexes and
    // cannot be mistaken for the order of the clicks.
    dlg.Click(centre(text->GetLinkRect(1)));
    dlg.Click(centre(text->GetLinkRect(0)));
    // Still inside the control, which reaches x = 400, but on neither link, so the plain click is
    // reported instead.
    dlg.Click({390, 15});
    ASSERT_EQ(dlg.notifications.size(), 3u);
    EXPECT_EQ(dlg.notifications[0].type, L"link");
    EXPECT_EQ(dlg.notifications[0].wParam, 1u);
    EXPECT_EQ(dlg.notifications[1].wParam, 0u);
    EXPECT_EQ(dlg.notifications[2].type, L"label_click");

    text->SetEnabled(false);
    dlg.Click(centre(text->GetLinkRect(0)));
    // The count stays at 3, so the disabled control sends no label_click in place of the link
    // either.
    EXPECT_EQ(dlg.notifications.size(), 3u) << "a disabled text control sends no link";
}

TEST(ToolkitInput, HoveringALinkRedrawsItInTheHoverColour)
{
    CTextUI *text = nullptr;
    CToolkitTestDialog dlg(300, 30, [&](CToolkitTestDialog &d) {
        d.GetRoot()->SetBkColor(0xFFFFFFFF);
        text = AddControl(&d, new CTextUI, 1, {0, 0, 300, 30});
        text->SetText(L"<a>WWWWWWWWWW</a>");
        text->SetTextStyle(DT_SINGLELINE | DT_VCENTER);
    });
    ASSERT_TRUE(dlg.Open());
    // Repaints at once and gathers the distinct colours inside the link. The rectangle is read
    // after the repaint because painting is what lays the links out. Smoothed glyph edges and the
    // white background add colours of their own, so callers test whether one colour occurs, not
    // for an exact set.
    auto colours = [&] {
        ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        std::set<DWORD> seen;
        const RECT rc = text->GetLinkRect(0);
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                seen.insert(dlg.BufferPixel(x, y));
        return seen;
    };
    dlg.Pixel(0, 0);
    EXPECT_TRUE(colours().count(0x0000FF));
    const RECT rc = text->GetLinkRect(0);
    ::PostMessageW(dlg, WM_MOUSEMOVE, 0, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    // The move has to be handled before the next repaint, or the link would still be drawn in its
    // normal colour.
    CToolkitTestDialog::Pump();
    EXPECT_TRUE(colours().count(0xD3215F));
}

TEST(ToolkitInput, TabMovesTheFocusOverEnabledVisibleControlsAndSpaceActivates)
{
    CButtonUI *first = nullptr, *hidden = nullptr, *disabled = nullptr, *check = nullptr;
    CToolkitTestDialog dlg(300, 100, [&](CToolkitTestDialog &d) {
        first = AddButton(&d, 1, {0, 0, 50, 30}, L"one");
        AddLabel(&d, 9, {60, 0, 100, 30}, L"label");
        hidden = AddButton(&d, 2, {100, 0, 150, 30}, L"hidden");
        hidden->SetVisible(false);
        disabled = AddButton(&d, 3, {150, 0, 200, 30}, L"off");
        disabled->SetEnabled(false);
        check = AddButton(&d, 4, {0, 40, 200, 60}, L"check");
        check->SetCheckBox();
        AddButton(&d, 5, {0, 70, 50, 90}, L"covered");
        // Added last, so it lies above button 5: its rows 65 to 100 enclose the button's 70 to 90.
        // Tab has to skip that button although it is both visible and enabled.
        AddLabel(&d, 10, {0, 65, 300, 100}, nullptr)->SetBkColor(0x14000000); // a veil
    });
    ASSERT_TRUE(dlg.Open());
    CPaintManagerUI *pm = dlg.GetPaintManager();
    ::SetFocus(dlg);
    dlg.Key(VK_TAB);
    // The label and the hidden and disabled buttons lie between this one and the check box in the
    // order of adding, so the next Tab must pass all three.
    EXPECT_EQ(pm->GetFocus(), first);
    dlg.Key(VK_TAB);
    EXPECT_EQ(pm->GetFocus(), check);
    dlg.Key(VK_TAB);
    EXPECT_EQ(pm->GetFocus(), first) << "wraps round, skipping the covered button";
    ::PostMessageW(dlg, WM_KEYDOWN, VK_TAB, 1);
    ::SetFocus(dlg);
    {
        // A posted key message carries no modifier state, so Shift is set in this thread's
        // keyboard table. The queued Tab must be pumped while the high bit (0x80) marks the key as
        // down, and the bit is cleared afterwards so that later keys arrive unshifted.
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        CToolkitTestDialog::Pump();
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
    }
    // The focus was on the first button, so going back also wraps, to the last control that can
    // take it.
    EXPECT_EQ(pm->GetFocus(), check) << "Shift+Tab goes back";
    EXPECT_FALSE(check->GetCheck());
    dlg.Key(VK_SPACE);
    EXPECT_TRUE(check->GetCheck());
    // Space both toggles the box and reports one click, as a press with the mouse would.
    EXPECT_EQ(CountOf(dlg, L"click", 4), 1);
    dlg.Key(VK_RETURN); // Return is the window's default button's, never a check box's
    EXPECT_TRUE(check->GetCheck());
    dlg.Key(VK_SPACE);
    EXPECT_FALSE(check->GetCheck());
    EXPECT_TRUE(pm->IsShowingFocusCues());
}

TEST(ToolkitInput, DropDownListSelectsByKeyAndByClick)
{
    CComboUI *combo = nullptr;
    CToolkitTestDialog dlg(300, 250, [&](CToolkitTestDialog &d) {
        combo = AddControl(&d, new CComboUI, 1001, {30, 30, 190, 60});
        // The order of adding gives the indexes the test relies on: 0 is Portuguese, 1 is 한국어, 3
        // is English and 4 is Türkçe.
        for (const wchar_t *text : {L"Portuguese", L"한국어", L"Español", L"English", L"Türkçe"}) {
            auto *item = new CListLabelElementUI;
            item->SetText(text);
            item->SetFixedWidth(148);
            combo->Add(item);
        }
        combo->SetTextPadding({10, 0, 0, 0});
        combo->SelectItem(3);
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(dlg.GetPaintManager()->GetFocus(), nullptr) << "selecting does not take the focus";
    dlg.Click({100, 45});
    ASSERT_TRUE(combo->IsDropped());
    // The open list is a window of its own, so its mouse messages are posted to it directly, in
    // its own client coordinates.
    HWND list = combo->GetDropDownWindow();
    RECT rcList, rcDlg;
    ::GetWindowRect(list, &rcList);
    ::GetWindowRect(dlg, &rcDlg);
    // 60 is the combo's bottom edge. The popup dialog has no frame, so client and window
    // coordinates share one origin and the offset can be added to the window's top.
    EXPECT_EQ(rcList.top, rcDlg.top + 60) << "the list opens below the combo";
    // Click the second row of the list.
    const int row = combo->GetItemHeight();
    ::PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(20, row + row / 2));
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, row + row / 2));
    ::PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(20, row + row / 2));
    // The click lands one and a half rows down: with rows of 20 pixels that is y = 30, inside the
    // row from 20 to 40, hence index 1.
    CToolkitTestDialog::Pump();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Arrow keys move the selection of the focused list.
    ::SetFocus(dlg);
    combo->SetFocus();
    dlg.Key(VK_DOWN);
    dlg.Key(VK_DOWN);
    // Two steps down from index 1 give 3, and the Up key that follows gives 2.
    EXPECT_EQ(combo->GetCurSel(), 3);
    dlg.Key(VK_UP);
    EXPECT_EQ(combo->GetCurSel(), 2);
    // Five items have indexes 0 to 4, so 5 is refused and the selection stays as it was.
    EXPECT_FALSE(combo->SelectItem(5));
    EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST(ToolkitInput, ProgressGlidesToANewValueOnItsTimer)
{
    CProgressUI *bar = nullptr;
    CToolkitTestDialog dlg(480, 330, [&](CToolkitTestDialog &d) {
        bar = AddControl(&d, new CProgressUI, 1022, {15, 285, 465, 295});
        bar->SetMaxValue(500);
        bar->SetInset({2, 2, 2, 2});
    });
    ASSERT_TRUE(dlg.Open());
    bar->SetValue(410);
    // SetValue only sets the target here; the shown value moves when timer messages are pumped,
    // and none have been yet.
    EXPECT_EQ(bar->GetValue(), 0);
    CToolkitTestDialog::PumpFor(300);
    EXPECT_GT(bar->GetValue(), 0);
    EXPECT_LT(bar->GetValue(), 410);
    // Integer division makes the step 410 / 20 = 20, so values seen on the way are multiples of
    // 20.
    EXPECT_EQ(bar->GetValue() % 20, 0) << "steps of (410 - 0) / 20";
    CToolkitTestDialog::PumpFor(1500);
    // Twenty steps reach 400, and the last one covers the remaining 10 instead of going on to 420.
    EXPECT_EQ(bar->GetValue(), 410) << "the glide ends on the value, not past it";
    bar->SetValue(415);
    // The distance is 5, and 5 / 20 is 0 in integers: a glide with that step would never arrive.
    EXPECT_EQ(bar->GetValue(), 415) << "a distance under one step is taken at once";
}

TEST(ToolkitInput, TimersReachTheControlByItsOwnIdentifier)
{
    // Records the identifier of each timer event and passes other events to the base class, so the
    // control otherwise behaves as usual.
    struct Ticker : CControlUI {
        std::vector<UINT_PTR> ticks;
        void DoEvent(TEventUI &event) override
        {
            if (event.Type == UIEVENT_TIMER) {
                ticks.push_back(event.wParam);
                // Timers repeat until killed. Stopping each at its first tick is what makes the
                // exact count of two below possible, as 250 ms would leave room for several more.
                KillTimer(static_cast<UINT>(event.wParam));
            } else {
                CControlUI::DoEvent(event);
            }
        }
    };
    Ticker *ticker = nullptr;
    CToolkitTestDialog dlg(100, 100, [&](CToolkitTestDialog &d) {
        ticker = AddControl(&d, new Ticker, 1021, {0, 0, 10, 10});
        // The first argument is the identifier, which comes back in wParam, and the second the
        // interval in milliseconds; the shorter interval makes 20 arrive before 40.
        ticker->SetTimer(20, 30);
        ticker->SetTimer(40, 60);
    });
    ASSERT_TRUE(dlg.Open());
    CToolkitTestDialog::PumpFor(250);
    ASSERT_EQ(ticker->ticks.size(), 2u);
    EXPECT_EQ(ticker->ticks[0], 20u);
    EXPECT_EQ(ticker->ticks[1], 40u);
}

TEST(ControlHelpers, BuildEveryControlKindWithItsIdentifierNameAndText)
{
    CToolkitTestDialog dlg(480, 330, [](CToolkitTestDialog &d) {
        // A null control is turned away with a null result and adds nothing to the root, so the
        // count below is 8, not 9.
        EXPECT_EQ(AddControl(&d, static_cast<CControlUI *>(nullptr), 5, {0, 0, 1, 1}), nullptr);
        AddButton(&d, 1002, {140, 65, 215, 90}, L"OK");
        AddButton(&d, 1001, {10, 300, 40, 320}, nullptr)->SetCheckBox();
        AddLabel(&d, 1013, {25, 90, 260, 110}, L"installation_path");
        // AddEdit takes no identifier: both fields get kEditControlId, which the check on item 4,
        // the second of them, confirms.
        AddEdit(&d, {25, 115, 370, 140});
        AddEdit(&d, {25, 150, 370, 175});
        AddControl(&d, new CTextUI, 1002 + 100, {30, 200, 475, 220});
        AddControl(&d, new CComboUI, 1020, {30, 230, 190, 260});
        AddControl(&d, new CProgressUI, 1022, {15, 285, 465, 295});
    });
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.GetRoot()->GetCount(), 8);
    CButtonUI *ok = dlg.FindControlAs<CButtonUI>(1002);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GetName(), L"Button:1002");
    EXPECT_EQ(ok->GetText(), L"OK");
    EXPECT_TRUE(ok->IsFloat());
    // Lookup by name depends on the "Button:" prefix followed by the identifier, so changing that
    // format breaks such callers.
    EXPECT_EQ(dlg.GetPaintManager()->FindControl(std::wstring(L"Button:1001"))->GetId(), 1001);
    CRichEditUI *edit = dlg.FindControlAs<CRichEditUI>(kEditControlId);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetTextHostStyle(), static_cast<DWORD>(ES_AUTOHSCROLL));
    EXPECT_EQ(static_cast<CControlUI *>(dlg.GetRoot()->GetItemAt(4))->GetId(), kEditControlId);
    // The style is checked on the real host window as well, not just on the value the control
    // reports.
    EXPECT_FALSE(::GetWindowLongPtrW(edit->GetHostWindow(), GWL_STYLE) & ES_MULTILINE);
    EXPECT_TRUE(dlg.FindControlAs<CComboUI>(1020));
    EXPECT_TRUE(dlg.FindControlAs<CProgressUI>(1022));
    EXPECT_TRUE(dlg.FindControlAs<CTextUI>(1102));
    const RECT &rc = dlg.FindControl(1013)->GetPos();
    EXPECT_EQ(rc.left, 25);
    EXPECT_EQ(rc.bottom, 110);
}

TEST(ToolkitInput, TheEditHoldsTypedTextAndTakesTheFocusByTab)
{
    CRichEditUI *edit = nullptr;
    CToolkitTestDialog dlg(400, 100, [&](CToolkitTestDialog &d) {
        AddButton(&d, 1, {0, 0, 50, 30}, L"b");
        edit = AddEdit(&d, {25, 40, 370, 65});
        edit->SetInset({5, 6, 3, 3});
        edit->SetText(L"C:\\Program Files\\Norqworks\\NorqREZ");
    });
    ASSERT_TRUE(dlg.Open());
    RECT host;
    ::GetWindowRect(edit->GetHostWindow(), &host);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&host), 2);
    // The host window is the control's rectangle less its inset: left 25 + 5 = 30, top 40 + 6 =
    // 46, right 370 - 3 = 367.
    EXPECT_EQ(host.left, 30);
    EXPECT_EQ(host.top, 46);
    EXPECT_EQ(host.right, 367);
    ::SetFocus(dlg);
    dlg.Key(VK_TAB);
    // The first Tab stops at the button, the second reaches the field.
    dlg.Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), edit->GetHostWindow());
    // The system focus and the paint manager's own focus are separate records and must agree, or
    // keys would go to one control while another counts as focused.
    EXPECT_EQ(dlg.GetPaintManager()->GetFocus(), edit);
    ::PostMessageW(edit->GetHostWindow(), WM_CHAR, L'X', 1); // replaces the selection
    CToolkitTestDialog::Pump();
    // The path is gone entirely, which shows that arriving by Tab had selected the whole text.
    EXPECT_EQ(edit->GetText(), L"X");
    // Key posts to whichever window has the system focus, here the host window, so Tab must be
    // caught before the field takes it as input.
    dlg.Key(VK_TAB);
    EXPECT_NE(::GetFocus(), edit->GetHostWindow()) << "Tab leaves the field again";
}

} // namespace
