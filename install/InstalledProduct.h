// Where the product is installed already, so that a newer setup replaces it in place instead of
// leaving a second copy behind whose Uninstall entry nobody can reach any more.
#pragma once
#include <string>

#include "install/InstallScope.h"

// The folder of the scope's installation, ending in one backslash: the scope's Uninstall entry's
// "InstallLocation" when that is a folder with a drive ("X:\...") that exists and holds the
// uninstaller the entry's "UninstallString" starts. Empty when there is no such installation.
std::wstring InstalledProductFolder(InstallScope scope);

// The "DisplayVersion" of the scope's Uninstall entry; empty when it has none.
std::wstring InstalledProductVersion(InstallScope scope);
