// The language dialog as a person meets it: a real window on this thread, driven from another.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/MessageBox.h"
#include "shell/MessageBoxSkin.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/UiSession.h"
#include "text/DlgLanguage.h"
#include "text/LanguageCode.h"
#include "toolkit/UIlib.h"

namespace {

// Runs the language dialog for a chosen system language and checks its look, the preselected item,
// the code it yields, the close question, dragging and the keyboard. Each test builds a DialogOn
// and hands RunDialog a drive, which works the open window from the driver's thread and leaves
// what it saw in locals. The expectations come after RunDialog returns, with the driver's problems
// checked first. Tests of the close question either answer it through the shared g_asked or click
// the real box. The environment registered here belongs to GoogleTest, which deletes it, and must
// be added before the tests start running.
const auto *const kSession = ::testing::AddGlobalTestEnvironment(new UiSession);

constexpr RECT kCloseButton = {189, 2, 218, 27};
constexpr RECT kOkButton = {140, 65, 215, 90};
constexpr RECT kList = {30, 30, 190, 60};
// In the order of the list's items, so a position here is the item index the tests below use.
const wchar_t *const kItemTexts[] = {L"Portuguese", L"\uD55C\uAD6D\uC5B4", L"Espa\u00F1ol", L"English",
                                     L"T\u00FCrk\u00E7e"};

// The dialog of a machine whose system language is langId.
struct DialogOn {
    // The lambda copies langId, because the dialog may call it after this constructor's parameter
    // is gone.
    explicit DialogOn(LANGID langId) : dialog([langId] { return LanguageCodeForLangId(langId); }) {}
    CDlgLanguage dialog;
};

NorqUI::CComboUI *List(CDlgLanguage &dialog) { return dialog.FindControlAs<NorqUI::CComboUI>(CDlgLanguage::kListId); }

// Opens the list with a click and clicks the item in the list that drops down.
void ChooseItem(ModalDriver &driver, HWND window, NorqUI::CComboUI *list, int index)
{
    driver.ClickCentre(window, kList);
    HWND dropDown = driver.WaitForWindow(L"NorqComboDropDown");
    if (!dropDown)
        return;
    // Rows are taken to be equally high and to start at the top of the drop-down. With a height of
    // 20, index 2 gives y = 2 * 20 + 10 = 50, the middle of the row that spans 40 to 59.
    const int row = list->GetItemHeight();
    driver.Click(dropDown, {20, index * row + row / 2});
    // The list must be gone before the caller reads the selection or clicks the dialog again, or
    // it would race the closing drop-down.
    driver.WaitUntilGone(dropDown);
}

// Blocks in the dialog's modal loop on the calling thread while drive runs on the other one. The
// drives capture test locals by reference, so those must outlive this call, and they are read only
// once it has returned. A drive normally finishes by closing the dialog, with OK or an agreed
// close question.
void RunDialog(CDlgLanguage &dialog, const std::function<void(ModalDriver &, HWND)> &drive,
         std::vector<std::string> &problems)
{
    RunModalWithDriver([&dialog] { dialog.RunModal(GetActiveWindow()); },
                       [&drive](ModalDriver &driver) {
                           // Without a window the drive is skipped and the test's locals keep
                           // their starting values, which is why those are mostly chosen to fail
                           // the expectations.
                           if (HWND window = driver.WaitForWindow(L"CDlgSetup"))
                               drive(driver, window);
                       },
                       &problems);
}

// Whatever needs a live window handle (rectangle, title, class) is read in the drive before OK is
// clicked. The controls are examined afterwards through the dialog object, so this test also
// relies on the control tree outliving the window.
TEST(LanguageDialog, IsASmallCentredSkinnedWindowWithItsControls)
{
    DialogOn on(0x0409);
    RECT rect = {};
    RECT work = {};
    wchar_t text[32] = {};
    wchar_t className[32] = {};
    ULONG_PTR classStyle = 0;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        GetWindowRect(window, &rect);
        GetWindowTextW(window, text, 32);
        GetClassNameW(window, className, 32);
        classStyle = GetClassLongPtrW(window, GCL_STYLE);
        // GetMonitorInfoW fails unless cbSize, the first member, is set beforehand.
        MONITORINFO monitor = {sizeof monitor};
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        work = monitor.rcWork;
        driver.ClickCentre(window, kOkButton);
    }, problems);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty vector.
    ASSERT_TRUE(problems.empty()) << problems.front();

    EXPECT_EQ(rect.right - rect.left, 220);
    EXPECT_EQ(rect.bottom - rect.top, 95);
    // On a work area from 0 to 1920 the left edge is 960 - 110 = 850. Vertically, 95 / 2 is an
    // integer division giving 47, so an area from 0 to 1040 puts the top at 520 - 47 = 473.
    EXPECT_EQ(rect.left, (work.left + work.right) / 2 - 110);
    EXPECT_EQ(rect.top, (work.top + work.bottom) / 2 - 95 / 2);
    // Titled as the product, found by its class (which a running copy is found by).
    EXPECT_STREQ(text, L"NorqREZ Setup");
    EXPECT_STREQ(className, L"CDlgSetup");
    EXPECT_EQ(classStyle, 0x80Bu);
    EXPECT_EQ(on.dialog.GetRoot()->GetBkImage(), L"1000");
    EXPECT_EQ(on.dialog.GetRoot()->GetBkImageModifier(), L"corner='10,30,10,10'");

    auto *close = on.dialog.FindControlAs<NorqUI::CButtonUI>(CDlgLanguage::kCloseId);
    auto *ok = on.dialog.FindControlAs<NorqUI::CButtonUI>(CDlgLanguage::kOkId);
    NorqUI::CComboUI *list = List(on.dialog);
    // An assertion rather than an expectation, since the lines below dereference all three. The
    // item count is asserted for the same reason before the loop.
    ASSERT_TRUE(close && ok && list);
    EXPECT_TRUE(EqualRect(&close->GetPos(), &kCloseButton));
    EXPECT_TRUE(EqualRect(&ok->GetPos(), &kOkButton));
    EXPECT_TRUE(EqualRect(&list->GetPos(), &kList));
    EXPECT_EQ(close->GetName(), L"Button:1000");
    EXPECT_EQ(ok->GetText(), L"OK");
    ASSERT_EQ(list->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetItemAt(i)->GetText(), kItemTexts[i]);
        EXPECT_EQ(list->GetItemAt(i)->GetFixedWidth(), 148);
    }
    // The prompt is found by its place among the root's children, so adding or reordering controls
    // ahead of it breaks this lookup. The cast yields null if another kind of control stands
    // there.
    auto *prompt = dynamic_cast<NorqUI::CLabelUI *>(on.dialog.GetRoot()->GetItemAt(2));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetText(), L"Please select your language");
    const RECT promptRect = {8, 5, 180, 20};
    EXPECT_TRUE(EqualRect(&prompt->GetPos(), &promptRect));
}

