#include <windows.h>
#include <gtest/gtest.h>

#include <memory>

#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "install/InstallThread.h"
#include "install/Shortcuts.h"
#include "tests/install/InstallTestSupport.h"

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

// Runs a worker to its last message; the worker object is freed once its thread has ended.
void RunWorker(const InstallSettings &settings, const PayloadList &payload, ProgressWindow &window)
{
    std::unique_ptr<CInstallThread> worker(
        StartInstallWorker(settings, payload, GetModuleHandleW(nullptr), window.hwnd()));
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(window.PumpUntilLastMessage(60000));
    ASSERT_EQ(WaitForSingleObject(worker->GetHandle(), 10000), WAIT_OBJECT_0);
    window.Drain();  // nothing may follow the last message
}

InstallSettings Settings(const std::wstring &directory, BOOL options)
{
    InstallSettings settings;
    settings.installDirectory = directory;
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

    RunWorker(Settings(directory, FALSE), payload, window);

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

    RunWorker(Settings(directory, TRUE), payload, window);
    CloseHandle(holder);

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
