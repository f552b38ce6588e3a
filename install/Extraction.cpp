#include "install/Extraction.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "install/InstallPause.h"
#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "install/PayloadDigests.h"
#include "install/PayloadInflater.h"
#include "install/PayloadResource.h"
#include "install/RealPath.h"
#include "install/SetupLog.h"
#include "install/UniqueHandle.h"
#include "install/UninstallRecord.h"

namespace {

enum class Placement { Written, Skipped, Stopped };

// A link, junction or other reparse point where a file of ours should be.
constexpr DWORD kErrorLink = ERROR_CANT_ACCESS_FILE;

bool Exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The target and the names its backup goes by are real files in real folders, or absent.
bool AllReal(const std::wstring &base, const std::wstring &target)
{
    return IsRealPathBelow(base, target) && IsRealPathBelow(base, BackupPath(target)) &&
           IsRealPathBelow(base, PartialBackupPath(target));
}

enum class WriteResult { Written, OpenFailed, WriteFailed, Damaged };

// The file inflated from the mapped resource piece by piece straight into the target; a short
// write counts as failed. Nothing is written before the opened handle is known to be the file
// we meant: a link planted after the last look would otherwise be followed. The bytes are
// checked against the build's record as they are written: bytes that differ (the setup file
// changed on its disk since the check at start) are Damaged, and undone like a failed write
// before anything else happens. error: why it failed.
WriteResult WriteWholeFile(const std::wstring &base, const std::wstring &relativePath, const PayloadResource &payload,
                           const PayloadRecord &record, EntryJournal &journal, DWORD &error)
{
    const std::wstring target = base + relativePath;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    // Read-only: not ours to replace, on every system (an administrator under Wine could).
    if (existed && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = ERROR_ACCESS_DENIED;
        return WriteResult::OpenFailed;
    }
    // A file with other names shares its bytes with them: only this name goes (its original is
    // in the backup by now), and a new file is made under it. From here a failure is undone.
    bool replacedName = false;
    if (existed && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsPlainFile(target) && IsRealPathBelow(base, target)) {
        if (!DeleteFileW(target.c_str())) {
            error = GetLastError();
            return WriteResult::OpenFailed;
        }
        journal.wroteTarget = replacedName = true;
        existed = false;
    }
    const WriteResult failed = replacedName ? WriteResult::WriteFailed : WriteResult::OpenFailed;
    // A new file is made with CREATE_NEW, which never follows a link to a missing file; an
    // existing one is opened as it is and cut to nothing only once it has passed the look.
    UniqueHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE | (existed ? 0 : DELETE),
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, existed ? OPEN_EXISTING : CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        error = GetLastError();
        return failed;
    }
    const std::wstring finalBase = FinalPathOf(base);
    // A name added since the look above would share what is written here.
    if (finalBase.empty() || !HandleIsAt(file.get(), finalBase + L"\\" + relativePath) || LinkCount(file.get()) != 1) {
        if (!existed) {
            FILE_DISPOSITION_INFO gone = {TRUE};  // best effort: take back the empty file just made
            SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof(gone));
        }
        error = kErrorLink;
        return failed;
    }
    if (!SetEndOfFile(file.get())) {
        error = GetLastError();
        return failed;
    }
    PayloadInflater inflater(payload.data(), payload.size());
    const BYTE *piece = nullptr;
    DWORD size = 0;
    while (inflater.Next(piece, size)) {
        DWORD written = 0;
        SetLastError(ERROR_SUCCESS);
        if (!WriteFile(file.get(), piece, size, &written, nullptr) || written != size) {
            error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;  // a short write: the medium is full
            return WriteResult::WriteFailed;
        }
    }
    if (inflater.Matches(record))
        return WriteResult::Written;
    error = ERROR_FILE_CORRUPT;
    return WriteResult::Damaged;
}

// A failed write leaves no partial file: the original comes back when this run saved it.
// Whatever cannot be undone here stays marked as ours, so that a rollback tries again.
void UndoFailedWrite(const std::wstring &target, EntryJournal &journal)
{
    const bool removed = DeleteFileW(target.c_str()) || !Exists(target);
    const bool restored = !journal.madeBackup || CopyFileW(BackupPath(target).c_str(), target.c_str(), TRUE);
    journal.wroteTarget = !(removed && restored);
}

