// What a run killed part-way leaves on disk, and what the next run makes of it: the earlier
// installation's originals are never lost. Each fixture writes the state a kill leaves at one
// point; tests/e2e/test_killed_setup.py kills the real program at such points.
#include <windows.h>
#include <gtest/gtest.h>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "tests/install/InstallTestSupport.h"
#include "wizard/EnvironmentCheck.h"

namespace {

class InterruptedRun : public ExtractionFixture {
protected:
    InterruptedRun() : ExtractionFixture(L"interrupted-") {}

    // The earlier installation: every payload file with bytes of its own.
    std::map<std::wstring, Bytes> WriteEarlierInstallation()
    {
        std::map<std::wstring, Bytes> earlier;
        for (const PayloadEntry &entry : payload) {
            const Bytes bytes = "earlier " + std::string(entry.relativePath.begin(), entry.relativePath.end());
            WriteBytes(directory + entry.relativePath, bytes);
            earlier[entry.relativePath] = bytes;
        }
        return earlier;
    }

    // Runs the installation as the user would after answering "overwrite": the check, then the
    // extraction, which the user stops at the held entry. Returns what the check listed.
    std::vector<std::wstring> RerunAndStopAt(int held)
    {
        const auto locked = FindLockedPayloadFiles(directory, payload);
        EXPECT_TRUE(locked.empty());
        // Held without any sharing, the file cannot be placed; the holder lets go as the user
        // answers the stop question, so that the rollback can reach every file.
        HANDLE holder = CreateFileW(Target(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(holder, INVALID_HANDLE_VALUE);
        ScriptedAnswers answers({IDCANCEL, IDYES}, [&](size_t asked) {
            if (asked == 1) // the stop question
                CloseHandle(holder);
        });
        EXPECT_EQ(ExtractPayload(inputs), 0);
        RollBackPayload(inputs);
        EXPECT_EQ(answers.Asked().size(), 2u);
        return locked;
    }

    // Every payload file as the earlier installation had it, and no copy of any kind beside it.
    void ExpectEarlierInstallation(const std::map<std::wstring, Bytes> &earlier)
    {
        for (const auto &[relative, bytes] : earlier)
            EXPECT_EQ(ReadBytes(directory + relative), bytes) << relative;
        for (const auto &[path, bytes] : Snapshot(directory))
            EXPECT_EQ(path.find(L"tempFileNorq"), std::wstring::npos) << path;
    }
};

}  // namespace

// Killed during the pause after entry 12: targets 0 to 12 hold the new files, their originals
// lie in the backups. The rerun is stopped at entry 3.
TEST_F(InterruptedRun, KilledDuringExtractionThenStoppedRestoresEveryOriginal)
{
    const auto earlier = WriteEarlierInstallation();
    for (int i = 0; i <= 12; ++i) {
        WriteBytes(BackupPath(Target(i)), earlier.at(payload[i].relativePath));
        WriteBytes(Target(i), PayloadBytes(payload[i].relativePath));
    }
    // Entry 12 was cut short while it was written.
    WriteBytes(Target(12), PayloadBytes(payload[12].relativePath).substr(0, 3));

    RerunAndStopAt(3);

    ExpectEarlierInstallation(earlier);
}

// Killed while the backup of entry 5 was being copied: a cut copy lies under the working name,
// the target is still the original.
TEST_F(InterruptedRun, KilledWhileCopyingABackupLeavesNoCutBackup)
{
    const auto earlier = WriteEarlierInstallation();
    WriteBytes(PartialBackupPath(Target(5)), "earl");

    RerunAndStopAt(9);
    ExpectEarlierInstallation(earlier);

    // And a rerun to the end leaves the new installation complete, with no copy of any kind.
    ASSERT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);
    for (const PayloadEntry &entry : payload)
        EXPECT_EQ(ReadBytes(directory + entry.relativePath), PayloadBytes(entry.relativePath)) << entry.relativePath;
    for (const auto &[path, bytes] : Snapshot(directory))
        EXPECT_EQ(path.find(L"tempFileNorq"), std::wstring::npos) << path;
}

// The check's trial copy never takes a backup's name, and never touches a backup.
TEST_F(InterruptedRun, CheckLeavesTheBackupsOfAnInterruptedRunAlone)
{
    WriteBytes(Target(13), "new program, written before the kill");
    WriteBytes(BackupPath(Target(13)), "the original program");
    WriteBytes(BackupPath(Target(14)), "original of a target cut to nothing");
    WriteBytes(Target(14), "");

    EXPECT_TRUE(FindLockedPayloadFiles(directory, payload).empty());

    EXPECT_EQ(ReadBytes(BackupPath(Target(13))), "the original program");
    EXPECT_EQ(ReadBytes(BackupPath(Target(14))), "original of a target cut to nothing");
    EXPECT_EQ(ReadBytes(Target(13)), "new program, written before the kill");
    EXPECT_NE(std::wstring(kTrialCopySuffix), BackupPath(L""));
}

// States a check killed at some point leaves: the whole original lies under the file's name or
// under its trial name, and the next check puts it back.
TEST_F(InterruptedRun, NextCheckPutsBackWhatAKilledCheckMovedAside)
{
    const Bytes original(300000, 'o');
    const struct {
        const char *when;
        std::optional<Bytes> file;   // what lies under the file's name after the kill
        std::optional<Bytes> trial;  // and under its trial name
    } cases[] = {
        {"file moved aside", std::nullopt, original},
        {"copy back cut short", original.substr(0, 81), original},
        {"copy back done, trial not yet deleted", original, original},
    };
    for (const auto &c : cases) {
        const std::wstring file = Target(17), trial = Target(17) + kTrialCopySuffix;
        DeleteFileW(file.c_str());
        DeleteFileW(trial.c_str());
        if (c.file)
            WriteBytes(file, *c.file);
        if (c.trial)
            WriteBytes(trial, *c.trial);

        EXPECT_TRUE(FindLockedPayloadFiles(directory, payload).empty()) << c.when;
        EXPECT_EQ(ReadBytes(file), original) << c.when;
        EXPECT_FALSE(Exists(trial)) << c.when;
    }
}

// Our own copies of a read-only file are read-only too: they must still go.
TEST_F(InterruptedRun, ReadOnlyFilesLeaveNoCopyBehind)
{
    WriteBytes(Target(22), "read-only version file");
    ASSERT_TRUE(SetFileAttributesW(Target(22).c_str(), FILE_ATTRIBUTE_READONLY));

    // The check names it (it cannot be replaced) and makes no copy of it.
    EXPECT_EQ(FindLockedPayloadFiles(directory, payload), std::vector<std::wstring>{Target(22)});
    EXPECT_FALSE(Exists(Target(22) + kTrialCopySuffix));

    // The installation cannot place it; the user skips it; its backup goes all the same.
    ScriptedAnswers answers({IDIGNORE});
    EXPECT_EQ(ExtractPayload(inputs), 1);
    RemoveBackups(inputs);
    EXPECT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(ReadBytes(Target(22)), "read-only version file");
    EXPECT_FALSE(Exists(BackupPath(Target(22))));
    SetFileAttributesW(Target(22).c_str(), FILE_ATTRIBUTE_NORMAL);
}
