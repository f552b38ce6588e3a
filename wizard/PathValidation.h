// What an installation path may be, before anything is written there.
#pragma once
#include <string>
#include <windows.h>
#include "install/PayloadManifest.h"

enum class PathVerdict {
    Usable,            // missing directory: install at once
    TooShort,          // fewer than three characters once normalised
    Illegal,           // cannot work, or must not be written: see CheckInstallPath
    NoDrive,           // the drive's root reads as nothing, or a network or device path
    ExistingDirectory, // ask before overwriting, then check the files in it
};

// The verdict for a normalised path (see NormaliseInstallPath). Besides the short ones, these
// are refused as illegal before anything is written: a relative form ("..\x", "C:.\x", "\x"),
// a character no name may hold, a reserved device name, a name ending in a dot or a space, a
// path too long for the longest payload file (with its backup and trial names), an existing
// file, a path whose parent is a file, a folder that is itself a link, a drive root, and the
// Windows folder and everything below it. The checks after the first ones look at the canonical form.
PathVerdict CheckInstallPath(const std::wstring &normalisedPath, const PayloadList &payload);

// The message for a refusal or question: the language key and the message-box style.
struct PathMessage {
    const wchar_t *key;
    UINT style;
};
PathMessage MessageFor(PathVerdict verdict);
