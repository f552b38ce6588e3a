#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <gtest/gtest.h>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "install/SetupLog.h"
#include "tests/install/FileSizeLimit.h"
#include "toolkit/RenderEngine.h"
#include "tests/install/InstallTestSupport.h"

namespace {

constexpr UINT kCannotPlace = MB_ABORTRETRYIGNORE | MB_ICONWARNING;  // Retry, Skip, Stop
constexpr UINT kWantStop = 68;

std::vector<std::pair<WPARAM, LPARAM>> FilePosts(int count)
{
    std::vector<std::pair<WPARAM, LPARAM>> posts;
    for (int i = 0; i < count; ++i)
        posts.emplace_back(PROGRESS_FILE, i);
    return posts;
}

class Extraction : public ExtractionFixture {
protected:
    Extraction() : ExtractionFixture(L"extract-") {}

    std::wstring Record() const { return UninstallRecordPath(directory); }
};

}  // namespace

TEST_F(Extraction, IntoEmptyDirectoryWritesAndRecordsEveryFile)
{
    ASSERT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);

    for (const PayloadEntry &entry : payload)
        EXPECT_EQ(ReadBytes(directory + entry.relativePath), PayloadBytes(entry.relativePath)) << entry.relativePath;
    EXPECT_TRUE(PathIsDirectoryW((directory + L"Language").c_str()));
    EXPECT_TRUE(PathIsDirectoryW((directory + L"hotshim\\4_4").c_str()));

    auto files = Snapshot(directory);
    EXPECT_EQ(files.size(), payload.size() + 1);  // the payload and uninstall.ini, no backup
    for (const auto &[path, bytes] : files)
        EXPECT_EQ(path.find(L"tempFileNorqinst"), std::wstring::npos) << path;

    for (size_t i = 0; i < payload.size(); ++i)
        EXPECT_EQ(ReadProfile(Record(), L"File", (L"File_" + std::to_wstring(i)).c_str()), payload[i].relativePath);
    EXPECT_EQ(ReadProfile(Record(), L"File", L"FileCount"), L"23");

    window.Drain();
    EXPECT_EQ(window.Codes(), FilePosts(23));
    EXPECT_EQ(pauses.Taken(), std::vector<DWORD>(23, 800));
    EXPECT_EQ(inputs.lastAttemptedIndex, 22);
}

TEST_F(Extraction, OverEarlierInstallationBacksUpThenRemovesBackups)
{
    // An earlier installation: different bytes at three of the targets.
    const int earlier[] = {0, 13, 19};
    for (int i : earlier)
        WriteBytes(Target(i), "earlier " + std::to_string(i));

    ASSERT_EQ(ExtractPayload(inputs), 1);
    for (int i : earlier) {
        EXPECT_EQ(ReadBytes(BackupPath(Target(i))), "earlier " + std::to_string(i));
        EXPECT_EQ(ReadBytes(Target(i)), PayloadBytes(payload[i].relativePath));
    }
    EXPECT_TRUE(Exists(directory + L"hotshim\\4_4\\Portage.dlltempFileNorqinst"));

    RemoveBackups(inputs);
    for (int i : earlier)
        EXPECT_FALSE(Exists(BackupPath(Target(i))));
    EXPECT_EQ(Snapshot(directory).size(), payload.size() + 1);
}

// A backup left by an interrupted run holds the original (the target may have been cut short):
// it is taken over as this run's backup, never overwritten, and removed after success.
TEST_F(Extraction, StaleBackupIsTakenOverAndRemovedAfterSuccess)
{
    WriteBytes(Target(2), "new program, cut short by a kill");
    WriteBytes(BackupPath(Target(2)), "the original program");
    WriteBytes(BackupPath(Target(5)), "original of a file that is gone");

    ASSERT_EQ(ExtractPayload(inputs), 1);
    EXPECT_EQ(ReadBytes(BackupPath(Target(2))), "the original program");
    EXPECT_EQ(ReadBytes(BackupPath(Target(5))), "original of a file that is gone");

    RemoveBackups(inputs);
    EXPECT_FALSE(Exists(BackupPath(Target(2))));
    EXPECT_FALSE(Exists(BackupPath(Target(5))));
}

TEST_F(Extraction, MissingPayloadIsPassedOverYetReported)
{
    payload = {{L"Veneer-REZ.dll", 10000}, {L"Absent.dll", 10999}, {L"Version.ini", 10022}};

    ASSERT_EQ(ExtractPayload(inputs), 1);
    EXPECT_FALSE(Exists(directory + L"Absent.dll"));
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_1"), L"<absent>");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_2"), L"Version.ini");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"FileCount"), L"3");
    window.Drain();
    EXPECT_EQ(window.Codes(), FilePosts(3));
    EXPECT_EQ(pauses.Taken(), std::vector<DWORD>(3, 800));
}

