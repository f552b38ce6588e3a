/*
 * Runs the real setup wizard inside the test process and drives it with window messages, on the
 * thread that also runs the test. Message boxes, beeps and the installer's pauses go to small hook
 * functions, which share their answers and counts with the tests through file-level variables.
 * SetUp resets these and installs the hooks before it creates the wizard; TearDown waits for
 * running work, destroys the window and then removes the hooks. Since the worker reports through
 * the message queue, a test has to wait with Pump or PumpUntil, not with a plain sleep. Scratch
 * folders and the recorder for opened addresses work on the real disk and registry.
 */
#include "WizardTestSupport.h"

#include <filesystem>
#include <fstream>
#include <shellapi.h>
#include "toolkit/PaintManagerUI.h"
#include "install/InstallPause.h"
#include "install/InstallProgress.h"
#include "shell/MessageBox.h"

using namespace NorqUI;

namespace {

int g_answer = IDNO;
int g_fileAnswer = IDIGNORE;
int g_beeps = 0;
HANDLE g_release = nullptr;

void CountBeep() { ++g_beeps; }

// Holds the worker until the test lets it go.
void HeldPause(DWORD)
{
    // The limit keeps a test that does not release the worker from hanging it for good.
    WaitForSingleObject(g_release, 30000);
}

// Returns at once, so a question does not block the test. The text is kept as passed, with null
// stored as an empty string.
int RecordBox(HWND owner, const wchar_t *text, UINT style)
{
    ShownBoxes().push_back({owner, text ? text : L"", style});
    // The low four bits of the style are the button set, the rest icon and flags:
    // MB_ABORTRETRYIGNORE with MB_ICONERROR is 0x12, and masked it is 2 again. This tells file
    // questions from the others.
    return (style & 0x0F) == MB_ABORTRETRYIGNORE ? g_fileAnswer : g_answer;
}

void NoPause(DWORD) {}

// Expects a trailing backslash and cuts it off. The folder may be missing; the result is ignored.
void RemoveTree(const std::wstring &folder)
{
    std::wstring from = folder.substr(0, folder.size() - 1);
    from.push_back(L'\0'); // a double-zero-terminated list
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // Without this flag the shell could put up a confirmation or error dialog, and the run would
    // wait for someone to answer it.
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

} // namespace

void Pump(DWORD milliseconds)
{
    // The condition is not met on purpose, so messages are handled for the whole time.
    PumpUntil([] { return false; }, milliseconds);
}

// The condition is tested before the time limit, so one that already holds succeeds even with a
// limit of 0, without handling any message.
bool PumpUntil(const std::function<bool()> &done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Wakes on new input, or after 10 ms to test again conditions that change without a
        // message, such as a file written by another process.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

std::vector<ShownBox> &ShownBoxes()
{
    static std::vector<ShownBox> boxes;
    return boxes;
}

void AnswerBoxesWith(int answer)
{
    g_answer = answer;
}

void AnswerFileQuestionsWith(int answer)
{
    g_fileAnswer = answer;
}

// The name is fixed, so leftovers of an earlier run are removed first, and two live objects of one
// name would share a folder. GetTempPathW ends its result with a backslash, and m_path keeps one
// too.
ScratchFolder::ScratchFolder(const std::wstring &name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"norq-" + name + L"\\";
    RemoveTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(m_path);
}

void ScratchFolder::Write(const std::wstring &relative, const std::string &bytes) const
{
    const std::wstring path = File(relative);
    // Starts after the scratch folder's own path. For Games\NorqREZ\a.ini it creates Games, then
    // Games\NorqREZ; a folder that exists makes the call fail without harm.
    for (size_t slash = path.find(L'\\', m_path.size()); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    // Binary mode keeps line ends as given. An existing file is replaced.
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

std::string ReadFileBytes(const std::wstring &path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True for a directory as well.
bool FileExists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int Beeps()
{
    return g_beeps;
}

std::wstring RecorderCommand();

OpenedAddresses::OpenedAddresses()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_record = std::wstring(temp) + L"norq-opened-addresses.txt";
    DeleteFileW(m_record.c_str());
    // Child processes inherit the environment, which is how the recorder learns where to write.
    SetEnvironmentVariableW(L"NORQ_RECORD_FILE", m_record.c_str());
    const std::wstring command = RecorderCommand();
    for (const wchar_t *scheme : {L"http", L"https"}) {
        HKEY key;
        const std::wstring path = std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // Set anew for each scheme, because the query overwrites it with the size it found.
        DWORD size = sizeof(m_saved[0]);
        // The fifth character picks the slot: it is the terminator in http, giving 0, and an s in
        // https, giving 1. The old command has to be saved before the next call replaces it.
        m_had[scheme[4] == L's'] = RegQueryValueExW(key, nullptr, nullptr, nullptr,
                                                    reinterpret_cast<BYTE *>(m_saved[scheme[4] == L's']), &size) == ERROR_SUCCESS;
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

OpenedAddresses::~OpenedAddresses()
{
    for (const wchar_t *scheme : {L"http", L"https"}) {
        const std::wstring path = std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
        const int i = scheme[4] == L's';
        if (m_had[i])
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), nullptr, REG_SZ, m_saved[i],
                            static_cast<DWORD>((wcslen(m_saved[i]) + 1) * sizeof(wchar_t)));
    }
}

// Reads the file afresh on each call; before anything was opened the list is empty.
std::vector<std::string> OpenedAddresses::Get() const
{
    std::vector<std::string> lines;
    std::ifstream in{std::filesystem::path(m_record)};
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line.substr(line.rfind('\xBF') == 2 ? 3 : 0)); // past a BOM
    return lines;
}

bool OpenedAddresses::Wait(size_t count) const
{
    return PumpUntil([&] { return Get().size() >= count; }, 15000);
}

HeldInstallation::HeldInstallation()
{
    // The previous hold's event: its installation has ended (every test waits for that).
    if (g_release)
        CloseHandle(g_release);
    // Manual reset: one Release lets the current pause and all later ones through, until the next
    // hold makes a new event.
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetInstallPause(HeldPause);
}

HeldInstallation::~HeldInstallation()
{
    Release(); // the worker may still be leaving its pause: the event stays until the next hold
}

void HeldInstallation::Release()
{
    SetEvent(g_release);
}

void WizardTest::SetUp()
{
    g_beeps = 0;
    NorqUI::CPaintManagerUI::SetBeepHandler(CountBeep);
    ShownBoxes().clear();
    AnswerBoxesWith(IDNO);
    AnswerFileQuestionsWith(IDIGNORE);
    SetMessageBoxAnswerer(RecordBox);
    SetInstallPause(NoPause);
    m_wizard = std::make_unique<CDlgSetup>();
    m_wizard->SetLanguageCode(3);
    // Has to come before Create, since the window's controls show these choices from the start.
    m_wizard->SetStart(m_start);
    ASSERT_NE(m_wizard->Create(nullptr, m_wizard->GetWindowTitle(), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                               0, 0, 0, 0),
              nullptr);
    Pump(50);
}

void WizardTest::TearDown()
{
    // A test may have closed the window itself.
    if (m_wizard && IsWindow(m_wizard->GetHWND())) {
        // Nothing may still run: wait out an installation the test left going.
        PumpUntil([&] { return !m_wizard->IsInstallRunning() && !m_wizard->IsCheckRunning(); });
        DestroyWindow(m_wizard->GetHWND());
    }
    Pump(20);
    MSG msg;
    // Left in the queue, it would reach the next test, which runs on this same thread.
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE); // from the wizard's WM_CLOSE
    m_wizard.reset();
    SetInstallPause(nullptr);
    SetMessageBoxAnswerer(nullptr);
    NorqUI::CPaintManagerUI::SetBeepHandler(nullptr);
}

CControlUI *WizardTest::Control(int id) const
{
    return m_wizard->FindControl(id);
}

bool WizardTest::Visible(int id) const
{
    CControlUI *control = Control(id);
    return control && control->IsVisible();
}

bool WizardTest::Enabled(int id) const
{
    CControlUI *control = Control(id);
    return control && control->IsEnabled();
}

bool WizardTest::Ticked(int id) const
{
    auto *box = m_wizard->FindControlAs<CButtonUI>(id);
    return box && box->GetCheck();
}

// SendMessageW returns after the window has handled each message, so the effects of the click
// inside the handlers are there on return.
void WizardTest::ClickAt(POINT pt)
{
    HWND window = m_wizard->GetHWND();
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, at);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// Clicks the centre, so 100 to 180 gives 140. The hit goes by position: the control has to be the
// one on top there.
void WizardTest::Click(int id)
{
    CControlUI *control = Control(id);
    ASSERT_NE(control, nullptr) << id;
    const RECT &rc = control->GetPos();
    ClickAt({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

void WizardTest::Press(UINT key, bool shift)
{
    HWND window = m_wizard->GetHWND();
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE before = keys[VK_SHIFT];
    // 0x80 is the bit for a key held down. The state belongs to this thread and is put back below,
    // so that Shift does not stick for later presses.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG msg = {window, WM_KEYDOWN, key, 1};
    // As in a message loop, the paint manager gets the key first, and the window gets it if that
    // did not consume it.
    if (!CPaintManagerUI::TranslateMessage(&msg))
        SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
    keys[VK_SHIFT] = before;
    SetKeyboardState(keys);
    Pump(20);
}

int WizardTest::Focused() const
{
    const CControlUI *focus = m_wizard->GetPaintManager()->GetFocus();
    return focus ? focus->GetId() : -1;
}

void WizardTest::SetPathField(const std::wstring &text)
{
    Control(kIdPathField)->SetText(text);
}

// The result follows the order of kAll, not the order on the page, and leaves out ids that are
// hidden or do not exist.
std::vector<int> WizardTest::VisiblePageControls() const
{
    static const int kAll[] = {1008, 1009, 1001, 1002, 1013, 1014, 1015, 1016, 1017, 1018, 1019,
                               1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030,
                               1031, 1032, 1033, 1034, 1035, 1003, 1004};
    std::vector<int> visible;
    for (int id : kAll)
        if (Visible(id))
            visible.push_back(id);
    return visible;
}

std::vector<DWORD> WizardTest::Painted(bool full)
{
    HWND window = m_wizard->GetHWND();
    if (full)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    else
        UpdateWindow(window);
    DIBSECTION section = {};
    // GetObjectW returns the full size just for a DIB section; with any other bitmap there are no
    // bits to read, and the result is empty.
    if (GetObjectW(m_wizard->GetPaintManager()->GetPaintBuffer(), sizeof(section), &section) != sizeof(section))
        return {};
    const auto *bits = static_cast<const DWORD *>(section.dsBm.bmBits);
    // Takes one DWORD per pixel, so the buffer has to be 32 bits deep. The pixels are copied and
    // stay valid after the next paint.
    return std::vector<DWORD>(bits, bits + section.dsBm.bmWidth * section.dsBm.bmHeight);
}

void WizardTest::ShowFailurePage()
{
    // Brings up the page without running an installation. The message is posted, so the Pump is
    // what gets it handled.
    PostMessageW(m_wizard->GetHWND(), WM_INSTALL_PROGRESS, PROGRESS_FAILED, 0);
    Pump(50);
}

void WizardTest::InstallQuicklyInto(const std::wstring &directory)
{
    InstallIntoAndReach(directory, kPageSuccess);
}

void WizardTest::InstallIntoAndReach(const std::wstring &directory, int page)
{
    // The path field is filled on the custom page, then Back leads to the quick install button,
    // which takes the folder just entered.
    Click(kIdCustomInstall);
    SetPathField(directory);
    Click(kIdBack);
    Click(kIdQuickInstall);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == page; }, 30000));
}
