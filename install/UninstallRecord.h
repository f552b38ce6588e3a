// The uninstall record "uninstall.ini": which files and extras this installation made.
#pragma once
#include <string>

// Sets one key of the record through the profile functions: a missing file or section is
// created, an existing key keeps its place. Best effort: a failed write changes nothing else.
void WriteUninstallRecord(const std::wstring &installDirectory, const wchar_t *section,
                          const wchar_t *key, const wchar_t *value);

// Sets one key of an INI file of the installation the same way, unless the file or a folder
// on its way is a link: then nothing is written.
void WriteInstallationProfile(const std::wstring &installDirectory, const std::wstring &file,
                              const wchar_t *section, const wchar_t *key, const wchar_t *value);
