// The optional steps after a complete extraction: desktop shortcut, Start-menu folder, autostart.
#pragma once
#include <string>

#include "install/InstallScope.h"

constexpr wchar_t kShortcutName[] = L"Norq REZ.lnk";
constexpr wchar_t kStartMenuGroup[] = L"Norqworks\\NorqREZ";
constexpr wchar_t kAutostartValueName[] = L"NorqREZ";

// Saves folder + "Norq REZ.lnk" pointing at the target; folder ends in a backslash. A file of
// that name that is a link or has other names is replaced, never written through.
// Not reported when it fails. Leaves COM initialised on the calling thread.
void CreateShortcut(const std::wstring &target, const std::wstring &folder);

// Whether each step will make its part in the scope: its registry key opens. The shortcut steps
// read the user's shell folder key (the common folders need none), the autostart step writes the
// scope's Run key.
bool ShellFoldersReadable(InstallScope scope);
bool AutostartKeyWritable(InstallScope scope);

// Each makes its part in the scope's folders or hive. Each returns 1 when it made its part (as
// far as the system let it), 0 when its registry key cannot be opened (then it does nothing at
// all). The record names the part before it is made.
int CreateDesktopShortcut(const std::wstring &installDirectory, InstallScope scope);
int CreateStartMenuGroup(const std::wstring &installDirectory, InstallScope scope);
int RegisterAutostart(const std::wstring &installDirectory, InstallScope scope);
