#include "app/SilentInstall.h"

#include "install/FinishedInstallation.h"
#include "install/InstallPause.h"
#include "install/InstallProgress.h"
#include "install/InstallThread.h"
#include "install/SetupLog.h"
#include "install/UnattendedQuestions.h"
#include "install/UninstallRegistration.h"

namespace {

// Nobody watches a progress display: the pacing pauses are left out.
void NoPause(DWORD) {}

} // namespace

InstallEnd RunSilentInstall(HINSTANCE instance, const InstallSettings &settings)
{
    PayloadList payload;
    BuildPayloadManifest();
    DerivePayloadList(payload);

    // A message-only window: it receives the worker's posts and is never shown.
    const HWND sink = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!sink) {
        LogLine(Formatted(L"No message window: %ls", WindowsErrorText(GetLastError()).c_str()));
        return {InstallOutcome::Stopped, {}, GetLastError()};
    }
    SetInstallPause(NoPause);
    CUnattendedQuestions questions;
    CInstallThread *worker = StartInstallWorker(settings, payload, instance, sink, questions);
    if (!worker) {
        LogLine(L"The installation could not start: no thread.");
        DestroyWindow(sink);
        return {InstallOutcome::Stopped, {}, ERROR_NOT_ENOUGH_MEMORY};
    }

    UniqueHandle reporter;
    bool succeeded = false;
    MSG msg;
    for (bool running = true; running && GetMessageW(&msg, nullptr, 0, 0) > 0;) {
        if (msg.hwnd != sink || msg.message != WM_INSTALL_PROGRESS) {
            DispatchMessageW(&msg);
            continue;
        }
        switch (msg.wParam) {
        case PROGRESS_FINISHING: // the record is complete: registered as the wizard does
            reporter = RegisterUninstaller(settings.installDirectory, settings.scope);
            break;
        case PROGRESS_SUCCEEDED:
            running = false;
            succeeded = true;
            break;
        case PROGRESS_FAILED:
            running = false;
            break;
        default:
            break;
        }
    }
    DestroyWindow(sink);
    if (succeeded)
        MarkInstallationFinished(settings.installDirectory, settings.languageCode);
    if (reporter && WaitForSingleObject(reporter.get(), kReporterPatience) == WAIT_TIMEOUT)
        LogLine(L"The analytics event did not leave in time.");
    // The worker's last post came after it wrote how it ended.
    return worker->End();
}
