// A run started with arguments, as administrators and deployment tools start the program: the
// switches decide what the wizard starts with, every way the run ends has its exit code, and
// with /LOG the run is written down as it goes.
#pragma once
#include <windows.h>

#include <string_view>

#include "app/CommandLine.h"

// arguments: the line as given, for the log. Returns the exit code (app/ExitCodes.h).
int RunWithArguments(HINSTANCE instance, const CommandLine &line, std::wstring_view arguments);
