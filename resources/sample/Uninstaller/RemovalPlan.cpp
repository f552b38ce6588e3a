#include "RemovalPlan.h"

#include <unordered_set>

#include "PathText.h"
#include "RecordEntryPath.h"

namespace {

// What a setup run that was stopped or killed can leave beside a file: its backup, a backup
// still being copied, and the file moved aside by the environment check.
constexpr const wchar_t *kLeftoverSuffixes[] = {L"tempFileNorqinst", L"tempFileNorqcopy", L"tempFileNorqcheck"};

std::wstring KeyName(int index)
{
    return L"File_" + std::to_wstring(index);
}

// "File_3" or "File_3 to File_9".
std::wstring KeyRange(int first, int last)
{
    return first == last ? KeyName(first) : KeyName(first) + L" to " + KeyName(last);
}

// Each file once: a set of the paths' keys, so that a record of many thousand entries is planned
// in one pass.
void Add(RemovalPlan &plan, std::unordered_set<std::wstring> &known, const std::wstring &path,
         const std::wstring &label, bool recorded)
{
    if (known.insert(PathKey(path)).second)
        plan.files.push_back({path, label, recorded});
}

}  // namespace

RemovalPlan PlanRemoval(const InstallRecord &record, const std::wstring &folder, const std::wstring &self,
                        Report &report)
{
    RemovalPlan plan;
    plan.record = folder + L"uninstall.ini";
    std::unordered_set<std::wstring> known = {PathKey(plan.record)};
    for (const RecordedFile &file : record.files) {
        const EntryPath target = ResolveRecordEntry(folder, file.entry);
        if (target.path.empty()) {
            report.Refused(KeyName(file.index) + L" \"" + file.entry + L"\"", target.refusal);
            continue;
        }
        if (SamePath(target.path, self))
            plan.namesSelf = true;  // removed last, by the hand-over
        else
            Add(plan, known, target.path, file.entry, true);
        for (const wchar_t *suffix : kLeftoverSuffixes)
            Add(plan, known, target.path + suffix, file.entry + suffix, false);
    }
    // The INI files are written under a working name and renamed: a setup killed meanwhile
    // leaves that name.
    Add(plan, known, folder + L"norqconfig.ini", L"norqconfig.ini", false);
    for (const wchar_t *name : {L"uninstall.ini", L"norqconfig.ini"})
        Add(plan, known, folder + name + kLeftoverSuffixes[1], std::wstring(name) + kLeftoverSuffixes[1], false);

    // Keys the record should have and has not: an older or damaged record.
    if (!record.fileCount) {
        report.Note(L"FileCount", L"missing from the record");
    } else {
        // The gaps between the keys present (in order of n), without counting up to FileCount.
        int expected = 0;
        for (const RecordedFile &file : record.files) {
            if (file.index >= *record.fileCount)
                break;
            if (file.index > expected)
                report.Note(KeyRange(expected, file.index - 1), L"missing from the record");
            expected = file.index + 1;
        }
        if (expected < *record.fileCount)
            report.Note(KeyRange(expected, *record.fileCount - 1), L"missing from the record");
    }
    return plan;
}
