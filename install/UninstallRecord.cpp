#include "install/UninstallRecord.h"

#include <windows.h>

#include "install/Extraction.h"
#include "install/InstallPaths.h"

bool WriteUninstallRecord(const std::wstring &installDirectory, const std::vector<ProfileKey> &keys,
                          IInstallQuestions &questions, InstallEnd &stop)
{
    const std::wstring record = UninstallRecordPath(installDirectory);
    EnsureParentDirectory(record);  // the installation folder, when no payload file made it yet
    for (;;) {
        if (WriteProfileKeys(BaseDirectory(installDirectory), record, keys))
            return true;
        const DWORD error = GetLastError();
        if (questions.RecordCannotBeWritten(record, error) == RecordAnswer::Stop) {
            stop = {InstallOutcome::Stopped, record, error};
            return false;
        }
    }
}

bool WriteInstallationProfile(const std::wstring &installDirectory, const std::wstring &file,
                              const wchar_t *section, const wchar_t *key, const wchar_t *value)
{
    return WriteProfileKeys(BaseDirectory(installDirectory), file, {{section, key, value}});
}
