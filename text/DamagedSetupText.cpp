/*
 * Reads a message in a language given by the caller straight from the string table resources. A
 * listed language whose text is missing or empty falls back to English; if that yields nothing
 * either, the result is empty.
 */
#include "text/DamagedSetupText.h"

#include "text/LanguageCode.h"

namespace {

// One of the string table's blocks of 16 counted strings; empty when the language has none.
std::wstring StringOfBlock(HMODULE module, WORD primaryLanguage, UINT id)
{
    // Block numbers start at 1: id 3001 lies in block 3001 / 16 + 1 = 188, as its entry 3001 % 16
    // = 9.
    HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1),
                                  MAKELANGID(primaryLanguage, SUBLANG_NEUTRAL));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto *at = loaded ? static_cast<const WCHAR *>(LockResource(loaded)) : nullptr;
    if (!at)
        return {};
    const WCHAR *end = at + SizeofResource(module, found) / sizeof(WCHAR);
    // An entry is a length followed by that many characters, with no index to jump by: reaching
    // entry 9 means stepping over entries 0 to 8.
    for (UINT i = 0; i < id % 16 && at < end; ++i)
        at += 1 + *at;
    if (at >= end || at + 1 + *at > end)
        return {};
    return std::wstring(at + 1, *at);
}

}  // namespace

std::wstring DamagedSetupText(HMODULE module, LANGID language, DamagedSetupTextId id)
{
    switch (PRIMARYLANGID(language)) {
    case LANG_PORTUGUESE:
    case LANG_KOREAN:
    case LANG_SPANISH:
    case LANG_TURKISH:
        if (std::wstring text = StringOfBlock(module, PRIMARYLANGID(language), id); !text.empty())
            return text;
        break;
    }
    return StringOfBlock(module, LANG_ENGLISH, id);
}

LANGID LangIdOfLanguageCode(int code)
{
    switch (code) {
    case kLanguagePortuguese: return MAKELANGID(LANG_PORTUGUESE, SUBLANG_NEUTRAL);
    case kLanguageKorean: return MAKELANGID(LANG_KOREAN, SUBLANG_NEUTRAL);
    case kLanguageSpanish: return MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL);
    case kLanguageTurkish: return MAKELANGID(LANG_TURKISH, SUBLANG_NEUTRAL);
    default: return MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL);
    }
}
