// The interface language code: which language the user chose, and which table shows it.
#pragma once
#include <windows.h>

// Interface language codes, as recorded for the installed product.
constexpr int kLanguagePortuguese = 0;
constexpr int kLanguageEnglish = 3;
constexpr int kLanguageKorean = 4;
constexpr int kLanguageSpanish = 5;
constexpr int kLanguageTurkish = 6;

// The built-in "TXT" table resources.
constexpr WORD kTableChinese = 1020;  // carried, selected by no code
constexpr WORD kTablePortuguese = 1021;
constexpr WORD kTableKorean = 1022;
constexpr WORD kTableEnglish = 1024;
// Languages without a table of their own: their supplement is all of their texts.
constexpr WORD kTableSpanish = 1025;
constexpr WORD kTableTurkish = 1026;
// The program's own supplement of a table: the texts the table lacks, read after it.
constexpr WORD kSupplementOffset = 100;
constexpr WORD SupplementOf(WORD table) { return static_cast<WORD>(table + kSupplementOffset); }

// The table shown for a code: Portuguese, Korean, Spanish, Turkish, and English for
// everything else.
WORD LanguageTableId(int code);

// The code for a language identifier (the low 16 bits of a locale identifier).
int LanguageCodeForLangId(LANGID langId);

// The code for the system's default locale; preselects the language dialog's item.
int GetDefaultLanguageCode();
