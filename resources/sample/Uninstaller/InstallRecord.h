// What "uninstall.ini" says this installation made, read as found: the record may come from an
// earlier version or be damaged, so every part of it is optional.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct RecordedFile {
    int index = 0;        // n of the key File_n
    std::wstring entry;   // the key's value: a path relative to the installation folder
};

struct InstallRecord {
    std::vector<RecordedFile> files;  // every File_n key, in order of n
    std::optional<int> fileCount;     // FileCount, when present and a number
    std::wstring desktopLink;         // [software] ExecLink
    std::wstring startMenuGroup;      // [software] Group
    std::wstring autostartValue;      // [software] SoftWare
    bool allUsers = false;            // [Registration] Scope=AllUsers: the extras are the machine's
};

// Reads the record file; nullopt when there is none.
std::optional<InstallRecord> ReadInstallRecord(const std::wstring &recordPath);
