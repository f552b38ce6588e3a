#include "text/LanguageTable.h"

#include <shlwapi.h>

#include <initializer_list>
#include <map>
#include <string_view>

namespace {

// Keys compare as StrCmpIW compares them; the order only serves the lookup.
struct KeyLess {
    bool operator()(const std::wstring &a, const std::wstring &b) const
    {
        return StrCmpIW(a.c_str(), b.c_str()) < 0;
    }
};

using LanguageStore = std::map<std::wstring, std::wstring, KeyLess>;

// The chosen table.
LanguageStore &Store()
{
    static LanguageStore store;
    return store;
}

// The English table behind the chosen one: a key is never meant for a user's eyes, and the
// Portuguese table lacks some keys that the English one has.
LanguageStore &Fallback()
{
    static LanguageStore store;
    return store;
}

void ParseInto(LanguageStore &store, const wchar_t *text, std::size_t count)
{
    if (count == 0)
        return;
    const std::wstring_view all(text, count - 1);  // without the terminating zero
    std::size_t pos = 0;
    std::size_t remaining = count;
    while (remaining > 2) {
        const std::size_t lineEnd = all.find(L"\r\n", pos);
        if (lineEnd == std::wstring_view::npos)
            break;  // whatever follows the last CR LF is ignored
        const std::size_t length = lineEnd - pos;
        if (length == 0) {
            pos += 2;
            remaining -= 2;
            continue;
        }
        // The first '=' may lie beyond this line; then the line has none and is skipped.
        const std::size_t equals = all.find(L'=', pos);
        if (equals != std::wstring_view::npos) {
            const std::size_t keyLength = equals - pos;
            if (keyLength > 0 && keyLength < length) {
                const std::size_t valueLength = length - keyLength - 1;
                if (valueLength > 0) {
                    std::wstring key(all.substr(pos, keyLength));
                    store.erase(key);  // a later line wins, spelled as it is written
                    store.emplace(std::move(key), std::wstring(all.substr(equals + 1, valueLength)));
                }
            }
        }
        pos += length;
        remaining -= length;
    }
}

// The "TXT" resource id of module, parsed into store; false when it cannot be found, loaded or
// locked (the store is then unchanged).
bool LoadInto(LanguageStore &store, WORD id, HMODULE module)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"TXT");
    if (!info)
        return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded)
        return false;
    const void *bytes = LockResource(loaded);
    if (!bytes)
        return false;
    const DWORD size = SizeofResource(module, info);
    const std::wstring text = Utf8ToWide(static_cast<const char *>(bytes), static_cast<int>(size));
    if (!text.empty())
        ParseInto(store, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

std::wstring Utf8ToWide(const char *bytes, int count)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, count, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring text(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, count, text.data(), units);
    return text;
}

void ParseLanguageTable(const wchar_t *text, std::size_t count)
{
    ParseInto(Store(), text, count);
}

bool LoadLanguageTable(WORD id, HMODULE module)
{
    if (!LoadInto(Store(), id, module))
        return false;
    LoadFallbackTable(module);
    return true;
}

bool LoadFallbackTable(HMODULE module)
{
    LanguageStore english;
    if (!LoadInto(english, kTableEnglish, module))
        return false;
    Fallback() = std::move(english);
    return true;
}

void LoadLanguageSupplement(int code, HMODULE module)
{
    const struct {
        LanguageStore *store;
        WORD id;
    } parts[] = {{&Store(), LanguageSupplementId(code)}, {&Fallback(), kSupplementEnglish}};
    for (const auto &part : parts) {
        LanguageStore supplement;
        if (LoadInto(supplement, part.id, module))
            part.store->insert(supplement.begin(), supplement.end());  // what the table has stays
    }
}

std::wstring LookupText(const std::wstring &text)
{
    for (const LanguageStore *store : {&Store(), &Fallback()}) {
        const auto found = store->find(text);
        if (found != store->end())
            return found->second;
    }
    return text;
}

void FreeLanguageTable()
{
    Store().clear();
    Fallback().clear();
}

std::vector<std::pair<std::wstring, std::wstring>> LanguageTableEntries()
{
    const LanguageStore &store = Store();
    return {store.begin(), store.end()};
}
