/*
 * Gathers the identifier and posts the event on the worker thread, so the slow network calls never
 * hold up the thread that started it.
 */
#include "stats/StatisticThread.h"

#include "stats/AnalyticsTracker.h"
#include "stats/ClientId.h"

void CStatisticThread::Run()
{
    const CAnalyticsTracker tracker(NORQ_TRACKING_ID, ComputeClientId());
    if (!m_bSkipSend)
        SendSetupEvent(tracker, m_collectHost.c_str(), m_collectPort);  // outcome never matters
}

DWORD CStatisticThread::ThreadBody()
{
    Run();
    // Needs an object made with new that nobody touches after the thread is resumed. The
    // destructor closes the thread handle, which does not stop the thread; no member may be used
    // below.
    if (m_bAutoDelete)
        delete this;
    return 1;
}
