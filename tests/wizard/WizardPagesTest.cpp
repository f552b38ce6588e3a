// The wizard's pages, buttons, progress reactions, closing and finish step, in a real window.
#include <algorithm>
#include "WizardTestSupport.h"
#include "install/InstallProgress.h"
#include "install/InstallPause.h"
#include "install/InstallThread.h"
#include <shlobj.h>
#include "text/LanguageTable.h"
#include "wizard/InstallPath.h"
#include "tests/support/ProgramCopy.h"

using namespace NorqUI;

namespace {

using Ids = std::vector<int>;
// These lists are compared as whole sets with the page controls on show, so a control added to a
// page or taken from it has to be changed here too. The controls of the frame around the pages are
// not part of them.
const Ids kStartPage = {1008, 1009, 1001, 1002};
const Ids kOptionsPage = {1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020};
const Ids kProgressPage = {1021, 1022};
const Ids kSuccessPage = {1023, 1024, 1025, 1026, 1027};
const Ids kFailurePage = {1028, 1029, 1030, 1031};

// Takes its argument by value and sorts that copy, so the constant page lists stay as they are and
// the order in which controls are found does not matter.
Ids Sorted(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The default "(missing)" tells an absent key from one with an empty value. The file must be given
// with its full path, because Windows looks for a bare name in its own folder.
std::wstring IniValue(const std::wstring &file, const wchar_t *section, const wchar_t *key)
{
    wchar_t value[256] = {};
    GetPrivateProfileStringW(section, key, L"(missing)", value, 256, file.c_str());
    return value;
}

} // namespace

TEST_F(WizardTest, InitialisationShowsTheStartPageWithEverythingTicked)
{
    RECT rc;
    GetWindowRect(m_wizard->GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 480);
    EXPECT_EQ(rc.bottom - rc.top, 330);
    wchar_t caption[32], className[32];
    GetWindowTextW(m_wizard->GetHWND(), caption, 32);
    GetClassNameW(m_wizard->GetHWND(), className, 32);
    EXPECT_STREQ(caption, L"NorqREZ Setup");
    EXPECT_STREQ(className, L"CDlgSetup");

    EXPECT_EQ(Sorted(VisiblePageControls()), Sorted(kStartPage));
    // These controls lie outside the page lists and are therefore checked separately.
    for (int header : {0, 1000, 1010, 1011})
        EXPECT_TRUE(Visible(header)) << header;
    // The title band is a key like every other text: it is drawn, and read, in the language.
    EXPECT_EQ(Control(1011)->GetText(), L"setup_title");
    EXPECT_EQ(LookupText(Control(1011)->GetText()), L"Norqworks setup for REZ");
    for (int box : {1001, 1016, 1017, 1018, 1023})
        EXPECT_TRUE(Ticked(box)) << box;
    EXPECT_TRUE(Enabled(1008));
    EXPECT_TRUE(Enabled(1009));
    EXPECT_EQ(Control(kIdPathField)->GetText(), DefaultInstallPath());

    const PayloadList &payload = m_wizard->GetPayloadList();
    // The resource ids run without a gap in count from 10000 to 10022, which makes 23 entries. A
    // change to the payload has to be followed here and in the progress values, which are worked
    // out from this number.
    ASSERT_EQ(payload.size(), 23u);
    EXPECT_EQ(payload.front().relativePath, L"Veneer-REZ.dll");
    EXPECT_EQ(payload.front().resourceId, 10000);
    EXPECT_EQ(payload.back().resourceId, 10022);
}

TEST_F(WizardTest, EachTransitionShowsExactlyItsPage)
{
    ScratchFolder scratch(L"transitions");
    Click(kIdCustomInstall);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageOptions);
    EXPECT_EQ(Sorted(VisiblePageControls()), Sorted(kOptionsPage));
    Click(kIdBack);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_EQ(Sorted(VisiblePageControls()), Sorted(kStartPage));

    // Must exist before the click that starts the installation. Otherwise the worker could run
    // through before the progress page has been looked at.
    HeldInstallation held;
    Click(kIdCustomInstall);
    SetPathField(scratch.File(L"target"));
    Click(kIdInstall);
    // The target does not exist yet, so no overwrite question comes up and the page has changed by
    // the time the click returns.
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageProgress);
    EXPECT_EQ(Sorted(VisiblePageControls()), Sorted(kProgressPage));
    EXPECT_TRUE(Enabled(kIdClose)); // it cancels, after asking

    held.Release();
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    EXPECT_EQ(Sorted(VisiblePageControls()), Sorted(kSuccessPage));
    EXPECT_TRUE(Enabled(kIdClose));
}

