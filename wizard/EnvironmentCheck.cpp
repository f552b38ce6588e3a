#include "wizard/EnvironmentCheck.h"

#include <cwchar>
#include <windows.h>
#include "shell/MessageBox.h"
#include "text/LanguageTable.h"
#include "wizard/DlgSetup.h"

namespace {

constexpr wchar_t kSpinnerChars[] = L"-\\|/";

// False when the file at path is listed as not replaceable.
bool TryReplace(const std::wstring &path)
{
    const std::wstring trial = path + kTrialCopySuffix;
    if (!CopyFileW(path.c_str(), trial.c_str(), FALSE))
        return false;
    if (!DeleteFileW(path.c_str())) {
        DeleteFileW(trial.c_str()); // best effort: the original is still in place
        return false;
    }
    if (CopyFileW(trial.c_str(), path.c_str(), FALSE)) {
        DeleteFileW(trial.c_str());
        return true;
    }
    // The trial copy is now the only copy: put it back under the file's own name.
    if (MoveFileExW(trial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    return false; // the trial copy stays, so the file's content is not lost
}

} // namespace

std::vector<std::wstring> FindLockedPayloadFiles(const std::wstring &directory,
                                                 const PayloadList &payload)
{
    std::vector<std::wstring> locked;
    for (const PayloadEntry &entry : payload) {
        const std::wstring path = directory + entry.relativePath;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue; // not there: nothing to replace
        if (!TryReplace(path))
            locked.push_back(path);
    }
    return locked;
}

std::wstring SpinnerText(int step)
{
    const wchar_t spinner[2] = {kSpinnerChars[step & 3], 0};
    wchar_t text[512];
    swprintf(text, std::size(text), L"<p 5>%ls %ls</p>",
             LookupText(L"check_install_environment").c_str(), spinner);
    return text;
}

std::wstring LockedFilesMessage(const std::vector<std::wstring> &lockedFiles)
{
    wchar_t head[512];
    swprintf(head, std::size(head), L"<p 6>%ls<n>", LookupText(L"this_file_cannot_replace").c_str());
    std::wstring text = head;
    for (const std::wstring &path : lockedFiles)
        text += path + L"<n>";
    text += LookupText(L"please_close_software_or_process");
    text += L"</p>";
    return text;
}

bool CDlgSetup::StartEnvironmentCheck(const std::wstring &path)
{
    SetControlVisible(kIdVeil, true);
    SetControlVisible(kIdCheckBox, true);
    SetControlEnabled(kIdClose, false);
    BlockPageInput(true);
    ::SetTimer(m_hWnd, kSpinnerTimer, kSpinnerInterval, nullptr);
    m_checkPath = path;
    m_bCheckRunning = true;
    HANDLE thread = CreateThread(nullptr, 0, EnvironmentCheckThread, this, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        // No check possible: install at once, from a cleared page.
        ClearEnvironmentCheck();
        return true;
    }
    ResumeThread(thread);
    CloseHandle(thread); // never waited for: it reports by message 1054
    return false;
}

DWORD WINAPI CDlgSetup::EnvironmentCheckThread(LPVOID param)
{
    auto *wizard = static_cast<CDlgSetup *>(param);
    // The wizard refuses to close while this runs, so it and its lists outlive the thread.
    wizard->m_lockedFiles.clear();
    wizard->m_lockedFiles = FindLockedPayloadFiles(wizard->m_checkPath, wizard->m_payload);
    ::PostMessageW(wizard->m_hWnd, WM_ENVIRONMENT_CHECKED, 0, 0);
    return 0;
}

void CDlgSetup::OnSpinnerTick()
{
    if (++m_nSpinnerStep >= 4)
        m_nSpinnerStep = 0;
    if (NorqUI::CControlUI *box = FindControl(kIdCheckBox))
        box->SetText(SpinnerText(m_nSpinnerStep));
}

void CDlgSetup::OnEnvironmentChecked()
{
    if (m_lockedFiles.empty()) {
        ClearEnvironmentCheck();
        GoToPage(kPageProgress);
        return;
    }
    // The spinner keeps turning behind the message; the check ends when it is dismissed.
    ShowMessageBox(m_hWnd, LockedFilesMessage(m_lockedFiles).c_str(), MB_OK | MB_ICONINFORMATION);
    ClearEnvironmentCheck();
}

void CDlgSetup::ClearEnvironmentCheck()
{
    ::KillTimer(m_hWnd, kSpinnerTimer);
    SetControlVisible(kIdVeil, false);
    SetControlVisible(kIdCheckBox, false);
    SetControlEnabled(kIdClose, true);
    BlockPageInput(false);
    m_bCheckRunning = false;
}
