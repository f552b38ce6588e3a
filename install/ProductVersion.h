// The product's versions: the one this setup carries, the one installed, and what a run does when
// the installed one is newer. A version is up to four numbers ("1.0.0.38"), compared as numbers.
#pragma once
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "install/InstallScope.h"

using VersionNumber = std::array<unsigned long, 4>;

// One to four decimal numbers joined by dots; a missing part counts 0 ("1.2" is 1.2.0.0).
// Nothing for anything else (blanks, letters, empty parts, a number past 4,294,967,295).
std::optional<VersionNumber> ParseVersion(std::wstring_view text);

// "Version" of section [Norq-REZ] in the payload's Version.ini, what the Uninstall entry shows
// as DisplayVersion; empty if absent.
std::wstring PayloadVersion(HMODULE module);

// The newest version installed where this run would install: the folder's own Version.ini, and
// the scope's Uninstall entry, which the run replaces, when it names an installation. Empty when
// neither says a version.
std::wstring InstalledVersion(InstallScope scope, const std::wstring &installDirectory);

// How this setup's version stands to the installed one.
enum class VersionStanding {
    NothingInstalled, // or no version that reads as one: installed as a new product
    Upgrade,          // the installed version is older
    Repair,           // the same version: installed again over the same folder
    Downgrade,        // the installed version is newer
};
VersionStanding CompareWithInstalled(std::wstring_view installed, std::wstring_view ours);

enum class DowngradeAnswer {
    Install, // go on
    Refuse,  // unattended: "a newer version is installed" (exit code 8)
    Ask,     // a person is asked first, in the chosen language
};
// What a run does: everything but a downgrade is installed; a downgrade is installed when it is
// allowed (/ALLOWDOWNGRADE), refused when nobody is there to ask, asked about otherwise.
DowngradeAnswer AnswerFor(VersionStanding standing, bool unattended, bool downgradeAllowed);

// The log's line naming both versions and what the run does about them (verdict).
void LogVersions(const std::wstring &installed, const std::wstring &ours, const wchar_t *verdict);
