// What the wizard starts with: the folder and options the command line chose, and, when the
// product is installed already, that installation's folder (real registry and files).
#include <windows.h>

#include "WizardTestSupport.h"
#include "install/InstallSettings.h"
#include "install/UninstallRegistration.h"
#include "wizard/InstallPath.h"

namespace {

class WizardStartTest : public WizardTest {
protected:
    WizardStartTest()
    {
        m_start.folder = m_target.Path() + L"Norq Games\\Norq REZ";
        m_start.startMenuFolder = false;
        m_start.autostart = true;
        m_start.desktopShortcut = false;
    }

    ScratchFolder m_target{L"wizard-start"};
};

TEST_F(WizardStartTest, TheChosenFolderAndOptionsAreWhatAQuickInstallTakes)
{
    EXPECT_EQ(Control(kIdPathField)->GetText(), m_start.folder);
    EXPECT_FALSE(Ticked(kIdStartMenuBox));
    EXPECT_TRUE(Ticked(kIdAutostartBox));
    EXPECT_FALSE(Ticked(kIdDesktopBox));
    EXPECT_TRUE(Ticked(kIdAgreementBox));
    EXPECT_TRUE(Ticked(kIdRunProductBox));

    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    const InstallSettings &settings = m_wizard->GetInstallSettings();
    EXPECT_EQ(settings.installDirectory, m_start.folder + L"\\");
    EXPECT_FALSE(settings.startMenuFolder);
    EXPECT_TRUE(settings.autostart);
    EXPECT_FALSE(settings.desktopShortcut);
    EXPECT_TRUE(FileExists(m_start.folder + L"\\Norq.exe"));
}

// The current user's Uninstall entry, written and removed by the test.
class InstalledProductTest : public WizardTest {
protected:
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
        m_installed.Write(L"Games\\NorqREZ\\DazerUdar.exe", "MZ");
        m_installed.Write(L"Elsewhere\\DazerUdar.exe", "MZ");
        m_installed.Write(L"Games\\Folder\\DazerUdar.exe\\x", "");
        m_installed.Write(L"Games\\Empty\\x", "");
        WriteEntry(m_installed.Path() + L"Games\\NorqREZ\\", Quoted(m_installed.Path() + L"Games\\NorqREZ\\DazerUdar.exe"));
        WizardTest::SetUp();
    }
    void TearDown() override
    {
        WizardTest::TearDown();
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
    }

    static std::wstring Quoted(const std::wstring &text) { return L"\"" + text + L"\""; }

    static void WriteEntry(const std::wstring &location, const std::wstring &uninstall)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallEntryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        for (const auto &[name, value] : {std::pair{L"InstallLocation", location}, std::pair{L"UninstallString", uninstall}})
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    ScratchFolder m_installed{L"installed-product"};
};

TEST_F(InstalledProductTest, ThePathFieldStartsWithTheInstalledProductsFolder)
{
    EXPECT_EQ(Control(kIdPathField)->GetText(), m_installed.Path() + L"Games\\NorqREZ");
    // A quick install goes there: over the installation, not beside it.
    Click(kIdQuickInstall);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, L"folder_is_exist_rep");
}

TEST_F(InstalledProductTest, OnlyAnEntryWhoseFolderHoldsItsUninstallerCounts)
{
    const std::wstring games = m_installed.Path() + L"Games\\";
    const std::wstring product = games + L"NorqREZ";
    const struct {
        std::wstring location, uninstall, proposed;
    } cases[] = {
        {product + L"\\", Quoted(product + L"\\DazerUdar.exe"), product},
        {product, Quoted(product + L"\\DazerUdar.exe"), product},
        {product + L"\\", product + L"\\DazerUdar.exe", product},
        {product + L"\\", Quoted(product + L"\\DazerUdar.exe") + L" /S", product},
        {product + L"\\", Quoted(games + L"norqrez\\DAZERUDAR.EXE"), product},
        // The uninstaller is not there, or not in that folder, or not a file.
        {games + L"Empty\\", Quoted(games + L"Empty\\DazerUdar.exe"), DefaultInstallPath()},
        {product + L"\\", Quoted(m_installed.Path() + L"Elsewhere\\DazerUdar.exe"), DefaultInstallPath()},
        {games + L"Folder\\", Quoted(games + L"Folder\\DazerUdar.exe"), DefaultInstallPath()},
        // The folder is gone, or named without a drive.
        {games + L"Gone\\", Quoted(games + L"Gone\\DazerUdar.exe"), DefaultInstallPath()},
        {L"Games\\NorqREZ\\", L"\"Games\\NorqREZ\\DazerUdar.exe\"", DefaultInstallPath()},
        {L"", Quoted(product + L"\\DazerUdar.exe"), DefaultInstallPath()},
        {product + L"\\", L"", DefaultInstallPath()},
        {product + L"\\", L"\"" + product + L"\\DazerUdar.exe", DefaultInstallPath()},
    };
    for (const auto &c : cases) {
        WriteEntry(c.location, c.uninstall);
        EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), c.proposed)
            << testing::PrintToString(c.location) << " " << testing::PrintToString(c.uninstall);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), DefaultInstallPath());
}

// The machine's entry is the installation for all users; each scope proposes only its own.
TEST_F(InstalledProductTest, EachScopeProposesItsOwnInstallation)
{
    const std::wstring mine = m_installed.Path() + L"Games\\NorqREZ", machines = m_installed.Path() + L"Elsewhere";
    const std::wstring uninstaller = Quoted(machines + L"\\DazerUdar.exe");
    for (const auto &[name, value] : {std::pair{L"InstallLocation", machines + L"\\"}, std::pair{L"UninstallString", uninstaller}})
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), mine);
    EXPECT_EQ(ProposedInstallPath(InstallScope::AllUsers), machines);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), DefaultInstallPath());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallEntryKey);
    EXPECT_EQ(ProposedInstallPath(InstallScope::AllUsers), DefaultInstallPath());
}

} // namespace
