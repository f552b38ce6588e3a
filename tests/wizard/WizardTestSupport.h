// A real wizard window on the test's own thread, driven with window messages.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <windows.h>
#include "wizard/DlgSetup.h"

// Runs the thread's messages for the given time.
void Pump(DWORD milliseconds);
// Runs the thread's messages until done() holds or the timeout passes; returns done().
bool PumpUntil(const std::function<bool()> &done, DWORD timeoutMs = 10000);

// Every message box the wizard shows, answered with a fixed answer; a file that cannot be
// placed (Retry, Skip, Stop) with one of its own, Skip unless a test says otherwise.
struct ShownBox {
    HWND owner;
    std::wstring text;
    UINT style;
};
std::vector<ShownBox> &ShownBoxes();
void AnswerBoxesWith(int answer);
void AnswerFileQuestionsWith(int answer);

// A scratch folder below the prefix's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring &name);
    ~ScratchFolder();
    const std::wstring &Path() const { return m_path; } // ends in a backslash
    std::wstring File(const std::wstring &relative) const { return m_path + relative; }
    void Write(const std::wstring &relative, const std::string &bytes) const;

private:
    std::wstring m_path;
};
std::string ReadFileBytes(const std::wstring &path);
bool FileExists(const std::wstring &path);

// While it lives, the shell's handler for web addresses is this test program: every address the
// wizard opens is recorded in order, and no browser starts.
class OpenedAddresses {
public:
    OpenedAddresses();
    ~OpenedAddresses();
    std::vector<std::string> Get() const;
    // Runs the thread's messages until count addresses are recorded; false after 15 s.
    bool Wait(size_t count) const;

private:
    std::wstring m_record;
    wchar_t m_saved[2][MAX_PATH] = {};
    bool m_had[2] = {};
};

// While it lives, the install worker waits at its first pause until Release (or 30 s).
class HeldInstallation {
public:
    HeldInstallation();
    ~HeldInstallation();
    void Release();
};

// How many standard beeps the toolkit gave since the test began.
int Beeps();

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The wizard's control, or null.
    NorqUI::CControlUI *Control(int id) const;
    bool Visible(int id) const;
    bool Enabled(int id) const;
    bool Ticked(int id) const;
    // A left click at a point of the window's client area, as the mouse delivers it.
    void ClickAt(POINT pt);
    // A left click in the middle of a control.
    void Click(int id);
    void SetPathField(const std::wstring &text);
    // A key pressed as the program's message loop hands it on: Tab and Escape go to the toolkit
    // first. shift holds Shift down meanwhile.
    void Press(UINT key, bool shift = false);
    // The identifier of the control with the keyboard focus, or -1.
    int Focused() const;
    // The identifiers of every visible control of the five pages.
    std::vector<int> VisiblePageControls() const;
    // Drives quick install into directory with the pauses taken out, up to the success page.
    void InstallQuicklyInto(const std::wstring &directory);
    // The same, up to the page the installation ends on.
    void InstallIntoAndReach(const std::wstring &directory, int page);
    // The worker's report that the installation failed, handled: the failure page shows.
    void ShowFailurePage();
    // The client area's pixels as the window shows them now: after painting only what is
    // invalid, or with full set, everything afresh.
    std::vector<DWORD> Painted(bool full);

    std::unique_ptr<CDlgSetup> m_wizard;
    WizardStart m_start; // what the wizard is created with; a fixture may set it before SetUp
};
