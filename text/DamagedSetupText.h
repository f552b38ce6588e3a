// What the program says when the setup file is damaged. These words come before any language
// is chosen, and from a file whose language tables may be the damaged part, so they live in a
// string table of the program's own resources (resources/damaged.rc): English, Portuguese,
// Korean, Spanish and Turkish, English for any other language.
#pragma once
#include <windows.h>

#include <string>

enum DamagedSetupTextId : UINT {
    kDamagedSetupAtStart = 3001,  // the setup file is damaged: download it again
    kDamagedSetupFile = 3002,     // the same during the installation, naming the file ("%1")
};

constexpr wchar_t kDamagedSetupTitle[] = L"NorqREZ Setup";

// The text in the language of the given identifier (only its primary language counts).
std::wstring DamagedSetupText(HMODULE module, LANGID language, DamagedSetupTextId id);

// The language identifier of an interface language code (text/LanguageCode.h).
LANGID LangIdOfLanguageCode(int code);
