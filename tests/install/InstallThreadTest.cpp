#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <shlobj.h>

#include "install/InstallPause.h"
#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "install/InstallThread.h"
#include "install/Shortcuts.h"
#include "wizard/WizardQuestions.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/GatedFolder.h"

namespace {

using Posts = std::vector<std::pair<WPARAM, LPARAM>>;

Posts FileRun()
{
    Posts posts = {{PROGRESS_FILE, 0}};
    for (int i = 0; i < kPayloadFileCount; ++i)
        posts.emplace_back(PROGRESS_FILE, i);
    return posts;
}

ULONGLONG ArrivalOf(const ProgressWindow &window, WPARAM code)
{
    for (const Progress &post : window.Posts())
        if (post.code == code)
            return post.arrivedMs;
    return 0;
}

// Runs a worker to its last message, asking the wizard's questions; returns how it ended.
InstallEnd RunWorker(const InstallSettings &settings, const PayloadList &payload, ProgressWindow &window)
{
    CWizardQuestions questions(window.hwnd());
    std::unique_ptr<CInstallThread> worker(
        StartInstallWorker(settings, payload, GetModuleHandleW(nullptr), window.hwnd(), questions));
    EXPECT_NE(worker, nullptr);
    if (!worker)
        return {};
    EXPECT_TRUE(window.PumpUntilLastMessage(60000));
    EXPECT_EQ(WaitForSingleObject(worker->GetHandle(), 10000), WAIT_OBJECT_0);
    window.Drain();  // nothing may follow the last message
    return worker->End();
}

InstallSettings Settings(const std::wstring &directory, BOOL options)
{
    InstallSettings settings;
    settings.installDirectory = GatedFolder(directory);
    settings.startMenuFolder = settings.autostart = settings.desktopShortcut = options;
    return settings;
}

std::wstring ShellFolder(const wchar_t *name)
{
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", name,
                 RRF_RT_REG_SZ, nullptr, value, &size);
    return value;
}

}  // namespace

// The real pacing: 800 ms after each entry, 2000 ms between the last two messages.
TEST(InstallWorker, WithoutOptionsPostsEveryFileThenSucceeds)
{
    const std::wstring directory = FreshDirectory(L"worker-plain");
    const PayloadList payload = ProductPayload();
    ProgressWindow window;

    EXPECT_EQ(RunWorker(Settings(directory, FALSE), payload, window).outcome, InstallOutcome::Succeeded);

    Posts expected = FileRun();
    expected.insert(expected.end(), {{PROGRESS_FINISHING, 0}, {PROGRESS_SUCCEEDED, 0}});
    EXPECT_EQ(window.Codes(), expected);
    const auto &posts = window.Posts();
    for (size_t i = 2; i < 1 + kPayloadFileCount; ++i)
        EXPECT_GE(posts[i].arrivedMs - posts[i - 1].arrivedMs, 790u) << "after entry " << i - 2;
    EXPECT_GE(ArrivalOf(window, PROGRESS_SUCCEEDED) - ArrivalOf(window, PROGRESS_FINISHING), 1990u);

    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"software", L"ExecLink"), L"<absent>");
    EXPECT_EQ(Snapshot(directory).size(), payload.size() + 1);
}

TEST(InstallWorker, StopRollsBackAndFailsAfterThePause)
{
    const std::wstring directory = FreshDirectory(L"worker-stop");
    const PayloadList payload = ProductPayload();
    WriteBytes(directory + payload[2].relativePath, "earlier program, held open");
    HANDLE holder = CreateFileW((directory + payload[2].relativePath).c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ScriptedAnswers answers({IDCANCEL, IDYES});
    ProgressWindow window;

    const InstallEnd end = RunWorker(Settings(directory, TRUE), payload, window);
    CloseHandle(holder);

    // Why: the user stopped at that file, which was in use.
    EXPECT_EQ(end.outcome, InstallOutcome::Stopped);
    EXPECT_EQ(end.file, directory + payload[2].relativePath);
    EXPECT_EQ(end.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    const Posts expected = {{PROGRESS_FILE, 0}, {PROGRESS_FILE, 0}, {PROGRESS_FILE, 1},
                            {PROGRESS_ROLLING_BACK, 0}, {PROGRESS_FAILED, 0}};
    EXPECT_EQ(window.Codes(), expected);
    EXPECT_GE(ArrivalOf(window, PROGRESS_FAILED) - ArrivalOf(window, PROGRESS_ROLLING_BACK), 1990u);
    EXPECT_FALSE(Exists(directory + payload[0].relativePath));
    EXPECT_FALSE(Exists(directory + payload[1].relativePath));
    EXPECT_EQ(ReadBytes(directory + payload[2].relativePath), "earlier program, held open");
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"software", L"ExecLink"), L"<absent>");
}

