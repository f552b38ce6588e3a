// The environment check: which payload files already in the target cannot be replaced.
#pragma once
#include <string>
#include <vector>
#include "install/PayloadManifest.h"

// The trial copy of a payload file lies beside it under this suffix.
inline constexpr wchar_t kTrialCopySuffix[] = L"tempFileNorqinst";

// Tries every payload file that exists below directory (which ends in one backslash): copies
// it aside, deletes it and copies it back. Returns the full paths of the files that could not
// be copied or deleted, in payload order. Never leaves a payload file missing: when the copy
// back fails, the trial copy is moved back to the file's name; when even that fails, the file
// is listed and its trial copy kept as the only copy.
std::vector<std::wstring> FindLockedPayloadFiles(const std::wstring &directory,
                                                 const PayloadList &payload);

// The environment-check box's text for a spinner step (0 to 3).
std::wstring SpinnerText(int step);

// The message naming the locked files.
std::wstring LockedFilesMessage(const std::vector<std::wstring> &lockedFiles);
