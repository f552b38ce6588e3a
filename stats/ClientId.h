// The machine's analytics client identifier: an MD5 digest of its adapters' hardware addresses.
#pragma once
#include <windows.h>
#include <iphlpapi.h>

#include <string>

// Every address byte of every adapter in list order, each as "[%d]", nothing between adapters.
std::wstring AdapterSourceText(const IP_ADAPTER_INFO *first);

// The text that is hashed: the adapters' text when the adapter query succeeded, else "unknown".
std::wstring ClientIdSourceText(ULONG adaptersResult, const IP_ADAPTER_INFO *first);

// The MD5 digest of the text's ANSI bytes as 32 lower-case hexadecimal characters.
std::wstring ClientIdFromSource(const std::wstring &source);

// Asks IP Helper for the adapters and derives the identifier; always 32 characters.
std::wstring ComputeClientId();
