// What the wizard does when the folder chosen holds the product already: a newer version is
// asked about before anything is written, and an installation of the other scope is refused;
// the log says which, and what the user answered.
#include <windows.h>

#include "WizardTestSupport.h"
#include "install/ProductVersion.h"
#include "install/SetupLog.h"
#include "wizard/WizardQuestions.h"

namespace {

constexpr char kNewerVersion[] = "[Norq-REZ]\r\nVersion=99.0.0.0\r\n";

// The run's log (/LOG), in a folder of its own: what the wizard decided must stand in it.
class RunLog {
public:
    RunLog()
    {
        DWORD error = 0;
        EXPECT_TRUE(OpenSetupLog(m_folder.File(L"setup.log"), LogOpening::Replace, error)) << error;
    }
    ~RunLog() { CloseSetupLog(); }
    // Ends the log; whether one of its lines says exactly text (ASCII).
    bool Says(const std::wstring &text)
    {
        CloseSetupLog();
        std::string line = " ";
        for (wchar_t c : text)
            line += static_cast<char>(c);
        return ReadFileBytes(m_folder.File(L"setup.log")).find(line + "\r\n") != std::string::npos;
    }

private:
    ScratchFolder m_folder{L"wizard-log"};
};

class InstalledVersionTest : public WizardTest {
protected:
    InstalledVersionTest()
    {
        m_start.folder = m_folder.Path() + L"NorqREZ";
        m_folder.Write(L"NorqREZ\\Version.ini", kNewerVersion);
        m_folder.Write(L"NorqREZ\\Norq.exe", "the newer program");
    }
    std::wstring Installed(const wchar_t *name) const { return m_folder.Path() + L"NorqREZ\\" + name; }

    ScratchFolder m_folder{L"installed-version"};
    RunLog m_log;
};

}  // namespace

TEST_F(InstalledVersionTest, ANewerVersionIsAskedAboutBeforeAnythingIsWritten)
{
    const std::wstring ours = PayloadVersion(GetModuleHandleW(nullptr));
    ASSERT_FALSE(ours.empty());
    Click(kIdQuickInstall);  // answered No
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, DowngradeQuestion(L"99.0.0.0", ours));
    EXPECT_EQ(ShownBoxes()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
    // The question names both versions, in the chosen language's words.
    EXPECT_NE(ShownBoxes()[0].text.find(L"A newer version of NorqREZ is installed: 99.0.0.0."), std::wstring::npos);
    EXPECT_NE(ShownBoxes()[0].text.find(L"older version " + ours + L"?"), std::wstring::npos);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_EQ(ReadFileBytes(Installed(L"Version.ini")), kNewerVersion);
    EXPECT_EQ(ReadFileBytes(Installed(L"Norq.exe")), "the newer program");

    // Yes installs over it: the question was the one about this folder, none follows.
    AnswerBoxesWith(IDYES);
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    EXPECT_EQ(ShownBoxes().size(), 2u);
    EXPECT_NE(ReadFileBytes(Installed(L"Version.ini")), kNewerVersion);
    EXPECT_NE(ReadFileBytes(Installed(L"Norq.exe")), "the newer program");
    // Both answers stand in the log, with both versions.
    const std::wstring versions = L"Version 99.0.0.0 is installed; this setup installs " + ours;
    EXPECT_TRUE(m_log.Says(versions + L": the user kept the newer version."));
    EXPECT_TRUE(m_log.Says(versions + L": the user chose to install the older version."));
}

namespace {

// The folder holds an installation of the other scope: its record says all users (param true),
// or it is an older record, the current user's (false), and the wizard installs for the other.
class OtherScopeTest : public WizardTest, public testing::WithParamInterface<bool> {
protected:
    OtherScopeTest()
    {
        const bool recordedForAllUsers = GetParam();
        m_start.scope = recordedForAllUsers ? InstallScope::CurrentUser : InstallScope::AllUsers;
        m_start.folder = m_folder.Path() + L"NorqREZ";
        m_record = "[File]\r\nFile_0=Norq.exe\r\nFileCount=1\r\n";
        if (recordedForAllUsers)
            m_record += "[Registration]\r\nScope=AllUsers\r\n";
        m_folder.Write(L"NorqREZ\\uninstall.ini", m_record);
        m_folder.Write(L"NorqREZ\\Norq.exe", "the other scope's program");
    }

    ScratchFolder m_folder{L"other-scope"};
    std::string m_record;
    RunLog m_log;
};

}  // namespace

TEST_P(OtherScopeTest, ItsFolderIsRefusedAndNothingWritten)
{
    Click(kIdQuickInstall);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, GetParam() ? L"installed_for_all_users" : L"installed_for_one_user");
    EXPECT_EQ(ShownBoxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_EQ(ReadFileBytes(m_folder.File(L"NorqREZ\\uninstall.ini")), m_record);
    EXPECT_EQ(ReadFileBytes(m_folder.File(L"NorqREZ\\Norq.exe")), "the other scope's program");
    EXPECT_TRUE(m_log.Says(m_folder.Path() + L"NorqREZ\\ holds an installation " +
                           (GetParam() ? L"for all users; this setup installs for the current user."
                                       : L"for one user only; this setup installs for all users.")));
}

INSTANTIATE_TEST_SUITE_P(RecordedScope, OtherScopeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "ForAllUsers" : "ForOneUser";
                         });
