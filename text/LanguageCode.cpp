#include "text/LanguageCode.h"

namespace {

struct LangIdCode {
    LANGID langId;
    int code;
};

// Chinese locales get Portuguese on purpose: no code selects the Chinese table.
constexpr LangIdCode kLangIdCodes[] = {
    {0x0404, kLanguagePortuguese},  // Chinese (Taiwan)
    {0x0804, kLanguagePortuguese},  // Chinese (PRC)
    {0x0416, kLanguagePortuguese},  // Portuguese (Brazil)
    {0x0816, kLanguagePortuguese},  // Portuguese (Portugal)
    {0x0409, kLanguageEnglish},     // English (United States)
    {0x0412, kLanguageKorean},      // Korean
    {0x040A, kLanguageSpanish},     // Spanish (traditional sort)
    {0x041F, kLanguageTurkish},     // Turkish
};

constexpr BYTE kPrimarySpanish = 0x0A;

}  // namespace

WORD LanguageSupplementId(int code)
{
    switch (code) {
    case kLanguagePortuguese: return kSupplementPortuguese;
    case kLanguageKorean: return kSupplementKorean;
    case kLanguageSpanish: return kSupplementSpanish;
    case kLanguageTurkish: return kSupplementTurkish;
    default: return kSupplementEnglish;
    }
}

WORD LanguageTableId(int code)
{
    switch (code) {
    case kLanguagePortuguese: return kTablePortuguese;
    case kLanguageKorean: return kTableKorean;
    default: return kTableEnglish;
    }
}

int LanguageCodeForLangId(LANGID langId)
{
    for (const LangIdCode &entry : kLangIdCodes) {
        if (entry.langId == langId)
            return entry.code;
    }
    if ((langId & 0xFF) == kPrimarySpanish)
        return kLanguageSpanish;  // every other Spanish locale
    return kLanguageEnglish;
}

int GetDefaultLanguageCode()
{
    return LanguageCodeForLangId(LANGIDFROMLCID(GetSystemDefaultLCID()));
}
