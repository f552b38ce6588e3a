#include "Uninstall.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <map>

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

// Every folder between a removed file and the installation folder, deepest first; each goes
// only when it is empty: a user's own file keeps its folder.
void RemoveEmptySubfolders(const std::vector<std::wstring> &removed, const std::wstring &folder, Report &report)
{
    std::vector<std::wstring> folders;
    for (const std::wstring &file : removed) {
        for (std::wstring f = file.substr(0, file.find_last_of(L'\\')); f.size() >= folder.size();
             f = f.substr(0, f.find_last_of(L'\\'))) {
            if (!std::any_of(folders.begin(), folders.end(), [&](const std::wstring &x) { return SamePath(x, f); }))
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

}  // namespace

int Uninstall(bool silent)
{
    const std::wstring self = OwnPath();
    const std::wstring folder = FolderOf(self);
    UseInstalledLanguage(folder);
    const std::optional<InstallRecord> record = ReadInstallRecord(folder + L"uninstall.ini");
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
        report.Left(byPath[refused.path]->label, L"refused: " + refused.reason);
    const std::vector<std::wstring> removed = files.Paths();
    for (const FileProblem &stayed : files.DeleteAll())
        report.Left(byPath[stayed.path]->label, stayed.reason);
    RemoveEmptySubfolders(removed, folder, report);

    CoInitialize(nullptr);
    const std::wstring productProgram = folder + L"Norq.exe";
    RemoveDesktopLink(*record, productProgram, report);
    RemoveStartMenuGroup(*record, productProgram, report);
    RemoveAutostart(*record, productProgram, report);
    RemoveUninstallEntry(self, report);
    CoUninitialize();

    // This program's own file, and with it the folder when nothing else is left in it.
    std::wstring failure;
    if (!HandOffSelfRemoval(self, failure))
        report.Left(self, failure);
    if (HoldsOtherFiles(folder, self))
        report.Note(folder, Text(TextId::KeptUserFiles));

    if (!silent)
        ShowReport(report);
    return report.left.empty() ? kExitRemoved : kExitIncomplete;
}
