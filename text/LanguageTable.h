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

// Loads the "TXT" resource `id` of `module` and the program's own supplement of it (SupplementOf)
// into the store, with the English table and its supplement behind them (LoadFallbackTable).
// A language without a table of its own has only its supplement. False when neither can be
// found, loaded or locked (the store is unchanged); true otherwise, even if nothing converted.
bool LoadLanguageTable(WORD id, HMODULE module);

// Loads only the English table and its supplement, which answer every key the chosen language
// lacks (and every key before a language is chosen). False when neither can be loaded.
bool LoadFallbackTable(HMODULE module);

// The text stored for `text` compared without regard to case: in the chosen table, else its
// supplement, else the English table, else the English supplement; else `text` itself.
std::wstring LookupText(const std::wstring &text);

// Which of them answers `text`.
enum class TextSource { ChosenLanguage, English, None };
TextSource LookupSource(const std::wstring &text);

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
