// The wizard's choices, handed to the installation engine.
#pragma once
#include <windows.h>

#include "install/InstallFolder.h"

#include "install/InstallScope.h"

struct InstallSettings {
    // Where to install: a folder that passed the gate, canonical, ending in one backslash.
    // Empty (no folder) until then; the engine installs nowhere with it.
    InstallFolder installDirectory;
    BOOL startMenuFolder = TRUE;   // check box 1016
    BOOL autostart = TRUE;         // check box 1017
    BOOL desktopShortcut = TRUE;   // check box 1018
    BOOL runProduct = TRUE;        // check box 1023, read only by the finish step
    int languageCode = 3;          // interface language code (3 English)
    InstallScope scope;            // the current user, or all users (decided before the wizard)
};