// Saves the present target once per run. False when something is there that could not be
// saved: such a file is never overwritten, since nothing could bring it back.
// A backup already there was left by an interrupted run and holds the original (the target
// may be cut short or already replaced): it becomes this run's backup and is never overwritten.
// A new backup is copied under a working name and then renamed, so that a backup is always whole.
bool SaveOriginal(const std::wstring &target, EntryJournal &journal, DWORD &error)
{
    if (journal.madeBackup)
        return true;
    const std::wstring backup = BackupPath(target);
    const std::wstring partial = PartialBackupPath(target);
    if (Exists(backup)) {
        journal.madeBackup = journal.tookOverBackup = IsFile(backup);
        if (!journal.madeBackup)
            error = ERROR_ALREADY_EXISTS;  // a folder under the backup's name
        else
            LogLine(Formatted(L"Backed up (by an interrupted run): %ls as %ls", target.c_str(), backup.c_str()));
        return journal.madeBackup;
    }
    if (!Exists(target))
        return true;
    if (Exists(partial))
        DeleteOwnFile(partial);  // a copy an interrupted run did not finish
    journal.madeBackup = CopyFileW(target.c_str(), partial.c_str(), TRUE) &&
                         MoveFileExW(partial.c_str(), backup.c_str(), 0);
    if (!journal.madeBackup) {
        error = GetLastError();
        if (Exists(partial))
            DeleteOwnFile(partial);
    } else {
        LogLine(Formatted(L"Backed up: %ls as %ls", target.c_str(), backup.c_str()));
    }
    return journal.madeBackup;
}

// Backup, directories and file for one entry, asking while the file cannot be placed.
// A link, junction or other reparse point at the target, its backup names or a folder between
// them and the installation folder makes the file one that cannot be placed.
Placement PlaceFile(ExtractionInputs &inputs, int position, const std::wstring &base,
                    const std::wstring &relativePath, const PayloadResource &payload, const PayloadRecord &record)
{
    const std::wstring target = base + relativePath;
    EntryJournal &journal = inputs.journal[position];
    DWORD error = 0;
    auto prepare = [&] {
        if (!AllReal(base, target)) {
            error = kErrorLink;
            return false;
        }
        if (!SaveOriginal(target, journal, error))
            return false;
        EnsureParentDirectory(target, &inputs.createdFolders);
        return true;
    };
    bool ready = prepare();
    inputs.lastAttemptedIndex = position;
    DWORD logged = ERROR_SUCCESS;  // a failure is logged once, not at every retry
    for (;;) {
        if (ready) {
            const WriteResult result = WriteWholeFile(base, relativePath, payload, record, journal, error);
            if (result == WriteResult::Written) {
                journal.wroteTarget = journal.placed = true;
                LogLine(Formatted(L"Written: %ls", target.c_str()));
                return Placement::Written;
            }
            if (result != WriteResult::OpenFailed)
                UndoFailedWrite(target, journal);
            if (result == WriteResult::Damaged) {  // no question: trying again reads the same disk
                LogLine(Formatted(L"Damaged: %ls: its bytes in the setup file are not the ones it was built with", target.c_str()));
                inputs.stop = {InstallOutcome::Damaged, target, error};
                return Placement::Stopped;
            }
        }
        if (error != logged) {
            LogLine(Formatted(L"Failed: %ls: %ls", target.c_str(), WindowsErrorText(error).c_str()));
            logged = error;
        }
        switch (inputs.questions->FileCannotBePlaced(target, error)) {
        case PlacementAnswer::Skip:
            LogLine(Formatted(L"Skipped: %ls", target.c_str()));
            return Placement::Skipped;
        case PlacementAnswer::Stop:
            LogLine(Formatted(L"Stopped at %ls", target.c_str()));
            inputs.stop = {InstallOutcome::Stopped, target, error};
            return Placement::Stopped;
        case PlacementAnswer::Retry:
            if (CancelRequested(inputs))  // a cancel does not wait for the file
                return Placement::Stopped;
            break;
        }
        ready = prepare();
    }
}

}  // namespace

