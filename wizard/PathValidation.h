// What an installation path may be, before anything is written there.
#pragma once
#include <string>
#include <windows.h>

enum class PathVerdict {
    Usable,            // missing directory, or an existing file: install at once
    TooShort,          // fewer than three characters once normalised
    NoDrive,           // the first three characters name nothing readable, or a network path
    ExistingDirectory, // ask before overwriting, then check the files in it
};

// The verdict for a normalised path (see NormaliseInstallPath).
PathVerdict CheckInstallPath(const std::wstring &normalisedPath);

// The message for a refusal or question: the language key and the message-box style.
struct PathMessage {
    const wchar_t *key;
    UINT style;
};
PathMessage MessageFor(PathVerdict verdict);
