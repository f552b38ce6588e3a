// The wizard's page state machine: notifications, worker progress, closing and the finish step.
#include <cwchar>
#include <windows.h>
#include <shellapi.h>
#include "install/FinishedInstallation.h"
#include "install/InstallFolder.h"
#include "install/InstallProgress.h"
#include "install/InstallThread.h"
#include "install/SetupLog.h"
#include "install/UninstallRecord.h"
#include "install/UninstallRegistration.h"
#include "shell/MessageBox.h"
#include "wizard/DlgSetup.h"
#include "wizard/ResultTexts.h"
#include "wizard/WebAddresses.h"

using namespace NorqUI;

namespace {

constexpr wchar_t kProductProgram[] = L"Norq.exe";

// Progress bar values: the payload files fill it to 400 of 500, the options and the end the rest.
constexpr int kFilesShare = 400;
constexpr int kDesktopValue = 420;
constexpr int kStartMenuValue = 440;
constexpr int kAutostartValue = 470;
constexpr int kFinishedValue = 500;

} // namespace

void CDlgSetup::Notify(TNotifyUI &msg)
{
    const int id = msg.pSender ? msg.pSender->GetId() : -1;
    if (msg.sType == L"click") {
        switch (id) {
        case kIdCustomInstall:
            GoToPage(kPageOptions);
            break;
        case kIdQuickInstall:
        case kIdInstall:
            if (ValidateInstallPath())
                GoToPage(kPageProgress);
            break;
        case kIdBack:
            GoToPage(kPageStart);
            break;
        case kIdClose:
            // The final pages close at once (an installed one records what Finish records); the
            // progress page cancels, a passive run's without a question.
            if (IsInstalledPage(m_nCurrentPage) || m_nCurrentPage == kPageFailure)
                CloseWizard();
            else if (m_nCurrentPage == kPageProgress && m_start.passive)
                CancelInstallation();
            else if (m_nCurrentPage == kPageProgress)
                ConfirmCancel();
            else
                ConfirmExit();
            break;
        case kIdExit:
            CloseWizard();
            break;
        case kIdFinish:
            Finish();
            break;
        case kIdAgreementBox:
            UpdateStartButtons(); // the box has already toggled itself
            break;
        case kIdBrowse:
            BrowseForFolder();
            break;
        }
    } else if (msg.sType == L"link") {
        if (id == kIdAgreementText)
            OpenWebAddress(kAgreementAddress);
        else if (id == kIdHelpText)
            OpenWebAddress(msg.wParam == 0 ? kForumAddress : kSocialAddress);
    } else if (msg.sType == L"label_click" && id == kIdAgreementText) {
        if (auto *box = FindControlAs<CButtonUI>(kIdAgreementBox))
            box->SetCheck(!box->GetCheck());
        UpdateStartButtons();
    }
}

LRESULT CDlgSetup::OnCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled)
{
    if (uMsg == WM_INSTALL_PROGRESS) {
        handled = true;
        OnInstallProgress(wParam, lParam);
    } else if (uMsg == WM_ENVIRONMENT_CHECKED) {
        handled = true;
        OnEnvironmentChecked();
    }
    return 0;
}

LRESULT CDlgSetup::OnGeneralMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled)
{
    if (uMsg == WM_TIMER && wParam == kSpinnerTimer) {
        handled = true;
        OnSpinnerTick();
    } else if (uMsg == WM_CLOSE) {
        // A running thread still reads the payload list and posts to this window, and an
        // installation cut off half-way would leave a broken product behind: refuse.
        if (m_bCheckRunning || m_bInstallRunning) {
            handled = true;
            return 0;
        }
        // However an installed page is left, the product gets its language and finished mark.
        if (IsInstalledPage(m_nCurrentPage))
            RecordFinished();
        PostQuitMessage(0); // the default handling then destroys the window
    } else if (m_bCheckRunning && IsPageInput(uMsg)) {
        handled = true; // the veil: the page beneath takes no input while the check runs
    }
    return 0;
}

void CDlgSetup::GoToPage(int page)
{
    m_nCurrentPage = page;
    ShowPage();
}

void CDlgSetup::StartInstallation()
{
    const struct {
        int id;
        BOOL InstallSettings::*flag;
    } boxes[] = {
        {kIdAutostartBox, &InstallSettings::autostart},
        {kIdDesktopBox, &InstallSettings::desktopShortcut},
        {kIdStartMenuBox, &InstallSettings::startMenuFolder},
    };
    for (const auto &box : boxes) {
        if (auto *button = FindControlAs<CButtonUI>(box.id))
            m_settings.*box.flag = button->GetCheck() ? TRUE : FALSE;
    }
    // The close button cancels while files are being written (a passive run's as well).
    SetControlEnabled(kIdClose, true);
    // Through the gate again, whatever filled the field: the engine takes no other folder.
    CControlUI *field = FindControl(kIdPathField);
    m_settings.installDirectory = GateInstallFolder(field ? field->GetText() : std::wstring(), m_payload).folder;
    m_questions.SetOwner(m_hWnd);
    IInstallQuestions &questions = m_start.questions ? *m_start.questions : m_questions;
    m_pWorker = StartInstallWorker(m_settings, m_payload, m_payloadModule ? m_payloadModule : CPaintManagerUI::GetInstance(), m_hWnd,
                                   questions);
    m_bInstallRunning = m_pWorker != nullptr;
    if (!m_pWorker) {
        SetControlEnabled(kIdClose, true); // nothing will ever report: let the user leave
        if (m_start.passive)
            EndPassiveRun(kPageFailure);
    }
}

