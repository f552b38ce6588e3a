// The exit codes of a run started with arguments. Deployment tools read them, so they never
// change meaning. Started without arguments the program always ends with 0.
//
// The build's package manifest takes its expected return codes from this table: each line names
// the package manager's response after "manifest:" (scripts/write-package-manifest.py).
#pragma once
#include "install/InstallEnd.h"

enum ExitCode : int {
    kExitSuccess = 0,         // installed (or the help shown)
    kExitInvalidArgument = 1, // manifest: invalidParameter
    kExitCancelled = 2,       // manifest: cancelledByUser
    kExitSetupRunning = 3,    // manifest: installInProgress
    kExitFileInUse = 4,       // manifest: fileInUse
    kExitDiskFull = 5,        // manifest: diskFull
    kExitFailed = 6,          // manifest: contactSupport
    kExitDamaged = 7,         // manifest: custom
    kExitNewerInstalled = 8,  // manifest: downgrade
};

inline constexpr ExitCode kExitCodes[] = {kExitSuccess, kExitInvalidArgument, kExitCancelled, kExitSetupRunning,
                                          kExitFileInUse, kExitDiskFull, kExitFailed, kExitDamaged,
                                          kExitNewerInstalled};

// What a code means, as the help box and the log say it ("another setup is running").
const wchar_t *ExitCodeMeaning(ExitCode code);

// The code of an installation that ended so: success, cancelled, a file in use, a full disk,
// a payload file damaged in the setup file, or any other failure (all rolled back); installed
// with files missing is a failure too.
ExitCode ExitCodeOfInstall(const InstallEnd &end);