int ExtractPayload(ExtractionInputs &inputs)
{
    const PayloadList &list = *inputs.payload;
    const int count = static_cast<int>(list.size());
    inputs.journal.assign(list.size(), EntryJournal{});
    if (inputs.installDirectory.Empty()) {
        LogLine(L"No installation folder: nothing is installed.");
        inputs.stop = {InstallOutcome::Stopped, {}, ERROR_PATH_NOT_FOUND};
        return 0;
    }
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    const std::wstring recordPath = UninstallRecordPath(inputs.installDirectory);
    inputs.recordExisted = Exists(recordPath);

    const std::wstring countText = NumberText(count);

    for (int i = 0; i < count; ++i) {
        if (CancelRequested(inputs))
            return 0;
        const PayloadEntry &entry = list[i];
        std::vector<ProfileKey> keys;
        PayloadResource payload(inputs.module, entry.resourceId);
        const std::optional<PayloadRecord> record = RecordedPayload(inputs.module, entry.resourceId);
        if (payload && !record) {  // what cannot be checked is not installed
            LogLine(Formatted(L"Damaged: %ls%ls: the setup file has no record of it", base.c_str(), entry.relativePath.c_str()));
            inputs.stop = {InstallOutcome::Damaged, base + entry.relativePath, ERROR_FILE_CORRUPT};
            return 0;
        }
        if (!payload) {  // a missing payload is passed over without a question
            LogLine(Formatted(L"Skipped (not in this setup): %ls%ls", base.c_str(), entry.relativePath.c_str()));
        } else {
            const Placement placement = PlaceFile(inputs, i, base, entry.relativePath, payload, *record);
            if (placement == Placement::Stopped)
                return 0;
            if (placement == Placement::Written) {
                keys.push_back({L"File", L"File_" + NumberText(i), entry.relativePath});
            }
        }
        keys.push_back({L"File", L"FileCount", countText});
        EnsureParentDirectory(recordPath, &inputs.createdFolders);  // no payload file may have made it
        // A file the record does not name could never be removed: the record is not skipped.
        if (!WriteUninstallRecord(inputs.installDirectory, keys, *inputs.questions, inputs.stop))
            return 0;
        PostMessageW(inputs.wizard, WM_INSTALL_PROGRESS, PROGRESS_FILE, i);
        InstallPause(kPauseAfterEntry);
    }
    return 1;
}

void RemoveBackups(const ExtractionInputs &inputs)
{
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    for (size_t i = 0; i < inputs.payload->size(); ++i) {
        const std::wstring target = base + (*inputs.payload)[i].relativePath;
        if (!AllReal(base, target))
            continue;  // never deleted through a link
        const std::wstring partial = PartialBackupPath(target);
        if (Exists(partial))
            DeleteOwnFile(partial);
        // The backup an interrupted run left of a target this run did not replace (skipped, or
        // no payload) may be the only whole copy of that file: it stays.
        const EntryJournal journal = i < inputs.journal.size() ? inputs.journal[i] : EntryJournal{};
        const bool ours = journal.wroteTarget || (journal.madeBackup && !journal.tookOverBackup);
        const std::wstring backup = BackupPath(target);
        if (ours && Exists(backup) && DeleteOwnFile(backup))  // best effort: a leftover harms nothing
            LogLine(Formatted(L"Backup removed: %ls", backup.c_str()));
    }
}

