// Links as a hostile user plants them. Under Wine a link is a Unix symbolic link inside the
// prefix: every file function follows it, just as Windows follows its own links.
#pragma once
#include <string>

// Makes link (a Windows path) a symbolic link to target (a Windows path, need not exist).
bool PlantLink(const std::wstring &link, const std::wstring &target);

// Removes the link itself, never what it leads to.
bool RemoveLink(const std::wstring &link);

// True when path is a symbolic link (looked at from the Unix side).
bool IsPlantedLink(const std::wstring &path);
