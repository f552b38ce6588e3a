// Whether the setup file arrived whole: the whole file against the digest sealed into it after
// the build, and when it does not match, each payload file against its recorded size and SHA-256
// to name the part that failed. Checked at start, before anything is acted on; a download cut
// short or a changed byte is refused.
#pragma once
#include <windows.h>

#include <string>

struct SetupDamage {
    // What failed its check, for the log ("the payload file Norq.exe"); empty: the file is whole.
    std::wstring part;
    explicit operator bool() const { return !part.empty(); }
};

// module: the program's image (the process's own, or a copy loaded as an image resource);
// file: the program's file, read from disk for the whole file's digest. The digest covers the
// file up to the end of its last section, less what signing changes (the header's checksum,
// the certificate table's entry and the table itself) and the digest field: a signed file
// still passes (scripts/seal-program.py writes it by the same rule).
SetupDamage CheckSetupFile(HMODULE module, const std::wstring &file);

// The path of the running program's own file.
std::wstring OwnProgramFile();