// A file held open without sharing by another handle cannot be replaced.
TEST_F(Extraction, HeldFileIsSkippedWhenTheUserSaysSkip)
{
    WriteBytes(Target(3), "held by a running program");
    HANDLE holder = CreateFileW(Target(3).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ScriptedAnswers answers({IDIGNORE});

    EXPECT_EQ(ExtractPayload(inputs), 1);
    CloseHandle(holder);

    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(Target(3)));  // the file is named
    EXPECT_EQ(answers.Asked()[0].style, kCannotPlace);
    EXPECT_EQ(answers.Asked()[0].owner, window.hwnd());
    EXPECT_EQ(ReadBytes(Target(3)), "held by a running program");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_3"), L"<absent>");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_4"), L"Portage.dll");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"FileCount"), L"23");
    EXPECT_EQ(ReadBytes(Target(22)), PayloadBytes(L"Version.ini"));
    window.Drain();
    EXPECT_EQ(window.Codes(), FilePosts(23));
}

TEST_F(Extraction, RetryAsksAgainUntilTheFileCanBePlaced)
{
    WriteBytes(Target(3), "held by a running program");
    HANDLE holder = CreateFileW(Target(3).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Close the box, then "No" (try again), twice; the holder lets go during the second round.
    ScriptedAnswers answers({IDCANCEL, IDNO, IDCANCEL, IDNO}, [&](size_t asked) {
        if (asked == 3)
            CloseHandle(holder);
    });

    EXPECT_EQ(ExtractPayload(inputs), 1);

    std::vector<std::pair<std::wstring, UINT>> asked;
    for (const Question &q : answers.Asked())
        asked.emplace_back(q.text, q.style);
    const std::vector<std::pair<std::wstring, UINT>> expected = {
        {CannotPlaceMessage(Target(3)), kCannotPlace}, {L"want_stop_install", kWantStop},
        {CannotPlaceMessage(Target(3)), kCannotPlace}, {L"want_stop_install", kWantStop}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(ReadBytes(Target(3)), PayloadBytes(payload[3].relativePath));
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_3"), L"Scorebook.dll");
    // The earlier file was saved once it could be read, before it was replaced.
    EXPECT_EQ(ReadBytes(BackupPath(Target(3))), "held by a running program");
    RemoveBackups(inputs);
    EXPECT_FALSE(Exists(BackupPath(Target(3))));
}

// An earlier installation, backups an interrupted run left, a missing payload and a skipped file,
// then a stop at entry 4: every file comes back as the original, which for a file with a
// backup left behind is that backup, whether or not this run reached it; and no backup stays,
// or a later run would take it for an original and might put stale bytes back.
TEST_F(Extraction, StopAtEntryRestoresEveryOriginal)
{
    payload = {
        {L"Veneer-REZ.dll", 10000},     // 0 file an interrupted run replaced, its original backed up
        {L"Skyferry.dll", 10999},       // 1 payload missing; the same
        {L"Fault_Courier.exe", 10002},  // 2 earlier file held open: skipped
        {L"Scorebook.dll", 10003},      // 3 the same as 0
        {L"Portage.dll", 10004},        // 4 earlier file held open: the user stops here
        {L"Language\\en_us.txt", 10005},  // 5 never reached
    };
    WriteBytes(Target(0), "earlier 0");
    WriteBytes(BackupPath(Target(0)), "stale backup 0");
    WriteBytes(Target(1), "earlier 1");
    WriteBytes(BackupPath(Target(1)), "stale backup 1");
    WriteBytes(Target(2), "earlier 2");
    WriteBytes(BackupPath(Target(3)), "stale backup 3");
    WriteBytes(Target(4), "earlier 4");
    WriteBytes(Target(5), "earlier 5");

    // Readers that allow others to read: the backup copy works, the replacement does not.
    HANDLE holder2 = CreateFileW(Target(2).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE holder4 = CreateFileW(Target(4).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder2, INVALID_HANDLE_VALUE);
    ASSERT_NE(holder4, INVALID_HANDLE_VALUE);
    ScriptedAnswers answers({IDIGNORE, IDCANCEL, IDYES});

    EXPECT_EQ(ExtractPayload(inputs), 0);
    EXPECT_EQ(inputs.lastAttemptedIndex, 4);
    RollBackPayload(inputs);
    CloseHandle(holder2);
    CloseHandle(holder4);

    ASSERT_EQ(answers.Asked().size(), 3u);
    EXPECT_EQ(answers.Asked()[2].text, L"want_stop_install");

    // What may differ: the originals put back from the backups, and the uninstall record.
    const std::map<std::wstring, Bytes> expected = {
        {L"Veneer-REZ.dll", "stale backup 0"}, {L"Skyferry.dll", "stale backup 1"},
        {L"Fault_Courier.exe", "earlier 2"},   {L"Scorebook.dll", "stale backup 3"},
        {L"Portage.dll", "earlier 4"},         {L"Language\\en_us.txt", "earlier 5"}};
    auto after = Snapshot(directory);
    ASSERT_EQ(after.erase(L"uninstall.ini"), 1u);
    EXPECT_EQ(after, expected);

    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_0"), L"Veneer-REZ.dll");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_1"), L"<absent>");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_2"), L"<absent>");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_3"), L"Scorebook.dll");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_4"), L"<absent>");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"FileCount"), L"6");
    window.Drain();
    EXPECT_EQ(window.Codes(), FilePosts(4));  // no post for the entry the user stopped at
}

