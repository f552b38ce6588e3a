// What the build recorded of the program it made, in its digest resource ("SHA256" 1): the
// size and SHA-256 of each payload file as installed, and the SHA-256 of the whole file, which
// the seal writes after linking (scripts/seal-program.py).
#pragma once
#include <windows.h>

#include <optional>

#include "install/Sha256.h"

struct PayloadRecord {
    ULONGLONG size = 0;  // bytes as installed
    Sha256Digest digest = {};
};

// The record of the payload file under resourceId (10000 + its position); nothing when the
// program has no such record.
std::optional<PayloadRecord> RecordedPayload(HMODULE module, int resourceId);

// Where the whole file's digest sits in the module's image, so that the check can leave it out
// of what it digests and compare it; null when the program has no digest resource.
const Sha256Digest *RecordedProgramDigest(HMODULE module);
