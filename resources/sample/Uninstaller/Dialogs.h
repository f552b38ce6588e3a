// The uninstaller's windows, all titled "NorqREZ".
#pragma once
#include <string>
#include <vector>

#include "ExclusiveFiles.h"
#include "Report.h"

// "Remove NorqREZ from this computer?" with Yes (default, Return) and No (Escape): true for Yes.
bool AskToRemove();

// Names the files still in use; true when the user chose Retry, false for Cancel.
bool AskToRetry(const std::vector<FileProblem> &held);

// "NorqREZ was removed." or what was left, with what was skipped.
void ShowReport(const Report &report);

// A short error with an OK button.
void ShowError(const std::wstring &text);
