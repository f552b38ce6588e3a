/*
 * Checks the parts an installation leaves outside its own folder: desktop and Start menu links,
 * the autostart value and the Uninstall entry. The fixture makes a folder with a small Norq.exe,
 * finds the user's and the common shell folders, and clears those parts before and after each
 * test. The tests call the functions that make the parts, then read the results back through the
 * shell's link object and the registry. These are the real places of the account running the
 * tests, so tests that run at the same time would disturb each other.
 */
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <wrl/client.h>

#include "BuildSettings.h"
#include "install/InstallPaths.h"
#include "install/Shortcuts.h"
#include "install/UninstallRegistration.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/GatedFolder.h"
#include "tests/support/TestPaths.h"

using Microsoft::WRL::ComPtr;

namespace {

// The last test alone goes through both scopes; the others make their parts for the current user.
constexpr InstallScope kUser = InstallScope::CurrentUser;

struct Link {
    std::wstring target;
    std::wstring description;
};

// Needs COM initialized on this thread, which SetUp does. A link that is missing or unreadable
// gives a target no path can equal, so the caller's comparison fails with a readable text.
Link LoadLink(const std::wstring &path)
{
    Link link;
    ComPtr<IShellLinkW> shellLink;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(shellLink.GetAddressOf()))) ||
        FAILED(shellLink.As(&file)) || FAILED(file->Load(path.c_str(), STGM_READ)))
        return {L"<not loadable>", L""};
    wchar_t text[MAX_PATH] = {};
    shellLink->GetPath(text, MAX_PATH, nullptr, 0);
    link.target = text;
    // The buffer still holds the target; cleared, it cannot pass for the description if
    // GetDescription writes nothing.
    text[0] = 0;
    shellLink->GetDescription(text, MAX_PATH);
    link.description = text;
    return link;
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Links are made and read through COM, so this comes before any of that work, and TearDown
        // balances it last.
        CoInitialize(nullptr);
        // An installed main program for the links to point at; the folder name has a space.
        directory = FreshDirectory(L"Norq Shortcuts");
        WriteBytes(directory + L"Norq.exe", "main program");
        desktop = RegistryString(kShellFolders, L"Desktop");
        programs = RegistryString(kShellFolders, L"Programs");
        // The buffers start empty and stay so if a folder cannot be found; the test of both scopes
        // asserts that they were filled.
        wchar_t common[2][MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, common[0]);
        SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, common[1]);
        commonDesktop = common[0];
        commonPrograms = common[1];
        // An earlier run that was stopped never reached its TearDown, so its parts may still be
        // here.
        RemoveEveryPart();
    }
    void TearDown() override
    {
        RemoveEveryPart();
        CoUninitialize();
    }
    // What either scope makes: the links, the autostart value, the Uninstall entry.
    void RemoveEveryPart() const
    {
        // Both scopes are cleared whichever one a test used. Results are not checked, since a part
        // that was never made is no error.
        for (const std::wstring &folder : {desktop, commonDesktop})
            DeleteFileW((folder + L"\\Norq REZ.lnk").c_str());
        for (const std::wstring &folder : {programs, commonPrograms})
            RemoveTree(folder + L"\\Norqworks");
        // The Run key is shared with other programs, so only this product's value goes; the
        // Uninstall entry is the product's own key and goes whole.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            RegDeleteKeyValueW(root, kRun, L"NorqREZ");
            RegDeleteKeyW(root, kUninstallEntry);
        }
    }
    std::wstring Record() const { return UninstallRecordPath(directory); }

    std::wstring directory, desktop, programs, commonDesktop, commonPrograms;
};

}  // namespace

