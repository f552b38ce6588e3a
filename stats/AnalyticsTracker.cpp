/*
 * Keeps the identifiers and seeds std::rand; Microsoft's C runtime seeds per thread, so build the
 * tracker on the sending thread.
 */
#include "stats/AnalyticsTracker.h"

#include <cstdlib>
#include <ctime>
#include <utility>

CAnalyticsTracker::CAnalyticsTracker(std::wstring trackingId, std::wstring clientId)
    : m_trackingId(std::move(trackingId)), m_clientId(std::move(clientId))
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}
