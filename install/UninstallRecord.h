// The uninstall record "uninstall.ini": which files and extras this installation made. It is
// what makes the product removable, so a write of it is never given up silently.
#pragma once
#include <string>
#include <vector>

#include "install/InstallEnd.h"
#include "install/InstallQuestions.h"
#include "install/ProfileFile.h"

// Sets the keys in the record, asking while it cannot be written. False when the user stopped;
// the record's path and the error are then in stop.
bool WriteUninstallRecord(const std::wstring &installDirectory, const std::vector<ProfileKey> &keys,
                          IInstallQuestions &questions, InstallEnd &stop);

// Sets one key of an INI file directly inside the installation folder (the record, the
// product's configuration) by atomic replace. Best effort: false when it could not be written.
bool WriteInstallationProfile(const std::wstring &installDirectory, const std::wstring &file,
                              const wchar_t *section, const wchar_t *key, const wchar_t *value);
