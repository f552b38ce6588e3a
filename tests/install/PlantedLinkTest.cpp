// Links planted in an existing installation folder, as files, as folders and as backups: the
// setup writes, copies, renames and deletes nothing through them, and asks about the entry as
// about any file it cannot place.
#include <windows.h>
#include <gtest/gtest.h>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "install/RealPath.h"
#include "install/UninstallRecord.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/PlantedLink.h"
#include "wizard/EnvironmentCheck.h"

namespace {

constexpr char kVictim[] = "[windows]\r\nbelongs to another user\r\n";

class PlantedLink : public ExtractionFixture {
protected:
    PlantedLink() : ExtractionFixture(L"links-") {}
    void SetUp() override
    {
        ExtractionFixture::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        outside = FreshDirectory(L"outside-" + std::wstring(name.begin(), name.end()));
        WriteBytes(outside + L"victim.ini", kVictim);
    }

    void TearDown() override
    {
        for (const std::wstring &link : planted)
            RemoveLink(link);
    }

    void Plant(const std::wstring &relative, const std::wstring &target)
    {
        const std::wstring link = directory + relative;
        WriteBytes(link + L".made", "");  // makes the folder the link lies in
        DeleteFileW((link + L".made").c_str());
        ASSERT_TRUE(PlantLink(link, target)) << relative;
        planted.push_back(link);
    }

    // What lies outside the installation folder, by relative path.
    std::map<std::wstring, Bytes> Outside() const { return Snapshot(outside); }

    std::wstring outside;
    std::vector<std::wstring> planted;
};

}  // namespace

TEST_F(PlantedLink, RealPathsAreTold)
{
    WriteBytes(directory + L"Language\\en_us.txt", "real");
    Plant(L"Version.ini", outside + L"victim.ini");
    Plant(L"hotshim", outside);
    const struct {
        std::wstring path;
        bool real;
    } cases[] = {
        {directory + L"Language\\en_us.txt", true},
        {directory + L"Language\\new.txt", true},
        {directory + L"Brand\\new\\file.txt", true},
        {directory + L"Version.ini", false},
        {directory + L"hotshim", false},
        {directory + L"hotshim\\4_4\\Portage.dll", false},
        {outside + L"victim.ini", false},  // not below the folder at all
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsRealPathBelow(directory, c.path), c.real) << c.path;
}

TEST_F(PlantedLink, FileLinkIsNotWrittenThrough)
{
    Plant(L"Version.ini", outside + L"victim.ini");
    Plant(L"Norq.exe", outside + L"planted-new.exe");  // a link to a file that is not there
    ScriptedAnswers answers({IDIGNORE, IDIGNORE});  // skip both

    EXPECT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);

    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(Target(13)));
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));
    EXPECT_TRUE(IsPlantedLink(Target(22)));
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"File", L"File_22"), L"<absent>");
    EXPECT_EQ(ReadBytes(Target(21)), PayloadBytes(payload[21].relativePath));
}

TEST_F(PlantedLink, FolderLinkIsNotWrittenThrough)
{
    Plant(L"Language", outside);
    Plant(L"hotshim", outside);
    ScriptedAnswers answers(std::deque<int>(8, IDIGNORE));  // seven language files and Portage.dll

    EXPECT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);

    EXPECT_EQ(answers.Asked().size(), 8u);
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));
    EXPECT_EQ(ReadBytes(Target(4)), PayloadBytes(payload[4].relativePath));
}

TEST_F(PlantedLink, BackupLinkIsNeitherWrittenNorDeleted)
{
    WriteBytes(Target(13), "earlier program");
    Plant(L"Norq.exetempFileNorqinst", outside + L"victim.ini");
    Plant(L"Norq.exetempFileNorqcopy", outside + L"copy-target.exe");
    {
        ScriptedAnswers answers({IDCANCEL, IDYES});  // the user stops at the program
        EXPECT_EQ(ExtractPayload(inputs), 0);
        RollBackPayload(inputs);
        EXPECT_EQ(answers.Asked().size(), 2u);
    }
    EXPECT_EQ(ReadBytes(Target(13)), "earlier program");
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));
    EXPECT_TRUE(IsPlantedLink(BackupPath(Target(13))));

    // Finishing another run removes no backup through the link either.
    ScriptedAnswers skip({IDIGNORE});
    EXPECT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);
    EXPECT_TRUE(IsPlantedLink(BackupPath(Target(13))));
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));
}

