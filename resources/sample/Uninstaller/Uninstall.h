// The whole removal, as the Uninstall entry starts it.
#pragma once

constexpr int kExitRemoved = 0;     // everything the record names is gone
constexpr int kExitDeclined = 1;    // the user answered No
constexpr int kExitIncomplete = 2;  // something is left (or nothing was removed: files in use, no record)

// silent: ask nothing and show nothing ("/S").
int Uninstall(bool silent);
