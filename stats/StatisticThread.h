// The analytics reporter: one setup event from a thread of its own, started and forgotten.
#pragma once
#include <windows.h>
#include <winhttp.h>

#include <string>

#include "BuildSettings.h"
#include "stats/AnalyticsRequest.h"
#include "stats/Thread.h"

class CStatisticThread : public CThreadImpl<CStatisticThread, CThreadT<1>> {
public:
    CStatisticThread() = default;

    // Computes the client identifier and, unless told to skip, posts the setup event.
    void Run();

    // Runs Run, then frees the object when auto-delete is set. The thread's exit code is 1.
    DWORD ThreadBody();

    BOOL m_bSkipSend = FALSE;    // build everything, send nothing
    BOOL m_bAutoDelete = FALSE;  // the thread deletes the object after Run

    // Where the event goes: the build's analytics host on port 80.
    std::wstring m_collectHost = NORQ_ANALYTICS_HOST;
    INTERNET_PORT m_collectPort = kCollectPort;
};