// A fresh installation with every option, finished by the wizard: the uninstall record.
TEST(InstallWorker, WithEveryOptionRunsThemInOrderAndRecordsThem)
{
    const std::wstring directory = FreshDirectory(L"worker-options");
    const PayloadList payload = ProductPayload();
    const std::wstring programs = ShellFolder(L"Programs");
    RemoveTree(programs + L"\\Norqworks");
    RecordedPauses pauses;
    ProgressWindow window;

    RunWorker(Settings(directory, TRUE), payload, window);

    Posts expected = FileRun();
    expected.insert(expected.end(), {{PROGRESS_DESKTOP, 0}, {PROGRESS_START_MENU, 0}, {PROGRESS_AUTOSTART, 0},
                                     {PROGRESS_FINISHING, 0}, {PROGRESS_SUCCEEDED, 0}});
    EXPECT_EQ(window.Codes(), expected);
    std::vector<DWORD> pacing(kPayloadFileCount, 800);
    pacing.insert(pacing.end(), {1000, 1000, 1000, 2000});
    EXPECT_EQ(pauses.Taken(), pacing);

    EXPECT_TRUE(Exists(ShellFolder(L"Desktop") + L"\\Norq REZ.lnk"));
    EXPECT_TRUE(Exists(programs + L"\\Norqworks\\NorqREZ\\Norq REZ.lnk"));

    // The wizard's finish step adds the last key.
    WritePrivateProfileStringW(L"InstFun", L"Inst", L"1", UninstallRecordPath(directory).c_str());
    const char *const expectedRecord =
        "[File]\r\n"
        "File_0=Veneer-REZ.dll\r\n"
        "FileCount=23\r\n"
        "File_1=Skyferry.dll\r\n"
        "File_2=Fault_Courier.exe\r\n"
        "File_3=Scorebook.dll\r\n"
        "File_4=Portage.dll\r\n"
        "File_5=Language\\en_us.txt\r\n"
        "File_6=Language\\es_es.txt\r\n"
        "File_7=Language\\it_it.txt\r\n"
        "File_8=Language\\ko_kr.txt\r\n"
        "File_9=Language\\pt_br.txt\r\n"
        "File_10=Language\\ru_ru.txt\r\n"
        "File_11=Language\\tr_tr.txt\r\n"
        "File_12=Dockyard.dll\r\n"
        "File_13=Norq.exe\r\n"
        "File_14=norqrep.dll\r\n"
        "File_15=norqReplayer.exe\r\n"
        "File_16=DazerUdar.exe\r\n"
        "File_17=Norq_REZ.dll\r\n"
        "File_18=Tiller.dll\r\n"
        "File_19=hotshim\\4_4\\Portage.dll\r\n"
        "File_20=Sqlite.dll\r\n"
        "File_21=Updater.exe\r\n"
        "File_22=Version.ini\r\n"
        "[software]\r\n"
        "ExecLink=Norq REZ.lnk\r\n"
        "Group=Norqworks\\NorqREZ\r\n"
        "SoftWare=NorqREZ\r\n"
        "[InstFun]\r\n"
        "Inst=1\r\n";
    EXPECT_EQ(ReadBytes(UninstallRecordPath(directory)), expectedRecord);

    DeleteFileW((ShellFolder(L"Desktop") + L"\\Norq REZ.lnk").c_str());
    RemoveTree(programs + L"\\Norqworks");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", kAutostartValueName);
}

// An installation for all users: its record says so, for the uninstaller, and its autostart value
// is the machine's; a per-user record (above) has no such section, as every older one.
TEST(InstallWorker, ForAllUsersTheRecordSaysSo)
{
    const std::wstring directory = FreshDirectory(L"worker-all-users");
    RecordedPauses pauses;
    ProgressWindow window;
    InstallSettings settings = Settings(directory, FALSE);
    settings.autostart = TRUE;
    settings.scope = InstallScope::AllUsers;

    EXPECT_EQ(RunWorker(settings, ProductPayload(), window).outcome, InstallOutcome::Succeeded);

    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"Registration", L"Scope"), L"AllUsers");
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"software", L"SoftWare"), L"NorqREZ");
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kRun, L"NorqREZ"), L"\"" + directory + L"Norq.exe\" -auto");
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), L"<absent>");
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kRun, kAutostartValueName);
}

namespace {

// The current user's shortcuts and autostart value as an installation leaves them.
struct Extras {
    bool desktopLink, startMenuLink;
    std::wstring autostart;
    bool operator==(const Extras &) const = default;
};

Extras ExtrasNow()
{
    return {Exists(ShellFolder(L"Desktop") + L"\\Norq REZ.lnk"),
            Exists(ShellFolder(L"Programs") + L"\\Norqworks\\NorqREZ\\Norq REZ.lnk"), RegistryString(kRun, L"NorqREZ")};
}

void RemoveExtras()
{
    DeleteFileW((ShellFolder(L"Desktop") + L"\\Norq REZ.lnk").c_str());
    RemoveTree(ShellFolder(L"Programs") + L"\\Norqworks");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRun, kAutostartValueName);
}