bool RollBackPayload(const ExtractionInputs &inputs)
{
    if (inputs.installDirectory.Empty())
        return true;
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    bool whole = true;
    for (size_t i = 0; i < inputs.payload->size(); ++i) {
        const std::wstring target = base + (*inputs.payload)[i].relativePath;
        const EntryJournal journal = i < inputs.journal.size() ? inputs.journal[i] : EntryJournal{};
        if (!AllReal(base, target)) {
            whole = whole && !journal.wroteTarget;
            continue;  // never written or deleted through a link
        }
        const std::wstring backup = BackupPath(target);
        if (IsFile(backup)) {
            // A backup this run made of a target it never touched is a copy of what is there.
            // Any other holds the original of a target this run or an interrupted one may have
            // replaced or cut short: it goes back under the target's name in one rename, which
            // also leaves no backup behind. Should that fail, it stays: it is the whole original.
            if (!journal.wroteTarget && journal.madeBackup && !journal.tookOverBackup) {
                DeleteOwnFile(backup);
            } else if (MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                LogLine(Formatted(L"Restored: %ls", target.c_str()));
            } else {
                whole = false;
                LogLine(Formatted(L"Not restored: %ls (its original stays as %ls): %ls", target.c_str(), backup.c_str(),
                                  WindowsErrorText(GetLastError()).c_str()));
            }
        } else if (journal.wroteTarget) {
            if (DeleteFileW(target.c_str()) || !Exists(target)) {
                LogLine(Formatted(L"Removed: %ls", target.c_str()));
            } else {
                whole = false;
                LogLine(Formatted(L"Not removed: %ls: %ls", target.c_str(), WindowsErrorText(GetLastError()).c_str()));
            }
        }
        const std::wstring partial = PartialBackupPath(target);
        if (Exists(partial))
            DeleteOwnFile(partial);
    }
    return whole;
}

void RemoveWhatTheRunMade(const ExtractionInputs &inputs)
{
    if (inputs.installDirectory.Empty())
        return;
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    const std::wstring record = UninstallRecordPath(base);
    // DeleteFileW takes a link itself away, never what it leads to; the look keeps DeleteOwnFile
    // from changing a linked file's attributes.
    if (!inputs.recordExisted && Exists(record) && IsRealPathBelow(base, record) && DeleteOwnFile(record))
        LogLine(L"Removed: " + record);
    // Only while empty: a file put there meanwhile keeps its folder. A link put in a folder's
    // place is left alone: under Wine RemoveDirectoryW would remove what it leads to.
    for (auto folder = inputs.createdFolders.rbegin(); folder != inputs.createdFolders.rend(); ++folder) {
        const DWORD attributes = GetFileAttributesW(folder->c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            RemoveDirectoryW(folder->c_str()))
            LogLine(L"Folder removed: " + *folder);
    }
}

bool WasPlaced(const ExtractionInputs &inputs, const std::wstring &relativePath)
{
    for (size_t i = 0; i < inputs.journal.size() && i < inputs.payload->size(); ++i) {
        const std::wstring &path = (*inputs.payload)[i].relativePath;
        if (inputs.journal[i].placed && CompareStringOrdinal(path.c_str(), static_cast<int>(path.size()),
                                                             relativePath.c_str(), static_cast<int>(relativePath.size()),
                                                             TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

bool CancelRequested(ExtractionInputs &inputs)
{
    if (!inputs.cancel || !inputs.cancel->Cancelled())
        return false;
    inputs.stop = {InstallOutcome::Cancelled, {}, 0};
    return true;
}

bool PlacedAny(const ExtractionInputs &inputs)
{
    return std::any_of(inputs.journal.begin(), inputs.journal.end(), [](const EntryJournal &e) { return e.placed; });
}

std::wstring NotPlaced(const ExtractionInputs &inputs)
{
    std::wstring missing;
    for (size_t i = 0; i < inputs.payload->size(); ++i) {
        if (i < inputs.journal.size() && inputs.journal[i].placed)
            continue;
        if (!missing.empty())
            missing += L'\n';
        missing += (*inputs.payload)[i].relativePath;
    }
    return missing;
}

void EnsureParentDirectory(const std::wstring &filePath, std::vector<std::wstring> *created)
{
    const size_t slash = filePath.rfind(L'\\');
    const std::wstring parent = slash == std::wstring::npos ? std::wstring() : filePath.substr(0, slash);
    if (PathIsDirectoryW(parent.c_str()))
        return;
    // The missing levels, deepest first; a drive root is never made.
    std::vector<std::wstring> missing;
    for (std::wstring level = parent; level.size() > 3 && !Exists(level);) {
        missing.push_back(level);
        const size_t up = level.rfind(L'\\');
        if (up == std::wstring::npos)
            break;
        level.resize(up);
    }
    SHCreateDirectory(nullptr, parent.c_str());  // a failure shows up as a failed open
    if (created)
        for (auto level = missing.rbegin(); level != missing.rend(); ++level)
            if (PathIsDirectoryW(level->c_str()))
                created->push_back(*level);
}
