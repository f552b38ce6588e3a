#include "install/InstallThread.h"

#include "install/InstallPause.h"
#include "install/InstallProgress.h"
#include "install/Shortcuts.h"

namespace {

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
    if (ExtractPayload(m_extraction)) {
        RemoveBackups(m_extraction);
        // The option codes run in the order desktop, Start menu, autostart; results are ignored.
        if (m_bDesktopShortcut) {
            Post(wizard, PROGRESS_DESKTOP);
            CreateDesktopShortcut(directory);
            InstallPause(kPauseAfterOption);
        }
        if (m_bStartMenuFolder) {
            Post(wizard, PROGRESS_START_MENU);
            CreateStartMenuGroup(directory);
            InstallPause(kPauseAfterOption);
        }
        if (m_bAutostart) {
            Post(wizard, PROGRESS_AUTOSTART);
            RegisterAutostart(directory);
            InstallPause(kPauseAfterOption);
        }
        Post(wizard, PROGRESS_FINISHING);
        InstallPause(kPauseBeforeLastMessage);
        Post(wizard, PROGRESS_SUCCEEDED);
    } else {
        Post(wizard, PROGRESS_ROLLING_BACK);
        RollBackPayload(m_extraction);
        InstallPause(kPauseBeforeLastMessage);
        Post(wizard, PROGRESS_FAILED);
    }
    return 0;
}

CInstallThread *StartInstallWorker(const InstallSettings &settings, const PayloadList &payload,
                                   HMODULE module, HWND wizard)
{
    auto *worker = new CInstallThread;  // never freed: the wizard keeps it for the process
    worker->m_extraction.payload = &payload;
    worker->m_extraction.installDirectory = settings.installDirectory;
    worker->m_extraction.module = module;
    worker->m_extraction.wizard = wizard;
    worker->m_bAutostart = settings.autostart;
    worker->m_bDesktopShortcut = settings.desktopShortcut;
    worker->m_bStartMenuFolder = settings.startMenuFolder;
    if (!worker->GetHandle()) {
        delete worker;
        return nullptr;
    }
    ResumeThread(worker->GetHandle());
    return worker;
}
