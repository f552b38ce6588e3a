#include "wizard/EnvironmentCheck.h"

#include <cwchar>
#include <windows.h>
#include "install/RealPath.h"
#include "install/UniqueHandle.h"
#include "shell/MessageBox.h"
#include "text/LanguageTable.h"
#include "text/Formatted.h"
#include "toolkit/RenderEngine.h"
#include "wizard/DlgSetup.h"

namespace {

constexpr wchar_t kSpinnerChars[] = L"-\\|/";

bool Exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Puts the whole original, which a check of an earlier version moved aside under the trial
// name and was killed before it moved it back, under the file's own name again.
bool PutBack(const std::wstring &trial, const std::wstring &path)
{
    return MoveFileExW(trial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// False when the file at path is listed as not replaceable.
//
// The file is opened for reading and writing, shared with nobody, and closed again: nothing is
// renamed, copied or written, so a check killed at any moment leaves nothing to undo. Wine 8
// answers 32 (sharing violation) for a file another process holds, whatever it shares, and for
// a running program's image; Windows answers the same.
bool TryReplace(const std::wstring &path)
{
    const std::wstring trial = path + kTrialCopySuffix;
    if (Exists(trial) && !PutBack(trial, path))
        return false;  // the trial copy stays: it is the whole original
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    // A read-only file cannot be replaced, and no program holds it.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return false;
    // A file with other names is not opened for writing: the installation replaces its name.
    if (!IsPlainFile(path))
        return true;
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return static_cast<bool>(file);
}

} // namespace

std::vector<std::wstring> FindLockedPayloadFiles(const std::wstring &directory,
                                                 const PayloadList &payload)
{
    std::vector<std::wstring> locked;
    for (const PayloadEntry &entry : payload) {
        const std::wstring path = directory + entry.relativePath;
        // A link is never moved, copied or deleted through: the installation asks about it.
        if (!IsRealPathBelow(directory, path) || !IsRealPathBelow(directory, path + kTrialCopySuffix))
            continue;
        if (!Exists(path) && !Exists(path + kTrialCopySuffix))
            continue; // not there: nothing to replace
        if (!TryReplace(path))
            locked.push_back(path);
    }
    return locked;
}

std::wstring SpinnerText(int step)
{
    const wchar_t spinner[2] = {kSpinnerChars[step & 3], 0};
    return Formatted(L"<p 5>%ls %ls</p>", LookupText(L"check_install_environment").c_str(), spinner);
}

std::wstring LockedFilesMessage(const std::vector<std::wstring> &lockedFiles)
{
    std::wstring text = Formatted(L"<p 6>%ls<n>", LookupText(L"this_file_cannot_replace").c_str());
    for (const std::wstring &path : lockedFiles)
        text += NorqUI::EscapeMarkup(path) + L"<n>"; // a name may hold "<" or "{" and look like a tag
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
