// How an installation ends, as the wizard tells it: a file skipped ends on the page of an
// installation with files missing, never on the success page; the progress page's close button
// cancels, after asking, until the installation is already finished. (Closing an installed page
// any way: KeyboardTest's CloseRule.)
#include <shlobj.h>

#include "WizardTestSupport.h"
#include "install/InstallPause.h"
#include "install/InstallThread.h"
#include "wizard/ResultTexts.h"

using namespace NorqUI;

namespace {

std::wstring IniValue(const std::wstring &file, const wchar_t *section, const wchar_t *key)
{
    wchar_t value[256] = {};
    GetPrivateProfileStringW(section, key, L"(missing)", value, 256, file.c_str());
    return value;
}

// A folder where a payload file goes: the file cannot be placed there.
void BlockFile(const ScratchFolder &scratch, const std::wstring &relativePath)
{
    ASSERT_EQ(SHCreateDirectory(nullptr, scratch.File(relativePath).c_str()), ERROR_SUCCESS);
}

// Holds the worker at the pause after its first option (the last step: every file and the
// record are in place, the backups gone) until released.
HANDLE g_lastStep = nullptr;
void HoldInTheLastStep(DWORD milliseconds)
{
    if (milliseconds == kPauseAfterOption && g_lastStep)
        WaitForSingleObject(g_lastStep, 30000);
}

}  // namespace

// A file the user skips: asked with Retry, Skip and Stop, naming it; the run ends on the page
// that says the product was installed with files missing and names them, never on the success
// page; its language is recorded all the same.
TEST_F(WizardTest, SkippedFileEndsOnThePageOfFilesMissingThatNamesIt)
{
    ScratchFolder scratch(L"skipped");
    BlockFile(scratch, L"target\\Sqlite.dll");
    AnswerBoxesWith(IDYES); // the folder exists: install over it
    AnswerFileQuestionsWith(IDIGNORE);
    SetPathField(scratch.File(L"target"));
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return !m_wizard->IsInstallRunning() && m_wizard->GetCurrentPage() > kPageProgress; },
                          60000));

    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageIncomplete);
    const std::vector<ShownBox> &boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u); // the overwrite question, then the file's
    EXPECT_EQ(boxes[1].style, static_cast<UINT>(MB_ABORTRETRYIGNORE | MB_ICONWARNING));
    EXPECT_NE(boxes[1].text.find(scratch.File(L"target\\Sqlite.dll")), std::wstring::npos);
    EXPECT_EQ(m_wizard->GetWorker()->End().missing, L"Sqlite.dll");
    for (int id : {kIdIncompleteMark, kIdIncompleteText, kIdMissingFiles, kIdMissingAdvice, kIdRunProductBox, kIdFinish})
        EXPECT_TRUE(Visible(id)) << id;
    for (int id : {kIdSuccessMark, kIdInstalledText, kIdYouCanAlso})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_EQ(Control(kIdMissingFiles)->GetText(), L"Sqlite.dll");
    EXPECT_EQ(Focused(), kIdFinish);

    Click(kIdClose);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }, 3000));
    EXPECT_EQ(IniValue(scratch.File(L"target\\norqconfig.ini"), L"NORQCONFIG", L"Language"), L"3");
}

// Without the product's own program there is nothing to start: its box is neither shown nor
// ticked, and Finish starts nothing.
TEST_F(WizardTest, SkippedProgramLeavesNothingToStart)
{
    ScratchFolder scratch(L"skipped-program");
    BlockFile(scratch, L"target\\Norq.exe");
    AnswerBoxesWith(IDYES);
    SetPathField(scratch.File(L"target"));
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageIncomplete; }, 60000));
    EXPECT_FALSE(Visible(kIdRunProductBox));
    EXPECT_FALSE(Ticked(kIdRunProductBox));
    Click(kIdFinish);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }, 3000));
    EXPECT_EQ(IniValue(scratch.File(L"target\\uninstall.ini"), L"InstFun", L"Inst"), L"1");
}

