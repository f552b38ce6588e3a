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

struct Link {
    std::wstring target;
    std::wstring description;
};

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
    text[0] = 0;
    shellLink->GetDescription(text, MAX_PATH);
    link.description = text;
    return link;
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        // An installed main program for the links to point at; the folder name has a space.
        directory = FreshDirectory(L"Norq Shortcuts");
        WriteBytes(directory + L"Norq.exe", "main program");
        desktop = RegistryString(kShellFolders, L"Desktop");
        programs = RegistryString(kShellFolders, L"Programs");
        RemoveTree(programs + L"\\Norqworks");
        DeleteFileW((desktop + L"\\Norq REZ.lnk").c_str());
    }
    void TearDown() override
    {
        DeleteFileW((desktop + L"\\Norq REZ.lnk").c_str());
        RemoveTree(programs + L"\\Norqworks");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRun, L"NorqREZ");
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallEntry);
        CoUninitialize();
    }
    std::wstring Record() const { return UninstallRecordPath(directory); }

    std::wstring directory, desktop, programs;
};

}  // namespace

TEST_F(Shortcuts, DesktopAndStartMenuLinksPointAtTheMainProgram)
{
    EXPECT_EQ(CreateDesktopShortcut(directory), 1);
    EXPECT_EQ(CreateStartMenuGroup(directory), 1);  // neither "Norqworks" nor "NorqREZ" exists yet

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
    ASSERT_TRUE(CreateHardLinkW((desktop + L"\\Norq REZ.lnk").c_str(), other.c_str(), nullptr));

    EXPECT_EQ(CreateDesktopShortcut(directory), 1);

    EXPECT_EQ(ReadBytes(other), "another file's bytes");
    EXPECT_EQ(LoadLink(desktop + L"\\Norq REZ.lnk").target, directory + L"Norq.exe");
}

TEST_F(Shortcuts, SecondInstallationOverwritesTheLinks)
{
    const std::wstring other = FreshDirectory(L"Norq Shortcuts Second");
    WriteBytes(other + L"Norq.exe", "main program");
    CreateDesktopShortcut(directory);
    CreateDesktopShortcut(other);
    EXPECT_EQ(LoadLink(desktop + L"\\Norq REZ.lnk").target, other + L"Norq.exe");
}

TEST_F(Shortcuts, AutostartValueQuotesTheProgramAndAddsAuto)
{
    EXPECT_EQ(RegisterAutostart(L"C:\\X\\"), 1);
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), L"\"C:\\X\\Norq.exe\" -auto");
    EXPECT_EQ(RegisterAutostart(directory + L"\\\\"), 1);  // replaced; trailing backslashes collapse
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), L"\"" + directory + L"Norq.exe\" -auto");
}

// A fresh user hive has no Uninstall key; the entry is made all the same.
TEST_F(Shortcuts, UninstallEntryNamesTheQuotedUninstaller)
{
    RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallEntry);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");  // when empty
    RegisterUninstaller(GatedFolder(directory));

    EXPECT_EQ(RegistryString(kUninstallEntry, L"DisplayName"), L"NorqREZ");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"UninstallString"), L"\"" + directory + L"DazerUdar.exe\"");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"URLInfoAbout"), NORQ_HOME_URL);
    EXPECT_FALSE(Exists(Record()));  // the registration has no counterpart in the record
}

namespace {

DWORD RegistryNumber(const wchar_t *key, const wchar_t *name)
{
    DWORD value = 0xDEADBEEF, size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

}  // namespace

// What Apps & features shows besides the name: icon, version, publisher, place, size, no
// Modify/Repair, and how to remove the product without questions.
TEST_F(Shortcuts, UninstallEntryCarriesWhatAppsAndFeaturesShows)
{
    RegisterUninstaller(GatedFolder(directory));

    wchar_t version[64] = {};
    GetPrivateProfileStringW(L"Norq-REZ", L"Version", L"<absent>", version, 64,
                             PayloadSourcePath(L"Version.ini").c_str());
    unsigned long long bytes = 0;
    for (const PayloadEntry &entry : ProductPayload())
        bytes += PayloadBytes(entry.relativePath).size();

    EXPECT_EQ(RegistryString(kUninstallEntry, L"DisplayIcon"), directory + L"Norq.exe,0");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"DisplayVersion"), version);
    EXPECT_EQ(RegistryString(kUninstallEntry, L"Publisher"), L"Norqworks");
    EXPECT_EQ(RegistryString(kUninstallEntry, L"InstallLocation"), directory);
    EXPECT_EQ(RegistryNumber(kUninstallEntry, L"EstimatedSize"), (bytes + 1023) / 1024);
    EXPECT_EQ(RegistryNumber(kUninstallEntry, L"NoModify"), 1u);
    EXPECT_EQ(RegistryNumber(kUninstallEntry, L"NoRepair"), 1u);
    EXPECT_EQ(RegistryString(kUninstallEntry, L"QuietUninstallString"), L"\"" + directory + L"DazerUdar.exe\" /S");
}
