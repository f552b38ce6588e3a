// The wizard's choices, handed to the installation engine.
#pragma once
#include <windows.h>

#include <string>

#include "install/InstallScope.h"

struct InstallSettings {
    // The path field's text with trailing backslashes removed and exactly one appended.
    std::wstring installDirectory;
    BOOL startMenuFolder = TRUE;   // check box 1016
    BOOL autostart = TRUE;         // check box 1017
    BOOL desktopShortcut = TRUE;   // check box 1018
    BOOL runProduct = TRUE;        // check box 1023, read only by the finish step
    int languageCode = 3;          // interface language code (3 English)
    InstallScope scope;            // the current user, or all users (decided before the wizard)
};
