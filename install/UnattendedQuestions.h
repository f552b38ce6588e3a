// The installation's questions answered with nobody at the keyboard (a silent or passive run):
// nothing waits for a click and no file is skipped. A file held by another program is tried
// again for a while, since that program may be about to close; any other failure stops the
// installation at once, which then rolls back.
#pragma once
#include <windows.h>

#include <string>

#include "install/InstallQuestions.h"

// How long a file held by another program is tried again before the installation stops.
constexpr DWORD kFileInUsePatience = 30000;
constexpr DWORD kFileInUseRetryInterval = 500;

// Whether a Win32 error says that another program holds the file.
bool IsFileInUseError(DWORD error);

class CUnattendedQuestions : public IInstallQuestions {
public:
    explicit CUnattendedQuestions(DWORD patience = kFileInUsePatience) : m_patience(patience) {}

    // Retry (after a short wait) while the file is in use and the patience lasts, else Stop.
    PlacementAnswer FileCannotBePlaced(const std::wstring &path, DWORD error) override;
    RecordAnswer RecordCannotBeWritten(const std::wstring &path, DWORD error) override;

private:
    bool TryAgain(const std::wstring &path, DWORD error);

    DWORD m_patience;
    std::wstring m_waitingFor;  // the file in use that is being waited for
    ULONGLONG m_since = 0;      // when the wait for it began
};
