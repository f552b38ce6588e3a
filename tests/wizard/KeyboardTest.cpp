// The wizard with the keyboard alone: what each page focuses, what Return and Escape do, and the
// order Tab takes.
#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include "WizardTestSupport.h"

using namespace NorqUI;

namespace {

class KeyboardTest : public WizardTest {
protected:
    // The focused control after each of count Tabs (a text's links each take one).
    std::vector<int> Tabs(int count)
    {
        std::vector<int> seen;
        for (int i = 0; i < count; ++i) {
            Press(VK_TAB);
            seen.push_back(Focused());
        }
        return seen;
    }
};

} // namespace

TEST_F(KeyboardTest, EachPageFocusesWhatReturnPresses)
{
    ScratchFolder scratch(L"keyboard");
    EXPECT_EQ(Focused(), kIdQuickInstall);
    Click(kIdCustomInstall);
    EXPECT_EQ(Focused(), kIdInstall);
    SetPathField(scratch.File(L"target")); // a new folder: no question
    Press(VK_RETURN); // install
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageProgress);
    EXPECT_EQ(Focused(), -1); // nothing to press while the installation runs
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    EXPECT_EQ(Focused(), kIdFinish);
    Click(kIdRunProductBox); // no product started: it would outlive the test
    EXPECT_EQ(Focused(), kIdRunProductBox);
    Press(VK_TAB);
    EXPECT_EQ(Focused(), kIdFinish);
    Press(VK_RETURN); // finish
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }));
    EXPECT_TRUE(FileExists(scratch.File(L"target\\norqconfig.ini")));
}

TEST_F(KeyboardTest, FailurePageFocusesExitAndReturnLeaves)
{
    ShowFailurePage();
    EXPECT_EQ(Focused(), kIdExit);
    Press(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }));
}

TEST_F(KeyboardTest, TabVisitsThePageAndReachesTheCloseButtonLast)
{
    UpdateWindow(m_wizard->GetHWND());
    EXPECT_EQ(Tabs(5), (std::vector<int>{kIdCustomInstall, kIdAgreementBox, kIdAgreementText, kIdClose,
                                         kIdQuickInstall}));
    Click(kIdCustomInstall);
    EXPECT_EQ(Focused(), kIdInstall);
    EXPECT_EQ(Tabs(3), (std::vector<int>{kIdClose, kIdPathField, kIdBrowse}));
}

// ---- Closing: the close button, Escape and Alt+F4 are one and the same -------------------------

// Goes to a page the way a user does, installing into target (a new folder: no question). The
// progress page stays as long as the caller holds the installation; on the success page the
// product is not to be started, or it would outlive the test.
class PageTest : public WizardTest {
protected:
    void Reach(WizardPage page, const std::wstring &target)
    {
        SetPathField(target);
        switch (page) {
        case kPageOptions:
            Click(kIdCustomInstall);
            break;
        case kPageProgress:
            Click(kIdQuickInstall);
            break;
        case kPageSuccess:
            InstallQuicklyInto(target);
            m_wizard->FindControlAs<CButtonUI>(kIdRunProductBox)->SetCheck(false);
            break;
        case kPageFailure:
            ShowFailurePage();
            break;
        default:
            break;
        }
    }
};

enum class Way { CloseButton, Escape, SystemClose, CloseMessage };
enum class Outcome { Asks, Nothing, ClosesAtOnce };

struct CloseCase {
    const char *name;
    WizardPage page;
    Way way;
    Outcome outcome;
    int beeps;
};

void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.name; }

