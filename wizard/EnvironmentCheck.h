// The environment check: which payload files already in the target cannot be replaced.
#pragma once
#include <string>
#include <vector>
#include "install/PayloadManifest.h"

// The trial copy of a payload file lies beside it under this suffix, which no backup name
// ("tempFileNorqinst") can ever have: a backup is the only original after an interrupted run.
inline constexpr wchar_t kTrialCopySuffix[] = L"tempFileNorqcheck";

// Tries every payload file that exists below directory (which ends in one backslash): moves it
// aside, copies it back and deletes the moved file. Returns the full paths of the files that
// could not be moved, copied or deleted, and of read-only ones, in payload order. The whole
// original always lies under the file's name or its trial name; a trial copy left by a killed
// check is put back first. Links are left alone.
std::vector<std::wstring> FindLockedPayloadFiles(const std::wstring &directory,
                                                 const PayloadList &payload);

// The environment-check box's text for a spinner step (0 to 3).
std::wstring SpinnerText(int step);

// The message naming the locked files.
std::wstring LockedFilesMessage(const std::vector<std::wstring> &lockedFiles);
