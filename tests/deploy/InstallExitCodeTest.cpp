// How an installation's end becomes the exit code a deployment tool reads.
#include <windows.h>
#include <gtest/gtest.h>

#include "app/ExitCodes.h"

TEST(InstallExitCode, EachEndHasItsCode)
{
    const struct {
        InstallOutcome outcome;
        DWORD error;
        ExitCode code;
    } cases[] = {
        {InstallOutcome::Succeeded, 0, kExitSuccess},
        {InstallOutcome::Cancelled, 0, kExitCancelled},
        {InstallOutcome::Stopped, ERROR_SHARING_VIOLATION, kExitFileInUse},
        {InstallOutcome::Stopped, ERROR_LOCK_VIOLATION, kExitFileInUse},
        {InstallOutcome::Stopped, ERROR_USER_MAPPED_FILE, kExitFileInUse},
        {InstallOutcome::Stopped, ERROR_DISK_FULL, kExitDiskFull},
        {InstallOutcome::Stopped, ERROR_HANDLE_DISK_FULL, kExitDiskFull},
        {InstallOutcome::Stopped, ERROR_ACCESS_DENIED, kExitFailed},
        {InstallOutcome::Stopped, ERROR_CANT_ACCESS_FILE, kExitFailed},  // a link where a file goes
        {InstallOutcome::NothingPlaced, 0, kExitFailed},
        {InstallOutcome::Damaged, ERROR_FILE_CORRUPT, kExitDamaged},  // its bytes in the setup file changed
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExitCodeOfInstall({c.outcome, L"C:\\x\\Norq.exe", c.error}), c.code)
            << static_cast<int>(c.outcome) << " " << c.error;
}
