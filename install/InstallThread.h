// The install worker: extraction, the chosen options, and progress posts to the wizard.
#pragma once
#include <windows.h>

#include "install/Extraction.h"
#include "install/InstallEnd.h"
#include "install/InstallQuestions.h"
#include "install/InstallScope.h"
#include "install/InstallSettings.h"
#include "stats/Thread.h"

class CInstallThread : public CThreadImpl<CInstallThread, CThreadT<1>> {
public:
    CInstallThread() { m_extraction.cancel = &m_cancel; }

    // The whole installation; every step reports through WM_INSTALL_PROGRESS. Returns 0.
    DWORD Run();

    // How the run ended; read by the wizard once the last message (succeeded or failed) came.
    const InstallEnd &End() const { return m_end; }

    // Asks the run to stop and roll back, from any thread: honoured before the next payload entry
    // and before the record is completed. False when it came too late: the installation is
    // finished then, and goes on to its end.
    bool RequestCancel() { return m_cancel.Cancel(); }

    // Payload list, install directory, last attempted index, module, wizard window, questions.
    ExtractionInputs m_extraction;
    BOOL m_bAutostart = FALSE;
    BOOL m_bDesktopShortcut = FALSE;
    BOOL m_bStartMenuFolder = FALSE;
    InstallScope m_scope;  // where the shortcuts and the autostart value go, and the record says so

private:
    // Undoes the run and posts its failure, for the reason given.
    void Fail(const InstallEnd &end);

    InstallEnd m_end;
    CancelGate m_cancel;
};

// Creates the worker, fills it and lets it run. The caller keeps the returned pointer and
// never frees it; the payload list, the questions and the window must outlive the worker's
// last post. Returns null (and nothing reaches the wizard) when the settings hold no folder
// that passed the gate, or no thread could be created.
CInstallThread *StartInstallWorker(const InstallSettings &settings, const PayloadList &payload,
                                   HMODULE module, HWND wizard, IInstallQuestions &questions);
