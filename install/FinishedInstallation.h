// The last writes of an installation that succeeded, made when it is left (the wizard's Finish,
// or the end of an unattended run): the record's mark that the installation was completed, and
// the language the product starts in.
#pragma once
#include "install/InstallFolder.h"

// Best effort, both: written by atomic replace, never through a link or another name.
void MarkInstallationFinished(const InstallFolder &installDirectory, int languageCode);
