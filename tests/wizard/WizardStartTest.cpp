// What the wizard starts with: the folder and options the command line chose, and, when the
// product is installed already, that installation's folder (real registry and files).
#include <windows.h>
#include <shlobj.h>

#include "WizardTestSupport.h"
#include "install/InstallSettings.h"
#include "install/InstalledProduct.h"
#include "install/UninstallRegistration.h"
#include "tests/support/PlantedLink.h"
#include "wizard/InstallPath.h"

namespace {

// The constructor fills m_start because googletest builds the fixture before it calls SetUp, and
// WizardTest::SetUp hands m_start to the wizard just before creating its window. Values set later,
// in a test body, would come too late for that window. m_target is already built when the
// constructor body runs, so its path can be used there.
class WizardStartTest : public WizardTest {
protected:
    WizardStartTest()
    {
        // Path() ends in a backslash, so the name is appended directly. The chosen folder itself
        // has no trailing backslash, and neither of its two levels exists yet.
        m_start.folder = m_target.Path() + L"Norq Games\\Norq REZ";
        m_start.startMenuFolder = false;
        m_start.autostart = true;
        m_start.desktopShortcut = false;
    }

    // Removed with the fixture, after TearDown has waited for the installation and destroyed the
    // wizard, so no installer thread is still writing here.
    ScratchFolder m_target{L"wizard-start"};
};

TEST_F(WizardStartTest, TheChosenFolderAndOptionsAreWhatAQuickInstallTakes)
{
    EXPECT_EQ(Control(kIdPathField)->GetText(), m_start.folder);
    EXPECT_FALSE(Ticked(kIdStartMenuBox));
    EXPECT_TRUE(Ticked(kIdAutostartBox));
    EXPECT_FALSE(Ticked(kIdDesktopBox));
    // These two boxes are not part of what the constructor sets; they are expected to be ticked
    // without being asked for.
    EXPECT_TRUE(Ticked(kIdAgreementBox));
    EXPECT_TRUE(Ticked(kIdRunProductBox));

    Click(kIdQuickInstall);
    // The installation goes on after the click returns, so messages are pumped for up to 30
    // seconds until the success page shows. ASSERT stops the test here on a timeout, since the
    // settings and files below would mean little.
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    const InstallSettings &settings = m_wizard->GetInstallSettings();
    // The settings hold the folder with a trailing backslash, while the path field shows it
    // without one.
    EXPECT_EQ(settings.installDirectory.Path(), m_start.folder + L"\\");
    EXPECT_FALSE(settings.startMenuFolder);
    EXPECT_TRUE(settings.autostart);
    EXPECT_FALSE(settings.desktopShortcut);
    // Looks at the disk as well: right settings alone would not show that the files went to the
    // chosen folder.
    EXPECT_TRUE(FileExists(m_start.folder + L"\\Norq.exe"));
}

// The current user's Uninstall entry, written and removed by the test.
class InstalledProductTest : public WizardTest {
protected:
    // The entry and the files it names have to be in place before WizardTest::SetUp, which creates
    // the wizard and with it the path field that shows the proposed folder.
    void SetUp() override
    {
        // Clears what an aborted run may have left. The result is ignored because a missing key is
        // the normal case.
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
        m_installed.Write(L"Games\\NorqREZ\\DazerUdar.exe", "MZ");
        m_installed.Write(L"Games\\NorqREZ\\uninstall.ini", kOurRecord);
        m_installed.Write(L"Elsewhere\\DazerUdar.exe", "MZ");
        // Write makes a directory of every part before the last backslash, so DazerUdar.exe
        // becomes a directory here, holding a file x. In the same way the next call makes the
        // folder Empty, which exists but has no uninstaller.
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

    // What this setup's record holds: the files it placed, the uninstaller among them.
    static constexpr char kOurRecord[] = "[File]\r\nFile_0=Veneer-REZ.dll\r\nFile_16=DazerUdar.exe\r\nFileCount=23\r\n";

    // Both values are written on every call, so an entry from an earlier call is replaced
    // completely. The ASSERT leaves just this function: a test that calls it goes on after a
    // failure.
    static void WriteEntry(const std::wstring &location, const std::wstring &uninstall)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallEntryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // Each pair becomes a const wchar_t pointer and a std::wstring, which gives both elements
        // the one type the braced list needs. The size is in bytes and counts the terminator: a
        // value of 10 characters is stored as 22 bytes.
        for (const auto &[name, value] : {std::pair{L"InstallLocation", location}, std::pair{L"UninstallString", uninstall}})
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    ScratchFolder m_installed{L"installed-product"};
};

TEST_F(InstalledProductTest, ThePathFieldStartsWithTheInstalledProductsFolder)
{
    // The entry names the folder with a trailing backslash; the field shows it without.
    EXPECT_EQ(Control(kIdPathField)->GetText(), m_installed.Path() + L"Games\\NorqREZ");
    // A quick install goes there: over the installation, not beside it.
    Click(kIdQuickInstall);
    // The question comes up inside the click, so no pumping is needed before counting. RecordBox
    // answers it with IDNO, the default from SetUp. ASSERT guards the index below, which would be
    // out of range if no box had been shown.
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, L"folder_is_exist_rep");
}

TEST_F(InstalledProductTest, OnlyAnEntryWhoseFolderHoldsItsUninstallerCounts)
{
    const std::wstring games = m_installed.Path() + L"Games\\";
    const std::wstring product = games + L"NorqREZ";
    // The first five cases are one installation written in different ways: with and without a
    // trailing backslash or quotes, with an argument after the program, and in other letter case.
    // The proposal is the same each time, spelled as in InstallLocation and without the trailing
    // backslash. The last case opens a quote that is not closed, and gets the default.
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
    // No new wizard is needed: ProposedInstallPath reads the registry on each call, so it sees the
    // entry just written.
    for (const auto &c : cases) {
        WriteEntry(c.location, c.uninstall);
        EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), c.proposed)
            << testing::PrintToString(c.location) << " " << testing::PrintToString(c.uninstall);
    }
    // With no entry at all the default is proposed too.
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), DefaultInstallPath());
}

