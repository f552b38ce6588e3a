#include "install/SetupLog.h"

#include <atomic>
#include <cstdarg>
#include <cwchar>

#include "install/UniqueHandle.h"

namespace {

// The open log, if any. Lines are written under the lock, so those of two threads never mix.
SRWLOCK g_lock = SRWLOCK_INIT;
std::atomic<HANDLE> g_log{nullptr};

// Minutes from b to a, which are less than a day apart. In 32 bits: a 64-bit division would
// bring the runtime's division helpers into the program.
int MinutesBetween(const SYSTEMTIME &a, const SYSTEMTIME &b)
{
    const int minutes = (a.wHour - b.wHour) * 60 + (a.wMinute - b.wMinute);
    if (a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay)
        return minutes;
    const bool later = a.wYear != b.wYear ? a.wYear > b.wYear : a.wMonth != b.wMonth ? a.wMonth > b.wMonth : a.wDay > b.wDay;
    return minutes + (later ? 24 * 60 : -24 * 60);
}

} // namespace

bool OpenSetupLog(const std::wstring &path, LogOpening how, DWORD &error)
{
    CloseSetupLog();
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (how == LogOpening::Replace) {
        UniqueHandle emptied(CreateFileW(path.c_str(), GENERIC_WRITE, kShare, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!emptied) {
            error = GetLastError();
            return false;
        }
    }
    // Append-only access: every write lands at the end of the file as it is then, also when
    // another setup appends to the same file; write-through keeps it out of the cache's hands.
    HANDLE log = CreateFileW(path.c_str(), FILE_APPEND_DATA, kShare, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    AcquireSRWLockExclusive(&g_lock);
    g_log = log;
    ReleaseSRWLockExclusive(&g_lock);
    return true;
}

void LogLine(std::wstring_view text)
{
    if (!g_log.load(std::memory_order_relaxed))
        return; // nobody asked for a log
    SYSTEMTIME now;
    GetSystemTime(&now);
    std::wstring line = IsoLocalTime(now);
    line += L' ';
    for (wchar_t c : text)
        line += c < 0x20 || c == 0x7F ? L'?' : c;
    line += L"\r\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr,
                        nullptr);
    AcquireSRWLockExclusive(&g_lock);
    if (HANDLE log = g_log.load()) {
        DWORD written = 0;
        // best effort: a log that cannot be written (disk full) must not stop the installation
        WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    ReleaseSRWLockExclusive(&g_lock);
}

void CloseSetupLog()
{
    AcquireSRWLockExclusive(&g_lock);
    if (HANDLE log = g_log.exchange(nullptr))
        CloseHandle(log);
    ReleaseSRWLockExclusive(&g_lock);
}

std::wstring IsoLocalTime(const SYSTEMTIME &utc, const TIME_ZONE_INFORMATION *zone)
{
    SYSTEMTIME local = utc;
    if (!SystemTimeToTzSpecificLocalTime(zone, &utc, &local))
        local = utc;
    const int offset = MinutesBetween(local, utc);
    const int distance = offset < 0 ? -offset : offset;
    return Formatted(L"%04u-%02u-%02uT%02u:%02u:%02u.%03u%lc%02d:%02d", local.wYear, local.wMonth, local.wDay,
                     local.wHour, local.wMinute, local.wSecond, local.wMilliseconds, offset < 0 ? L'-' : L'+',
                     distance / 60, distance % 60);
}

void LogRegistryValue(const wchar_t *root, const wchar_t *key, const wchar_t *name, const std::wstring &data,
                      LONG result)
{
    if (result == ERROR_SUCCESS)
        LogLine(Formatted(L"Registry value: %ls%ls\\%ls = %ls", root, key, name, data.c_str()));
    else
        LogLine(Formatted(L"Registry value not written: %ls%ls\\%ls: %ls", root, key, name,
                          WindowsErrorText(static_cast<DWORD>(result)).c_str()));
}

std::wstring WindowsErrorText(DWORD error)
{
    wchar_t message[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  message, static_cast<DWORD>(std::size(message)), nullptr);
    while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' || message[length - 1] == L' '))
        --length;
    return length ? Formatted(L"%ls (%lu)", std::wstring(message, length).c_str(), error) : Formatted(L"Error %lu", error);
}
