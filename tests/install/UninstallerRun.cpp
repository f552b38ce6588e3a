/*
 * Starts the uninstaller as a separate process and drives its dialogs from outside with window
 * messages. A test lays out a folder, constructs the runner, then alternates between waiting for a
 * dialog, reading its text and pressing a button. It passes the dialog just answered as skip, so
 * the next wait cannot return that one again while it is closing. The process handles are the
 * shared state: they stay null when the start failed, which Wait, Running and Kill check first.
 */
#include "tests/install/UninstallerRun.h"

#include "tests/install/InstallTestSupport.h"
#include "tests/support/TestPaths.h"

std::wstring InstallUninstaller(const std::wstring &name)
{
    const std::wstring folder = FreshDirectory(name);
    WriteBytes(folder + L"DazerUdar.exe", PayloadBytes(L"DazerUdar.exe"));
    return folder;
}

UninstallerRun::UninstallerRun(const std::wstring &folder, const std::wstring &arguments)
{
    const std::wstring program = folder + L"DazerUdar.exe";
    // CreateProcessW may write to its command line, so this must be a modifiable string.
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {sizeof startup};
    CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                   &m_process);
}

UninstallerRun::~UninstallerRun()
{
    if (m_process.hProcess) {
        // A test that stops early can leave a dialog open; ending the process here keeps it from
        // outliving the test.
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 99);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
}

int UninstallerRun::Wait(DWORD timeoutMs)
{
    if (!m_process.hProcess)
        return -1;
    if (WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(m_process.hProcess, 99);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<int>(code);
}

bool UninstallerRun::Running() const
{
    return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

void UninstallerRun::Kill()
{
    if (!m_process.hProcess)
        return;
    TerminateProcess(m_process.hProcess, 9);
    // Termination completes asynchronously; waiting lets the caller inspect the folder afterwards
    // without the process still acting on it.
    WaitForSingleObject(m_process.hProcess, 10000);
}

namespace {

struct Search {
    DWORD process;
    HWND skip;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (process == search->process && window != search->skip && IsWindowVisible(window) &&
        wcscmp(className, L"#32770") == 0) {
        search->found = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND UninstallerRun::WaitWindow(HWND skip, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < end) {
        Search search = {m_process.dwProcessId, skip, nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found && (!skip || IsWindow(search.found))) {
            Sleep(200);  // let it settle: focus, default button
            return search.found;
        }
        // Doubles as the 50 ms polling interval and returns early once the process has ended,
        // since no window can follow.
        if (WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

std::wstring WindowMessage(HWND window)
{
    // The question's text, or a message box's static text (0xFFFF, as on Windows).
    for (const int id : {1002, 0xFFFF}) {
        if (HWND text = GetDlgItem(window, id)) {
            wchar_t buffer[8192] = {};
            GetWindowTextW(text, buffer, 8192);
            return buffer;
        }
    }
    return L"<no text>";
}

void PressButton(HWND window, int id)
{
    // Posted, not sent, so the test does not block while the dialog handles the click.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

void PressKey(HWND window, UINT key)
{
    HWND focus = GetDlgItem(window, IDYES);  // the question's first button has the focus
    if (!focus)
        focus = window;
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

bool GoneSoon(const std::wstring &path, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > end)
            return false;
        Sleep(50);
    }
    return true;
}