// The description is expected to be the link's file name, ".lnk" included.
TEST_F(Shortcuts, DesktopAndStartMenuLinksPointAtTheMainProgram)
{
    EXPECT_EQ(CreateDesktopShortcut(directory, kUser), 1);
    EXPECT_EQ(CreateStartMenuGroup(directory, kUser), 1);  // neither "Norqworks" nor "NorqREZ" exists yet

    for (const std::wstring &link : {desktop + L"\\Norq REZ.lnk", programs + L"\\Norqworks\\NorqREZ\\Norq REZ.lnk"}) {
        const Link loaded = LoadLink(link);
        EXPECT_EQ(loaded.target, directory + L"Norq.exe") << link;
        EXPECT_EQ(loaded.description, L"Norq REZ.lnk") << link;
    }
}

// A shortcut's name that shares its bytes with another file (a hard link) gets a link of its own.
TEST_F(Shortcuts, HardLinkedShortcutKeepsTheOtherNamesBytes)
{
    const std::wstring other = directory + L"other.txt";
    WriteBytes(other, "another file's bytes");
    // A hard link needs both names on one volume and the new name still free, which the clearing
    // in SetUp provides. Without the link the test would prove nothing, so it stops here.
    ASSERT_TRUE(CreateHardLinkW((desktop + L"\\Norq REZ.lnk").c_str(), other.c_str(), nullptr));

    EXPECT_EQ(CreateDesktopShortcut(directory, kUser), 1);

    // Both names stood for one file: saving the shortcut in place would have changed these bytes
    // too.
    EXPECT_EQ(ReadBytes(other), "another file's bytes");
    EXPECT_EQ(LoadLink(desktop + L"\\Norq REZ.lnk").target, directory + L"Norq.exe");
}

// Both installations use the same link name, so the desktop keeps one link, and it points at the
// later folder.
TEST_F(Shortcuts, SecondInstallationOverwritesTheLinks)
{
    const std::wstring other = FreshDirectory(L"Norq Shortcuts Second");
    WriteBytes(other + L"Norq.exe", "main program");
    CreateDesktopShortcut(directory, kUser);
    CreateDesktopShortcut(other, kUser);
    EXPECT_EQ(LoadLink(desktop + L"\\Norq REZ.lnk").target, other + L"Norq.exe");
}

TEST_F(Shortcuts, AutostartValueQuotesTheProgramAndAddsAuto)
{
    // The test makes no such folder: the value is expected to follow from the path's text alone.
    EXPECT_EQ(RegisterAutostart(L"C:\\X\\", kUser), 1);
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), L"\"C:\\X\\Norq.exe\" -auto");
    // The folder already ends in a backslash, so three stand at the end here, and the value must
    // have just one before Norq.exe.
    EXPECT_EQ(RegisterAutostart(directory + L"\\\\", kUser), 1);  // replaced; trailing backslashes collapse
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), L"\"" + directory + L"Norq.exe\" -auto");
}

// A fresh user hive has no Uninstall key; the entry is made all the same.
TEST_F(Shortcuts, UninstallEntryNamesTheQuotedUninstaller)
{
    // RegDeleteKeyW refuses a key that has subkeys, so the entry goes before its parent, and the
    // parent stays if other programs have entries there.
    RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallEntry);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");  // when empty
    RegisterUninstaller(GatedFolder(directory), kUser);

    EXPECT_EQ(RegistryString(kUninstallEntry, L"DisplayName"), L"NorqREZ");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"UninstallString"), L"\"" + directory + L"DazerUdar.exe\"");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"URLInfoAbout"), NORQ_HOME_URL);
    EXPECT_FALSE(Exists(Record()));  // the registration has no counterpart in the record
}

