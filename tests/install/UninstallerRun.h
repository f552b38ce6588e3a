// The product's uninstaller run for real, as its own process, and its windows read and
// answered the way a person would answer them.
#pragma once
#include <windows.h>

#include <string>

// An installation of the sample product's uninstaller: C:\norq-tests\<name>\ (ends in a
// backslash) holding only DazerUdar.exe; the test adds the record and the files.
std::wstring InstallUninstaller(const std::wstring &name);

class UninstallerRun {
public:
    // Starts folder\DazerUdar.exe with the arguments ("" or "/S").
    UninstallerRun(const std::wstring &folder, const std::wstring &arguments);
    UninstallerRun(const UninstallerRun &) = delete;
    UninstallerRun &operator=(const UninstallerRun &) = delete;
    ~UninstallerRun();

    // The exit code, or -1 when it does not end within the time (then it is ended).
    int Wait(DWORD timeoutMs = 20000);
    // Whether it is still running.
    bool Running() const;
    // Ends it at once, as a kill does: no code of its own runs any more.
    void Kill();
    // The next window of the uninstaller's process ("#32770" dialogs: question and message
    // boxes) other than skip, or null after the time.
    HWND WaitWindow(HWND skip = nullptr, DWORD timeoutMs = 10000);

private:
    PROCESS_INFORMATION m_process = {};
};

// The text the window shows: the question's or the message box's.
std::wstring WindowMessage(HWND window);
// Presses the button (IDYES, IDNO, IDRETRY, IDCANCEL, IDOK) as a click would.
void PressButton(HWND window, int id);
// A key pressed and released on the window's focused control (VK_ESCAPE, VK_RETURN).
void PressKey(HWND window, UINT key);

// True once the file is gone; the uninstaller's copy deletes it a moment after it ends.
bool GoneSoon(const std::wstring &path, DWORD timeoutMs = 30000);
