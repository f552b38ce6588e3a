// The optional steps after a complete extraction: desktop shortcut, Start-menu folder, autostart.
#pragma once
#include <string>

constexpr wchar_t kShortcutName[] = L"Norq REZ.lnk";
constexpr wchar_t kStartMenuGroup[] = L"Norqworks\\NorqREZ";
constexpr wchar_t kAutostartValueName[] = L"NorqREZ";

// Saves folder + "Norq REZ.lnk" pointing at the target; folder ends in a backslash.
// Not reported when it fails. Leaves COM initialised on the calling thread.
void CreateShortcut(const std::wstring &target, const std::wstring &folder);

// Each returns 1 when it got as far as its uninstall-record key, 0 when its registry key
// cannot be opened (then it does nothing at all).
int CreateDesktopShortcut(const std::wstring &installDirectory);
int CreateStartMenuGroup(const std::wstring &installDirectory);
int RegisterAutostart(const std::wstring &installDirectory);