namespace {

DWORD RegistryNumber(const wchar_t *key, const wchar_t *name)
{
    // The starting number stays when the value is missing, so an absent value matches none of the
    // expected numbers.
    DWORD value = 0xDEADBEEF, size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

}  // namespace

// What Apps & features shows besides the name: icon, version, publisher, place, size, no
// Modify/Repair, and how to remove the product without questions.
TEST_F(Shortcuts, UninstallEntryCarriesWhatAppsAndFeaturesShows)
{
    RegisterUninstaller(GatedFolder(directory), kUser);

    // The expected version is read from the payload's own Version.ini, so the test needs no change
    // when the version does.
    wchar_t version[64] = {};
    GetPrivateProfileStringW(L"Norq-REZ", L"Version", L"<absent>", version, 64,
                             PayloadSourcePath(L"Version.ini").c_str());
    // The size is expected from the product's payload, not from the test folder, which holds just
    // the 12 bytes of Norq.exe.
    unsigned long long bytes = 0;
    for (const PayloadEntry &entry : ProductPayload())
        bytes += PayloadBytes(entry.relativePath).size();

    EXPECT_EQ(RegistryString(kUninstallEntry, L"DisplayIcon"), directory + L"Norq.exe,0");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"DisplayVersion"), version);
    EXPECT_EQ(RegistryString(kUninstallEntry, L"Publisher"), L"Norqworks");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"InstallLocation"), directory);
    // Kibibytes, rounded up: 1024 bytes give 2047 / 1024 = 1, and 1025 give 2048 / 1024 = 2.
    EXPECT_EQ(RegistryNumber(kUninstallEntry, L"EstimatedSize"), (bytes + 1023) / 1024);
    EXPECT_EQ(RegistryNumber(kUninstallEntry, L"NoModify"), 1u);
    EXPECT_EQ(RegistryNumber(kUninstallEntry, L"NoRepair"), 1u);
    EXPECT_EQ(RegistryString(kUninstallEntry, L"QuietUninstallString"), L"\"" + directory + L"DazerUdar.exe\" /S");
}

// Each scope makes its parts in its own places and nothing in the other's: an installation for
// all users writes into no user's hive or profile, and one for the user nothing of the machine.
TEST_F(Shortcuts, EachScopeMakesItsPartsInItsOwnPlacesOnly)
{
    // With an empty folder the link paths below would begin at the root of the current drive.
    ASSERT_FALSE(commonDesktop.empty());
    ASSERT_FALSE(commonPrograms.empty());
    // The table serves twice: the outer loop makes the parts of one row's scope, the inner loop
    // looks in both rows' places. That gives four combinations, two where the parts must be and
    // two where they must not.
    const struct Place {
        InstallScope scope;
        HKEY root;
        std::wstring desktop, programs;
    } places[] = {
        {InstallScope::CurrentUser, HKEY_CURRENT_USER, desktop, programs},
        {InstallScope::AllUsers, HKEY_LOCAL_MACHINE, commonDesktop, commonPrograms},
    };
    const std::wstring program = directory + L"Norq.exe";
    for (const Place &made : places) {
        SCOPED_TRACE(testing::Message() << "made " << (made.scope.IsAllUsers() ? "for all users" : "for the user"));
        // Otherwise the user's parts from the first round would count as strays in the second.
        RemoveEveryPart();
        EXPECT_EQ(CreateDesktopShortcut(directory, made.scope), 1);
        EXPECT_EQ(CreateStartMenuGroup(directory, made.scope), 1);
        EXPECT_EQ(RegisterAutostart(directory, made.scope), 1);
        RegisterUninstaller(GatedFolder(directory), made.scope);
        for (const Place &place : places) {
            const bool here = place.scope == made.scope;
            const std::wstring links[] = {place.desktop + L"\\Norq REZ.lnk",
                                          place.programs + L"\\Norqworks\\NorqREZ\\Norq REZ.lnk"};
            // Both outcomes become one text to compare: the link's target where it was made, and
            // "none" where no file may exist.
            for (const std::wstring &link : links)
                EXPECT_EQ(here ? LoadLink(link).target : std::wstring(Exists(link) ? L"there" : L"none"),
                          here ? program : L"none");
            EXPECT_EQ(RegistryString(place.root, kRun, L"NorqREZ"), here ? L"\"" + program + L"\" -auto" : L"<absent>");
            EXPECT_EQ(RegistryString(place.root, kUninstallEntry, L"QuietUninstallString"),
                      here ? L"\"" + directory + L"DazerUdar.exe\" /S" : L"<absent>");
            EXPECT_EQ(RegistryString(place.root, kUninstallEntry, L"InstallLocation"), here ? directory : L"<absent>");
        }
    }
}
