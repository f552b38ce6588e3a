// What the setup made outside the installation folder: desktop shortcut, Start-menu folder,
// autostart value and Uninstall entry. Each goes only when it belongs to this installation, and
// only from the scope the record names: the current user's hive and folders, or, for an
// installation for all users, the machine's (HKLM, the public desktop, the common Start menu),
// whichever administrator runs the removal. The other scope is never touched.
#pragma once
#include <string>

#include "InstallRecord.h"
#include "Report.h"

// productProgram: this installation's "Norq.exe"; uninstaller: this program's own path.
void RemoveDesktopLink(const InstallRecord &record, const std::wstring &productProgram, Report &report);
void RemoveStartMenuGroup(const InstallRecord &record, const std::wstring &productProgram, Report &report);
void RemoveAutostart(const InstallRecord &record, const std::wstring &productProgram, Report &report);
// allUsers: the entry below HKLM (the program's own registry view), else below HKCU.
void RemoveUninstallEntry(const std::wstring &uninstaller, bool allUsers, Report &report);