// A folder stands at each of these payload paths, so that file cannot be placed.
void Block(const std::wstring &directory, const PayloadList &payload, const std::vector<int> &positions)
{
    for (int i : positions)
        ASSERT_EQ(SHCreateDirectory(nullptr, (directory + payload[i].relativePath).c_str()), ERROR_SUCCESS);
}

}  // namespace

// A shortcut or autostart value that starts a program this run did not place would start
// nothing, or something else: none is made, and the record names none. The rest succeeds.
TEST(InstallWorker, ShortcutsOnlyForAPlacedProgram)
{
    const std::wstring directory = FreshDirectory(L"worker-no-program");
    const PayloadList payload = ProductPayload();
    RemoveExtras();
    Block(directory, payload, {13});  // Norq.exe
    ScriptedAnswers skip({IDIGNORE});
    RecordedPauses pauses;
    ProgressWindow window;

    EXPECT_EQ(RunWorker(Settings(directory, TRUE), payload, window).outcome, InstallOutcome::Succeeded);

    EXPECT_EQ(skip.Asked().size(), 1u);
    EXPECT_EQ(window.Codes().back(), std::make_pair(WPARAM(PROGRESS_SUCCEEDED), LPARAM(0)));
    EXPECT_EQ(ExtrasNow(), (Extras{false, false, L"<absent>"}));
    EXPECT_EQ(ReadProfile(UninstallRecordPath(directory), L"software", L"ExecLink"), L"<absent>");
    EXPECT_EQ(ReadBytes(directory + payload[0].relativePath), PayloadBytes(payload[0].relativePath));
    RemoveExtras();
}

// Every file skipped: no product, so nothing is made or recorded and the run fails.
TEST(InstallWorker, NothingPlacedRegistersNothingAndFails)
{
    const std::wstring directory = FreshDirectory(L"worker-nothing");
    const PayloadList payload = {{L"Veneer-REZ.dll", 10000}, {L"Norq.exe", 10013}};
    RemoveExtras();
    Block(directory, payload, {0, 1});
    ScriptedAnswers skip({IDIGNORE, IDIGNORE});
    RecordedPauses pauses;
    ProgressWindow window;

    const InstallEnd end = RunWorker(Settings(directory, TRUE), payload, window);

    EXPECT_EQ(end.outcome, InstallOutcome::NothingPlaced);
    const Posts expected = {{PROGRESS_FILE, 0}, {PROGRESS_FILE, 0}, {PROGRESS_FILE, 1},
                            {PROGRESS_ROLLING_BACK, 0}, {PROGRESS_FAILED, 0}};
    EXPECT_EQ(window.Codes(), expected);  // no PROGRESS_FINISHING: the wizard registers nothing
    EXPECT_EQ(ExtrasNow(), (Extras{false, false, L"<absent>"}));
    EXPECT_FALSE(Exists(UninstallRecordPath(directory)));
    RemoveExtras();
}

namespace {

std::wstring g_recordToLock;
HANDLE g_recordHolder = INVALID_HANDLE_VALUE;

// After the last of two entries another program holds the record open without sharing its
// deletion, so that no rename may replace it.
void LockRecordAfterSecondEntry(DWORD milliseconds)
{
    static int entries = 0;
    if (milliseconds == kPauseAfterEntry && ++entries == 2)
        g_recordHolder = CreateFileW(g_recordToLock.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
}

}  // namespace

// The record cannot be written when the options are to be recorded: a stop rolls the payload
// back before any option is made, and the run never reaches the registration.
TEST(InstallWorker, StopAtTheRecordBeforeTheOptionsRollsBack)
{
    const std::wstring directory = FreshDirectory(L"worker-record-stop");
    const PayloadList payload = {{L"Veneer-REZ.dll", 10000}, {L"Norq.exe", 10013}};
    RemoveExtras();
    WriteBytes(directory + L"Norq.exe", "earlier program");
    g_recordToLock = UninstallRecordPath(directory);
    SetInstallPause(LockRecordAfterSecondEntry);
    ScriptedAnswers answers({IDOK, IDYES}, [](size_t asked) {
        if (asked == 1)
            CloseHandle(g_recordHolder);  // the holder lets go as the user stops
    });
    ProgressWindow window;

    const InstallEnd end = RunWorker(Settings(directory, TRUE), payload, window);
    SetInstallPause(nullptr);
    EXPECT_NE(g_recordHolder, INVALID_HANDLE_VALUE);

    EXPECT_EQ(end.outcome, InstallOutcome::Stopped);
    EXPECT_EQ(end.file, UninstallRecordPath(directory));
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[0].text, CannotPlaceMessage(UninstallRecordPath(directory), end.error));
    EXPECT_EQ(window.Codes().back(), std::make_pair(WPARAM(PROGRESS_FAILED), LPARAM(0)));
    for (const auto &[code, position] : window.Codes())
        EXPECT_NE(code, WPARAM(PROGRESS_FINISHING));
    EXPECT_EQ(ExtrasNow(), (Extras{false, false, L"<absent>"}));
    // The record this run made goes with the rollback: only what was there before is left.
    EXPECT_EQ(Snapshot(directory), (std::map<std::wstring, Bytes>{{L"Norq.exe", "earlier program"}}));
    RemoveExtras();
}

