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

enum class WriteResult { Written, OpenFailed, WriteFailed };

// One write from the mapped resource straight to the file; a short write counts as failed.
WriteResult WriteWholeFile(const std::wstring &target, const PayloadResource &payload)
{
    UniqueHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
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
    const bool restored = !journal.madeBackup || CopyFileW(BackupPath(target).c_str(), target.c_str(), FALSE);
    journal.wroteTarget = !(removed && restored);
}

// Saves the present target once per run. False when something is there that could not be
// saved: such a file is never overwritten, since nothing could bring it back.
bool SaveOriginal(const std::wstring &target, EntryJournal &journal)
{
    if (journal.madeBackup || !Exists(target))
        return true;
    journal.madeBackup = CopyFileW(target.c_str(), BackupPath(target).c_str(), FALSE) != FALSE;
    return journal.madeBackup;
}

// Backup, directories and file for one entry, asking the user while the file cannot be placed.
Placement PlaceFile(ExtractionInputs &inputs, int position, const std::wstring &target,
                    const PayloadResource &payload)
{
    EntryJournal &journal = inputs.journal[position];
    bool saved = SaveOriginal(target, journal);
    EnsureParentDirectory(target);
    inputs.lastAttemptedIndex = position;
    for (;;) {
        if (saved) {
            const WriteResult result = WriteWholeFile(target, payload);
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
        saved = SaveOriginal(target, journal);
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
            const std::wstring target = base + entry.relativePath;
            const Placement placement = PlaceFile(inputs, i, target, payload);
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
    for (const PayloadEntry &entry : *inputs.payload) {
        const std::wstring backup = BackupPath(base + entry.relativePath);
        if (Exists(backup))
            DeleteFileW(backup.c_str());  // best effort: a leftover backup harms nothing
    }
}

void RollBackPayload(const ExtractionInputs &inputs)
{
    const std::wstring base = BaseDirectory(inputs.installDirectory);
    const int last = std::min(inputs.lastAttemptedIndex, static_cast<int>(inputs.journal.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const EntryJournal &journal = inputs.journal[i];
        if (!journal.wroteTarget)
            continue;  // not ours: a stale backup never replaces a file this run left alone
        const std::wstring target = base + (*inputs.payload)[i].relativePath;
        DeleteFileW(target.c_str());
        if (journal.madeBackup)
            CopyFileW(BackupPath(target).c_str(), target.c_str(), FALSE);
    }
}

void EnsureParentDirectory(const std::wstring &filePath)
{
    const size_t slash = filePath.rfind(L'\\');
    const std::wstring parent = slash == std::wstring::npos ? std::wstring() : filePath.substr(0, slash);
    if (!PathIsDirectoryW(parent.c_str()))
        SHCreateDirectory(nullptr, parent.c_str());  // a failure shows up as a failed open
}
