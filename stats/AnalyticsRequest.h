// The setup event, posted to the analytics collection endpoint over plain HTTP.
#pragma once
#include <windows.h>
#include <winhttp.h>

#include <map>
#include <string>

#include "stats/AnalyticsTracker.h"

// Measurement Protocol parameters; the body lists them in ascending key order.
using EventParameters = std::map<std::wstring, std::wstring>;

constexpr INTERNET_PORT kCollectPort = 80;

// The body: "key=value&" for each parameter in key order, as UTF-8, then "z=" and 0..999.
std::string BuildCollectBody(const EventParameters &parameters);

// One POST of "/collect"; no answer is read. True when the send call succeeded. A failure
// after the request was opened prints the system error code to standard output.
bool PostCollect(const EventParameters &parameters, const wchar_t *host, INTERNET_PORT port = kCollectPort);

// The "Setup" / "NorqREZ" event hit for the tracker's identifiers.
bool SendSetupEvent(const CAnalyticsTracker &tracker, const wchar_t *host, INTERNET_PORT port = kCollectPort);
