// The setup wizard: one skinned window holding the five pages of the installation.
#pragma once
#include <string>
#include <vector>
#include <windows.h>
#include "install/InstallSettings.h"
#include "install/UniqueHandle.h"
#include "install/PayloadManifest.h"
#include "shell/ProgramTitle.h"
#include "shell/SkinDialog.h"
#include "wizard/WizardQuestions.h"

class CInstallThread;

// Control identifiers of the wizard, as the pages and handlers name them.
enum WizardControlId : int {
    kIdClose = 1000,
    kIdAgreementBox = 1001,
    kIdAgreementText = 1002,
    kIdVeil = 1003,
    kIdCheckBox = 1004,
    kIdQuickInstall = 1008,
    kIdCustomInstall = 1009,
    kIdSeparator = 1010,
    kIdTitle = 1011,
    kIdPathLabel = 1013,
    kIdPathField = 1014,
    kIdBrowse = 1015,
    kIdStartMenuBox = 1016,
    kIdAutostartBox = 1017,
    kIdDesktopBox = 1018,
    kIdBack = 1019,
    kIdInstall = 1020,
    kIdSlideshow = 1021,
    kIdProgress = 1022,
    kIdRunProductBox = 1023,
    kIdFinish = 1024,
    kIdSuccessMark = 1025,
    kIdInstalledText = 1026,
    kIdYouCanAlso = 1027,
    kIdFailureMark = 1028,
    kIdFailedText = 1029,
    kIdHelpText = 1030,
    kIdExit = 1031,
    kIdIncompleteMark = 1032,
    kIdIncompleteText = 1033,
    kIdMissingFiles = 1034,
    kIdMissingAdvice = 1035,
};

enum WizardPage : int {
    kPageStart = 0,
    kPageOptions = 1,
    kPageProgress = 2,
    kPageSuccess = 3,
    kPageFailure = 4,
    kPageIncomplete = 5, // installed, but with files missing: named, and no success
    kPageCount = 6,
};

// The pages an installation ends on with the product installed: Finish, or closing, leaves them.
constexpr bool IsInstalledPage(int page) { return page == kPageSuccess || page == kPageIncomplete; }

// Posted by the environment check thread when it has tried every existing payload file.
constexpr UINT WM_ENVIRONMENT_CHECKED = WM_USER + 30; // 1054
// The wizard window's spinner timer while the environment check runs.
constexpr UINT_PTR kSpinnerTimer = 400;
constexpr UINT kSpinnerInterval = 100;

// The folder the path field starts with: the folder of the product installed in the scope when
// there is one (an upgrade goes where the product is), else the default installation path. No
// trailing backslash.
std::wstring ProposedInstallPath(InstallScope scope);

// What the wizard starts with when the command line chose it.
struct WizardStart {
    std::wstring folder; // the path field's text; empty: ProposedInstallPath(scope)
    InstallScope scope;  // decided before the wizard (the command line, the account, an installation)
    bool allowDowngrade = false; // an older version goes over a newer one without a question
    bool startMenuFolder = true;
    bool autostart = true;
    bool desktopShortcut = true;
    // Unattended with progress: the installation starts at once on the progress page, whose
    // close button cancels it without a question, and the wizard closes when it ends.
    bool passive = false;
    IInstallQuestions *questions = nullptr; // not owned; who answers the engine (null: the wizard's boxes)
};

class CDlgSetup : public NorqUI::CSkinDialog {
public:
    CDlgSetup();
    ~CDlgSetup() override;

