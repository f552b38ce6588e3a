// A setup file that did not arrive whole is refused before anything is acted on: nothing is
// written, registered or sent, and no backup is made. A person is told in the system's
// interface language; /S and /PASSIVE show no window and say in the log which part failed.
#pragma once
#include <windows.h>

#include <string_view>

#include "app/CommandLine.h"
#include "install/SetupIntegrity.h"

// Returns the exit code: 0 without arguments (as every such run), else 7.
int RefuseDamagedSetup(HINSTANCE instance, const CommandLine &line, std::wstring_view arguments,
                       const SetupDamage &damage);
