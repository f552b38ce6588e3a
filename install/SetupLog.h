// The installation log an administrator asks for (/LOG=<file>): one UTF-8 line a step, each
// beginning with its local time in ISO 8601, handed to the system as soon as it is written, so
// that a run killed at any moment leaves what it did.
//
// One log per process. Any thread may write, and writing while no log is open does nothing:
// a step logs what it does without knowing whether anyone asked for a log or who runs it.
// It never receives the machine identifier or the analytics request.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "text/Formatted.h"

enum class LogOpening {
    Replace, // a new log: a new file takes the name
    Append,  // after what is there: another setup may be writing its own log into this file
};

// The log is a file of ours, written as the uninstall record is. It is never written through a
// link: its folder must be reached without a link, junction or other reparse point, and must
// not be a system or protected folder (install/ProtectedFolders.h); a file of the log's name (a
// hard link or a symbolic link too) is replaced by a new file, made beside it and renamed over
// it, so what a link leads to keeps its bytes; a folder, junction or folder link of that name is
// refused. Only a plain file with one name is appended to.
//
// Why no log may be written at path, for the user ("it is in a system or protected folder");
// empty when one may. Nothing is written to find out.
std::wstring LogPathRefusal(const std::wstring &path);

// Opens the log file by those rules; false (with the system's error, ERROR_ACCESS_DENIED for a
// refused path) when it cannot be written. Both ways others may read the file, and another
// setup may append to it, while it is open.
bool OpenSetupLog(const std::wstring &path, LogOpening how, DWORD &error);

// Writes one line: the time, a blank, the text. A control character in the text (a line break
// included) is written as "?", so one call is always one line.
void LogLine(std::wstring_view text);

void CloseSetupLog();

// "YYYY-MM-DDThh:mm:ss.mmm+hh:mm": the local time with its offset from UTC.
std::wstring IsoLocalTime(const SYSTEMTIME &utc, const TIME_ZONE_INFORMATION *zone = nullptr);

// Text for a line of the log or a message: Formatted (text/Formatted.h).

// The system's text for a Win32 error, with its number: "Access is denied. (5)".
std::wstring WindowsErrorText(DWORD error);

// One registry value set (result: what the registry call returned): "Registry value:
// HKCU\<key>\<name> = <data>", or the same as not written, with the error.
void LogRegistryValue(const wchar_t *root, const wchar_t *key, const wchar_t *name, const std::wstring &data,
                      LONG result);
