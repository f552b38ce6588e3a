// The two identifiers sent with an analytics hit.
#pragma once
#include <string>

class CAnalyticsTracker {
public:
    // Also seeds the C random generator with the current time, for the hit's cache buster.
    CAnalyticsTracker(std::wstring trackingId, std::wstring clientId);

    const std::wstring &TrackingId() const { return m_trackingId; }
    const std::wstring &ClientId() const { return m_clientId; }

private:
    std::wstring m_trackingId;  // "UA-" digits "-" digit
    std::wstring m_clientId;    // 32 lower-case hexadecimal characters
};
