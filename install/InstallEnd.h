// How an installation ended, and why it failed: enough to tell a file in use, a full disk or
// anything else apart, a run that placed nothing, and one that placed only some of the files.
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
    // Succeeded: the payload files (relative paths, one a line) the run did not place, skipped
    // by the user or not in this setup. A run with any is installed with files missing, which
    // is no success.
    std::wstring missing;
};
