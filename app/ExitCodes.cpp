/*
 * Turns the way an installation ended into the exit code of the process, and an exit code into the
 * words that the log and the help box print after it.
 */
#include "app/ExitCodes.h"

#include "install/UnattendedQuestions.h"

const wchar_t *ExitCodeMeaning(ExitCode code)
{
    switch (code) {
    case kExitSuccess: return L"installed";
    case kExitInvalidArgument: return L"invalid argument or installation folder";
    case kExitCancelled: return L"cancelled by the user";
    case kExitSetupRunning: return L"another setup is running";
    case kExitFileInUse: return L"a file is in use";
    case kExitDiskFull: return L"the disk is full";
    case kExitFailed: return L"the installation failed and was rolled back, or files are missing";
    case kExitDamaged: return L"the setup file is damaged";
    case kExitNewerInstalled: return L"a newer version is installed";
    }
    // Reached only by a value that is no enumerator; callers format the result with %ls, so it is
    // empty text, not null.
    return L"";
}

ExitCode ExitCodeOfInstall(const InstallEnd &end)
{
    switch (end.outcome) {
    case InstallOutcome::Succeeded: return end.missing.empty() ? kExitSuccess : kExitFailed;
    case InstallOutcome::Cancelled: return kExitCancelled;
    case InstallOutcome::NothingPlaced: return kExitFailed;
    case InstallOutcome::Damaged: return kExitDamaged;
    // Only this outcome is told apart by its Windows error, after the switch.
    case InstallOutcome::Stopped: break;
    }
    if (IsFileInUseError(end.error))
        return kExitFileInUse;
    // Windows reports a full disk as 112 or as 39; both end the run with 5.
    if (end.error == ERROR_DISK_FULL || end.error == ERROR_HANDLE_DISK_FULL)
        return kExitDiskFull;
    return kExitFailed;
}
