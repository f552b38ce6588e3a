// The message box as a person meets it: a real window on this thread, driven from another.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <atomic>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "shell/IconImage.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxWnd.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/UiSession.h"
#include "text/LanguageTable.h"
#include "toolkit/UIlib.h"

namespace {

// Runs real message boxes and checks their layout, answers, icons and keyboard handling. In the
// window tests the box runs modally on one thread while a ModalDriver callback finds the window,
// measures it, clicks or sends keys and closes it, and expectations are checked after the modal
// call has returned. Layout, icon and key tests prepare a CMessageBoxWnd themselves and go through
// RunBox, so that the object can be read after closing; answer tests call ShowMessageBox and look
// at its return value. Problems gathered by the driver are asserted first, because later checks
// rely on what the callback recorded. The UiSession environment is registered during static
// initialisation, so gtest sets it up before the tests run, and gtest owns it.
const auto *const kSession = ::testing::AddGlobalTestEnvironment(new UiSession);

// With the program's skin: buttons 100 x 30, close button 29 x 25 two pixels from the corner.
constexpr int kButtonWidth = 100, kButtonHeight = 30;

// Wine's standard icons are 32 x 32, so a one-line message gives the smallest box:
// height max(32 + 30 + 90, one line + 30 + 90).
constexpr int kShortBoxHeight = 152;
// 152 - 30 - 20 = 102, so the row covers 102 to 132 and leaves 20 pixels below it. It holds for
// the smallest box only; taller boxes push the row down.
constexpr int kButtonTop = kShortBoxHeight - kButtonHeight - 20;

// Serves as a click target for the smallest box: ButtonRect(80) is {80, 102, 180, 132}.
RECT ButtonRect(int left) { return {left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight}; }
// Tied to the right edge, so it needs the width of the box under test: a 315 wide box has it 55
// pixels further right than a 260 wide one.
RECT CloseRect(int width) { return {width - 33, 2, width - 2, 27}; }

// GetWindowRect answers in screen coordinates; moving the origin to zero leaves right as the width
// and bottom as the height, wherever the box was placed.
RECT WindowSize(HWND window)
{
    RECT rc = {};
    GetWindowRect(window, &rc);
    return {0, 0, rc.right - rc.left, rc.bottom - rc.top};
}

// Shows a prepared box modally on this thread while drive works it; afterwards the box object
// (and its control tree) can still be examined.
void RunBox(CMessageBoxWnd &box, const std::function<void(ModalDriver &, HWND)> &drive,
            std::vector<std::string> &problems)
{
    // The box is run without an owner. If the window is not found, drive is never called, and
    // whatever it was to record keeps its initial value.
    RunModalWithDriver([&box] { box.RunModal(nullptr); },
                       [&drive](ModalDriver &driver) {
                           if (HWND window = driver.WaitForWindow(L"MessageBoxWnd"))
                               drive(driver, window);
                       },
                       &problems);
}

// ---- Layout -------------------------------------------------------------------------------------

struct LayoutCase {
    UINT style;
    int width;
    // A button that is not listed must be absent from the box, not merely hidden or elsewhere.
    std::vector<std::pair<int, int>> buttons; // identifier, left edge, left to right
};

// gtest finds this overload through the argument's namespace and uses it in failure messages in
// place of a raw byte dump.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << "style " << c.style; }

class MessageBoxLayout : public ::testing::TestWithParam<LayoutCase> {};

// Each row builds its own box, so no state passes from one style to the next.
TEST_P(MessageBoxLayout, ShortMessageGivesTheMinimumBoxAndItsButtonRow)
{
    const LayoutCase &expected = GetParam();
    CMessageBoxWnd box;
    box.Prepare(L"Short text", nullptr, expected.style);
    RECT size = {};
    wchar_t title[32] = {};
    std::vector<std::string> problems;
    // Size and title have to be read inside the callback, while the window handle is still valid;
    // the control positions can wait until the box has closed.
    RunBox(box, [&size, &title](ModalDriver &driver, HWND window) {
        size = WindowSize(window);
        GetWindowTextW(window, title, 32);
        driver.SystemClose(window);
    }, problems);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // vector.
    ASSERT_TRUE(problems.empty()) << problems.front();

    EXPECT_STREQ(title, L"NorqREZ Setup"); // found by its class, MessageBoxWnd

    EXPECT_EQ(size.right, expected.width);
    EXPECT_EQ(size.bottom, kShortBoxHeight);
    // Goes through all seven identifiers, not just the expected ones, so that a button too many
    // fails as surely as a missing one.
    for (int id : {CMessageBoxWnd::kOkId, CMessageBoxWnd::kCancelId, CMessageBoxWnd::kYesId, CMessageBoxWnd::kNoId,
                   CMessageBoxWnd::kRetryId, CMessageBoxWnd::kSkipId, CMessageBoxWnd::kStopId}) {
        bool listed = false;
        for (const auto &[buttonId, left] : expected.buttons)
            listed = listed || buttonId == id;
        EXPECT_EQ(box.FindControl(id) != nullptr, listed) << "button " << id;
    }
    for (const auto &[id, left] : expected.buttons) {
        const NorqUI::CControlUI *button = box.FindControl(id);
        // Stops the test here, since the pointer is dereferenced just below; the position checks
        // use EXPECT so that one run reports every misplaced button.
        ASSERT_NE(button, nullptr) << "button " << id;
        const RECT rc = button->GetPos();
        // Left edges in a row are 110 apart, a 100 wide button and a gap of 10. A pair takes 210,
        // which centred in 260 starts at (260 - 210) / 2 = 25 and puts the second at 135; a single
        // button starts at (260 - 100) / 2 = 80.
        EXPECT_EQ(rc.left, left) << "button " << id;
        EXPECT_EQ(rc.top, kButtonTop) << "button " << id;
        EXPECT_EQ(rc.right - rc.left, kButtonWidth) << "button " << id;
        EXPECT_EQ(rc.bottom - rc.top, kButtonHeight) << "button " << id;
    }
    // The logo shares identifier 0 with the close button; the name tells them apart.
    const NorqUI::CControlUI *close = box.GetPaintManager()->FindControl(std::wstring(L"Button:0"));
    ASSERT_NE(close, nullptr);
    const RECT closeRect = CloseRect(expected.width);
    EXPECT_TRUE(EqualRect(&close->GetPos(), &closeRect));
}

// 2 x 100 + 60 = 260 wide, 55 more for three buttons; the three start a third of the slack in,
// so the last one pokes out past the right edge (221 + 100 = 321 > 315).
INSTANTIATE_TEST_SUITE_P(, MessageBoxLayout, ::testing::Values(
    LayoutCase{MB_OK, 260, {{CMessageBoxWnd::kOkId, 80}}},
    LayoutCase{MB_OKCANCEL, 260, {{CMessageBoxWnd::kOkId, 25}, {CMessageBoxWnd::kCancelId, 135}}},
    LayoutCase{MB_YESNOCANCEL, 315, {{CMessageBoxWnd::kYesId, 1}, {CMessageBoxWnd::kNoId, 111},
                                     {CMessageBoxWnd::kCancelId, 221}}},
    LayoutCase{MB_YESNO, 260, {{CMessageBoxWnd::kYesId, 25}, {CMessageBoxWnd::kNoId, 135}}},
    LayoutCase{0x44, 260, {{CMessageBoxWnd::kYesId, 25}, {CMessageBoxWnd::kNoId, 135}}},
    LayoutCase{0x46, 260, {{CMessageBoxWnd::kOkId, 80}}},  // an unlisted set shows OK alone
    // A file that cannot be placed: Retry, Skip, Stop, centred in 3 x 100 + 2 x 10 + 60.
    LayoutCase{MB_ABORTRETRYIGNORE, 380, {{CMessageBoxWnd::kRetryId, 30}, {CMessageBoxWnd::kSkipId, 140},
                                          {CMessageBoxWnd::kStopId, 250}}}),
    [](const auto &info) { return "Style" + std::to_string(info.param.style); });

// Six equal lines make both expected sizes easy to derive: the width from one line, the height
// from six. The break after the last line must not count as a seventh.
TEST(MessageBoxWindow, LongAndTallMessagesGrowTheBoxAroundTheText)
{
    // No spaces, so the toolkit's run equals one GDI text extent.
    const std::wstring line(60, L'M');
    std::wstring text;
    for (int i = 0; i < 6; ++i)
        text += line + L"<n>";
    CMessageBoxWnd box;
    box.Prepare(text.c_str(), nullptr, MB_OK);
    RECT size = {};
    std::vector<std::string> problems;
    RunBox(box, [&size](ModalDriver &driver, HWND window) {
        size = WindowSize(window);
        driver.SystemClose(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();

    // The closed box still has its paint manager, so the text is measured with the same device
    // context and font the box uses, and the expected values follow whatever font is installed.
    HDC dc = box.GetPaintManager()->GetPaintDC();
    HGDIOBJ old = SelectObject(dc, box.GetPaintManager()->GetDefaultFont());
    SIZE extent = {};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    // The device context belongs to the paint manager, so its former font is put back before
    // anything else uses it.
    SelectObject(dc, old);
    const int textHeight = 6 * (tm.tmHeight + tm.tmExternalLeading);

    // The icon's 32 pixels plus 60 of margins: 20 left of the icon, 20 between icon and text, 20
    // right of the text.
    EXPECT_EQ(size.right, extent.cx + 32 + 60);
    EXPECT_EQ(size.bottom, textHeight + kButtonHeight + 90);
    const RECT message = box.FindControl(CMessageBoxWnd::kMessageId)->GetPos();
    // The text starts at 72, which is 20 + 32 + 20. Its area runs from 55 to textHeight + 57, so
    // it is 2 pixels taller than the measured text.
    const RECT expectedMessage = {32 + 40, 55, size.right - 20, textHeight + 57};
    EXPECT_TRUE(EqualRect(&message, &expectedMessage));
    // The button is centred on the grown width, the same rule that gives 80 in a 260 wide box.
    EXPECT_EQ(box.FindControl(CMessageBoxWnd::kOkId)->GetPos().left, (size.right - kButtonWidth) / 2);
}

// Many long file names: the box stops at the screen's work area, buttons inside it.
TEST(MessageBoxWindow, NeverGrowsPastTheWorkArea)
{
    std::wstring text;
    for (int i = 0; i < 80; ++i)
        text += L"C:\\Program Files\\Norqworks\\NorqREZ\\" + std::wstring(120, L'W') + L".dll<n>";
    CMessageBoxWnd box;
    box.Prepare(text.c_str(), nullptr, MB_OK);
    RECT placed = {};
    std::vector<std::string> problems;
    RunBox(box, [&placed](ModalDriver &driver, HWND window) {
        // Keeps the screen position, unlike WindowSize, because the box is compared with the work
        // area, which is also in screen coordinates.
        GetWindowRect(window, &placed);
        driver.SystemClose(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();

    // GetMonitorInfoW fails unless the structure's size has been filled in beforehand.
    MONITORINFO monitor = {sizeof(monitor)};
    // Asks for the monitor the box was really on, so the test also holds with several screens.
    GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
    EXPECT_LE(placed.right, work.right);
    EXPECT_LE(placed.bottom, work.bottom);
    const RECT ok = box.FindControl(CMessageBoxWnd::kOkId)->GetPos();
    // Control positions count from the box's own corner, so the button is compared with the box's
    // height and not with its screen coordinates.
    EXPECT_LE(ok.bottom, placed.bottom - placed.top);
    // When the height is capped it is the message area that has to give way; it may not run into
    // the button row.
    EXPECT_LE(box.FindControl(CMessageBoxWnd::kMessageId)->GetPos().bottom, ok.top);
}

// The text passed in is a key. Measuring the key itself would give one short line, while the
// expected height is that of the two translated lines.
TEST(MessageBoxWindow, KeyIsMeasuredAsItsTranslatedMarkup)
{
    // English "want_stop_install": a paragraph with 5 pixels of extra spacing and one line break.
    ASSERT_TRUE(LoadLanguageTable(kTableEnglish, GetModuleHandleW(nullptr)));
    CMessageBoxWnd box;
    box.Prepare(L"want_stop_install", nullptr, 0x44);
    RECT size = {};
    std::vector<std::string> problems;
    RunBox(box, [&size](ModalDriver &driver, HWND window) {
        size = WindowSize(window);
        driver.SystemClose(window);
    }, problems);
    // Freed before the first assertion that can leave the test, so that the loaded table does not
    // stay behind for later tests.
    FreeLanguageTable();
    ASSERT_TRUE(problems.empty()) << problems.front();

    HDC dc = box.GetPaintManager()->GetPaintDC();
    HGDIOBJ old = SelectObject(dc, box.GetPaintManager()->GetDefaultFont());
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    // The wider of the two lines decides the width of the box.
    const std::wstring longer = L"The program will not be installed into your computer";
    SIZE extent = {};
    GetTextExtentPoint32W(dc, longer.c_str(), static_cast<int>(longer.size()), &extent);
    SelectObject(dc, old);
    // Each of the two lines carries the 5 extra pixels. With a line height of 16 that is 2 * 21 =
    // 42, and the box becomes 42 + 30 + 90 = 162 high.
    const int textHeight = 2 * (tm.tmHeight + tm.tmExternalLeading + 5);

    EXPECT_EQ(size.bottom, textHeight + kButtonHeight + 90);
    EXPECT_NEAR(size.right, extent.cx + 32 + 60, 2); // spaces are placed one by one
    EXPECT_EQ(box.FindControl(CMessageBoxWnd::kMessageId)->GetPos().bottom, textHeight + 57);
}

TEST(MessageBoxWindow, ShowsLogoIconAndMessageInTheirPlaces)
{
    CMessageBoxWnd box;
    box.Prepare(L"Short text", nullptr, MB_YESNO);
    std::vector<std::string> problems;
    RunBox(box, [](ModalDriver &driver, HWND window) { driver.SystemClose(window); }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();

    // Taken by its place as the root's first child, since its identifier is not unique. The cast
    // gives null for another control type, which the next check catches.
    auto *logo = dynamic_cast<NorqUI::CLabelUI *>(box.GetRoot()->GetItemAt(0));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetBkImage(), L"1008");
    EXPECT_EQ(logo->GetPos().left, 8);
    EXPECT_EQ(logo->GetPos().top, 8);
    // Compared with the loaded image rather than a fixed number, so a logo of another width does
    // not break the test.
    EXPECT_EQ(logo->GetFixedWidth(), box.GetPaintManager()->GetImage(L"1008")->nX);

    auto *icon = dynamic_cast<NorqUI::CLabelUI *>(box.FindControl(CMessageBoxWnd::kIconId));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetBkImage(), L"msgBoxIcon");
    // 32 x 32 starting at 20, 50; its right edge at 52 plus a gap of 20 is where the message
    // begins.
    const RECT iconRect = {20, 50, 52, 82};
    EXPECT_TRUE(EqualRect(&icon->GetPos(), &iconRect));

    auto *message = dynamic_cast<NorqUI::CLabelUI *>(box.FindControl(CMessageBoxWnd::kMessageId));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), L"Short text");
    EXPECT_TRUE(message->IsShowHtml());

    auto *yes = dynamic_cast<NorqUI::CButtonUI *>(box.FindControl(CMessageBoxWnd::kYesId));
    auto *no = dynamic_cast<NorqUI::CButtonUI *>(box.FindControl(CMessageBoxWnd::kNoId));
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->GetText(), L"yes");
    // A button's name is separate from its label and identifier: Yes is named ok and No is named
    // cancel. Code that goes by the name must not expect to find yes or no there.
    EXPECT_EQ(yes->GetName(), L"ok");
    EXPECT_EQ(no->GetText(), L"no");
    EXPECT_EQ(no->GetName(), L"cancel");
    EXPECT_EQ(box.GetRoot()->GetBkImage(), L"1000");
    EXPECT_EQ(box.GetRoot()->GetBkImageModifier(), L"corner='3,50,3,3'");
}

TEST(MessageBoxWindow, TopBandDragsTheBoxExceptOverTheCloseButton)
{
    CMessageBoxWnd box;
    box.Prepare(L"Short text", nullptr, MB_OK);
    std::vector<LRESULT> answers;
    std::vector<std::string> problems;
    RunBox(box, [&answers](ModalDriver &driver, HWND window) {
        // The points straddle the edges of the drag band in a 260 wide box: row 29 still drags and
        // row 30 does not; on the right, x = 230 drags and x = 231, which is 260 - 29, is left to
        // the close button.
        for (POINT pt : std::initializer_list<POINT>{{0, 0}, {230, 29}, {231, 10}, {10, 30}, {130, 80}})
            answers.push_back(driver.HitTest(window, pt));
        driver.SystemClose(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    // HTCAPTION makes Windows move the window as if by a title bar; HTCLIENT leaves the mouse to
    // the box's controls.
    EXPECT_EQ(answers, (std::vector<LRESULT>{HTCAPTION, HTCAPTION, HTCLIENT, HTCLIENT, HTCLIENT}));
}

// ---- Results ------------------------------------------------------------------------------------

struct AnswerCase {
    UINT style;
    // Checked as well as the answer, because the click rectangles are worked out from this width.
    int width;
    // For the third button of Yes/No/Cancel the rectangle is cut at 315, the box's edge, as the
    // button's last 6 pixels lie outside the window.
    RECT click; // what the person presses, in client coordinates
    // The close button answers IDCANCEL for every style listed here, even those without a Cancel
    // button such as MB_OK, 0x44 and MB_ABORTRETRYIGNORE. Callers must be ready for that answer
    // too.
    int result;
};

void PrintTo(const AnswerCase &c, std::ostream *os) { *os << "style " << c.style << ", answer " << c.result; }

class MessageBoxAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MessageBoxAnswer, ReturnsTheButtonThatClosedIt)
{
    const AnswerCase &c = GetParam();
    // No button identifier is -1, so the test cannot pass if the call never delivers an answer.
    int result = -1;
    RECT size = {};
    std::vector<std::string> problems;
    RunModalWithDriver([&] { result = ShowMessageBox(nullptr, L"Question?", c.style); },
                       [&](ModalDriver &driver) {
                           HWND window = driver.WaitForWindow(L"MessageBoxWnd");
                           if (!window)
                               return;
                           size = WindowSize(window);
                           driver.ClickCentre(window, c.click);
                           driver.WaitUntilGone(window);
                       },
                       &problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(size.right, c.width);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(, MessageBoxAnswer, ::testing::Values(
    AnswerCase{MB_OK, 260, ButtonRect(80), IDOK},
    AnswerCase{MB_OK, 260, CloseRect(260), IDCANCEL},
    AnswerCase{MB_OKCANCEL, 260, ButtonRect(25), IDOK},
    AnswerCase{MB_OKCANCEL, 260, ButtonRect(135), IDCANCEL},
    AnswerCase{MB_OKCANCEL, 260, CloseRect(260), IDCANCEL},
    AnswerCase{MB_YESNOCANCEL, 315, ButtonRect(1), IDYES},
    AnswerCase{MB_YESNOCANCEL, 315, ButtonRect(111), IDNO},
    AnswerCase{MB_YESNOCANCEL, 315, {221, kButtonTop, 315, kButtonTop + kButtonHeight}, IDCANCEL},
    AnswerCase{MB_YESNOCANCEL, 315, CloseRect(315), IDCANCEL},
    AnswerCase{0x44, 260, ButtonRect(25), IDYES},
    AnswerCase{0x44, 260, ButtonRect(135), IDNO},
    AnswerCase{0x44, 260, CloseRect(260), IDCANCEL},
    AnswerCase{0x46, 260, ButtonRect(80), IDOK},
    AnswerCase{0x46, 260, CloseRect(260), IDCANCEL},
    AnswerCase{MB_ABORTRETRYIGNORE, 380, ButtonRect(30), IDRETRY},
    AnswerCase{MB_ABORTRETRYIGNORE, 380, ButtonRect(140), IDIGNORE},
    AnswerCase{MB_ABORTRETRYIGNORE, 380, ButtonRect(250), IDABORT},
    AnswerCase{MB_ABORTRETRYIGNORE, 380, CloseRect(380), IDCANCEL}),
    [](const auto &info) {
        // gtest needs unique names, and style and answer alone repeat: for MB_OKCANCEL both the
        // Cancel button and the close button give Style1Answers2. The index makes them end in _3
        // and _4.
        return "Style" + std::to_string(info.param.style) + "Answers" + std::to_string(info.param.result) + "_" +
               std::to_string(info.index);
    });

// The first box is answered Yes. The second is closed without any button being pressed, so an
// answer left over from the first would show up as a second IDYES.
TEST(MessageBoxWindow, SystemCloseAnswersCancelNotThePreviousBoxesAnswer)
{
    std::vector<int> results;
    std::vector<std::string> problems;
    RunModalWithDriver([&] {
                           results.push_back(ShowMessageBox(nullptr, L"First", 0x44));
                           results.push_back(ShowMessageBox(nullptr, L"Second", 0x44));
                       },
                       [](ModalDriver &driver) {
                           HWND first = driver.WaitForWindow(L"MessageBoxWnd");
                           if (!first)
                               return;
                           driver.ClickCentre(first, ButtonRect(25)); // Yes
                           driver.WaitUntilGone(first);
                           if (HWND second = driver.WaitForWindow(L"MessageBoxWnd", first))
                               driver.SystemClose(second);
                       },
                       &problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(results, (std::vector<int>{IDYES, IDCANCEL}));
}

TEST(MessageBoxWindow, BoxesOnTwoThreadsKeepTheirOwnAnswers)
{
    // Box A on this thread is answered No while box B waits on its own thread; then B is
    // closed by the system command. Each reads only its own answer.
    int resultB = -1;
    // True means box B is up and waiting. Box A's driver waits for it to become true, and setting
    // it back to false lets B's driver go on to close its box.
    std::atomic<bool> bShown{false};
    std::thread b([&] {
        RunModalWithDriver([&] { resultB = ShowMessageBox(nullptr, L"Box B", MB_YESNO); },
                           [&](ModalDriver &driver) {
                               if (HWND window = driver.WaitForWindow(L"MessageBoxWnd")) {
                                   bShown = true;
                                   // Stay open until box A has been answered.
                                   while (bShown)
                                       Sleep(10);
                                   driver.SystemClose(window);
                               }
                           },
                           nullptr);
        bShown = false;
    });
    int resultA = -1;
    std::vector<std::string> problems;
    RunModalWithDriver([&] { resultA = ShowMessageBox(nullptr, L"Box A", MB_YESNO); },
                       [&](ModalDriver &driver) {
                           // Waits for about ten seconds at most (1000 x 10 ms) for box B, so that
                           // both boxes are open when A is answered.
                           for (int i = 0; i < 1000 && !bShown; ++i)
                               Sleep(10);
                           if (HWND window = driver.WaitForWindow(L"MessageBoxWnd")) {
                               driver.ClickCentre(window, ButtonRect(135)); // No
                               driver.WaitUntilGone(window);
                           }
                       },
                       &problems);
    // Comes after A's answer, so that B outlives it, and before join, which would otherwise wait
    // forever for a driver still sitting in its loop.
    bShown = false;
    // Must precede the assertions: ASSERT_TRUE may return early, and destroying a joinable
    // std::thread ends the program. Joining also makes resultB ready to be read here.
    b.join();
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(resultA, IDNO);
    EXPECT_EQ(resultB, IDCANCEL);
}

TEST(MessageBoxWindow, OwnerIsDisabledWhileTheBoxIsUpAndEnabledAfterwards)
{
    // STATIC is a class Windows provides, so the test gets a visible owner without registering
    // one.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // Starts as the opposite of what is expected, so the test fails if the driver never gets to
    // look.
    bool enabledDuring = true;
    HWND boxOwner = nullptr;
    int result = -1;
    std::vector<std::string> problems;
    RunModalWithDriver([&] { result = ShowMessageBox(owner, L"Owned", MB_OK); },
                       [&](ModalDriver &driver) {
                           if (HWND window = driver.WaitForWindow(L"MessageBoxWnd")) {
                               enabledDuring = IsWindowEnabled(owner);
                               boxOwner = GetWindow(window, GW_OWNER);
                               driver.ClickCentre(window, ButtonRect(80));
                               driver.WaitUntilGone(window);
                           }
                       },
                       &problems);
    // Read before DestroyWindow, after which the handle could no longer tell. Destroying the owner
    // before the assertions removes it on failure as well.
    const bool enabledAfter = IsWindowEnabled(owner);
    DestroyWindow(owner);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(boxOwner, owner);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(enabledAfter);
}

// No driver runs here: with an answerer set, ShowMessageBox takes its return value as the answer
// and needs nobody to close a window.
TEST(MessageBoxWindow, AnswererStandsInForThePerson)
{
    // Static so that a lambda without captures can reach them.
    static HWND seenOwner;
    static std::wstring seenText;
    static UINT seenStyle;
    SetMessageBoxAnswerer([](HWND owner, const wchar_t *text, UINT style) {
        seenOwner = owner;
        seenText = text;
        seenStyle = style;
        return IDNO;
    });
    const int result = ShowMessageBox(GetDesktopWindow(), L"want_stop_install", 0x44);
    // Taken out again before the checks; left in place it would go on answering No for later tests
    // in the same process.
    SetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(seenOwner, GetDesktopWindow());
    // The answerer receives the key as the caller passed it, not its translation.
    EXPECT_EQ(seenText, L"want_stop_install");
    EXPECT_EQ(seenStyle, 0x44u);
}

// ---- Icon ---------------------------------------------------------------------------------------

struct IconCase {
    // The icon bits 0x30, 0x20 and 0x10 choose warning, question and error. 0x46 contains 0x40,
    // which is information, and the values 0x00, 0x50 and 0xF0, which name no standard icon, must
    // give information as well.
    UINT style;
    int wineIndex; // Wine's user32.dll order: 1 error, 2 question, 3 warning, 4 information
    const char *name;
};

void PrintTo(const IconCase &c, std::ostream *os) { *os << "style " << c.style << ", " << c.name; }

class MessageBoxIcon : public ::testing::TestWithParam<IconCase> {};

// Copies the image at 4 bytes a pixel, so a 32 x 32 icon gives 4096 bytes. The cast to size_t
// makes the whole product size_t arithmetic instead of int.
std::vector<BYTE> Pixels(const NorqUI::TImageInfo &image)
{
    return std::vector<BYTE>(image.pBits, image.pBits + static_cast<size_t>(image.nX) * image.nY * 4);
}

TEST_P(MessageBoxIcon, ShowsTheStandardIconForTheStyle)
{
    const IconCase &c = GetParam();
    CMessageBoxWnd box;
    box.Prepare(L"Short text", nullptr, c.style);
    std::vector<std::string> problems;
    RunBox(box, [](ModalDriver &driver, HWND window) { driver.SystemClose(window); }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();

    const NorqUI::TImageInfo *shown = box.GetPaintManager()->GetImage(L"msgBoxIcon");
    ASSERT_NE(shown, nullptr);
    // Has to hold before the pixels are compared, as the reference side reads a fixed 32 * 32 * 4
    // bytes.
    ASSERT_EQ(shown->nX, 32);
    ASSERT_EQ(shown->nY, 32);
    EXPECT_TRUE(shown->bAlpha);

    HICON reference = nullptr;
    // The third argument receives the large icon; passing null for the fourth skips the small one.
    // The icon now belongs to the test and has to be destroyed.
    ASSERT_EQ(ExtractIconExW(L"user32.dll", c.wineIndex, &reference, nullptr, 1), 1u);
    SIZE size = {};
    HBITMAP expected = IconToImage(reference, size);
    DestroyIcon(reference);
    ASSERT_NE(expected, nullptr);
    DIBSECTION section = {};
    // Asking for a DIBSECTION gives access to the bitmap's own pixel memory. That memory goes with
    // the bitmap, so DeleteObject waits until the comparison is done.
    GetObjectW(expected, sizeof section, &section);
    const BYTE *bits = static_cast<const BYTE *>(section.dsBm.bmBits);
    EXPECT_EQ(Pixels(*shown), std::vector<BYTE>(bits, bits + 32 * 32 * 4)) << c.name;
    DeleteObject(expected);

    // Premultiplied, transparent in the corner, opaque in the middle.
    const std::vector<BYTE> pixels = Pixels(*shown);
    // The fourth byte of each pixel is alpha. In premultiplied form no colour byte can exceed it,
    // so a pixel with alpha 0 must be 0 throughout.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_TRUE(pixels[i] <= pixels[i + 3] && pixels[i + 1] <= pixels[i + 3] && pixels[i + 2] <= pixels[i + 3]);
    EXPECT_EQ(pixels[3], 0);
    // Row 16, column 16 is pixel 16 * 32 + 16 = 528, whose alpha is byte 528 * 4 + 3 = 2115.
    EXPECT_EQ(pixels[(16 * 32 + 16) * 4 + 3], 255);
}

INSTANTIATE_TEST_SUITE_P(, MessageBoxIcon, ::testing::Values(
    IconCase{MB_ICONWARNING, 3, "warning"},
    IconCase{MB_ICONQUESTION, 2, "question"},
    IconCase{MB_ICONERROR, 1, "error"},
    IconCase{MB_ICONINFORMATION, 4, "information"},
    IconCase{0x00, 4, "information"},
    IconCase{0x46, 4, "information"},
    IconCase{0x50, 4, "information"},
    IconCase{0xF0, 4, "information"}),
    [](const auto &info) { return "Style" + std::to_string(info.param.style) + "_" + info.param.name; });

} // namespace

// ---- Keyboard -----------------------------------------------------------------------------------

struct KeyCase {
    UINT style;
    UINT key;
    int result;
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << "style " << c.style << " key " << c.key; }

class MessageBoxKeys : public ::testing::TestWithParam<KeyCase> {};

// The first button is focused when the box opens: Return presses it. Escape is the close button,
// so a Yes/No question is never answered Yes by it.
TEST_P(MessageBoxKeys, ReturnPressesTheFirstButtonAndEscapeTheCloseButton)
{
    const KeyCase &c = GetParam();
    CMessageBoxWnd box;
    box.Prepare(L"Short text", nullptr, c.style);
    // Kept apart from the result, so that a key which did nothing is told from one that closed the
    // box with the wrong answer.
    bool closed = false;
    std::vector<std::string> problems;
    RunBox(box, [&](ModalDriver &driver, HWND window) {
        driver.Key(window, c.key);
        closed = driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(closed);
    // The answer stays in the box object after its window has gone.
    EXPECT_EQ(box.GetResult(), c.result);
}

INSTANTIATE_TEST_SUITE_P(, MessageBoxKeys, ::testing::Values(
    KeyCase{0x44, VK_RETURN, IDYES},
    KeyCase{0x44, VK_ESCAPE, IDCANCEL},
    KeyCase{MB_OK, VK_RETURN, IDOK},
    KeyCase{MB_OK, VK_ESCAPE, IDCANCEL},
    KeyCase{MB_OKCANCEL, VK_RETURN, IDOK},
    KeyCase{MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
    KeyCase{MB_ABORTRETRYIGNORE, VK_RETURN, IDRETRY}, // a file that cannot be placed: Return retries
    KeyCase{MB_ABORTRETRYIGNORE, VK_ESCAPE, IDCANCEL}),
    [](const auto &info) {
        return "Style" + std::to_string(info.param.style) + (info.param.key == VK_RETURN ? "Return" : "Escape");
    });

TEST(MessageBoxWindow, TabMovesAlongTheButtonsAndReachesTheCloseButtonLast)
{
    CMessageBoxWnd box;
    box.Prepare(L"Short text", nullptr, MB_YESNOCANCEL);
    std::vector<int> focused;
    std::vector<std::string> problems;
    RunBox(box, [&](ModalDriver &driver, HWND window) {
        // The round has to start with the focus on Yes; a Tab sent too early would shift every
        // recorded place.
        driver.Settle(window);
        // Four steps for four stops: No, Cancel, the close button and back to Yes, which also
        // shows that the order wraps round.
        for (int i = 0; i < 4; ++i) {
            driver.Key(window, VK_TAB);
            driver.Settle(window);
            const NorqUI::CControlUI *focus = box.GetPaintManager()->GetFocus();
            // Records -1 when nothing has the focus, so a lost focus appears in the list instead
            // of crashing the driver.
            focused.push_back(focus ? focus->GetId() : -1);
        }
        driver.Key(window, VK_ESCAPE);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(focused, (std::vector<int>{CMessageBoxWnd::kNoId, CMessageBoxWnd::kCancelId, CMessageBoxWnd::kCloseId,
                                         CMessageBoxWnd::kYesId}));
}

TEST(MessageBoxWindow, TheKeyboardGoesBackWhereItWasWhenTheBoxCloses)
{
    HWND field = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 10, 10, 200, 24, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(field, nullptr);
    SetForegroundWindow(field);
    SetFocus(field);
    // Without this starting point the last check would say nothing about the box giving the focus
    // back.
    ASSERT_EQ(GetFocus(), field);
    int result = 0;
    HWND focusAfter = nullptr;
    std::vector<std::string> problems;
    RunModalWithDriver([&] {
        result = ShowMessageBox(nullptr, L"Short text", 0x44);
        // GetFocus reports the calling thread's focus, so it is asked here, on the box's own
        // thread and directly after the box returns, not in the driver.
        focusAfter = GetFocus();
    },
                       [](ModalDriver &driver) {
                           if (HWND box = driver.WaitForWindow(L"MessageBoxWnd")) {
                               driver.Key(box, VK_ESCAPE);
                               driver.WaitUntilGone(box);
                           }
                       },
                       &problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(focusAfter, field);
    DestroyWindow(field);
}