class CloseRule : public PageTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRule, EveryWayToCloseDoesWhatTheCloseButtonDoes)
{
    const CloseCase &c = GetParam();
    ScratchFolder scratch(L"close-rule");
    m_wizard->SetLanguageCode(4);
    HeldInstallation held; // the progress page stays
    if (c.page == kPageSuccess)
        held.Release();
    Reach(c.page, scratch.File(L"target"));
    ASSERT_EQ(m_wizard->GetCurrentPage(), c.page);
    HWND window = m_wizard->GetHWND();
    switch (c.way) {
    case Way::CloseButton: Click(kIdClose); break;
    case Way::Escape: Press(VK_ESCAPE); break;
    case Way::SystemClose: SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case Way::CloseMessage: PostMessageW(window, WM_CLOSE, 0, 0); break;
    }
    Pump(50);
    EXPECT_EQ(ShownBoxes().size(), c.outcome == Outcome::Asks ? 1u : 0u);
    if (c.outcome == Outcome::Asks && !ShownBoxes().empty()) {
        // Installing, the question is whether to stop the installation.
        EXPECT_EQ(ShownBoxes()[0].text, c.page == kPageProgress ? L"want_cancel_install" : L"want_stop_install");
    }
    EXPECT_EQ(IsWindow(window) != FALSE, c.outcome != Outcome::ClosesAtOnce); // the question answered No
    EXPECT_EQ(Beeps(), c.beeps);
    if (c.page == kPageSuccess) {
        // What Finish records is recorded however the page is left; only the product is not started.
        const std::wstring target = scratch.File(L"target\\");
        wchar_t language[8] = {}, finished[8] = {};
        GetPrivateProfileStringW(L"NORQCONFIG", L"Language", L"", language, 8, (target + L"norqconfig.ini").c_str());
        GetPrivateProfileStringW(L"InstFun", L"Inst", L"", finished, 8, (target + L"uninstall.ini").c_str());
        EXPECT_STREQ(language, L"4");
        EXPECT_STREQ(finished, L"1");
    }
    held.Release();
}

