// Paths of the installation, all derived from the installation directory.
#pragma once
#include <string>

// The installation directory with every trailing backslash removed and exactly one appended.
std::wstring BaseDirectory(const std::wstring &installDirectory);

// Where an existing target is saved while it is being replaced: the target + "tempFileNorqinst".
std::wstring BackupPath(const std::wstring &target);

// Where a backup is copied first, then renamed to BackupPath: a file under the backup's name is
// always a whole original, even when the setup was killed while copying.
std::wstring PartialBackupPath(const std::wstring &target);

// Where a check of an earlier version moved a payload file aside while it tried it; a check
// killed then left the whole original under this name.
inline constexpr wchar_t kTrialCopySuffix[] = L"tempFileNorqcheck";

// The product's main program: the target of the shortcuts and of the autostart entry.
std::wstring ProductProgramPath(const std::wstring &installDirectory);

// The uninstall record, an INI file beside the installed files.
std::wstring UninstallRecordPath(const std::wstring &installDirectory);
