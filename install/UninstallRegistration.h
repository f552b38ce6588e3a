// Registering the installed product's uninstaller with the system, then reporting the setup.
#pragma once
#include <windows.h>

#include <string>

#include "install/InstallFolder.h"
#include "install/InstallScope.h"
#include "install/UniqueHandle.h"

// The product's Uninstall entry, below the scope's hive (InstallScope::Root).
inline constexpr wchar_t kUninstallEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorqREZ";

// Writes the scope's Uninstall entry "NorqREZ" for the installation directory (name, uninstaller,
// home page, and what Apps & features shows: icon, version, publisher, place, size) and starts
// the analytics reporter, which runs whether or not the entry could be written. Returns the
// reporter's thread (empty when none could start): a program that ends at once waits on it, or
// the event would never leave.
UniqueHandle RegisterUninstaller(const InstallFolder &installDirectory, InstallScope scope);
