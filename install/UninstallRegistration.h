// Registering the installed product's uninstaller with the system, then reporting the setup.
#pragma once
#include <string>

// Writes the current user's Uninstall entry "NorqREZ" for the installation directory (name,
// uninstaller, home page, and what Apps & features shows: icon, version, publisher, place, size)
// and starts the analytics reporter, which runs whether or not the entry could be written.
void RegisterUninstaller(const std::wstring &installDirectory);
