// The environment check: which payload files already in the target cannot be replaced.
#pragma once
#include <string>
#include <vector>
#include "install/InstallPaths.h"
#include "install/PayloadManifest.h"

// Tries every payload file that exists below directory (which ends in one backslash) with an
// open for reading and writing that shares nothing, which fails while any program holds the
// file or runs it. Returns the full paths of the files that failed, and of read-only ones, in
// payload order. No file is renamed, copied or written; a file an earlier version's killed check
// moved aside is put back first. Links are left alone.
std::vector<std::wstring> FindLockedPayloadFiles(const std::wstring &directory,
                                                 const PayloadList &payload);

// The environment-check box's text for a spinner step (0 to 3).
std::wstring SpinnerText(int step);

// The message naming the locked files.
std::wstring LockedFilesMessage(const std::vector<std::wstring> &lockedFiles);
