// The engine run with nobody answering: a file in use is waited for a while, anything else stops
// at once, and a cancel from another thread rolls back between entries.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "install/InstallPaths.h"
#include "install/InstallPause.h"
#include "install/InstallProgress.h"
#include "install/InstallThread.h"
#include "install/UnattendedQuestions.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/GatedFolder.h"

namespace {

InstallSettings Plain(const std::wstring &directory)
{
    InstallSettings settings;
    settings.installDirectory = GatedFolder(directory);
    settings.startMenuFolder = settings.autostart = settings.desktopShortcut = FALSE;
    return settings;
}

// Runs a worker to its last message with the unattended answers; returns how it ended and how
// long it took.
struct UnattendedRun {
    InstallEnd end;
    ULONGLONG elapsedMs = 0;
};
UnattendedRun RunUnattended(const std::wstring &directory, const PayloadList &payload, IInstallQuestions &questions,
                  CInstallThread **started = nullptr)
{
    ProgressWindow window;
    const ULONGLONG begin = GetTickCount64();
    std::unique_ptr<CInstallThread> worker(
        StartInstallWorker(Plain(directory), payload, GetModuleHandleW(nullptr), window.hwnd(), questions));
    EXPECT_NE(worker, nullptr);
    if (!worker)
        return {};
    if (started)
        *started = worker.get();
    EXPECT_TRUE(window.PumpUntilLastMessage(60000));
    EXPECT_EQ(WaitForSingleObject(worker->GetHandle(), 10000), WAIT_OBJECT_0);
    return {worker->End(), GetTickCount64() - begin};
}

HANDLE HoldWithoutSharing(const std::wstring &path)
{
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// A program that closes a second after it was asked to.
DWORD WINAPI CloseAfterASecond(LPVOID handle)
{
    Sleep(1000);
    CloseHandle(static_cast<HANDLE>(handle));
    return 0;
}

} // namespace

TEST(UnattendedQuestions, FileHeldThroughThePatienceStopsAsInUseAndRollsBack)
{
    const std::wstring directory = FreshDirectory(L"unattended-held");
    const PayloadList payload = ProductPayload();
    RecordedPauses pauses;
    const std::wstring held = directory + payload[2].relativePath;
    WriteBytes(held, "earlier program, running");
    HANDLE holder = HoldWithoutSharing(held);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CUnattendedQuestions questions(1500);

    const UnattendedRun run = RunUnattended(directory, payload, questions);
    CloseHandle(holder);

    EXPECT_EQ(run.end.outcome, InstallOutcome::Stopped);
    EXPECT_EQ(run.end.file, held);
    EXPECT_TRUE(IsFileInUseError(run.end.error)) << run.end.error;
    EXPECT_GE(run.elapsedMs, 1500u) << "stopped before the patience ran out";
    EXPECT_EQ(ReadBytes(held), "earlier program, running");
    EXPECT_FALSE(Exists(directory + payload[0].relativePath));
    EXPECT_FALSE(Exists(directory + payload[1].relativePath));
}

TEST(UnattendedQuestions, FileReleasedWithinThePatienceIsInstalled)
{
    const std::wstring directory = FreshDirectory(L"unattended-released");
    const PayloadList payload = ProductPayload();
    RecordedPauses pauses;
    const std::wstring held = directory + payload[2].relativePath;
    WriteBytes(held, "earlier program, closing");
    HANDLE holder = HoldWithoutSharing(held);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The program closes a second after the installation has started.
    HANDLE closer = CreateThread(nullptr, 0, CloseAfterASecond, holder, 0, nullptr);
    ASSERT_NE(closer, nullptr);
    CUnattendedQuestions questions(20000);

    const UnattendedRun run = RunUnattended(directory, payload, questions);
    WaitForSingleObject(closer, INFINITE);
    CloseHandle(closer);

    EXPECT_EQ(run.end.outcome, InstallOutcome::Succeeded);
    EXPECT_EQ(ReadBytes(held), PayloadBytes(payload[2].relativePath));
    EXPECT_EQ(Snapshot(directory).size(), payload.size() + 1) << "every file and the record, no backup";
}

// A file that can never be placed (a folder stands at its place) is not waited for.
TEST(UnattendedQuestions, OtherFailureStopsAtOnce)
{
    const std::wstring directory = FreshDirectory(L"unattended-blocked");
    const PayloadList payload = ProductPayload();
    RecordedPauses pauses;
    WriteBytes(directory + payload[1].relativePath + L"\\mine.txt", "a user's file");
    CUnattendedQuestions questions(20000);

    const UnattendedRun run = RunUnattended(directory, payload, questions);

    EXPECT_EQ(run.end.outcome, InstallOutcome::Stopped);
    EXPECT_EQ(run.end.file, directory + payload[1].relativePath);
    EXPECT_FALSE(IsFileInUseError(run.end.error)) << run.end.error;
    EXPECT_LT(run.elapsedMs, 5000u) << "waited for a file nobody holds";
    auto left = Snapshot(directory);
    EXPECT_EQ(left.count(L"uninstall.ini"), 0u) << "the record this run made stays after its rollback";
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->second, "a user's file");
}

