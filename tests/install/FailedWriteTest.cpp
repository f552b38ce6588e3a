/*
 * Runs the extraction of a single payload file while a process-wide size limit makes its write
 * fail partway. Each case scripts the user's answers and states whether the run should go on or
 * stop. A stopped run is rolled back as well, and then the disk, the questions asked and the
 * uninstall record are compared with what the case expects.
 */
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <cstring>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "tests/install/FileSizeLimit.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/GatedFolder.h"

// A write that comes up short is no written file: the partial file goes, the earlier file
// comes back from this run's backup, and the user is asked as for a file that cannot be opened.
struct FailedWriteCase {
    const char *name;
    bool earlierFile;
    // Button codes in the order the questions come. IDCANCEL closes the file question and leads to
    // the stop question, where IDNO tries again and IDYES stops.
    std::deque<int> answers;
    // 1 when the run goes on past the file, 0 when the user stops it.
    int result;
};

void PrintTo(const FailedWriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class FailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

TEST_P(FailedWrite, LeavesNoPartialFileAndAsks)
{
    const FailedWriteCase &c = GetParam();
    // Widening char by char is enough for these plain ASCII names. Each case gets its own folder,
    // so names must differ.
    const std::wstring directory = FreshDirectory(L"failed-write-" + std::wstring(c.name, c.name + strlen(c.name)));
    PayloadList payload = {{L"Norq.exe", 10013}};
    const std::wstring target = directory + L"Norq.exe";
    if (c.earlierFile)
        WriteBytes(target, "earlier main program");

    ProgressWindow window;
    CWizardQuestions questions(window.hwnd());
    RecordedPauses pauses;
    ExtractionInputs inputs;
    inputs.payload = &payload;
    inputs.installDirectory = GatedFolder(directory);
    inputs.module = GetModuleHandleW(nullptr);
    inputs.wizard = window.hwnd();
    inputs.questions = &questions;
    ScriptedAnswers answers(c.answers);

    int result;
    {
        // Half the payload's size lets the write begin but not finish. The limit holds through
        // every retry, so a second attempt fails too, and it ends with this block, before the
        // checks.
        FileSizeLimit limit(PayloadBytes(L"Norq.exe").size() / 2);
        if (!limit.active())
            GTEST_SKIP() << "needs Wine on x86-64 Linux for a real short write";
        result = ExtractPayload(inputs);
        if (result == 0)
            RollBackPayload(inputs);
    }

    EXPECT_EQ(result, c.result);
    ASSERT_GE(answers.Asked().size(), 1u);
    // The question names the file and says that the disk is full, in the system's words.
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(target, ERROR_DISK_FULL));
    // An equal count shows that no answer was left over and no extra question came: IDCANCEL,
    // IDNO, IDCANCEL, IDYES means two rounds of two questions.
    EXPECT_EQ(answers.Asked().size(), c.answers.size());
    if (c.earlierFile)
        EXPECT_EQ(ReadBytes(target), "earlier main program");
    else
        EXPECT_FALSE(Exists(target));
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"File", L"File_0"), L"<absent>");
}

INSTANTIATE_TEST_SUITE_P(
    Extraction, FailedWrite,
    ::testing::Values(FailedWriteCase{"SkipOverEarlierFile", true, {IDIGNORE}, 1},
                      FailedWriteCase{"SkipNewFile", false, {IDIGNORE}, 1},
                      FailedWriteCase{"RetryThenStopOverEarlierFile", true, {IDCANCEL, IDNO, IDCANCEL, IDYES}, 0},
                      FailedWriteCase{"StopNewFile", false, {IDCANCEL, IDYES}, 0},
                      FailedWriteCase{"StopButtonOverEarlierFile", true, {IDABORT}, 0},
                      FailedWriteCase{"RetryButtonThenSkipNewFile", false, {IDRETRY, IDIGNORE}, 1}),
    [](const auto &info) { return std::string(info.param.name); });