// Item index and language code are separate numberings: Korean is item 1 but code 4, and only
// Portuguese (0) and English (3) happen to have the same number in both.
struct PreselectCase {
    LANGID langId;
    int preselected;   // item index
    int code;          // what OK yields at once
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
// otherwise it would print the struct's raw bytes.
void PrintTo(const PreselectCase &c, std::ostream *os) { *os << "language " << std::hex << c.langId; }

class LanguagePreselection : public ::testing::TestWithParam<PreselectCase> {};

TEST_P(LanguagePreselection, SystemLanguagePicksTheItemAndOkYieldsItsCode)
{
    const PreselectCase &c = GetParam();
    DialogOn on(c.langId);
    int selected = -2;
    // Starts as true so that a drive that never ran cannot satisfy the check that the list has no
    // focus.
    bool listFocused = true;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        selected = List(on.dialog)->GetCurSel();
        listFocused = List(on.dialog)->IsFocused();
        driver.ClickCentre(window, kOkButton);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(selected, c.preselected);
    EXPECT_FALSE(listFocused);
    EXPECT_FALSE(on.dialog.IsCancelled());
    EXPECT_EQ(on.dialog.GetLanguageCode(), c.code);
}

// The low ten bits of a language id are the primary language, so 0x0416 and 0x0816 both reduce to
// 0x16, Portuguese, and the three Spanish ids to 0x0A. Sublanguages must therefore agree. German
// and Russian have no item of their own and fall back to English.
INSTANTIATE_TEST_SUITE_P(, LanguagePreselection, ::testing::Values(
    PreselectCase{0x0416, 0, 0},   // Portuguese (Brazil)
    PreselectCase{0x0816, 0, 0},   // Portuguese (Portugal)
    PreselectCase{0x0804, 0, 0},   // Chinese (PRC): Portuguese, no code shows Chinese
    PreselectCase{0x0404, 0, 0},   // Chinese (Taiwan)
    PreselectCase{0x0412, 1, 4},   // Korean
    PreselectCase{0x040A, 2, 5},   // Spanish (traditional sort)
    PreselectCase{0x080A, 2, 5},   // Spanish (Mexico)
    PreselectCase{0x0C0A, 2, 5},   // Spanish (modern sort)
    PreselectCase{0x0409, 3, 3},   // English (United States)
    PreselectCase{0x0809, 3, 3},   // English (United Kingdom)
    PreselectCase{0x0407, 3, 3},   // German
    PreselectCase{0x0419, 3, 3},   // Russian
    PreselectCase{0x041F, 4, 6}),  // Turkish
    [](const auto &info) {
        // Six letters, four hex digits and the terminator take 11 of the 16 characters; a LANGID
        // has 16 bits and cannot need more digits. Test names must be unique and alphanumeric, as
        // in LangId040A.
        char name[16];
        snprintf(name, sizeof name, "LangId%04X", info.param.langId);
        return std::string(name);
    });

class LanguageChoice : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LanguageChoice, ChosenItemYieldsItsCode)
{
    const auto [index, code] = GetParam();
    // German preselects English, item 3, so the other four cases have to move the selection, while
    // the Item3 case picks the item already selected.
    DialogOn on(0x0407);
    int selected = -2;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        ChooseItem(driver, window, List(on.dialog), index);
        selected = List(on.dialog)->GetCurSel();
        driver.ClickCentre(window, kOkButton);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(selected, index);
    EXPECT_FALSE(on.dialog.IsCancelled());
    EXPECT_EQ(on.dialog.GetLanguageCode(), code);
}

