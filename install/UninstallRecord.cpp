/*
 * Writes INI keys through WriteProfileKeys. The uninstall record is tried until it is written or
 * the questions object answers Stop; a single key set by WriteInstallationProfile gets one
 * attempt, and its outcome is logged.
 */
#include "install/UninstallRecord.h"

#include <windows.h>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "install/SetupLog.h"

bool WriteUninstallRecord(const std::wstring &installDirectory, const std::vector<ProfileKey> &keys,
                          IInstallQuestions &questions, InstallEnd &stop)
{
    const std::wstring record = UninstallRecordPath(installDirectory);
    EnsureParentDirectory(record);  // the installation folder, when no payload file made it yet
    DWORD logged = ERROR_SUCCESS;  // a failure is logged once, not at every retry
    for (;;) {
        if (WriteProfileKeys(BaseDirectory(installDirectory), record, keys))
            return true;
        // Read at once: logging and asking make system calls that may replace the thread's last
        // error.
        const DWORD error = GetLastError();
        // Only a change of error is logged again: errors 32, 32, 5 give two lines.
        if (error != logged) {
            LogLine(Formatted(L"Failed: %ls: %ls", record.c_str(), WindowsErrorText(error).c_str()));
            logged = error;
        }
        if (questions.RecordCannotBeWritten(record, error) == RecordAnswer::Stop) {
            stop = {InstallOutcome::Stopped, record, error};
            return false;
        }
    }
}

// After false, GetLastError may no longer hold the write's error, because the logging comes in
// between.
bool WriteInstallationProfile(const std::wstring &installDirectory, const std::wstring &file,
                              const wchar_t *section, const wchar_t *key, const wchar_t *value)
{
    const bool written = WriteProfileKeys(BaseDirectory(installDirectory), file, {{section, key, value}});
    if (written)
        LogLine(Formatted(L"Written: %ls [%ls] %ls=%ls", file.c_str(), section, key, value));
    else
        LogLine(Formatted(L"Failed: %ls: %ls", file.c_str(), WindowsErrorText(GetLastError()).c_str()));
    return written;
}