// Overwriting a file whose backup cannot be made would lose it for good: it is a file that
// cannot be placed. (A directory sits where the backup would go.)
TEST_F(Extraction, FileWhoseBackupCannotBeMadeIsNotOverwritten)
{
    WriteBytes(Target(13), "earlier main program");
    ASSERT_TRUE(CreateDirectoryW(BackupPath(Target(13)).c_str(), nullptr));
    ScriptedAnswers answers({IDIGNORE});

    EXPECT_EQ(ExtractPayload(inputs), 1);

    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(Target(13)));
    EXPECT_EQ(ReadBytes(Target(13)), "earlier main program");
    EXPECT_EQ(ReadProfile(Record(), L"File", L"File_13"), L"<absent>");
    EXPECT_EQ(ReadBytes(Target(14)), PayloadBytes(payload[14].relativePath));
}

// The record is what makes the product removable: when it cannot be written the user may try
// again or stop, never go on without it. (A folder stands where the record goes.)
TEST_F(Extraction, RecordThatCannotBeWrittenIsTriedAgain)
{
    payload = {{L"Veneer-REZ.dll", 10000}, {L"Skyferry.dll", 10001}};
    ASSERT_EQ(SHCreateDirectory(nullptr, (Record() + L"\\held").c_str()), ERROR_SUCCESS);
    // The record is named; closing the stop question with No tries again, once the folder is gone.
    ScriptedAnswers answers({IDOK, IDNO}, [&](size_t asked) {
        if (asked == 1)
            RemoveTree(Record());
    });

    ASSERT_EQ(ExtractPayload(inputs), 1);

    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(Record()));
    EXPECT_EQ(answers.Asked()[1].text, L"want_stop_install");
    EXPECT_EQ(ReadBytes(Record()), "[File]\r\nFile_0=Veneer-REZ.dll\r\nFileCount=2\r\nFile_1=Skyferry.dll\r\n");
}

// A stop there rolls back as a stop at a payload file does, and the run says why it ended.
TEST_F(Extraction, StopAtTheRecordRollsBack)
{
    payload = {{L"Veneer-REZ.dll", 10000}};
    WriteBytes(Target(0), "earlier library");
    ASSERT_EQ(SHCreateDirectory(nullptr, (Record() + L"\\held").c_str()), ERROR_SUCCESS);
    ScriptedAnswers answers({IDOK, IDYES});

    ASSERT_EQ(ExtractPayload(inputs), 0);
    RollBackPayload(inputs);

    EXPECT_EQ(inputs.stop.outcome, InstallOutcome::Stopped);
    EXPECT_EQ(inputs.stop.file, Record());
    EXPECT_NE(inputs.stop.error, 0u);
    auto after = Snapshot(directory);
    EXPECT_EQ(after, (std::map<std::wstring, Bytes>{{L"Veneer-REZ.dll", "earlier library"}}));
    window.Drain();
    EXPECT_TRUE(window.Codes().empty());  // no post for the entry stopped at
}

// The disk fills as the record is written: a real short write. The question names the record
// and says that the disk is full, in the system's words. Nothing half-written stays.
TEST_F(Extraction, FullDiskAtTheRecordIsAskedAbout)
{
    payload = {{L"Absent.dll", 10999}};  // no payload file to write: only the record
    ScriptedAnswers answers({IDOK, IDYES});
    int result;
    {
        FileSizeLimit limit(10);
        if (!limit.active())
            GTEST_SKIP() << "needs Wine on x86-64 Linux for a real short write";
        result = ExtractPayload(inputs);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(Record(), ERROR_DISK_FULL));
    EXPECT_NE(answers.Asked()[0].text.find(NorqUI::EscapeMarkup(WindowsErrorText(ERROR_DISK_FULL))), std::wstring::npos);
    EXPECT_EQ(inputs.stop.file, Record());
    EXPECT_TRUE(Snapshot(directory).empty());
}