// The machine's entry is the installation for all users; each scope proposes only its own.
TEST_F(InstalledProductTest, EachScopeProposesItsOwnInstallation)
{
    const std::wstring mine = m_installed.Path() + L"Games\\NorqREZ", machines = m_installed.Path() + L"Elsewhere";
    const std::wstring uninstaller = Quoted(machines + L"\\DazerUdar.exe");
    // SetUp put an uninstaller in Elsewhere but no record. This adds one with the same file list
    // plus the scope that makes it an installation for all users.
    m_installed.Write(L"Elsewhere\\uninstall.ini", std::string(kOurRecord) + "[Registration]\r\nScope=AllUsers\r\n");
    // Writing to HKEY_LOCAL_MACHINE normally takes administrator rights. TearDown clears just the
    // current user's entry, so this test has to delete the machine's itself. Everything in between
    // uses EXPECT, which lets the test reach that deletion even after a failure.
    for (const auto &[name, value] : {std::pair{L"InstallLocation", machines + L"\\"}, std::pair{L"UninstallString", uninstaller}})
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), mine);
    EXPECT_EQ(ProposedInstallPath(InstallScope::AllUsers), machines);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallEntryKey);
    // The machine's entry is still there at this point, so this shows that the current user's
    // scope does not fall back to it.
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), DefaultInstallPath());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallEntryKey);
    EXPECT_EQ(ProposedInstallPath(InstallScope::AllUsers), DefaultInstallPath());
}

