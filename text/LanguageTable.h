// The loaded language table: text keys to the texts of the chosen language.
//
// One process-wide store, written by the main thread before the wizard exists and after it has
// gone, read by every thread in between without a lock.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "text/LanguageCode.h"

// Loads the "TXT" resource `id` of `module` into the store, with the English table of the same
// module behind it (LoadFallbackTable). False when the resource cannot be found, loaded or
// locked (the store is unchanged); true otherwise, even if nothing converted.
bool LoadLanguageTable(WORD id, HMODULE module);

// Loads only the English table of `module`, which answers every key the chosen table lacks (and
// every key before a table is chosen). False when it cannot be loaded.
bool LoadFallbackTable(HMODULE module);

// The text stored for `text` compared without regard to case in the chosen table, else in the
// English table behind it, else `text` itself.
std::wstring LookupText(const std::wstring &text);

// Adds the supplement of the language `code` behind the chosen table (a key the table has keeps
// its text) and the English supplement to the English table behind it. After LoadLanguageTable.
void LoadLanguageSupplement(int code, HMODULE module);

// Empties the store and the English table behind it.
void FreeLanguageTable();

// A copy of the chosen table's stored pairs, in the store's order.
std::vector<std::pair<std::wstring, std::wstring>> LanguageTableEntries();

// The table's UTF-8 bytes as UTF-16; a byte-order mark becomes a leading U+FEFF.
// Empty when the platform conversion yields nothing.
std::wstring Utf8ToWide(const char *bytes, int count);

// Stores every CR LF-terminated "key=value" line of `text` with a non-empty key and value.
// `count` is the text's length plus one (its terminating zero). The last line, which has no
// CR LF, is never stored; a key equal to an earlier one without regard to case replaces it.
void ParseLanguageTable(const wchar_t *text, std::size_t count);
