/*
 * Answers both questions by one rule: an in-use error earns a retry until the patience runs out,
 * any other error stops. The wait is remembered between calls, since each failed attempt asks
 * anew.
 */
#include "install/UnattendedQuestions.h"

#include "install/SetupLog.h"

bool IsFileInUseError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

bool CUnattendedQuestions::TryAgain(const std::wstring &path, DWORD error)
{
    if (!IsFileInUseError(error))
        return false;
    const ULONGLONG now = GetTickCount64();
    // Another path starts a new wait; the same path keeps its start time, so the patience covers
    // all its retries together.
    if (path != m_waitingFor) {
        m_waitingFor = path;
        m_since = now;
        LogLine(Formatted(L"In use: %ls; tried again for up to %lu s.", path.c_str(), m_patience / 1000));
    }
    if (now - m_since >= m_patience) {
        LogLine(Formatted(L"Still in use after %lu s: %ls", m_patience / 1000, path.c_str()));
        return false;
    }
    Sleep(kFileInUseRetryInterval);
    return true;
}

PlacementAnswer CUnattendedQuestions::FileCannotBePlaced(const std::wstring &path, DWORD error)
{
    return TryAgain(path, error) ? PlacementAnswer::Retry : PlacementAnswer::Stop;
}

RecordAnswer CUnattendedQuestions::RecordCannotBeWritten(const std::wstring &path, DWORD error)
{
    return TryAgain(path, error) ? RecordAnswer::Retry : RecordAnswer::Stop;
}
