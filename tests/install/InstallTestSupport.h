// Helpers for the installation engine's tests: files, a window that receives the progress
// posts, the pacing pauses and the answers given to the questions.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "install/Extraction.h"
#include "install/PayloadManifest.h"
#include "wizard/WizardQuestions.h"

using Bytes = std::string;

std::optional<Bytes> ReadBytes(const std::wstring &path);
void WriteBytes(const std::wstring &path, const Bytes &bytes);  // creates missing directories
bool Exists(const std::wstring &path);
void RemoveTree(const std::wstring &directory);

// Every file below a directory, by path relative to it, with its bytes.
std::map<std::wstring, Bytes> Snapshot(const std::wstring &directory);

// The payload file as built, for byte-for-byte comparison.
Bytes PayloadBytes(const std::wstring &relativePath);

// The product's 23 entries, as the wizard derives them.
PayloadList ProductPayload();

// A fresh, empty directory C:\norq-tests\<name>\ (ends in a backslash).
std::wstring FreshDirectory(const std::wstring &name);

std::wstring ReadProfile(const std::wstring &file, const wchar_t *section, const wchar_t *key);

// The current user's keys that the installation reads and writes.
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kUninstallEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorqREZ";

// A string value of the current user's key (or of root's), or "<absent>".
std::wstring RegistryString(const wchar_t *key, const wchar_t *name);
std::wstring RegistryString(HKEY root, const wchar_t *key, const wchar_t *name);

// A message-only window that keeps every WM_INSTALL_PROGRESS with its arrival time.
struct Progress {
    WPARAM code;
    LPARAM position;
    ULONGLONG arrivedMs;
    bool operator==(const std::pair<WPARAM, LPARAM> &other) const
    {
        return code == other.first && position == other.second;
    }
};
class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    HWND hwnd() const { return m_hwnd; }
    // Takes what is queued now.
    void Drain();
    // Pumps until the worker's last message (success or failure) arrives, or the timeout passes.
    bool PumpUntilLastMessage(DWORD timeoutMs);
    std::vector<std::pair<WPARAM, LPARAM>> Codes() const;
    const std::vector<Progress> &Posts() const { return m_posts; }

private:
    HWND m_hwnd = nullptr;
    std::vector<Progress> m_posts;
};

// A person's answers, given in order; every question asked is kept.
struct Question {
    HWND owner;
    std::wstring text;
    UINT style;
};
class ScriptedAnswers {
public:
    // onAsked runs when a question arrives, before it is answered; it gets the question's number.
    explicit ScriptedAnswers(std::deque<int> answers, std::function<void(size_t)> onAsked = {});
    ~ScriptedAnswers();
    const std::vector<Question> &Asked() const { return m_asked; }

private:
    static int Answer(HWND owner, const wchar_t *text, UINT style);
    std::deque<int> m_answers;
    std::function<void(size_t)> m_onAsked;
    std::vector<Question> m_asked;
};

// Pauses are recorded, not slept, while one of these lives.
class RecordedPauses {
public:
    RecordedPauses();
    ~RecordedPauses();
    std::vector<DWORD> Taken() const;
};

// The product's payload, a fresh folder C:\norq-tests\<prefix><test name>\ and the extraction
// inputs for it, with this thread's progress window, the wizard's questions (answered by
// ScriptedAnswers) and the pauses recorded.
class ExtractionFixture : public ::testing::Test {
protected:
    explicit ExtractionFixture(std::wstring prefix) : m_prefix(std::move(prefix)) {}
    void SetUp() override;
    std::wstring Target(int position) const { return directory + payload[position].relativePath; }

    PayloadList payload = ProductPayload();
    std::wstring directory;
    ProgressWindow window;
    CWizardQuestions questions{window.hwnd()};
    RecordedPauses pauses;
    ExtractionInputs inputs;

private:
    std::wstring m_prefix;
};