TEST_F(WizardTest, FailureCodeShowsTheFailurePageWhichCanBeLeft)
{
    ShowFailurePage();
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageFailure);
    EXPECT_EQ(Sorted(VisiblePageControls()), Sorted(kFailurePage));
    EXPECT_TRUE(Enabled(kIdClose));
    Click(kIdExit);
    // The window may go away only after the click has returned, so messages are pumped until it is
    // gone, for 2 seconds at most.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }, 2000));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WizardTest, CloseButtonOnTheFailurePageClosesWithoutAsking)
{
    ShowFailurePage();
    Click(kIdClose);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }, 2000));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WizardTest, AgreementBoxAndTextEnableBothStartButtons)
{
    // The box starts out ticked, so this first click takes the agreement back and has to disable
    // both ways of starting.
    Click(kIdAgreementBox);
    EXPECT_FALSE(Ticked(kIdAgreementBox));
    EXPECT_FALSE(Enabled(kIdQuickInstall));
    EXPECT_FALSE(Enabled(kIdCustomInstall));

    // A plain click on the text, left of its link, ticks the box again.
    const RECT text = Control(kIdAgreementText)->GetPos();
    ClickAt({text.left + 4, (text.top + text.bottom) / 2});
    EXPECT_TRUE(Ticked(kIdAgreementBox));
    EXPECT_TRUE(Enabled(kIdQuickInstall));
    EXPECT_TRUE(Enabled(kIdCustomInstall));

    // The same spot clicked again unticks the box: the text switches it over and does not merely
    // set it.
    ClickAt({text.left + 4, (text.top + text.bottom) / 2});
    EXPECT_FALSE(Ticked(kIdAgreementBox));
    EXPECT_FALSE(Enabled(kIdQuickInstall));
    Click(kIdAgreementBox);
    EXPECT_TRUE(Enabled(kIdQuickInstall));
    EXPECT_TRUE(Enabled(kIdCustomInstall));
}

TEST_F(WizardTest, ProgressValuesFollowEveryWorkerCode)
{
    // File positions count from 0 and share the first 400 of 500 steps among the 23 files, rounded
    // down: position 0 gives 1 * 400 / 23 = 17, position 1 gives 34 and position 22 gives 400. The
    // remaining codes have fixed values. Code 99, which is unknown, comes while the bar stands at
    // 0 and leaves it there.
    const struct {
        WPARAM code;
        LPARAM position;
        int value;
    } cases[] = {
        {PROGRESS_FILE, 0, 17},       {PROGRESS_FILE, 1, 34},         {PROGRESS_FILE, 22, 400},
        {PROGRESS_DESKTOP, 0, 420},   {PROGRESS_START_MENU, 0, 440},  {PROGRESS_AUTOSTART, 0, 470},
        {PROGRESS_FINISHING, 0, 500}, {PROGRESS_ROLLING_BACK, 0, 0},  {99, 0, 0},
    };
    auto *bar = m_wizard->FindControlAs<CProgressUI>(kIdProgress);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMaxValue(), 500);
    for (const auto &c : cases) {
        PostMessageW(m_wizard->GetHWND(), WM_INSTALL_PROGRESS, c.code, c.position);
        Pump(30);
        // The target value changes at once, whereas the drawn value is still on its way, so the
        // target is what can be compared after 30 ms.
        EXPECT_EQ(bar->GetTargetValue(), c.value) << "code " << c.code << " at " << c.position;
        // Progress codes of this kind move the bar but do not turn the page, even though no
        // installation was started here.
        EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    }
    // The bar glides: 20 steps of 50 ms to a new value.
    PostMessageW(m_wizard->GetHWND(), WM_INSTALL_PROGRESS, PROGRESS_FILE, 22);
    // The glide takes about 20 * 50 = 1000 ms, so the limit of 3 seconds leaves room for a slow
    // machine.
    EXPECT_TRUE(PumpUntil([&] { return bar->GetValue() == 400; }, 3000));

    PostMessageW(m_wizard->GetHWND(), WM_INSTALL_PROGRESS, PROGRESS_SUCCEEDED, 0);
    Pump(30);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageSuccess);
    EXPECT_TRUE(Enabled(kIdClose));
}

TEST_F(WizardTest, QuickInstallReadsTheOptionsSetOnTheOptionsPage)
{
    ScratchFolder scratch(L"options");
    Click(kIdCustomInstall);
    // Three trailing backslashes are typed on purpose: the stored directory further down must end
    // in exactly one.
    SetPathField(scratch.File(L"target\\\\\\"));
    // These two clicks untick boxes that start out ticked. The start menu box is left alone, so
    // its setting must still come out as true.
    Click(kIdDesktopBox);
    Click(kIdAutostartBox);
    Click(kIdBack);
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));

    const InstallSettings &settings = m_wizard->GetInstallSettings();
    EXPECT_EQ(settings.installDirectory.Path(), scratch.File(L"target\\"));
    EXPECT_TRUE(settings.startMenuFolder);
    EXPECT_FALSE(settings.autostart);
    EXPECT_FALSE(settings.desktopShortcut);
    // The relative path is appended without a separator, which works because the stored directory
    // ends in a backslash.
    for (const PayloadEntry &entry : m_wizard->GetPayloadList())
        EXPECT_TRUE(FileExists(settings.installDirectory.Path() + entry.relativePath)) << entry.relativePath;
}