INSTANTIATE_TEST_SUITE_P(, CloseRule, ::testing::Values(
    CloseCase{"StartButton", kPageStart, Way::CloseButton, Outcome::Asks, 0},
    CloseCase{"StartEscape", kPageStart, Way::Escape, Outcome::Asks, 0},
    CloseCase{"StartAltF4", kPageStart, Way::SystemClose, Outcome::Asks, 0},
    CloseCase{"OptionsButton", kPageOptions, Way::CloseButton, Outcome::Asks, 0},
    CloseCase{"OptionsEscape", kPageOptions, Way::Escape, Outcome::Asks, 0},
    CloseCase{"OptionsAltF4", kPageOptions, Way::SystemClose, Outcome::Asks, 0},
    // While files are being written the close button asks whether to stop the installation; a
    // close request that is no press of it is refused while the worker runs.
    CloseCase{"ProgressButton", kPageProgress, Way::CloseButton, Outcome::Asks, 0},
    CloseCase{"ProgressEscape", kPageProgress, Way::Escape, Outcome::Asks, 0},
    CloseCase{"ProgressAltF4", kPageProgress, Way::SystemClose, Outcome::Asks, 0},
    CloseCase{"ProgressCloseMessage", kPageProgress, Way::CloseMessage, Outcome::Nothing, 0},
    CloseCase{"SuccessButton", kPageSuccess, Way::CloseButton, Outcome::ClosesAtOnce, 0},
    CloseCase{"SuccessEscape", kPageSuccess, Way::Escape, Outcome::ClosesAtOnce, 0},
    CloseCase{"SuccessAltF4", kPageSuccess, Way::SystemClose, Outcome::ClosesAtOnce, 0},
    CloseCase{"SuccessCloseMessage", kPageSuccess, Way::CloseMessage, Outcome::ClosesAtOnce, 0},
    CloseCase{"FailureButton", kPageFailure, Way::CloseButton, Outcome::ClosesAtOnce, 0},
    CloseCase{"FailureEscape", kPageFailure, Way::Escape, Outcome::ClosesAtOnce, 0},
    CloseCase{"FailureAltF4", kPageFailure, Way::SystemClose, Outcome::ClosesAtOnce, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, AnsweringYesToAltF4sQuestionCloses)
{
    AnswerBoxesWith(IDYES);
    SendMessageW(m_wizard->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }));
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

// ---- Return and Space: one rule for every page -----------------------------------------------
// Space presses the focused control (a check box toggles, a link opens, a button is pressed).
// Return presses the page's default button, whatever has the focus, unless the focused control
// is a push button (it presses itself) or the page has no default button (a link opens).

enum class Effect { Toggles, OpensLink, Presses };

struct KeyCase {
    const char *name;
    WizardPage page;
    int focus;
    UINT key;
    Effect effect;
    int pressed; // for Presses: the button whose press shows
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class KeyRule : public PageTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRule, ReturnIsTheDefaultButtonAndSpaceTheFocusedControl)
{
    const KeyCase &c = GetParam();
    ScratchFolder scratch(L"key-rule");
    OpenedAddresses opened;
    Reach(c.page, scratch.File(L"target"));
    ASSERT_EQ(m_wizard->GetCurrentPage(), c.page);
    UpdateWindow(m_wizard->GetHWND()); // the texts' links laid out
    CControlUI *focus = Control(c.focus);
    ASSERT_TRUE(focus && focus->IsVisible());
    m_wizard->GetPaintManager()->SetFocus(focus);
    focus->EnterFocus(true); // a text's first link
    const bool ticked = Ticked(c.focus);
    HWND window = m_wizard->GetHWND();

    Press(c.key);
    switch (c.effect) {
    case Effect::Toggles:
        EXPECT_NE(Ticked(c.focus), ticked);
        EXPECT_EQ(m_wizard->GetCurrentPage(), c.page);
        break;
    case Effect::OpensLink:
        EXPECT_TRUE(opened.Wait(1));
        EXPECT_EQ(m_wizard->GetCurrentPage(), c.page);
        break;
    case Effect::Presses:
        switch (c.pressed) {
        case kIdQuickInstall:
        case kIdInstall:
            EXPECT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() != c.page; }));
            EXPECT_NE(m_wizard->GetCurrentPage(), kPageStart);
            EXPECT_NE(m_wizard->GetCurrentPage(), kPageOptions);
            break;
        case kIdCustomInstall:
            EXPECT_EQ(m_wizard->GetCurrentPage(), kPageOptions);
            break;
        case kIdBack:
            EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
            break;
        case kIdFinish:
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
            EXPECT_TRUE(FileExists(scratch.File(L"target\\norqconfig.ini")));
            break;
        case kIdExit:
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
            break;
        }
        EXPECT_EQ(Ticked(c.focus), ticked);
        EXPECT_TRUE(opened.Get().empty());
        break;
    }
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(, KeyRule, ::testing::Values(
    KeyCase{"StartAgreementBoxSpace", kPageStart, kIdAgreementBox, VK_SPACE, Effect::Toggles, 0},
    KeyCase{"StartAgreementBoxReturn", kPageStart, kIdAgreementBox, VK_RETURN, Effect::Presses, kIdQuickInstall},
    KeyCase{"StartAgreementLinkSpace", kPageStart, kIdAgreementText, VK_SPACE, Effect::OpensLink, 0},
    KeyCase{"StartAgreementLinkReturn", kPageStart, kIdAgreementText, VK_RETURN, Effect::Presses, kIdQuickInstall},
    KeyCase{"StartCustomInstallReturn", kPageStart, kIdCustomInstall, VK_RETURN, Effect::Presses, kIdCustomInstall},
    KeyCase{"StartCustomInstallSpace", kPageStart, kIdCustomInstall, VK_SPACE, Effect::Presses, kIdCustomInstall},
    KeyCase{"OptionsBoxSpace", kPageOptions, kIdStartMenuBox, VK_SPACE, Effect::Toggles, 0},
    KeyCase{"OptionsBoxReturn", kPageOptions, kIdDesktopBox, VK_RETURN, Effect::Presses, kIdInstall},
    KeyCase{"OptionsPathFieldReturn", kPageOptions, kIdPathField, VK_RETURN, Effect::Presses, kIdInstall},
    KeyCase{"OptionsBackReturn", kPageOptions, kIdBack, VK_RETURN, Effect::Presses, kIdBack},
    KeyCase{"SuccessRunBoxSpace", kPageSuccess, kIdRunProductBox, VK_SPACE, Effect::Toggles, 0},
    KeyCase{"SuccessRunBoxReturn", kPageSuccess, kIdRunProductBox, VK_RETURN, Effect::Presses, kIdFinish},
    KeyCase{"FailureHelpLinkSpace", kPageFailure, kIdHelpText, VK_SPACE, Effect::OpensLink, 0},
    KeyCase{"FailureHelpLinkReturn", kPageFailure, kIdHelpText, VK_RETURN, Effect::Presses, kIdExit}),
    [](const auto &info) { return std::string(info.param.name); });

