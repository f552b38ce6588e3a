// Where the product is installed already, so that a newer setup replaces it in place instead of
// leaving a second copy behind whose Uninstall entry nobody can reach any more.
#pragma once
#include <string>

// The folder of the current user's installation, ending in one backslash: the Uninstall entry's
// "InstallLocation" when that is a folder with a drive ("X:\...") that exists and holds the
// uninstaller the entry's "UninstallString" starts. Empty when there is no such installation.
std::wstring InstalledProductFolder();
