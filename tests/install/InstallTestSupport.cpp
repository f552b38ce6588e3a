/*
 * Win32 helpers write, read, list and delete the files a test works on, and small objects stand in
 * for the window and the person an installation expects. ProgressWindow pulls progress posts off
 * its own thread's queue and stamps them. ScriptedAnswers and RecordedPauses each install a static
 * callback while they live and take it out on destruction. Those callbacks carry no object
 * pointer, so they work through file-level globals, and only one instance of each kind should live
 * at a time.
 */
#include "tests/install/InstallTestSupport.h"

#include <shlobj.h>

#include <mutex>

#include "install/InstallPause.h"
#include "install/InstallProgress.h"
#include "shell/MessageBox.h"
#include "tests/support/GatedFolder.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/TestPaths.h"

std::optional<Bytes> ReadBytes(const std::wstring &path)
{
    // Full sharing lets this open a file that others hold for writing or deletion; a holder that
    // shares nothing still makes it fail, which gives nullopt.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    Bytes bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // Trims to what was really read: a failed read leaves 0, so the result is empty rather than
    // nullopt.
    bytes.resize(read);
    return bytes;
}

void WriteBytes(const std::wstring &path, const Bytes &bytes)
{
    // "C:\a\b.txt" gives "C:\a"; the path must be absolute, as SHCreateDirectory requires. Its
    // error for a folder that already exists is ignored.
    const std::wstring parent = path.substr(0, path.rfind(L'\\'));
    SHCreateDirectory(nullptr, parent.c_str());
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool Exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Depth first, because RemoveDirectoryW takes only an empty folder. The path comes without a
// trailing backslash; a missing folder is simply left missing.
void RemoveTree(const std::wstring &directory)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = directory + L"\\" + name;
            // Tested before the directory bit, since a folder link carries both attributes and
            // would otherwise be walked into.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveLink(path); // a planted folder link: never what it leads to
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileW refuses a read-only file, so the attribute goes first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        // The open search handle would keep the folder itself from being removed.
        FindClose(search);
    }
    RemoveDirectoryW(directory.c_str());
}

namespace {

// root ends in a backslash, and relative is empty or ends in one. With relative "Language\" a file
// becomes the key "Language\en_us.txt". Empty folders leave no entry.
void SnapshotInto(const std::wstring &root, const std::wstring &relative, std::map<std::wstring, Bytes> &out)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((root + relative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            SnapshotInto(root, relative + name + L"\\", out);
        else
            out[relative + name] = ReadBytes(root + relative + name).value_or("<unreadable>");
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::map<std::wstring, Bytes> Snapshot(const std::wstring &directory)
{
    std::map<std::wstring, Bytes> files;
    std::wstring root = directory;
    if (root.back() != L'\\')
        root += L'\\';
    SnapshotInto(root, L"", files);
    return files;
}

Bytes PayloadBytes(const std::wstring &relativePath)
{
    return ReadBytes(PayloadSourcePath(relativePath)).value_or("<missing payload source>");
}

PayloadList ProductPayload()
{
    BuildPayloadManifest();
    PayloadList list;
    DerivePayloadList(list);
    return list;
}

// Deletes what an earlier run left but creates nothing: the folder does not exist until something,
// such as WriteBytes, makes it.
std::wstring FreshDirectory(const std::wstring &name)
{
    const std::wstring directory = L"C:\\norq-tests\\" + name;
    RemoveTree(directory);
    return directory + L"\\";
}

std::wstring ReadProfile(const std::wstring &file, const wchar_t *section, const wchar_t *key)
{
    wchar_t value[512];
    GetPrivateProfileStringW(section, key, L"<absent>", value, static_cast<DWORD>(std::size(value)), file.c_str());
    return value;
}

std::wstring RegistryString(const wchar_t *key, const wchar_t *name)
{
    return RegistryString(HKEY_CURRENT_USER, key, name);
}

// A value of another type, or one too long for the buffer, also reads as "<absent>".
std::wstring RegistryString(HKEY root, const wchar_t *key, const wchar_t *name)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<absent>";
    return value;
}

// Each test gets a folder named after itself. The inputs point at the fixture's own members, so
// they are valid only while the fixture lives.
void ExtractionFixture::SetUp()
{
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    directory = FreshDirectory(m_prefix + std::wstring(name.begin(), name.end()));
    inputs.payload = &payload;
    inputs.installDirectory = GatedFolder(directory);
    inputs.module = GetModuleHandleW(nullptr);
    inputs.wizard = window.hwnd();
    inputs.questions = &questions;
}

// ---- Progress window ------------------------------------------------------------------------

ProgressWindow::ProgressWindow()
{
    m_hwnd = CreateWindowExW(0, L"STATIC", L"progress", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

ProgressWindow::~ProgressWindow()
{
    DestroyWindow(m_hwnd);
}

// The time kept is when the post is taken off the queue, not when it was sent. Must run on the
// thread that created the window.
void ProgressWindow::Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, m_hwnd, WM_INSTALL_PROGRESS, WM_INSTALL_PROGRESS, PM_REMOVE))
        m_posts.push_back({msg.wParam, msg.lParam, GetTickCount64()});
}

// Returns at the first closing message and leaves later posts queued, so a following Drain can
// show them.
bool ProgressWindow::PumpUntilLastMessage(DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, m_hwnd, WM_INSTALL_PROGRESS, WM_INSTALL_PROGRESS, PM_REMOVE)) {
            m_posts.push_back({msg.wParam, msg.lParam, GetTickCount64()});
            if (msg.wParam == PROGRESS_SUCCEEDED || msg.wParam == PROGRESS_FAILED)
                return true;
        }
        const ULONGLONG now = GetTickCount64();
        // Checked before the subtraction below, which is unsigned and would wrap to a huge wait.
        // With 60000 ms allowed and 59000 gone, the wait is at most 1000.
        if (now >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_POSTMESSAGE);
    }
}