    LPCWSTR GetWindowClassName() const override { return L"CDlgSetup"; }
    LPCWSTR GetWindowTitle() const override { return kProgramWindowTitle; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS; }
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam, bool &handled) override;
    LRESULT OnCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled) override;
    LRESULT OnGeneralMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled) override;
    void InitialiseDialog() override;
    void Notify(NorqUI::TNotifyUI &msg) override;

    void SetLanguageCode(int code) { m_settings.languageCode = code; }
    // Before the window is created.
    void SetStart(const WizardStart &start)
    {
        m_start = start;
        m_settings.scope = start.scope;
    }
    // The module whose payload is installed: the program's own unless a test gives another.
    void SetPayloadModule(HMODULE module) { m_payloadModule = module; }
    int GetLanguageCode() const { return m_settings.languageCode; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    const PayloadList &GetPayloadList() const { return m_payload; }
    const InstallSettings &GetInstallSettings() const { return m_settings; }
    const std::vector<std::wstring> &GetLockedFiles() const { return m_lockedFiles; }
    bool IsCheckRunning() const { return m_bCheckRunning; }
    bool IsInstallRunning() const { return m_bInstallRunning; }
    // The last installation's worker (null before the first), to read how it ended.
    const CInstallThread *GetWorker() const { return m_pWorker; }
    // The installation was cancelled while it ran (the progress page's close button, Escape or
    // Alt+F4, confirmed; a passive run's close button).
    bool IsCancelRequested() const { return m_bCancelRequested; }
    // The analytics reporter started at the end of a successful installation (empty before).
    HANDLE GetReporter() const { return m_reporter.get(); }

    // Shows exactly the controls of the current page.
    void ShowPage();
    // The path field's text, normalised (trailing backslashes removed, exactly one appended)
    // and made canonical: the form that is checked, used and stored.
    std::wstring NormalisedPath() const;

private:
    // Building (DlgSetup.cpp).
    void CreateControls();
    void FillPageLists();
    // Gives the keyboard focus to what Return presses on the current page.
    void FocusPrimaryControl();
    // The failure page names the file whose bytes in the setup file were damaged.
    void ShowDamagedFile(const std::wstring &file);

    // Navigation (WizardNavigation.cpp).
    void GoToPage(int page);
    void StartInstallation();
    void OnInstallProgress(WPARAM code, LPARAM position);
    void SetProgress(int value);
    void UpdateStartButtons();
    void ConfirmExit();
    // The progress page's close button: asks whether to stop, then cancels.
    void ConfirmCancel();
    void CancelInstallation();
    // What the worker's end shows: the page and its texts.
    void ShowInstallEnd(bool succeeded);
    // The language and the finished mark, written once when an installed page is left, however.
    void RecordFinished();
    // A passive run leaves at its end, on the page it reached but without showing it.
    void EndPassiveRun(int page);
    void CloseWizard();
    void Finish();
    void BrowseForFolder();
    bool Enabled(int id) const;
    void SetControlEnabled(int id, bool enabled);
    void SetControlVisible(int id, bool visible);
    // While the environment check runs the page beneath the veil takes no input.
    void BlockPageInput(bool block);
    bool IsPageInput(UINT uMsg) const;
    bool IsBoxTicked(int id) const;

    // Validation and the environment check (PathValidation.cpp, EnvironmentCheck.cpp).
    bool ValidateInstallPath(); // true: go on to the progress page
    // Whether the folder may take this installation: not one of the other scope, and not a newer
    // version unless the user agrees. Asks or tells the user; asked tells whether a question
    // about installing over the folder was answered yes already.
    bool AcceptsInstalledProduct(const std::wstring &folder, bool &asked);
    bool StartEnvironmentCheck(const std::wstring &path);
    void OnSpinnerTick();
    void OnEnvironmentChecked();
    void ClearEnvironmentCheck();
    static DWORD WINAPI EnvironmentCheckThread(LPVOID wizard);

    bool InitiallyTicked(int id) const;

    std::vector<int> m_pages[kPageCount];
    WizardStart m_start;
    HMODULE m_payloadModule = nullptr;  // null: the program's own
    NorqUI::CProgressUI *m_pProgress = nullptr; // owned by the control tree
    int m_nCurrentPage = kPageStart;
    InstallSettings m_settings;                   // flags, installation directory, language code
    std::vector<std::wstring> m_lockedFiles;      // written by the check thread only while it runs
    PayloadList m_payload;                        // fixed after initialisation; the threads read it
    CInstallThread *m_pWorker = nullptr;          // not owned: the worker is never freed
    CWizardQuestions m_questions;                 // the worker asks through these while it runs
    int m_nSpinnerStep = 0;
    std::wstring m_checkPath;                     // the check thread's input, set before it starts
    bool m_bCheckRunning = false;
    bool m_bInstallRunning = false;
    bool m_bCancelRequested = false;
    bool m_bFinishRecorded = false;
    UniqueHandle m_reporter;
};
