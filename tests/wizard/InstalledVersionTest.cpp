// What the wizard does when the folder chosen holds the product already: a newer version is
// asked about before anything is written, and an installation of the other scope is refused.
#include <windows.h>

#include "WizardTestSupport.h"
#include "install/ProductVersion.h"
#include "wizard/WizardQuestions.h"

namespace {

constexpr char kNewerVersion[] = "[Norq-REZ]\r\nVersion=99.0.0.0\r\n";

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
}

INSTANTIATE_TEST_SUITE_P(RecordedScope, OtherScopeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "ForAllUsers" : "ForOneUser";
                         });