void CDlgSetup::ConfirmCancel()
{
    if (!m_bInstallRunning || m_bCancelRequested)
        return;
    // Owned by the wizard: the files go on being written behind it.
    if (ShowMessageBox(m_hWnd, L"want_cancel_install", MB_YESNO | MB_ICONINFORMATION) == IDYES)
        CancelInstallation();
}

void CDlgSetup::CancelInstallation()
{
    if (!m_bInstallRunning || m_bCancelRequested)
        return;
    // Too late once every file and the record are in place: the installation then finishes.
    if (!m_pWorker->RequestCancel()) {
        LogLine(L"The progress window was closed after the installation was complete: it finishes.");
        return;
    }
    LogLine(L"The progress window was closed: cancelling the installation.");
    m_bCancelRequested = true;
    SetControlEnabled(kIdClose, false); // once is enough; the rollback ends the run
}

void CDlgSetup::EndPassiveRun(int page)
{
    m_nCurrentPage = page;
    CloseWizard();
}

void CDlgSetup::OnInstallProgress(WPARAM code, LPARAM position)
{
    switch (code) {
    case PROGRESS_FILE:
        SetProgress(static_cast<int>((position + 1) * kFilesShare / kPayloadFileCount));
        break;
    case PROGRESS_DESKTOP:
    case PROGRESS_AUTOSTART:
    case PROGRESS_START_MENU:
    case PROGRESS_FINISHING:
        // The last step: the files and the record are in place, the backups gone; a cancel
        // could undo nothing now. (A passive run's close button stays: it changes nothing.)
        if (!m_start.passive)
            SetControlEnabled(kIdClose, false);
        SetProgress(code == PROGRESS_DESKTOP      ? kDesktopValue
                    : code == PROGRESS_START_MENU ? kStartMenuValue
                    : code == PROGRESS_AUTOSTART  ? kAutostartValue
                                                  : kFinishedValue);
        if (code == PROGRESS_FINISHING)
            m_reporter = RegisterUninstaller(m_settings.installDirectory, m_settings.scope);
        break;
    case PROGRESS_SUCCEEDED:
    case PROGRESS_FAILED:
        m_bInstallRunning = false; // the worker's last act
        ShowInstallEnd(code == PROGRESS_SUCCEEDED);
        break;
    case PROGRESS_ROLLING_BACK:
        SetProgress(0);
        break;
    }
}

void CDlgSetup::ShowInstallEnd(bool succeeded)
{
    static const InstallEnd kUnknown; // the worker's end arrived without a worker: nothing known
    const InstallEnd &end = m_pWorker ? m_pWorker->End() : kUnknown;
    const int page = !succeeded ? kPageFailure : end.missing.empty() ? kPageSuccess : kPageIncomplete;
    if (m_start.passive) {
        // No last page: closing records what Finish records, without starting the product.
        EndPassiveRun(page);
        return;
    }
    if (page == kPageFailure) {
        if (CControlUI *headline = FindControl(kIdFailedText))
            headline->SetText(FailureHeadline(end));
        if (end.outcome == InstallOutcome::Damaged)
            ShowDamagedFile(end.file);
    } else if (page == kPageIncomplete) {
        if (CControlUI *files = FindControl(kIdMissingFiles))
            files->SetText(MissingFilesText(end.missing));
    }
    GoToPage(page);
    SetControlEnabled(kIdClose, true);
    // Nothing to start when the product's own program is one of the files missing.
    if ((L'\n' + end.missing + L'\n').find(std::wstring(L"\n") + kProductProgram + L'\n') != std::wstring::npos) {
        if (auto *box = FindControlAs<CButtonUI>(kIdRunProductBox))
            box->SetCheck(false);
        SetControlVisible(kIdRunProductBox, false);
    }
}

void CDlgSetup::SetProgress(int value)
{
    if (m_pProgress)
        m_pProgress->SetValue(value);
}

void CDlgSetup::UpdateStartButtons()
{
    const bool agreed = IsBoxTicked(kIdAgreementBox);
    SetControlEnabled(kIdQuickInstall, agreed);
    SetControlEnabled(kIdCustomInstall, agreed);
}

void CDlgSetup::ConfirmExit()
{
    // Owned by the wizard, so it stays in front of it and the wizard takes no click meanwhile.
    if (ShowMessageBox(m_hWnd, L"want_stop_install", MB_YESNO | MB_ICONINFORMATION) == IDYES)
        CloseWizard();
}

void CDlgSetup::CloseWizard()
{
    Close(1); // refused by the WM_CLOSE handler while a thread runs
}

void CDlgSetup::Finish()
{
    // Recorded before the product starts: it reads its language when it starts.
    RecordFinished();
    const std::wstring &directory = m_settings.installDirectory.Path(); // ends in a backslash
    if (IsBoxTicked(kIdRunProductBox)) {
        // best effort: a product that does not start changes nothing here
        ShellExecuteW(nullptr, L"open", (directory + kProductProgram).c_str(), nullptr, nullptr,
                      SW_SHOWNORMAL);
    }
    CloseWizard();
}

void CDlgSetup::RecordFinished()
{
    if (m_bFinishRecorded)
        return;
    m_bFinishRecorded = true;
    MarkInstallationFinished(m_settings.installDirectory, m_settings.languageCode);
}

bool CDlgSetup::IsPageInput(UINT uMsg) const
{
    switch (uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

void CDlgSetup::BlockPageInput(bool block)
{
    // The path field is a native child window above the veil: it must be shut off itself.
    if (auto *field = FindControlAs<CRichEditUI>(kIdPathField)) {
        if (HWND host = field->GetHostWindow()) {
            if (block && GetFocus() == host)
                ::SetFocus(m_hWnd);
            EnableWindow(host, !block);
        }
    }
}