namespace {

// Cancels the running worker at its fifth pause (after the fifth payload entry).
std::atomic<CInstallThread *> g_cancelled{nullptr};
std::atomic<int> g_pausesTaken{0};
void CancelAtFifthPause(DWORD)
{
    if (++g_pausesTaken == 5)
        g_cancelled.load()->RequestCancel();
}

} // namespace

TEST(InstallWorker, CancelBetweenEntriesRestoresWhatWasThere)
{
    const std::wstring directory = FreshDirectory(L"worker-cancel");
    const PayloadList payload = ProductPayload();
    RecordedPauses pauses;
    WriteBytes(directory + payload[1].relativePath, "earlier version");
    WriteBytes(directory + L"mine.txt", "a user's file");
    ProgressWindow window;
    CUnattendedQuestions questions;
    g_pausesTaken = 0;
    // Created suspended: the pause knows the worker before it runs.
    std::unique_ptr<CInstallThread> worker(new CInstallThread);
    worker->m_extraction.payload = &payload;
    worker->m_extraction.installDirectory = GatedFolder(directory);
    worker->m_extraction.module = GetModuleHandleW(nullptr);
    worker->m_extraction.wizard = window.hwnd();
    worker->m_extraction.questions = &questions;
    g_cancelled = worker.get();
    SetInstallPause(CancelAtFifthPause);
    ResumeThread(worker->GetHandle());

    EXPECT_TRUE(window.PumpUntilLastMessage(60000));
    EXPECT_EQ(WaitForSingleObject(worker->GetHandle(), 10000), WAIT_OBJECT_0);
    SetInstallPause(nullptr);

    EXPECT_EQ(worker->End().outcome, InstallOutcome::Cancelled);
    auto left = Snapshot(directory);
    EXPECT_EQ(left.count(L"uninstall.ini"), 0u) << "the record this run made stays after its rollback";
    ASSERT_EQ(left.size(), 2u) << "only what was there before";
    EXPECT_EQ(left.at(payload[1].relativePath), "earlier version");
    EXPECT_EQ(left.at(L"mine.txt"), "a user's file");
    EXPECT_EQ(window.Codes().back(), (std::pair<WPARAM, LPARAM>{PROGRESS_FAILED, 0}));
}

namespace {

std::atomic<int> g_lateCancel{-1}; // what the late cancel answered: 1 honoured, 0 refused
void CancelBeforeTheLastMessage(DWORD milliseconds)
{
    if (milliseconds == kPauseBeforeLastMessage)
        g_lateCancel = g_cancelled.load()->RequestCancel() ? 1 : 0;
}

} // namespace

// Once every file and the record are in place the backups are gone and nothing can be rolled
// back: a cancel then is refused at once (the caller knows), and the installation finishes.
TEST(InstallWorker, ACancelAfterTheRecordIsCompleteIsRefused)
{
    const std::wstring directory = FreshDirectory(L"worker-late-cancel");
    const PayloadList payload = {{L"Veneer-REZ.dll", 10000}, {L"Version.ini", 10022}};
    ProgressWindow window;
    CUnattendedQuestions questions;
    std::unique_ptr<CInstallThread> worker(new CInstallThread);
    worker->m_extraction.payload = &payload;
    worker->m_extraction.installDirectory = GatedFolder(directory);
    worker->m_extraction.module = GetModuleHandleW(nullptr);
    worker->m_extraction.wizard = window.hwnd();
    worker->m_extraction.questions = &questions;
    g_cancelled = worker.get();
    g_lateCancel = -1;
    SetInstallPause(CancelBeforeTheLastMessage);
    ResumeThread(worker->GetHandle());

    EXPECT_TRUE(window.PumpUntilLastMessage(60000));
    EXPECT_EQ(WaitForSingleObject(worker->GetHandle(), 10000), WAIT_OBJECT_0);
    SetInstallPause(nullptr);

    EXPECT_EQ(g_lateCancel.load(), 0);
    EXPECT_EQ(worker->End().outcome, InstallOutcome::Succeeded);
    EXPECT_EQ(window.Codes().back(), (std::pair<WPARAM, LPARAM>{PROGRESS_SUCCEEDED, 0}));
    EXPECT_EQ(ReadBytes(directory + L"Version.ini"), PayloadBytes(L"Version.ini"));
}
