// The program as a person sees it: the language dialog (unless the language is already chosen),
// then the wizard, then tear-down.
#pragma once
#include <windows.h>

#include <optional>

#include "install/InstallEnd.h"
#include "install/InstallSettings.h"
#include "wizard/DlgSetup.h"

enum class DialogsEnd {
    NotShown,          // no window could be opened (COM did not start)
    LanguageCancelled, // the language dialog was closed
    Closed,            // the wizard was closed before an installation ended
    Installed,         // the wizard reached its success page
    InstalledIncomplete, // the wizard reached its page of an installation with files missing
    Failed,            // the wizard reached its failure page: the installation was rolled back
};

struct DialogsOutcome {
    DialogsEnd end = DialogsEnd::NotShown;
    InstallSettings settings; // what the wizard installed with, once it started installing
    bool installed = false;   // an installation ran to its end, and install says how
    InstallEnd install;
};

// language: the interface language code, or none to ask in the language dialog. A passive
// start waits for its analytics event after the wizard has gone, as the process ends then.
DialogsOutcome RunDialogs(HINSTANCE instance, std::optional<int> language, const WizardStart &start);