namespace {

// Interrupts the worker after its seventh entry, as a person does: a stop, after the next file
// could not be placed (held by another program, or a folder in its way) and the question was
// answered with stop; or a cancel, as a passive run's close button asks for one.
struct Interruption {
    static inline std::atomic<CInstallThread *> worker{nullptr};
    static inline std::wstring next;  // stop: the file to hold or block; empty: cancel
    static inline HANDLE holder = INVALID_HANDLE_VALUE;
    static inline int entries = 0;

    static void AtPause(DWORD milliseconds)
    {
        if (milliseconds != kPauseAfterEntry || ++entries != 7)
            return;
        if (next.empty())
            worker.load()->RequestCancel();
        else if (Exists(next))
            holder = CreateFileW(next.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        else
            CreateDirectoryW(next.c_str(), nullptr);
    }
    // As the user stops, the other program lets go and the folder in the way goes.
    static void Release()
    {
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        holder = INVALID_HANDLE_VALUE;
        RemoveDirectoryW(next.c_str());
    }
};

InstallEnd RunInterrupted(const std::wstring &directory, const PayloadList &payload, bool stop)
{
    ProgressWindow window;
    CWizardQuestions questions(window.hwnd());
    ScriptedAnswers answers({IDCANCEL, IDYES}, [](size_t asked) {
        if (asked == 1)
            Interruption::Release();
    });
    Interruption::entries = 0;
    Interruption::next = stop ? directory + payload[7].relativePath : std::wstring();
    // Created suspended: the pause knows the worker before it runs.
    std::unique_ptr<CInstallThread> worker(new CInstallThread);
    worker->m_extraction.payload = &payload;
    worker->m_extraction.installDirectory = GatedFolder(directory);
    worker->m_extraction.module = GetModuleHandleW(nullptr);
    worker->m_extraction.wizard = window.hwnd();
    worker->m_extraction.questions = &questions;
    Interruption::worker = worker.get();
    SetInstallPause(&Interruption::AtPause);
    ResumeThread(worker->GetHandle());
    EXPECT_TRUE(window.PumpUntilLastMessage(60000));
    EXPECT_EQ(WaitForSingleObject(worker->GetHandle(), 10000), WAIT_OBJECT_0);
    SetInstallPause(nullptr);
    EXPECT_EQ(answers.Asked().size(), stop ? 2u : 0u);
    return worker->End();
}

}  // namespace

// A stopped or cancelled run leaves what was there: in a new folder nothing at all, not even
// the folders it made or its record; over an earlier installation, that installation as it was,
// its record included.
TEST(InstallWorker, AStopOrCancelLeavesWhatWasThere)
{
    const PayloadList payload = ProductPayload();
    const std::wstring scratch = FreshDirectory(L"worker-leaves");
    const std::wstring fresh = scratch + L"Games\\Norqworks\\NorqREZ\\";
    const std::wstring earlier = scratch + L"Earlier\\";
    {
        RecordedPauses pauses;
        ProgressWindow window;
        ASSERT_EQ(RunWorker(Settings(earlier, FALSE), payload, window).outcome, InstallOutcome::Succeeded);
    }
    WriteBytes(earlier + L"mine.txt", "a user's file");
    const std::map<std::wstring, Bytes> before = Snapshot(earlier);
    ASSERT_EQ(before.size(), payload.size() + 2);

    const struct {
        const std::wstring &folder;
        bool stop;
        InstallOutcome outcome;
    } cases[] = {
        {fresh, true, InstallOutcome::Stopped},
        {fresh, false, InstallOutcome::Cancelled},
        {earlier, true, InstallOutcome::Stopped},
        {earlier, false, InstallOutcome::Cancelled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.folder) + (c.stop ? " stopped" : " cancelled"));
        EXPECT_EQ(RunInterrupted(c.folder, payload, c.stop).outcome, c.outcome);
        if (&c.folder == &fresh)
            EXPECT_FALSE(Exists(scratch + L"Games")) << "a folder this run made is left";
        else
            EXPECT_EQ(Snapshot(earlier), before);
    }
}
