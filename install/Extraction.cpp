#include "install/Extraction.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "install/InstallPause.h"
#include "install/InstallPaths.h"
#include "install/InstallProgress.h"
#include "install/PayloadResource.h"
#include "install/RealPath.h"
#include "install/UniqueHandle.h"
#include "install/UninstallRecord.h"
#include "shell/MessageBox.h"

namespace {

constexpr UINT kStyleCannotPlace = 70;  // information icon, one button
constexpr UINT kStyleWantStop = 68;     // information icon, Yes and No

enum class Placement { Written, Skipped, Stopped };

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

enum class WriteResult { Written, OpenFailed, WriteFailed };

// One write from the mapped resource straight to the file; a short write counts as failed.
// Nothing is written before the opened handle is known to be the file we meant: a link planted
// after the last look would otherwise be followed.
WriteResult WriteWholeFile(const std::wstring &base, const std::wstring &relativePath, const PayloadResource &payload)
{
    const std::wstring target = base + relativePath;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    // Read-only: not ours to replace, on every system (an administrator under Wine could).
    if (existed && (attributes & FILE_ATTRIBUTE_READONLY))
        return WriteResult::OpenFailed;
    // A new file is made with CREATE_NEW, which never follows a link to a missing file; an
    // existing one is opened as it is and cut to nothing only once it has passed the look.
    UniqueHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE | (existed ? 0 : DELETE),
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, existed ? OPEN_EXISTING : CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return WriteResult::OpenFailed;
    const std::wstring finalBase = FinalPathOf(base);
    if (finalBase.empty() || !HandleIsAt(file.get(), finalBase + L"\\" + relativePath)) {
        if (!existed) {
            FILE_DISPOSITION_INFO gone = {TRUE};  // best effort: take back the empty file just made
            SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof(gone));
        }
        return WriteResult::OpenFailed;
    }
    if (!SetEndOfFile(file.get()))
        return WriteResult::OpenFailed;
    DWORD written = 0;
    const BOOL ok = WriteFile(file.get(), payload.data(), payload.size(), &written, nullptr);
    return ok && written == payload.size() ? WriteResult::Written : WriteResult::WriteFailed;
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
bool SaveOriginal(const std::wstring &target, EntryJournal &journal)
{
    if (journal.madeBackup)
        return true;
    const std::wstring backup = BackupPath(target);
    const std::wstring partial = PartialBackupPath(target);
    if (Exists(backup)) {
        journal.madeBackup = journal.tookOverBackup = IsFile(backup);
        return journal.madeBackup;
    }
    if (!Exists(target))
        return true;
    if (Exists(partial))
        DeleteOwnFile(partial);  // a copy an interrupted run did not finish
    journal.madeBackup = CopyFileW(target.c_str(), partial.c_str(), TRUE) &&
                         MoveFileExW(partial.c_str(), backup.c_str(), 0);
    if (!journal.madeBackup && Exists(partial))
        DeleteOwnFile(partial);
    return journal.madeBackup;
}

// Backup, directories and file for one entry, asking the user while the file cannot be placed.
// A link, junction or other reparse point at the target, its backup names or a folder between
// them and the installation folder makes the file one that cannot be placed.
Placement PlaceFile(ExtractionInputs &inputs, int position, const std::wstring &base,
                    const std::wstring &relativePath, const PayloadResource &payload)
{
    const std::wstring target = base + relativePath;
    EntryJournal &journal = inputs.journal[position];
    auto prepare = [&] {
        if (!AllReal(base, target) || !SaveOriginal(target, journal))
            return false;
        EnsureParentDirectory(target);
        return true;
    };
    bool ready = prepare();
    inputs.lastAttemptedIndex = position;
    for (;;) {
        if (ready) {
            const WriteResult result = WriteWholeFile(base, relativePath, payload);
            if (result == WriteResult::Written) {
                journal.wroteTarget = true;
                return Placement::Written;
            }
            if (result == WriteResult::WriteFailed)
                UndoFailedWrite(target, journal);
        }
        if (ShowMessageBox(inputs.wizard, L"file_cannot_place", kStyleCannotPlace) != IDCANCEL)
            return Placement::Skipped;
        if (ShowMessageBox(inputs.wizard, L"want_stop_install", kStyleWantStop) == IDYES)
            return Placement::Stopped;
        ready = prepare();
    }
}

}  // namespace

int ExtractPayload(ExtractionInputs &inputs)
{
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    const PayloadList &list = *inputs.payload;
    const int count = static_cast<int>(list.size());
    inputs.journal.assign(list.size(), EntryJournal{});

    wchar_t countText[16];
    swprintf(countText, std::size(countText), L"%d", count);

    for (int i = 0; i < count; ++i) {
        const PayloadEntry &entry = list[i];
        PayloadResource payload(inputs.module, entry.resourceId);
        if (payload) {  // a missing payload is passed over silently
            const Placement placement = PlaceFile(inputs, i, base, entry.relativePath, payload);
            if (placement == Placement::Stopped)
                return 0;
            if (placement == Placement::Written) {
                wchar_t key[32];
                swprintf(key, std::size(key), L"File_%d", i);
                WriteUninstallRecord(inputs.installDirectory, L"File", key, entry.relativePath.c_str());
            }
        }
        WriteUninstallRecord(inputs.installDirectory, L"File", L"FileCount", countText);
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
        if (ours && Exists(backup))
            DeleteOwnFile(backup);  // best effort: a leftover backup harms nothing
    }
}

void RollBackPayload(const ExtractionInputs &inputs)
{
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    for (size_t i = 0; i < inputs.payload->size(); ++i) {
        const std::wstring target = base + (*inputs.payload)[i].relativePath;
        if (!AllReal(base, target))
            continue;  // never written or deleted through a link
        const bool wrote = i < inputs.journal.size() && inputs.journal[i].wroteTarget;
        const std::wstring backup = BackupPath(target);
        // A backup this run did not make was left by an interrupted run: it holds the original
        // of a target that run may have cut short, whether or not this run got that far.
        if (wrote)
            DeleteFileW(target.c_str());
        // Where nothing seems to be, the copy is made exclusively: it never follows a link.
        if (IsFile(backup))
            CopyFileW(backup.c_str(), target.c_str(), !Exists(target));
        const std::wstring partial = PartialBackupPath(target);
        if (Exists(partial))
            DeleteOwnFile(partial);
    }
}

void EnsureParentDirectory(const std::wstring &filePath)
{
    const size_t slash = filePath.rfind(L'\\');
    const std::wstring parent = slash == std::wstring::npos ? std::wstring() : filePath.substr(0, slash);
    if (!PathIsDirectoryW(parent.c_str()))
        SHCreateDirectory(nullptr, parent.c_str());  // a failure shows up as a failed open
}