namespace {

// Takes what a test planted outside its scratch folder away again, and its link before the
// scratch folder goes, so that nothing is removed through it.
struct Planted {
    std::vector<std::wstring> files, links;
    // Runs when the test body ends, also when an ASSERT returns early. The scratch folder is a
    // member of the fixture and so is destroyed later than this local object.
    ~Planted()
    {
        for (const std::wstring &link : links)
            RemoveLink(link);
        for (const std::wstring &file : files)
            DeleteFileW(file.c_str());
    }
};

// Gives an empty string on failure, which the caller has to check. The path is freed in either
// case; CoTaskMemFree accepts null.
std::wstring KnownFolder(const KNOWNFOLDERID &id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

} // namespace

// Any program the user runs can write the entry. Its folder is taken only when it is a real
// installation of ours that the gate lets through: else the default, with the reason logged.
TEST_F(InstalledProductTest, AnEntryThatIsNoRealInstallationOfOursIsIgnored)
{
    const std::wstring windows = KnownFolder(FOLDERID_Windows), system = KnownFolder(FOLDERID_System);
    const std::wstring profile = KnownFolder(FOLDERID_Profile);
    // The paths below are built on these three, and some are written to, so the test stops if one
    // is unknown.
    ASSERT_FALSE(windows.empty() || system.empty() || profile.empty());
    const std::wstring base = m_installed.Path();
    // Folders that look like an installation of ours in every other way.
    const std::wstring longFolder = base + std::wstring(238 - base.size(), L'n');
    // longFolder is padded to 238 characters whatever the length of base: a base of 60 gets 178
    // letters. With a backslash and a 13-character file name that makes 252, still within
    // MAX_PATH, so the files can be created and the length of the folder is what gets it refused.
    // Write wants a relative path, hence the substr.
    for (const std::wstring &folder : {longFolder, base + L"Other", base + L"NotNamed", base + L"Linked"}) {
        m_installed.Write(folder.substr(base.size()) + L"\\DazerUdar.exe", "MZ");
        m_installed.Write(folder.substr(base.size()) + L"\\uninstall.ini", kOurRecord);
    }
    // Replaces the good record from the loop. This one has no file list at all; the next has a
    // list that does not name DazerUdar.exe.
    m_installed.Write(L"Other\\uninstall.ini", "[Setup]\r\nProduct=Another\r\n");
    m_installed.Write(L"NotNamed\\uninstall.ini", "[File]\r\nFile_0=Another.exe\r\nFileCount=1\r\n");
    m_installed.Write(L"NoRecord\\DazerUdar.exe", "MZ");
    // A record that is another file's too, under a second name.
    m_installed.Write(L"shared.ini", kOurRecord);
    // CreateHardLinkW fails when the new name exists, so the loop's copy has to go first. The
    // linked record has the same bytes as a good one; it differs in having two names.
    ASSERT_TRUE(DeleteFileW((base + L"Linked\\uninstall.ini").c_str()));
    ASSERT_TRUE(CreateHardLinkW((base + L"Linked\\uninstall.ini").c_str(), (base + L"shared.ini").c_str(), nullptr));
    // The profile itself holds what an installation holds; the gate still refuses it.
    Planted planted;
    for (const wchar_t *name : {L"DazerUdar.exe", L"uninstall.ini"}) {
        // Listed before the copy is made, so that Planted cleans up even if the ASSERT below
        // returns. The link further down is handled in the same order.
        planted.files.push_back(profile + L"\\" + name);
        ASSERT_TRUE(CopyFileW((base + L"Games\\NorqREZ\\" + name).c_str(), planted.files.back().c_str(), FALSE));
    }
    planted.links.push_back(base + L"to-windows");
    ASSERT_TRUE(PlantLink(planted.links.back(), windows));

    // Each reason is a fragment to be found in the logged text, so some are cut short. The cases
    // run from folders that may not be used, through folders without a proper record, to the real
    // installation with an UninstallString naming some other program. In those last three the
    // folder is good, so the program alone decides.
    const struct {
        std::wstring location, uninstall, reason;
    } cases[] = {
        {system + L"\\", system + L"\\notepad.exe", L"cannot be used: it is a system or protected folder"},
        {windows + L"\\", Quoted(windows + L"\\DazerUdar.exe"), L"cannot be used: it is a system or protected folder"},
        {base + L"to-windows\\", Quoted(base + L"to-windows\\notepad.exe"), L"cannot be used: "},
        {base + L"to-windows\\system32", base + L"to-windows\\system32\\notepad.exe",
         L"cannot be used: it is a system or protected folder"},
        {profile, Quoted(profile + L"\\DazerUdar.exe"), L"cannot be used: it is a system or protected folder"},
        {longFolder, Quoted(longFolder + L"\\DazerUdar.exe"), L"cannot be used: nothing may be installed there"},
        {base + L"<b>Norq</b>\\", Quoted(base + L"<b>Norq</b>\\DazerUdar.exe"), L"cannot be used: nothing may"},
        {L"Games\\NorqREZ\\", L"\"Games\\NorqREZ\\DazerUdar.exe\"", L"cannot be used: nothing may"},
        {base + L"Other\\", Quoted(base + L"Other\\DazerUdar.exe"), L"holds no uninstall record of this product"},
        {base + L"NotNamed\\", Quoted(base + L"NotNamed\\DazerUdar.exe"), L"holds no uninstall record of this product"},
        {base + L"Linked\\", Quoted(base + L"Linked\\DazerUdar.exe"), L"holds no uninstall record of this product"},
        {base + L"NoRecord\\", Quoted(base + L"NoRecord\\DazerUdar.exe"), L"holds no uninstall record of this product"},
        {base + L"Games\\NorqREZ\\", Quoted(base + L"Elsewhere\\DazerUdar.exe"), L"its UninstallString does not start"},
        {base + L"Games\\NorqREZ\\", Quoted(system + L"\\notepad.exe"), L"its UninstallString does not start"},
        {base + L"Games\\NorqREZ\\", Quoted(base + L"Games\\NorqREZ\\Norq.exe"), L"its UninstallString does not start"},
    };
    BuildPayloadManifest();
    PayloadList payload;
    DerivePayloadList(payload);
    // Every case is checked twice: directly, which gives the reason, and through the registry,
    // which shows that the proposal falls back to the default.
    for (const auto &c : cases) {
        // Names the case in any failure below, since the expectations are the same for all of
        // them.
        SCOPED_TRACE(testing::PrintToString(c.location) + " " + testing::PrintToString(c.uninstall));
        const InstalledProduct installed = CheckInstalledProduct({c.location, c.uninstall}, payload);
        EXPECT_TRUE(installed.folder.Empty());
        EXPECT_NE(installed.ignoredBecause.find(c.reason), std::wstring::npos) << testing::PrintToString(installed.ignoredBecause);
        WriteEntry(c.location, c.uninstall);
        EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), DefaultInstallPath());
    }
    // The real installation, read back as the setup wrote it, counts.
    WriteEntry(base + L"Games\\NorqREZ\\", Quoted(base + L"Games\\NorqREZ\\DazerUdar.exe"));
    // Without this, a check that refused everything would pass the loop above.
    EXPECT_EQ(ProposedInstallPath(InstallScope::CurrentUser), base + L"Games\\NorqREZ");
}

} // namespace