std::vector<std::pair<WPARAM, LPARAM>> ProgressWindow::Codes() const
{
    std::vector<std::pair<WPARAM, LPARAM>> codes;
    for (const Progress &post : m_posts)
        codes.emplace_back(post.code, post.position);
    return codes;
}

// ---- Answers and pauses ----------------------------------------------------------------------

namespace {

ScriptedAnswers *g_answers = nullptr;

// Guards g_pauses, because the installing worker records on its own thread while the test reads.
std::mutex g_pauseLock;
std::vector<DWORD> g_pauses;

void RecordPause(DWORD milliseconds)
{
    std::lock_guard<std::mutex> hold(g_pauseLock);
    g_pauses.push_back(milliseconds);
}

}  // namespace

ScriptedAnswers::ScriptedAnswers(std::deque<int> answers, std::function<void(size_t)> onAsked)
    : m_answers(std::move(answers)), m_onAsked(std::move(onAsked))
{
    g_answers = this;
    SetMessageBoxAnswerer(&ScriptedAnswers::Answer);
}

ScriptedAnswers::~ScriptedAnswers()
{
    SetMessageBoxAnswerer(nullptr);
    g_answers = nullptr;
}

// With answers {IDCANCEL, IDYES}, question 0 gets the first and question 1 the second. The
// question is stored before onAsked runs, so its number is the last index.
int ScriptedAnswers::Answer(HWND owner, const wchar_t *text, UINT style)
{
    ScriptedAnswers &self = *g_answers;
    self.m_asked.push_back({owner, text, style});
    if (self.m_onAsked)
        self.m_onAsked(self.m_asked.size() - 1);
    if (self.m_answers.empty())
        return IDYES;  // unscripted: skip the file, or stop; never loop for ever
    const int answer = self.m_answers.front();
    self.m_answers.pop_front();
    return answer;
}

RecordedPauses::RecordedPauses()
{
    // Emptied before the recorder goes in, so pauses from an earlier test are not counted.
    std::lock_guard<std::mutex> hold(g_pauseLock);
    g_pauses.clear();
    SetInstallPause(&RecordPause);
}

RecordedPauses::~RecordedPauses()
{
    SetInstallPause(nullptr);
}

std::vector<DWORD> RecordedPauses::Taken() const
{
    std::lock_guard<std::mutex> hold(g_pauseLock);
    return g_pauses;
}