// Under Wine a link to a missing file looks like nothing at all: every file made where nothing
// seems to be is made exclusively, so such a link is never followed.
TEST_F(PlantedLink, LinksToMissingFilesAreNotFollowed)
{
    WriteBytes(Target(13), "earlier program");
    Plant(L"Norq.exetempFileNorqcopy", outside + L"backup-copy.exe");
    Plant(std::wstring(L"Version.ini") + kTrialCopySuffix, outside + L"trial.ini");
    Plant(L"uninstall.ini", outside + L"record.ini");
    Plant(L"norqconfig.ini", outside + L"config.ini");
    ScriptedAnswers answers({IDIGNORE});  // the program cannot be saved, so it is skipped

    EXPECT_TRUE(FindLockedPayloadFiles(directory, payload).empty());
    EXPECT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);
    WriteInstallationProfile(directory, directory + L"norqconfig.ini", L"NORQCONFIG", L"Language", L"3");

    EXPECT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(ReadBytes(Target(13)), "earlier program");
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));
    EXPECT_EQ(ReadBytes(Target(22)), PayloadBytes(payload[22].relativePath));
}

TEST_F(PlantedLink, InstallationFilesAreNotWrittenThroughLinks)
{
    for (const wchar_t *name : {L"uninstall.ini", L"norqconfig.ini"}) {
        Plant(name, outside + L"victim.ini");
        WriteInstallationProfile(directory, directory + name, L"NORQCONFIG", L"Language", L"3");
        EXPECT_EQ(ReadBytes(outside + L"victim.ini"), kVictim) << name;
    }
    EXPECT_EQ(ExtractPayload(inputs), 1);
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));

    // A real file is written as before.
    WriteInstallationProfile(directory, directory + L"real.ini", L"NORQCONFIG", L"Language", L"3");
    EXPECT_EQ(ReadProfile(directory + L"real.ini", L"NORQCONFIG", L"Language"), L"3");
}

TEST_F(PlantedLink, CheckLeavesLinksAlone)
{
    Plant(L"Version.ini", outside + L"victim.ini");
    Plant(std::wstring(L"Norq.exe") + kTrialCopySuffix, outside + L"trial-target.exe");
    WriteBytes(Target(13), "earlier program");

    EXPECT_TRUE(FindLockedPayloadFiles(directory, payload).empty());

    EXPECT_TRUE(IsPlantedLink(Target(22)));
    EXPECT_EQ(ReadBytes(Target(13)), "earlier program");
    EXPECT_EQ(Outside(), (std::map<std::wstring, Bytes>{{L"victim.ini", kVictim}}));
}

// Hard links planted for both INI files and a payload file share their bytes with files outside
// the folder (as "uninstall.ini" once shared win.ini's): those keep their bytes, and nothing of
// theirs is copied into ours, through an installation, its finish and a stopped second run.
TEST_F(PlantedLink, HardLinkedFilesKeepTheirOtherNamesBytes)
{
    const std::map<std::wstring, Bytes> outsideBefore = {
        {L"victim.ini", kVictim}, {L"other.ini", "[Other]\r\nkeep=1\r\n"}, {L"program.exe", "another program"}};
    for (const auto &[name, bytes] : outsideBefore)
        WriteBytes(outside + name, bytes);
    ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
    ASSERT_TRUE(CreateHardLinkW(UninstallRecordPath(directory).c_str(), (outside + L"victim.ini").c_str(), nullptr));
    ASSERT_TRUE(CreateHardLinkW((directory + L"norqconfig.ini").c_str(), (outside + L"other.ini").c_str(), nullptr));
    ASSERT_TRUE(CreateHardLinkW(Target(13).c_str(), (outside + L"program.exe").c_str(), nullptr));

    ASSERT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);
    WriteInstallationProfile(directory, UninstallRecordPath(directory), L"InstFun", L"Inst", L"1");
    WriteInstallationProfile(directory, directory + L"norqconfig.ini", L"NORQCONFIG", L"Language", L"3");

    EXPECT_EQ(Outside(), outsideBefore);
    EXPECT_EQ(ReadBytes(Target(13)), PayloadBytes(payload[13].relativePath));
    EXPECT_EQ(ReadBytes(directory + L"norqconfig.ini"), "[NORQCONFIG]\r\nLanguage=3\r\n");
    const Bytes record = ReadBytes(UninstallRecordPath(directory)).value_or("");
    EXPECT_EQ(record.find("belongs to another user"), Bytes::npos);
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"File", L"File_13"), L"Norq.exe");
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"InstFun", L"Inst"), L"1");

    // A second run over a hard-linked program, stopped: the original comes back under its name
    // and the other name still has its own bytes.
    DeleteFileW(Target(13).c_str());
    ASSERT_TRUE(CreateHardLinkW(Target(13).c_str(), (outside + L"program.exe").c_str(), nullptr));
    HANDLE holder = CreateFileW(Target(14).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ScriptedAnswers stop({IDCANCEL, IDYES}, [&](size_t asked) {
        if (asked == 1)
            CloseHandle(holder);
    });
    EXPECT_EQ(ExtractPayload(inputs), 0);
    RollBackPayload(inputs);
    EXPECT_EQ(Outside(), outsideBefore);
    EXPECT_EQ(ReadBytes(Target(13)), "another program");
}
