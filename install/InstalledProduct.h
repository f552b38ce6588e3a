// Where the product is installed already, so that a newer setup replaces it in place instead of
// leaving a second copy behind whose Uninstall entry nobody can reach any more.
//
// An Uninstall entry is outside input: any program the user runs can write it. Where an entry
// is read from and whether the folder it names is a real installation of ours are kept apart,
// so that every place an entry may come from goes through the same check.
#pragma once
#include <optional>
#include <string>

#include "install/InstallFolder.h"
#include "install/InstallScope.h"
#include "install/PayloadManifest.h"

// What an Uninstall entry says about an installation.
struct UninstallEntry {
    std::wstring installLocation;
    std::wstring uninstallString;
};

// The scope's entry "NorqREZ"; none when its key is missing. Missing values are empty.
std::optional<UninstallEntry> ReadUninstallEntry(InstallScope scope);

// The entry's folder when it is a real installation of ours: it passes the gate like every
// other folder and exists, it holds our uninstall record (a plain file whose [File] section has
// FileCount and names the uninstaller) and a plain file "DazerUdar.exe", and the entry's
// UninstallString starts that very file. Otherwise no folder, and why not.
struct InstalledProduct {
    InstallFolder folder;
    std::wstring ignoredBecause; // empty when the folder is set
};
InstalledProduct CheckInstalledProduct(const UninstallEntry &entry, const PayloadList &payload);

// The scope's installation as its entry and CheckInstalledProduct find it; nothing logged.
InstalledProduct FindInstalledProduct(InstallScope scope);

// The folder of the scope's installation; empty when there is none. An entry that is there but
// not taken is named in the log, with the reason.
InstallFolder InstalledProductFolder(InstallScope scope);

// The "DisplayVersion" of the scope's Uninstall entry; empty when it has none.
std::wstring InstalledProductVersion(InstallScope scope);
