// This setup's version against the installed one: how versions read and compare, where the
// installed one is found, and what each kind of run does about a newer one.
#include <windows.h>
#include <gtest/gtest.h>

#include "install/InstallPaths.h"
#include "install/ProductVersion.h"
#include "install/UninstallRegistration.h"
#include "tests/install/InstallTestSupport.h"

namespace {

std::string Show(std::wstring_view text)
{
    return std::string(text.begin(), text.end());  // the versions are ASCII
}

}  // namespace

TEST(ProductVersion, UpToFourNumbersComparedAsNumbers)
{
    const struct {
        const wchar_t *text;
        std::optional<VersionNumber> number;
    } cases[] = {
        {L"1.0.0.38", VersionNumber{1, 0, 0, 38}},
        {L"99.0.0.0", VersionNumber{99, 0, 0, 0}},
        {L"1.2", VersionNumber{1, 2, 0, 0}},
        {L"7", VersionNumber{7, 0, 0, 0}},
        {L"01.002.0.4294967295", VersionNumber{1, 2, 0, 4294967295ul}},
        {L"", std::nullopt},
        {L"1.0.0.38.1", std::nullopt},
        {L"1..0", std::nullopt},
        {L"1.0.", std::nullopt},
        {L".1", std::nullopt},
        {L"1.0.0.4294967296", std::nullopt},
        {L" 1.0", std::nullopt},
        {L"1.0b", std::nullopt},
        {L"-1.0", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.number) << Show(c.text);

    // Numbers, not text: 1.0.0.38 is newer than 1.0.0.4 and older than 1.0.1.
    EXPECT_EQ(CompareWithInstalled(L"1.0.0.4", L"1.0.0.38"), VersionStanding::Upgrade);
    EXPECT_EQ(CompareWithInstalled(L"1.0.1", L"1.0.0.38"), VersionStanding::Downgrade);
    EXPECT_EQ(CompareWithInstalled(L"1.0", L"1.0.0.0"), VersionStanding::Repair);
    EXPECT_EQ(CompareWithInstalled(L"", L"1.0.0.38"), VersionStanding::NothingInstalled);
    EXPECT_EQ(CompareWithInstalled(L"newest", L"1.0.0.38"), VersionStanding::NothingInstalled);
}

// Older, the same or newer than installed, unattended with and without /ALLOWDOWNGRADE, and a
// person clicking through (also after /ALLOWDOWNGRADE).
TEST(ProductVersion, OnlyAnOlderVersionIsRefusedOrAskedAbout)
{
    const auto I = DowngradeAnswer::Install, R = DowngradeAnswer::Refuse, A = DowngradeAnswer::Ask;
    const struct {
        const wchar_t *installed;
        VersionStanding standing;
        DowngradeAnswer unattended, unattendedAllowed, clicked, clickedAllowed;
    } cases[] = {
        {L"99.0.0.0", VersionStanding::Downgrade, R, I, A, I},  // this setup is older
        {L"1.0.0.38", VersionStanding::Repair, I, I, I, I},     // the same: installed over it again
        {L"1.0.0.9", VersionStanding::Upgrade, I, I, I, I},     // this setup is newer
        {L"", VersionStanding::NothingInstalled, I, I, I, I},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Show(c.installed));
        const VersionStanding standing = CompareWithInstalled(c.installed, L"1.0.0.38");
        EXPECT_EQ(standing, c.standing);
        EXPECT_EQ(AnswerFor(standing, true, false), c.unattended);
        EXPECT_EQ(AnswerFor(standing, true, true), c.unattendedAllowed);
        EXPECT_EQ(AnswerFor(standing, false, false), c.clicked);
        EXPECT_EQ(AnswerFor(standing, false, true), c.clickedAllowed);
    }
}

// The installed version is the newest of what the folder's Version.ini says and what the scope's
// Uninstall entry, which the run would replace, says when it names an installation.
TEST(ProductVersion, InstalledIsTheNewestOfTheFolderAndTheEntry)
{
    const std::wstring folder = FreshDirectory(L"installed-version");
    const std::wstring elsewhere = FreshDirectory(L"installed-version-elsewhere");
    WriteBytes(elsewhere + L"DazerUdar.exe", "MZ");
    // A real installation of ours: an entry that names anything else is ignored.
    WriteBytes(elsewhere + L"uninstall.ini", "[File]\r\nFile_0=DazerUdar.exe\r\nFileCount=1\r\n");
    const auto entry = [&](HKEY root, const std::wstring &location, const wchar_t *version) {
        RegDeleteKeyW(root, kUninstallEntryKey);
        if (location.empty())
            return;
        const std::wstring uninstaller = L"\"" + location + L"DazerUdar.exe\"";
        for (const auto &[name, value] : {std::pair{L"InstallLocation", location}, std::pair{L"UninstallString", uninstaller},
                                          std::pair{L"DisplayVersion", std::wstring(version)}})
            RegSetKeyValueW(root, kUninstallEntryKey, name, REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    const struct {
        const char *versionIni;  // null: none
        std::wstring entryFolder;
        const wchar_t *entryVersion;
        const wchar_t *installed;
        const wchar_t *folderOnly;  // what the folder alone says: all the other scope's run sees
    } cases[] = {
        {nullptr, L"", L"", L"", L""},
        {"[Norq-REZ]\r\nVersion=99.0.0.0\r\n", L"", L"", L"99.0.0.0", L"99.0.0.0"},
        {"[Other]\r\nVersion=99.0.0.0\r\n[Norq-REZ]\r\nName=x\r\nVersion=2.1\r\n", L"", L"", L"2.1", L"2.1"},
        // The entry this run would move here names a newer installation elsewhere.
        {"[Norq-REZ]\r\nVersion=1.0.0.9\r\n", elsewhere, L"99.0.0.0", L"99.0.0.0", L"1.0.0.9"},
        {"[Norq-REZ]\r\nVersion=99.0.0.0\r\n", elsewhere, L"1.0.0.9", L"99.0.0.0", L"99.0.0.0"},
        {nullptr, elsewhere, L"3.0", L"3.0", L""},
        {nullptr, elsewhere + L"gone\\", L"99.0.0.0", L"", L""},  // an entry of nothing installed
        {"[Norq-REZ]\r\nVersion=damaged\r\n", L"", L"", L"", L""},
    };
    for (const InstallScope scope : {InstallScope::CurrentUser, InstallScope::AllUsers}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << (scope.IsAllUsers() ? "all users, " : "current user, ")
                                            << (c.versionIni ? c.versionIni : "no Version.ini") << ", entry "
                                            << Show(c.entryVersion));
            DeleteFileW((folder + L"Version.ini").c_str());
            if (c.versionIni)
                WriteBytes(folder + L"Version.ini", c.versionIni);
            entry(scope.Root(), c.entryFolder, c.entryVersion);
            EXPECT_EQ(InstalledVersion(scope, folder), c.installed);
            EXPECT_EQ(InstalledVersion(scope.Other(), folder), c.folderOnly);
        }
        RegDeleteKeyW(scope.Root(), kUninstallEntryKey);
    }
}