INSTANTIATE_TEST_SUITE_P(, LanguageChoice, ::testing::Values(
    std::pair{0, 0}, std::pair{1, 4}, std::pair{2, 5}, std::pair{3, 3}, std::pair{4, 6}),
    [](const auto &info) { return "Item" + std::to_string(info.param.first); });

TEST(LanguageDialog, KeyboardChoosesInTheOpenList)
{
    DialogOn on(0x0409); // English preselected
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        driver.ClickCentre(window, kList);
        if (!driver.WaitForWindow(L"NorqComboDropDown"))
            return;
        // The keys go to the dialog's window, not to the drop-down. From English at index 3, two
        // steps up reach index 1, and Return takes it in the list; OK is still clicked to confirm.
        driver.Key(window, VK_UP);
        driver.Key(window, VK_UP);
        driver.Key(window, VK_RETURN); // Korean
        driver.ClickCentre(window, kOkButton);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(on.dialog.GetLanguageCode(), 4);
}

// ---- The close question ------------------------------------------------------------------------

struct Asked {
    int count = 0;
    HWND owner = nullptr;
    std::wstring text;
    UINT style = 0;
    // No is the default, so a test that sets nothing has its dialog stay open after the question.
    int answer = IDNO;
};
// Shared through a global because Answer is a plain function and cannot capture a test's locals. A
// drive sets the answer before the action that raises the question.
Asked g_asked;

// Stands in for the message box: records the latest question, counts them all and returns the
// prepared answer. The text is copied into a string, so it stays readable after the caller's
// buffer is gone.
int Answer(HWND owner, const wchar_t *text, UINT style)
{
    ++g_asked.count;
    g_asked.owner = owner;
    g_asked.text = text;
    g_asked.style = style;
    return g_asked.answer;
}

// Removing the answerer in TearDown matters to the tests that wait for a real MessageBoxWnd, as
// they depend on none being installed.
class CloseQuestion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global survives from test to test, so the count and the answer have to be reset.
        g_asked = {};
        SetMessageBoxAnswerer(Answer);
    }
    void TearDown() override { SetMessageBoxAnswerer(nullptr); }
};

TEST_F(CloseQuestion, YesStopsSetup)
{
    g_asked.answer = IDYES;
    DialogOn on(0x0412);
    bool gone = false;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        driver.ClickCentre(window, kCloseButton);
        gone = driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(gone);
    EXPECT_EQ(g_asked.count, 1);
    // A null pointer is also the starting value, so it is the count above that proves a question
    // was asked.
    EXPECT_EQ(g_asked.owner, nullptr);
    EXPECT_EQ(g_asked.text, L"You want to stop installing Norq?");
    EXPECT_EQ(g_asked.style, 0x44u);
    EXPECT_TRUE(on.dialog.IsCancelled());
}

