// What the wizard's last pages say, composed in one place: the failure page's headline and
// help, and the files an installation with files missing lacks.
#pragma once
#include <string>

#include "install/InstallEnd.h"

// The failure page's headline, a language key, for the way the installation ended.
const wchar_t *FailureHeadline(const InstallEnd &end);

// The failure page's help: "you can also", then the help forum's and the social page's lines,
// each ending in its link (link 0 and link 1). first: a line before it, as markup (none: the
// help alone).
std::wstring FailureHelpText(const std::wstring &first = {});

// The files missing (InstallEnd::missing, one a line), their names escaped, the last line saying
// how many more there are when they do not all fit.
std::wstring MissingFilesText(const std::wstring &missing);
