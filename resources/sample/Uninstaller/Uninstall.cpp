#include "Uninstall.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <map>
#include <unordered_set>

#include "Dialogs.h"
#include "ExclusiveFiles.h"
#include "InstallRecord.h"
#include "PathText.h"
#include "ProductEntries.h"
#include "RemovalPlan.h"
#include "SelfRemoval.h"
#include "Texts.h"

namespace {

std::wstring OwnPath()
{
    wchar_t path[32768] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    return FullPath(std::wstring(path, length));
}

// Every folder between a planned file and the installation folder, deepest first; each goes
// only when it is empty: a user's own file keeps its folder. Planned rather than removed files:
// a run killed after the files went and before their folders did left nothing to remove.
void RemoveEmptySubfolders(const std::vector<PlannedFile> &files, const std::wstring &folder, Report &report)
{
    std::vector<std::wstring> folders;
    std::unordered_set<std::wstring> known;
    for (const PlannedFile &file : files) {
        for (std::wstring f = file.path.substr(0, file.path.find_last_of(L'\\')); f.size() >= folder.size();
             f = f.substr(0, f.find_last_of(L'\\'))) {
            if (!known.insert(PathKey(f)).second)
                break;  // and so every folder above it
            folders.push_back(f);
        }
    }
    std::sort(folders.begin(), folders.end(), [](const std::wstring &a, const std::wstring &b) {
        return a.size() > b.size();
    });
    for (const std::wstring &f : folders) {
        if (!RemoveDirectoryW(f.c_str()) && GetLastError() == ERROR_DIR_NOT_EMPTY)
            report.Note(f, Text(TextId::KeptUserFiles));
    }
}

// Whether anything but this program is still in the installation folder.
bool HoldsOtherFiles(const std::wstring &folder, const std::wstring &self)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool other = false;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L".." && !SamePath(folder + name, self))
            other = true;
    } while (!other && FindNextFileW(search, &found));
    FindClose(search);
    return other;
}

// The last step: this program's own file, and with it the folder when nothing else is in it.
void RemoveSelf(const std::wstring &self, Report &report)
{
    std::wstring failure;
    if (!HandOffSelfRemoval(self, failure))
        report.Left(self, failure);
    const std::wstring folder = FolderOf(self);
    if (HoldsOtherFiles(folder, self))
        report.Note(folder, Text(TextId::KeptUserFiles));
}

}  // namespace

int Uninstall(bool silent)
{
    const std::wstring self = OwnPath();
    const std::wstring folder = FolderOf(self);
    UseInstalledLanguage(folder);
    const std::optional<InstallRecord> record = ReadInstallRecord(folder + L"uninstall.ini");
    if (!record && !HoldsOtherFiles(folder, self)) {
        // A run killed after it removed the record, its last entry, left only this program: the
        // rest of the job is done.
        if (!silent && !AskToRemove())
            return kExitDeclined;
        // Which scope's entry starts it went with the record: only one naming this program goes.
        Report report;
        RemoveUninstallEntry(self, false, report);
        RemoveUninstallEntry(self, true, report);
        RemoveSelf(self, report);
        if (!silent)
            ShowReport(report);
        return report.left.empty() ? kExitRemoved : kExitIncomplete;
    }
    if (!record) {
        if (!silent)
            ShowError(TextWith(TextId::NoRecord, folder));
        return kExitIncomplete;
    }
    if (!silent && !AskToRemove())
        return kExitDeclined;

    Report report;
    const RemovalPlan plan = PlanRemoval(*record, folder, self, report);
    std::vector<std::wstring> paths;
    std::map<std::wstring, const PlannedFile *> byPath;
    for (const PlannedFile &file : plan.files) {
        paths.push_back(file.path);
        byPath[file.path] = &file;
    }

    // All or nothing: every file is held open for deletion before the first one goes.
    ExclusiveFiles files;
    const std::wstring realFolder = RealFolderPath(folder);
    ExclusiveFiles::Result acquired;
    for (;;) {
        acquired = files.Acquire(paths, realFolder);
        if (acquired.held.empty())
            break;
        if (silent || !AskToRetry(acquired.held))
            return kExitIncomplete;
    }
    for (const FileProblem &missing : acquired.missing) {
        if (byPath[missing.path]->recorded)
            report.Note(byPath[missing.path]->label, missing.reason);
    }
    for (const FileProblem &refused : acquired.refused)
        report.Refused(byPath[refused.path]->label, refused.reason);
    for (const FileProblem &stayed : files.DeleteAll())
        report.Left(byPath[stayed.path]->label, stayed.reason);
    RemoveEmptySubfolders(plan.files, folder, report);

    CoInitialize(nullptr);
    const std::wstring productProgram = folder + L"Norq.exe";
    RemoveDesktopLink(*record, productProgram, report);
    RemoveStartMenuGroup(*record, productProgram, report);
    RemoveAutostart(*record, productProgram, report);

    // The record goes last, once everything it names is gone, so that a run killed at any
    // moment before leaves it for the next run to finish the job; so do the Uninstall entry
    // that starts that run, and this program, while something can still go.
    if (report.OnlyRefusalsLeft()) {
        RemoveUninstallEntry(self, record->allUsers, report);
        if (!DeleteFileW(plan.record.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            report.Left(L"uninstall.ini", ErrorText(GetLastError()));
        else
            RemoveSelf(self, report);
    } else {
        report.Note(L"uninstall.ini", Text(TextId::RecordKept));
    }
    CoUninitialize();

    if (!silent)
        ShowReport(report);
    return report.left.empty() ? kExitRemoved : kExitIncomplete;
}
