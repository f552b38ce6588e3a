// What the setup made outside the installation folder: desktop shortcut, Start-menu folder,
// autostart value and Uninstall entry. Each goes only when it belongs to this installation.
#pragma once
#include <string>

#include "InstallRecord.h"
#include "Report.h"

// productProgram: this installation's "Norq.exe"; uninstaller: this program's own path.
void RemoveDesktopLink(const InstallRecord &record, const std::wstring &productProgram, Report &report);
void RemoveStartMenuGroup(const InstallRecord &record, const std::wstring &productProgram, Report &report);
void RemoveAutostart(const InstallRecord &record, const std::wstring &productProgram, Report &report);
void RemoveUninstallEntry(const std::wstring &uninstaller, Report &report);