// The progress page's close button, Escape and Alt+F4 ask whether to stop; No goes on, Yes rolls
// the installation back and the failure page shows. The earlier installation is whole again.
TEST_F(WizardTest, CancelOnTheProgressPageAsksThenRollsBack)
{
    ScratchFolder scratch(L"cancelled");
    scratch.Write(L"target\\Norq.exe", "earlier program");
    scratch.Write(L"target\\Veneer-REZ.dll", "earlier library");
    AnswerBoxesWith(IDYES); // install over the folder
    HeldInstallation held;  // the worker waits after the first file
    SetPathField(scratch.File(L"target"));
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageProgress; }, 10000));
    EXPECT_TRUE(Enabled(kIdClose));
    ShownBoxes().clear();

    AnswerBoxesWith(IDNO);
    Click(kIdClose);
    Press(VK_ESCAPE);
    SendMessageW(m_wizard->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_EQ(ShownBoxes().size(), 3u);
    for (const ShownBox &box : ShownBoxes()) {
        EXPECT_EQ(box.text, L"want_cancel_install");
        EXPECT_EQ(box.owner, m_wizard->GetHWND());
    }
    EXPECT_FALSE(m_wizard->IsCancelRequested());
    EXPECT_TRUE(Enabled(kIdClose));

    AnswerBoxesWith(IDYES);
    Press(VK_ESCAPE);
    EXPECT_TRUE(m_wizard->IsCancelRequested());
    EXPECT_FALSE(Enabled(kIdClose)); // once is enough: the rollback ends the run
    held.Release();
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageFailure; }, 30000));
    EXPECT_EQ(m_wizard->GetWorker()->End().outcome, InstallOutcome::Cancelled);
    EXPECT_EQ(ReadFileBytes(scratch.File(L"target\\Norq.exe")), "earlier program");
    EXPECT_EQ(ReadFileBytes(scratch.File(L"target\\Veneer-REZ.dll")), "earlier library");
    EXPECT_FALSE(FileExists(scratch.File(L"target\\Skyferry.dll")));
    EXPECT_TRUE(Enabled(kIdClose));
}

// In the last step the files and the record are in place and the backups gone: the close button
// is disabled, and the installation ends on the success page.
TEST_F(WizardTest, NoCancelInTheLastStep)
{
    ScratchFolder scratch(L"last-step");
    g_lastStep = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetInstallPause(HoldInTheLastStep);
    SetPathField(scratch.File(L"target"));
    Click(kIdQuickInstall);
    auto *bar = m_wizard->FindControlAs<CProgressUI>(kIdProgress);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return bar->GetTargetValue() >= 420; }, 30000)); // the desktop shortcut
    EXPECT_FALSE(Enabled(kIdClose));
    Press(VK_ESCAPE);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(Beeps(), 1);
    SetEvent(g_lastStep);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    CloseHandle(g_lastStep);
    g_lastStep = nullptr;
}

// The page names the files missing one a line, up to four and then how many more; a fifth is
// named rather than counted. Names are shown as they are, never taken for markup.
TEST(MissingFilesText, NamesUpToFourThenHowManyMore)
{
    const struct {
        const wchar_t *missing;
        const wchar_t *shown;
    } cases[] = {
        {L"Sqlite.dll", L"Sqlite.dll"},
        {L"a.dll\nb.dll\nc.dll\nd.dll\ne.dll", L"a.dll<n>b.dll<n>c.dll<n>d.dll<n>e.dll"},
        {L"a.dll\nb.dll\nc.dll\nd.dll\ne.dll\nf.dll", L"a.dll<n>b.dll<n>c.dll<n>d.dll<n>and 2 more"},
        {L"hotshim\\4_4\\Portage.dll\n{p 9}<x>.dll", L"hotshim\\4_4\\Portage.dll<n>{{p 9}<<x>.dll"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissingFilesText(c.missing), c.shown) << testing::PrintToString(std::wstring(c.missing));
}
