#include "install/SetupLog.h"

#include <atomic>
#include <cstdarg>
#include <cwchar>

#include <shlwapi.h>

#include <vector>

#include "install/ProtectedFolders.h"
#include "install/RealPath.h"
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

// The path made absolute (a relative one against the current folder); empty when it cannot be.
std::wstring FullPath(const std::wstring &path)
{
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length < full.size())
            return std::wstring(full.data(), length);
        full.resize(length + 1);
    }
}

} // namespace

std::wstring LogPathRefusal(const std::wstring &path)
{
    const std::wstring full = FullPath(path);
    const size_t slash = full.rfind(L'\\');
    if (full.empty() || slash == std::wstring::npos || slash + 1 == full.size())
        return L"it names no file";
    // A junction or folder link is not replaced: taking it away would have to go through it
    // under Wine, whose RemoveDirectoryW and MoveFileExW act on the folder it leads to.
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return L"a folder, or a link to one, has its name";
    // Every part of its folder below the root, as far as it exists: none may lead elsewhere.
    const std::wstring folder = full.substr(0, slash + 1);
    const wchar_t *root = PathSkipRootW(folder.c_str());
    const size_t rootLength = root ? static_cast<size_t>(root - folder.c_str()) : folder.size();
    for (std::wstring part = folder.substr(0, slash); part.size() > rootLength; part.resize(part.rfind(L'\\'))) {
        const DWORD partAttributes = GetFileAttributesW(part.c_str());
        if (partAttributes != INVALID_FILE_ATTRIBUTES && (partAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return L"its folder is reached through a link";
    }
    if (IsSystemFolder(folder))
        return L"it is in a system or protected folder";
    return {};
}

bool OpenSetupLog(const std::wstring &path, LogOpening how, DWORD &error)
{
    CloseSetupLog();
    if (!LogPathRefusal(path).empty()) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    const std::wstring full = FullPath(path);
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Append-only access: every write lands at the end of the file as it is then, also when
    // another setup appends to the same file; write-through keeps it out of the cache's hands.
    constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH;
    UniqueHandle log;
    if (how == LogOpening::Append) {
        log = UniqueHandle(CreateFileW(full.c_str(), FILE_APPEND_DATA, kShare, nullptr, OPEN_EXISTING,
                                       kFlags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (log && !IsPlainFile(full))
            log.reset(); // not another setup's log: a link or a name shared with another file
    }
    if (!log) {
        // Made under a name of its own, never opened through what has the log's name, then put
        // in its place: a link there is replaced, not followed. Shared for deleting, so the
        // rename may take it while it is open.
        const std::wstring fresh = full + L"tempFileNorqlog";
        DeleteFileW(fresh.c_str()); // one a killed run left; a link there goes itself
        log = UniqueHandle(CreateFileW(fresh.c_str(), FILE_APPEND_DATA, kShare | FILE_SHARE_DELETE, nullptr,
                                       CREATE_NEW, kFlags, nullptr));
        if (!log) {
            error = GetLastError();
            return false;
        }
        if (!MoveFileExW(fresh.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = GetLastError();
            log.reset();
            DeleteFileW(fresh.c_str());
            return false;
        }
    }
    AcquireSRWLockExclusive(&g_lock);
    g_log = log.release();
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