TEST_F(WizardTest, QuickInstallWithoutVisitingOptionsTakesEveryOption)
{
    ScratchFolder scratch(L"quick");
    // The field can be set while the options page is hidden, so its boxes keep the ticks they
    // start with.
    SetPathField(scratch.File(L"target"));
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    const InstallSettings &settings = m_wizard->GetInstallSettings();
    EXPECT_EQ(settings.installDirectory.Path(), scratch.File(L"target\\"));
    EXPECT_TRUE(settings.startMenuFolder);
    EXPECT_TRUE(settings.autostart);
    EXPECT_TRUE(settings.desktopShortcut);
}

// The parameter says whether the box for running the product stays ticked on the success page.
class FinishTest : public WizardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FinishTest, FinishStartsTheProductOnlyWhenTickedAndWritesBothValues)
{
    const bool runProduct = GetParam();
    ScratchFolder scratch(runProduct ? L"finish-run" : L"finish-norun");
    // An earlier configuration: its other entries stay.
    scratch.Write(L"target\\norqconfig.ini", "[NORQCONFIG]\r\nLanguage=9\r\nSkin=dark\r\n");
    // Differs from the 9 in the file written above, so finding 5 later proves that the value was
    // replaced and not just left there.
    m_wizard->SetLanguageCode(5);
    AnswerBoxesWith(IDYES); // the target exists: overwrite it
    InstallQuicklyInto(scratch.File(L"target"));
    if (!runProduct)
        Click(kIdRunProductBox);
    Click(kIdFinish);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }, 3000));

    const std::wstring directory = scratch.File(L"target\\");
    EXPECT_EQ(IniValue(directory + L"uninstall.ini", L"InstFun", L"Inst"), L"1");
    EXPECT_EQ(IniValue(directory + L"norqconfig.ini", L"NORQCONFIG", L"Language"), L"5");
    // The entry that setup does not write survives, so the existing file was updated in place and
    // not written anew.
    EXPECT_EQ(IniValue(directory + L"norqconfig.ini", L"NORQCONFIG", L"Skin"), L"dark");

    // The sample product shows a window named after itself.
    HWND product = nullptr;
    // The result that counts is the window handle, not the return value. In the unticked case the
    // full 2 seconds pass, since the absence of a window can be shown only by waiting for it.
    PumpUntil([&] { return (product = FindWindowW(L"NorqREZ", L"NorqREZ")) != nullptr; },
              runProduct ? 15000 : 2000);
    EXPECT_EQ(product != nullptr, runProduct);
    if (product) {
        DWORD pid = 0;
        GetWindowThreadProcessId(product, &pid);
        PostMessageW(product, WM_CLOSE, 0, 0);
        // The process is waited for because a running program keeps its file in use, and the
        // scratch folder that holds it is to be removed after the test.
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process) {
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(RunBox, FinishTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Ticked" : "Unticked"; });

TEST_F(WizardTest, CloseButtonAsksFirstOnTheStartAndOptionsPages)
{
    Click(kIdClose);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, L"want_stop_install");
    EXPECT_EQ(ShownBoxes()[0].style, 0x44u);
    // Owned by the wizard: it stays in front of it, and the wizard takes no click meanwhile
    // (an installation started behind the question would make its Yes do nothing).
    EXPECT_EQ(ShownBoxes()[0].owner, m_wizard->GetHWND());
    // Gives a close request that might have been posted the time to arrive; without it the window
    // could still exist simply because nothing had been handled yet.
    Pump(50);
    EXPECT_TRUE(IsWindow(m_wizard->GetHWND()));

    Click(kIdCustomInstall);
    AnswerBoxesWith(IDYES);
    Click(kIdClose);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }, 2000));
}