TEST_F(CloseQuestion, NoAndTheCloseButtonLeaveTheDialogAsItWas)
{
    DialogOn on(0x0412);
    std::vector<int> selections;
    std::vector<bool> open;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        // Spanish differs from the preselected Korean, so a dialog that reset its list after the
        // question would show 1 instead of 2.
        ChooseItem(driver, window, List(on.dialog), 2);
        for (int answer : {IDNO, IDCANCEL}) {
            g_asked.answer = answer;
            driver.ClickCentre(window, kCloseButton);
            // A window that was merely hidden counts as closed here.
            open.push_back(IsWindow(window) && IsWindowVisible(window));
            selections.push_back(List(on.dialog)->GetCurSel());
        }
        driver.ClickCentre(window, kOkButton);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(g_asked.count, 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(open, (std::vector<bool>{true, true}));
    EXPECT_EQ(selections, (std::vector<int>{2, 2}));
    EXPECT_FALSE(on.dialog.IsCancelled());
    EXPECT_EQ(on.dialog.GetLanguageCode(), 5);
}

// Alt+F4 is the close button: the question, never a silent OK with whatever item is selected.
TEST_F(CloseQuestion, SystemCloseAsksTheCloseQuestion)
{
    DialogOn on(0x0412); // Korean preselected
    bool openAfterNo = false;
    int selectedAfterNo = -2;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        ChooseItem(driver, window, List(on.dialog), 2); // Español chosen, not confirmed
        driver.SystemClose(window);
        // Lets the window finish handling the close before its state is read. The first answer is
        // the default No; Yes is set only for the second close.
        driver.Settle(window);
        openAfterNo = IsWindow(window) && IsWindowVisible(window);
        selectedAfterNo = List(on.dialog)->GetCurSel();
        g_asked.answer = IDYES;
        driver.SystemClose(window);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(g_asked.count, 2);
    EXPECT_EQ(g_asked.text, L"You want to stop installing Norq?");
    EXPECT_EQ(g_asked.style, 0x44u);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(selectedAfterNo, 2);
    EXPECT_TRUE(on.dialog.IsCancelled());
}

TEST(LanguageDialog, RealCloseQuestionLeavesTheDialogEnabledAndYesStops)
{
    DialogOn on(0x0409);
    bool dialogEnabled = false;
    // A dummy non-null handle, never used as a window: the expected null can then only come from
    // the GetWindow call below.
    HWND boxOwner = reinterpret_cast<HWND>(1);
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        driver.ClickCentre(window, kCloseButton);
        HWND box = driver.WaitForWindow(L"MessageBoxWnd");
        if (!box)
            return;
        // Must be read while the box is open, since a modal box with an owner disables that owner
        // only for as long as it is shown.
        dialogEnabled = IsWindowEnabled(window);
        boxOwner = GetWindow(box, GW_OWNER);
        driver.ClickCentre(box, {25, 102, 125, 132}); // Yes
        driver.WaitUntilGone(box);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(dialogEnabled);
    EXPECT_EQ(boxOwner, nullptr);
    EXPECT_TRUE(on.dialog.IsCancelled());
}

// The question stands beside the dialog, which stays enabled: pressed again meanwhile, the close
// button or Alt+F4 asks no second question.
TEST(LanguageDialog, OneCloseQuestionAtATime)
{
    DialogOn on(0x0409);
    int boxes = 0;
    bool openAfterNo = false;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        driver.SystemClose(window);
        HWND box = driver.WaitForWindow(L"MessageBoxWnd");
        if (!box)
            return;
        driver.SystemClose(window);
        driver.ClickCentre(window, kCloseButton);
        // Gives a second box the time to appear, and the count is taken before the first is
        // answered; otherwise a duplicate could be missed.
        driver.Settle(window);
        boxes = driver.CountWindows(L"MessageBoxWnd");
        driver.ClickCentre(box, {135, 102, 235, 132}); // No
        driver.WaitUntilGone(box);
        openAfterNo = IsWindow(window) && IsWindowVisible(window);
        driver.ClickCentre(window, kOkButton);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(openAfterNo);
    EXPECT_FALSE(on.dialog.IsCancelled());
}

TEST(LanguageDialog, TopBandLeftOfTheCloseButtonDragsTheWindow)
{
    DialogOn on(0x0409);
    std::vector<LRESULT> answers;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        // The prompt, the list's top five rows, the band's last column; then the close button,
        // the row below the band, the list below its top rows.
        for (POINT pt : std::initializer_list<POINT>{{10, 10}, {50, 34}, {167, 0}, {168, 10}, {200, 10},
                                                     {10, 35}, {50, 40}})
            answers.push_back(driver.HitTest(window, pt));
        driver.ClickCentre(window, kOkButton);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    // The band therefore covers x up to 167 and y up to 34. It overlaps the list, which starts at
    // y = 30, but not the list's centre at (110, 45), where the other tests click to open it.
    EXPECT_EQ(answers, (std::vector<LRESULT>{HTCAPTION, HTCAPTION, HTCAPTION, HTCLIENT, HTCLIENT, HTCLIENT,
                                             HTCLIENT}));
}

TEST(LanguageDialog, SetsTheMessageBoxBackground)
{
    // The skin is global and an earlier dialog in this process may already have set it, so it is
    // cleared to make the change visible.
    MessageBoxSkin.backgroundImage = 0;
    DialogOn on(0x0409);
    std::vector<std::string> problems;
    RunDialog(on.dialog, [](ModalDriver &driver, HWND window) { driver.ClickCentre(window, kOkButton); }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(MessageBoxSkin.backgroundImage, 1000);
}

} // namespace

// ---- Keyboard ------------------------------------------------------------------------------------

TEST(LanguageDialog, ReturnAtOnceTakesThePreselectedLanguage)
{
    DialogOn on(0x0412); // Korean preselected
    bool gone = false;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        // Return is the first input the dialog gets, with no click before it, so it has to work
        // from the initial focus.
        driver.Key(window, VK_RETURN);
        gone = driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(gone);
    EXPECT_FALSE(on.dialog.IsCancelled());
    EXPECT_EQ(on.dialog.GetLanguageCode(), 4);
}

TEST_F(CloseQuestion, EscapeAsksTheCloseQuestionAndNoKeepsTheDialog)
{
    DialogOn on(0x0409);
    bool openAfterNo = false;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        // Answered with the default No from SetUp; the second Escape gets Yes and ends the dialog.
        driver.Key(window, VK_ESCAPE);
        driver.Settle(window);
        openAfterNo = IsWindow(window) && IsWindowVisible(window);
        g_asked.answer = IDYES;
        driver.Key(window, VK_ESCAPE);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(g_asked.count, 2);
    EXPECT_EQ(g_asked.text, L"You want to stop installing Norq?");
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(on.dialog.IsCancelled());
}

// Tab goes OK, list, close button and round; Shift+Tab the same way back, from the first stop to
// the last, and only ever to a control that is there.
TEST(LanguageDialog, TabAndShiftTabVisitTheThreeStopsInTurn)
{
    DialogOn on(0x0409);
    std::vector<int> forward, backward;
    std::vector<std::string> problems;
    RunDialog(on.dialog, [&](ModalDriver &driver, HWND window) {
        // Gives -1 when nothing has the focus or when the focused control is hidden or disabled,
        // so a stop the user could not use shows up as a mismatch.
        auto focused = [&] {
            const NorqUI::CControlUI *focus = on.dialog.GetPaintManager()->GetFocus();
            return focus && focus->IsVisible() && focus->IsEnabled() ? focus->GetId() : -1;
        };
        driver.Settle(window);
        // The focus is recorded before each key, so the fourth Tab moves it from OK to the list
        // unrecorded. That is why the backward run begins at the list: list, OK, close button,
        // list.
        for (int i = 0; i < 4; ++i) {
            forward.push_back(focused());
            driver.Key(window, VK_TAB);
        }
        for (int i = 0; i < 4; ++i) {
            backward.push_back(focused());
            driver.Key(window, VK_TAB, true);
        }
        driver.ClickCentre(window, kOkButton);
        driver.WaitUntilGone(window);
    }, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    using Ids = std::vector<int>;
    EXPECT_EQ(forward, (Ids{CDlgLanguage::kOkId, CDlgLanguage::kListId, CDlgLanguage::kCloseId, CDlgLanguage::kOkId}));
    EXPECT_EQ(backward, (Ids{CDlgLanguage::kListId, CDlgLanguage::kOkId, CDlgLanguage::kCloseId,
                             CDlgLanguage::kListId}));
}
