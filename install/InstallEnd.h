// How an installation ended, and why it failed: enough to tell a file in use, a full disk or
// anything else apart, and a run that placed nothing.
#pragma once
#include <windows.h>

#include <string>

enum class InstallOutcome {
    Succeeded,
    Stopped,        // the user stopped after a file (payload or record) could not be written
    NothingPlaced,  // every entry was skipped or missing: there is no product to register
    Cancelled,      // an unattended run's user closed its progress window before the end
    Damaged,        // a payload file's bytes were not the ones recorded when it was written
};

struct InstallEnd {
    InstallOutcome outcome = InstallOutcome::Succeeded;
    std::wstring file;  // Stopped, Damaged: the file that could not be written, or verified
    DWORD error = 0;    // Stopped: its Win32 error
};
