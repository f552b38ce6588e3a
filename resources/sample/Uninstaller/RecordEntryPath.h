// Which file a record entry names. The record is outside input: an entry must stay a plain
// relative path inside the installation folder, or it is refused and its target left alone.
#pragma once
#include <string>

struct EntryPath {
    std::wstring path;     // the full path inside the folder; empty when refused
    std::wstring refusal;  // why it was refused; empty when accepted
};

// folder: a full path ending in a backslash. Forward slashes count as backslashes and case does
// not matter, as on the file system; absolute paths, drives, server names, streams, "." and ".."
// components, names Windows would silently change, and anything that resolves outside the
// folder are refused.
EntryPath ResolveRecordEntry(const std::wstring &folder, const std::wstring &entry);
