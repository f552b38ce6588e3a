#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "text/LanguageCode.h"

namespace {

struct LangIdCase {
    LANGID langId;
    int code;
};

const LangIdCase kLangIds[] = {
    {0x0404, kLanguagePortuguese},  // Chinese (Taiwan)
    {0x0804, kLanguagePortuguese},  // Chinese (PRC)
    {0x0416, kLanguagePortuguese},  // Portuguese (Brazil)
    {0x0816, kLanguagePortuguese},  // Portuguese (Portugal)
    {0x0409, kLanguageEnglish},     // English (United States)
    {0x0809, kLanguageEnglish},     // English (United Kingdom)
    {0x0412, kLanguageKorean},      // Korean
    {0x040A, kLanguageSpanish},     // Spanish (traditional sort)
    {0x080A, kLanguageSpanish},     // Spanish (Mexico)
    {0x0C0A, kLanguageSpanish},     // Spanish (modern sort)
    {0x041F, kLanguageTurkish},     // Turkish
    {0x0407, kLanguageEnglish},     // German
    {0x0C04, kLanguageEnglish},     // Chinese (Hong Kong)
    {0x0411, kLanguageEnglish},     // Japanese
    {0x0000, kLanguageEnglish},
};

}  // namespace

TEST(LanguageCode, FollowsTheLanguageIdentifier)
{
    for (const LangIdCase &c : kLangIds)
        EXPECT_EQ(LanguageCodeForLangId(c.langId), c.code) << std::hex << c.langId;
}

TEST(LanguageCode, SelectsEachLanguagesTableOrEnglish)
{
    const struct {
        int code;
        WORD table;
    } cases[] = {
        {kLanguagePortuguese, 1021}, {kLanguageKorean, 1022}, {kLanguageEnglish, 1024},
        {kLanguageSpanish, 1025},    {kLanguageTurkish, 1026}, {1, 1024}, {-1, 1024},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageTableId(c.code), c.table) << c.code;
}

// Run only by the locale entries of tests/text/Locales.cmake: Wine takes the system locale
// from LC_ALL when the process starts, and each entry names the code it must give.
TEST(SystemLocale, GivesTheDefaultCode)
{
    wchar_t expected[16] = L"";
    if (GetEnvironmentVariableW(L"NORQ_EXPECTED_LANGUAGE_CODE", expected, 16) == 0)
        GTEST_SKIP() << "runs under the locales of the SystemLocale.* ctest entries";
    EXPECT_EQ(GetDefaultLanguageCode(), _wtoi(expected)) << "system locale " << std::hex << GetSystemDefaultLCID();
}
