#include "install/InstallThread.h"

#include <iterator>
#include <vector>

#include "install/InstallPause.h"
#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "install/RealPath.h"
#include "install/SetupLog.h"
#include "install/Shortcuts.h"
#include "install/UninstallRecord.h"

namespace {

constexpr wchar_t kProductProgram[] = L"Norq.exe";

// The optional steps in the order they run, each with what names it in the record.
const struct OptionStep {
    BOOL CInstallThread::*flag;
    InstallProgressCode code;
    bool (*possible)(InstallScope scope);
    int (*make)(const std::wstring &installDirectory, InstallScope scope);
    const wchar_t *recordKey;
    const wchar_t *recordValue;
} kOptionSteps[] = {
    {&CInstallThread::m_bDesktopShortcut, PROGRESS_DESKTOP, ShellFoldersReadable, CreateDesktopShortcut,
     L"ExecLink", kShortcutName},
    {&CInstallThread::m_bStartMenuFolder, PROGRESS_START_MENU, ShellFoldersReadable, CreateStartMenuGroup,
     L"Group", kStartMenuGroup},
    {&CInstallThread::m_bAutostart, PROGRESS_AUTOSTART, AutostartKeyWritable, RegisterAutostart,
     L"SoftWare", kAutostartValueName},
};

void Post(HWND wizard, InstallProgressCode code)
{
    PostMessageW(wizard, WM_INSTALL_PROGRESS, code, 0);
}

}  // namespace

DWORD CInstallThread::Run()
{
    const HWND wizard = m_extraction.wizard;
    const std::wstring &directory = m_extraction.installDirectory;

    PostMessageW(wizard, WM_INSTALL_PROGRESS, PROGRESS_FILE, 0);
    if (!ExtractPayload(m_extraction)) {
        Fail(m_extraction.stop);
        return 0;
    }
    if (!PlacedAny(m_extraction)) {
        // No product: nothing to start, to register or to remove. A record an earlier
        // installation left stays (the rollback keeps it): it is what makes that one removable.
        Fail({InstallOutcome::NothingPlaced, {}, 0});
        return 0;
    }

    // Shortcuts and autostart start the program: only when this run placed it. The record names
    // each before it is made, so that a stop here leaves nothing it does not name; the backups
    // are still there for the rollback.
    const bool programPlaced = WasPlaced(m_extraction, kProductProgram);
    bool makes[std::size(kOptionSteps)] = {};
    std::vector<ProfileKey> keys;
    for (size_t i = 0; i < std::size(kOptionSteps); ++i) {
        const OptionStep &step = kOptionSteps[i];
        makes[i] = this->*step.flag && programPlaced && step.possible(m_scope);
        if (makes[i])
            keys.push_back({L"software", step.recordKey, step.recordValue});
    }
    // An installation for all users says so: the uninstaller removes the entry and the extras
    // from the machine's places then. A record without it is the current user's, as ever.
    if (m_scope.IsAllUsers())
        keys.push_back({InstallScope::kRecordSection, InstallScope::kRecordKey, m_scope.RecordValue()});
    InstallEnd stop;
    if (!keys.empty() && !WriteUninstallRecord(directory, keys, *m_extraction.questions, stop)) {
        Fail(stop);
        return 0;
    }
    // The last moment a cancel can undo everything: from here on the backups go, and a cancel
    // that comes later is refused.
    if (!m_cancel.Commit() && CancelRequested(m_extraction)) {
        Fail(m_extraction.stop);
        return 0;
    }
    RemoveBackups(m_extraction);
    LogLine(Formatted(L"Record complete: %ls", UninstallRecordPath(directory).c_str()));

    // The option codes run in the order desktop, Start menu, autostart; results are ignored.
    for (size_t i = 0; i < std::size(kOptionSteps); ++i) {
        const OptionStep &step = kOptionSteps[i];
        if (!(this->*step.flag))
            continue;
        Post(wizard, step.code);
        if (makes[i])
            step.make(directory, m_scope);
        else
            LogLine(Formatted(L"Not made (%ls): %ls", programPlaced ? L"its registry key cannot be opened"
                                                                    : L"the product program was not placed",
                              step.recordValue));
        InstallPause(kPauseAfterOption);
    }
    // Read by the wizard after the last post: a file missing is said at the end, never hidden.
    m_end.missing = NotPlaced(m_extraction);
    // The record is complete: the wizard registers the uninstaller now.
    Post(wizard, PROGRESS_FINISHING);
    InstallPause(kPauseBeforeLastMessage);
    Post(wizard, PROGRESS_SUCCEEDED);
    return 0;
}

void CInstallThread::Fail(const InstallEnd &end)
{
    m_end = end;  // written before the last post, which the wizard reads it after
    Post(m_extraction.wizard, PROGRESS_ROLLING_BACK);
    LogLine(end.outcome == InstallOutcome::Cancelled ? L"Cancelled: rolling back." : L"Rolling back.");
    // A run that stops leaves what was there: what it made goes too, unless a file of its own is
    // left, which the record must still name.
    if (RollBackPayload(m_extraction))
        RemoveWhatTheRunMade(m_extraction);
    InstallPause(kPauseBeforeLastMessage);
    Post(m_extraction.wizard, PROGRESS_FAILED);
}

CInstallThread *StartInstallWorker(const InstallSettings &settings, const PayloadList &payload,
                                   HMODULE module, HWND wizard, IInstallQuestions &questions)
{
    if (settings.installDirectory.Empty())
        return nullptr;  // no folder passed the gate: nowhere to install
    auto *worker = new CInstallThread;  // never freed: the wizard keeps it for the process
    worker->m_extraction.payload = &payload;
    worker->m_extraction.installDirectory = settings.installDirectory;
    worker->m_extraction.module = module;
    worker->m_extraction.wizard = wizard;
    worker->m_extraction.questions = &questions;
    worker->m_bAutostart = settings.autostart;
    worker->m_bDesktopShortcut = settings.desktopShortcut;
    worker->m_bStartMenuFolder = settings.startMenuFolder;
    worker->m_scope = settings.scope;
    if (!worker->GetHandle()) {
        delete worker;
        return nullptr;
    }
    ResumeThread(worker->GetHandle());
    return worker;
}