TEST_F(WizardTest, CloseRequestsAreRefusedWhileAThreadRuns)
{
    ScratchFolder scratch(L"refuse");
    // The folder has to exist already: that is what brings the overwrite question and, after Yes,
    // the check thread that this test wants to catch running.
    CreateDirectoryW(scratch.File(L"target").c_str(), nullptr);
    HeldInstallation held;
    AnswerBoxesWith(IDYES);
    // Kept aside because the last check asks about this handle after the window has been
    // destroyed.
    HWND window = m_wizard->GetHWND();

    // An existing directory: the check thread starts, its result not yet handled.
    SetPathField(scratch.File(L"target"));
    Click(kIdQuickInstall);
    EXPECT_TRUE(m_wizard->IsCheckRunning());
    EXPECT_TRUE(Visible(kIdVeil));
    EXPECT_FALSE(Enabled(kIdClose));
    SendMessageW(window, WM_CLOSE, 0, 0);
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); // the disabled close button: a beep
    EXPECT_TRUE(IsWindow(window));
    // Only the second request beeps: WM_CLOSE is turned down silently, while SC_CLOSE stands for a
    // click on the disabled button.
    EXPECT_EQ(Beeps(), 1);
    // The veil: the page beneath takes no clicks and no keys meanwhile.
    Click(kIdCustomInstall);
    SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(window, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_EQ(ShownBoxes().size(), 1u);

    // The empty directory passes; the installation runs, held at its first pause. A close
    // request is refused; Alt+F4 is the close button, which asks whether to stop (No here).
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageProgress; }));
    EXPECT_FALSE(Visible(kIdVeil));
    EXPECT_TRUE(Enabled(kIdClose));
    AnswerBoxesWith(IDNO);
    SendMessageW(window, WM_CLOSE, 0, 0);
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump(50);
    EXPECT_TRUE(IsWindow(window));
    // Still one beep in all. On the progress page the close button is enabled, so SC_CLOSE asks a
    // question instead of beeping, and WM_CLOSE does neither.
    EXPECT_EQ(Beeps(), 1);
    // The first box is the overwrite question from the start of the test, the second the one
    // SC_CLOSE has just raised.
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[1].text, L"want_cancel_install");
    EXPECT_FALSE(m_wizard->IsCancelRequested());

    held.Release();
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    SendMessageW(window, WM_CLOSE, 0, 0);
    // SendMessageW returns after the message has been handled, so on the success page the window
    // is already gone here without pumping.
    EXPECT_FALSE(IsWindow(window));
}

// Every file skipped (a folder stands at each): nothing is registered and the wizard ends on
// the failure page, saying why.
TEST_F(WizardTest, NothingPlacedEndsOnTheFailurePageWithNothingRegistered)
{
    constexpr wchar_t kEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorqREZ";
    // Removes an entry that an earlier installation may have left; otherwise the failed open at
    // the end would say nothing about this run.
    RegDeleteKeyW(HKEY_CURRENT_USER, kEntry);
    ScratchFolder scratch(L"nothing-placed");
    for (const PayloadEntry &entry : m_wizard->GetPayloadList())
        ASSERT_TRUE(CreateDirectoryW(scratch.File(entry.relativePath).c_str(), nullptr) ||
                    SHCreateDirectory(nullptr, scratch.File(entry.relativePath).c_str()) == ERROR_SUCCESS);
    AnswerBoxesWith(IDYES);  // overwrite the folder; every file question is answered Skip

    SetPathField(scratch.Path());
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageFailure; }, 60000));

    EXPECT_EQ(m_wizard->GetWorker()->End().outcome, InstallOutcome::NothingPlaced);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kEntry, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_FALSE(FileExists(scratch.File(L"uninstall.ini")));
}

// A payload file whose bytes in the setup file changed since the check at start: the
// installation rolls back and the failure page names the file, in the wizard's language, and
// says to download the setup file again.
TEST_F(WizardTest, DamagedPayloadFileEndsOnTheFailurePageNamingIt)
{
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    // The test program carries the payload as resources, so a copy of it can serve as a setup
    // file. The copy is what gets changed, as Windows does not let the file of a running program
    // be written to.
    ProgramCopy copy(own, L"wizard-damaged-source");
    DWORD size = 0;
    copy.InvertByte(copy.ResourceOffset(L"FDATA", MAKEINTRESOURCEW(10013), &size) + size / 2);  // Norq.exe
    ASSERT_NE(copy.Load(), nullptr);
    // The wizard is already open at this point, so the changed module is first met when the files
    // are being installed.
    m_wizard->SetPayloadModule(copy.Load());
    ScratchFolder scratch(L"damaged");

    InstallIntoAndReach(scratch.File(L"NorqREZ"), kPageFailure);

    EXPECT_EQ(m_wizard->GetWorker()->End().outcome, InstallOutcome::Damaged);
    const std::wstring help = Control(kIdHelpText)->GetText();
    // The message gives the full path in the target folder, not just the name from the payload
    // list.
    EXPECT_NE(help.find(L"The setup file is damaged: " + scratch.File(L"NorqREZ\\Norq.exe") + L" could not be verified"),
              std::wstring::npos)
        << help;
    EXPECT_NE(help.find(L"download the setup file again"), std::wstring::npos);
    EXPECT_FALSE(FileExists(scratch.File(L"NorqREZ\\Norq.exe")));
    EXPECT_FALSE(FileExists(scratch.File(L"NorqREZ\\Veneer-REZ.dll")));  // written before it, rolled back
}
