// What the path field does with the gate's verdict (install/InstallFolder.h): a refusal is
// shown with its message, an existing folder is asked about before it is checked.
#pragma once
#include <windows.h>
#include "install/InstallFolder.h"

// The message for a refusal or question: the language key and the message-box style.
struct PathMessage {
    const wchar_t *key;
    UINT style;
};
PathMessage MessageFor(PathVerdict verdict);
