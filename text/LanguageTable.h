// Language tables: lookup of display texts by key.
#pragma once
#include <string>

// The loaded table's text for a key (compared without regard to case); the key itself when
// the table has no such entry.
std::wstring LookupText(const std::wstring &text);
