// The interface language code: which language the user chose, and which table shows it.
#pragma once
#include <windows.h>

// Interface language codes, as recorded for the installed product.
constexpr int kLanguagePortuguese = 0;
constexpr int kLanguageEnglish = 3;
constexpr int kLanguageKorean = 4;
constexpr int kLanguageSpanish = 5;
constexpr int kLanguageTurkish = 6;  // only preselects the dialog's item; never handed on

// The built-in "TXT" table resources.
constexpr WORD kTableChinese = 1020;  // carried, selected by no code
constexpr WORD kTablePortuguese = 1021;
constexpr WORD kTableKorean = 1022;
constexpr WORD kTableEnglish = 1024;

// The table shown for a code: Portuguese, Korean, and English for everything else.
WORD LanguageTableId(int code);

// The supplement of the tables: texts added since, one "TXT" resource per language, looked up
// after the chosen table and before the English one (resources/text/supplement/).
constexpr WORD kSupplementPortuguese = 1121;
constexpr WORD kSupplementKorean = 1122;
constexpr WORD kSupplementEnglish = 1124;
constexpr WORD kSupplementSpanish = 1125;
constexpr WORD kSupplementTurkish = 1126;

// The supplement for a code; English for a code without one.
WORD LanguageSupplementId(int code);

// The code for a language identifier (the low 16 bits of a locale identifier).
int LanguageCodeForLangId(LANGID langId);

// The code for the system's default locale; preselects the language dialog's item.
int GetDefaultLanguageCode();
