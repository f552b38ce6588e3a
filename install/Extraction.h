// Writing the payload into the installation directory, with backups and rollback.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "install/CancelGate.h"
#include "install/InstallEnd.h"
#include "install/InstallFolder.h"
#include "install/InstallQuestions.h"
#include "install/PayloadManifest.h"

// What this run did to one target, so that a rollback undoes exactly that and nothing more.
struct EntryJournal {
    bool wroteTarget = false;  // this run wrote (or left a partial) file at the target
    bool madeBackup = false;   // the target's backup holds its original: made by this run, or
                               // left by an interrupted one and taken over
    bool tookOverBackup = false;  // that backup was left by an interrupted run
    bool placed = false;          // the payload's whole bytes are at the target
};

// The inputs of the extraction steps, held by the install worker.
struct ExtractionInputs {
    const PayloadList *payload = nullptr;  // not owned: the wizard's list outlives the worker
    InstallFolder installDirectory;        // passed the gate; empty: nothing is written
    int lastAttemptedIndex = 0;            // position of the entry last set out to be written
    HMODULE module = nullptr;              // carries the "FDATA" resources
    HWND wizard = nullptr;                 // receives the progress posts
    IInstallQuestions *questions = nullptr;  // not owned: answers every question of the run
    const CancelGate *cancel = nullptr;    // not owned: once cancelled, no further entry is begun
    std::vector<EntryJournal> journal;     // one per payload position, filled by ExtractPayload
    bool recordExisted = false;            // the uninstall record was there before this run
    std::vector<std::wstring> createdFolders;  // the folders this run made, in the order made
    InstallEnd stop;                       // after a stop: the file that could not be written
};

// Writes every entry (backup, directories, file, uninstall record, progress post, pause).
// Returns 1 when every entry was handled (written, skipped or missing), 0 when the user stopped,
// at a payload file or at the record (then inputs.stop names it), or cancelled between entries,
// and 0 at once, writing nothing, without an installation folder.
int ExtractPayload(ExtractionInputs &inputs);

// After a complete extraction: deletes the backups of the targets this run replaced, those an
// interrupted run left included, and those this run made of targets it then left alone. The
// backup an interrupted run left of a target this run did not replace stays: it may be the
// only whole copy of that file.
void RemoveBackups(const ExtractionInputs &inputs);

// After a stop: deletes the targets this run wrote and puts every backup back under its
// target's name, those an interrupted run left included, so the earlier installation is whole
// again and no backup or working copy is left (a later run would take one for an original).
// Nothing is written or deleted through a link. True when nothing this run wrote is left.
bool RollBackPayload(const ExtractionInputs &inputs);

// After a rollback that left nothing of this run's: the uninstall record goes when this run
// made it, and so do the folders this run made (deepest first, and only while empty). What was
// there before the run stays.
void RemoveWhatTheRunMade(const ExtractionInputs &inputs);

// Whether this run placed the payload file at relativePath (any case), or any file at all.
bool WasPlaced(const ExtractionInputs &inputs, const std::wstring &relativePath);
bool PlacedAny(const ExtractionInputs &inputs);
// The payload files (relative paths, one a line) this run did not place: skipped, or not in
// this setup.
std::wstring NotPlaced(const ExtractionInputs &inputs);

// Whether the run was cancelled; if so, inputs.stop says so.
bool CancelRequested(ExtractionInputs &inputs);

// Creates every missing directory level above the file path; those it made are added to
// created (when given), the highest first.
void EnsureParentDirectory(const std::wstring &filePath, std::vector<std::wstring> *created = nullptr);