// Unticked, the agreement disables the start page's default button: Return beeps and nothing
// starts; Space ticks the box again and Return then starts the quick install.
TEST_F(KeyboardTest, ReturnWithTheDefaultButtonDisabledOnlyBeeps)
{
    ScratchFolder scratch(L"key-disabled");
    SetPathField(scratch.File(L"target"));
    Press(VK_TAB);
    Press(VK_TAB);
    ASSERT_EQ(Focused(), kIdAgreementBox);
    Press(VK_SPACE);
    ASSERT_FALSE(Enabled(kIdQuickInstall));
    Press(VK_RETURN);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_FALSE(Ticked(kIdAgreementBox));
    Press(VK_SPACE);
    Press(VK_RETURN);
    EXPECT_NE(m_wizard->GetCurrentPage(), kPageStart);
    // The install it started ends before the scratch folder goes: ended later, it would make the
    // folder again, uninstaller included, and the next setup in this prefix would offer it as
    // the installed product's folder.
    PumpUntil([&] { return !m_wizard->IsInstallRunning() && !m_wizard->IsCheckRunning(); });
}

// ---- The focus look ------------------------------------------------------------------------

// Every pixel that differs between two paintings of the window, as a bounding rectangle.
static RECT Changed(const std::vector<DWORD> &a, const std::vector<DWORD> &b, int width)
{
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const LONG x = static_cast<LONG>(i % width), y = static_cast<LONG>(i / width);
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
    return box.left == LONG_MAX ? RECT{} : box;
}

// The agreement box's focus mark frames the box and the whole agreement line beside it.
TEST_F(KeyboardTest, AgreementBoxFocusMarkFramesTheBoxAndItsText)
{
    HWND window = m_wizard->GetHWND();
    SetFocus(window);
    RECT client;
    GetClientRect(window, &client);
    m_wizard->GetPaintManager()->SetFocus(nullptr);
    const std::vector<DWORD> unfocused = Painted(true);
    m_wizard->GetPaintManager()->SetFocus(Control(kIdAgreementBox));
    const RECT mark = Changed(unfocused, Painted(false), client.right);
    auto *text = m_wizard->FindControlAs<CTextUI>(kIdAgreementText);
    const RECT drawn = text->MeasureText();
    const RECT &box = Control(kIdAgreementBox)->GetPos();
    EXPECT_LE(mark.left, box.left + 5);       // the box image: 15 pixels, centred in 30 x 20
    EXPECT_GE(mark.right, drawn.right);       // to the end of "... User License Agreement"
    EXPECT_LT(mark.right, drawn.right + 6);
    EXPECT_LE(mark.top, box.top + 2);
    EXPECT_GE(mark.bottom, box.bottom - 2);
}

// Wherever the focus goes, the control it leaves is painted as it was before it had it.
TEST_F(KeyboardTest, AControlThatLosesTheFocusLosesItsFocusLook)
{
    HWND window = m_wizard->GetHWND();
    SetFocus(window);
    CPaintManagerUI *pm = m_wizard->GetPaintManager();
    const struct {
        const char *name;
        int from;
        std::function<void()> away;
    } moves[] = {
        {"Tab from the quick install", kIdQuickInstall, [&] { Press(VK_TAB); }},
        {"Tab from the agreement box", kIdAgreementBox, [&] { Press(VK_TAB); }},
        {"Shift+Tab from the agreement box", kIdAgreementBox, [&] { Press(VK_TAB, true); }},
        {"click on the custom install", kIdAgreementBox, [&] { Click(kIdCustomInstall); Click(kIdBack); }},
        {"the window loses the keyboard", kIdQuickInstall, [&] { SetFocus(nullptr); }},
        {"the window loses the keyboard from the box", kIdAgreementBox, [&] { SetFocus(nullptr); }},
    };
    for (const auto &move : moves) {
        SCOPED_TRACE(move.name);
        SetFocus(window);
        pm->SetFocus(Control(move.from));
        Painted(true);
        move.away();
        const std::vector<DWORD> now = Painted(false);
        EXPECT_EQ(now, Painted(true)) << "a stale focus look stays on the screen";
    }
}
