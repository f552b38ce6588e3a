/*
 * Checks the language texts all the way from the repository's files, through the resources built
 * from them, to what a lookup answers. The helpers read a text file, split it into lines and take
 * its keys; the tests compare these with resource bytes and with the loaded store. That store is
 * shared by the whole process, so the loops over tables free it before each load. Tables come from
 * the test program's own module, except where NorqSetup.exe is opened as a data file.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "text/LanguageTable.h"

namespace {

// Every test starts and ends with an empty store.
class LanguageTableTest : public ::testing::Test {
protected:
    // Freed here as well as afterwards, so a test does not depend on what ran before it in the
    // same process.
    void SetUp() override { FreeLanguageTable(); }
    void TearDown() override { FreeLanguageTable(); }
};

std::string ReadFileBytes(const std::wstring &path)
{
    // Binary mode keeps each CR LF as two bytes, which the byte comparison and the line counts
    // rely on. A file that cannot be opened gives an empty string.
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ResourceBytes(HMODULE module, WORD id)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"TXT");
    if (!info)
        return {};
    const char *bytes = static_cast<const char *>(LockResource(LoadResource(module, info)));
    // The length comes from the resource itself, as resource data need not end in a null.
    return {bytes, SizeofResource(module, info)};
}

struct TableFile {
    WORD id;
    const wchar_t *file;
    // Counts both marker lines, so a table of 35 lines has 33 keys to look up.
    int lines;  // the original tables stay as they are; -1: a supplement, which grows
};

// Spanish and Turkish have no row here; their texts are listed only among the supplements.
constexpr TableFile kTableFiles[] = {
    {kTableChinese, L"chinese.txt", 34},
    {kTablePortuguese, L"portuguese.txt", 30},
    {kTableKorean, L"korean.txt", 35},
    {kTableEnglish, L"english.txt", 35},
};

// The program's own supplements, one per language it offers.
constexpr TableFile kSupplementFiles[] = {
    {SupplementOf(kTablePortuguese), L"supplement\\portuguese.txt", -1},
    {SupplementOf(kTableKorean), L"supplement\\korean.txt", -1},
    {SupplementOf(kTableEnglish), L"supplement\\english.txt", -1},
    {SupplementOf(kTableSpanish), L"supplement\\spanish.txt", -1},
    {SupplementOf(kTableTurkish), L"supplement\\turkish.txt", -1},
};

// The file's lines (split at CR LF), as the program reads them.
std::vector<std::wstring> TableLines(const TableFile &table)
{
    // The file is read from the source tree, not from a resource, so the expected lines do not
    // depend on the code under test for loading.
    const std::string source = ReadFileBytes(SourcePath(std::wstring(L"resources\\text\\") + table.file));
    const std::wstring text = Utf8ToWide(source.data(), static_cast<int>(source.size()));
    std::vector<std::wstring> lines;
    // For "a=b", CR LF, "z" the first break is found at 3 and the next line starts at 5; no
    // further break is found, so "z" becomes the last line and the loop ends. Text that ends in CR
    // LF would give an empty last line.
    for (size_t start = 0;;) {
        const size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// The keys of a table's lines between its markers.
std::vector<std::wstring> TableKeys(const TableFile &table)
{
    const std::vector<std::wstring> lines = TableLines(table);
    std::vector<std::wstring> keys;
    // Starting at 1 and stopping one short leaves out the start and finish markers. The key ends
    // at the first equals sign; a line without one would count as a key in full.
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        keys.push_back(lines[i].substr(0, lines[i].find(L'=')));
    return keys;
}

// Chinese has a table but is not offered, so the tests that demand complete texts leave it out.
constexpr int kOfferedLanguages[] = {kLanguagePortuguese, kLanguageKorean, kLanguageEnglish, kLanguageSpanish,
                                     kLanguageTurkish};

}  // namespace

// The program carries each table and supplement exactly as the repository holds it, under
// language 2052, in the tables' format.
TEST_F(LanguageTableTest, ProgramCarriesEachTableAsWritten)
{
    // Opened as a data file: its resources can be read, and none of its code runs.
    HMODULE program = LoadLibraryExW(BuildPath(L"NorqSetup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    std::vector<TableFile> files(std::begin(kTableFiles), std::end(kTableFiles));
    files.insert(files.end(), std::begin(kSupplementFiles), std::end(kSupplementFiles));
    for (const TableFile &table : files) {
        SCOPED_TRACE(testing::Message() << table.id);
        const std::string source = ReadFileBytes(SourcePath(std::wstring(L"resources\\text\\") + table.file));
        // Without this stop, a file that is missing on both sides would pass the next comparison
        // as two empty strings.
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(ResourceBytes(program, table.id), source);
        // The lookup by id alone accepts a resource in another language, so the language is named
        // here: sublanguage 2 shifted by ten bits plus language 4 is 2052.
        EXPECT_NE(FindResourceExW(program, L"TXT", MAKEINTRESOURCEW(table.id),
                                  MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)), nullptr);

        EXPECT_EQ(source.compare(0, 3, "\xEF\xBB\xBF"), 0);
        int crlf = 0;
        for (size_t at = source.find("\r\n"); at != std::string::npos; at = source.find("\r\n", at + 2))
            ++crlf;
        // The last line has no break after it, so 34 lines have 33 breaks. Supplements carry -1
        // and skip the count.
        if (table.lines >= 0) {
            EXPECT_EQ(crlf + 1, table.lines);
        }
        // The parser stores a line only when CR LF follows it; a break at the very end would turn
        // the finish marker into an entry.
        EXPECT_NE(source.back(), '\n');
        // Only CR LF ends a line for the parser, so a line feed on its own would join two entries
        // into one value.
        for (size_t at = source.find('\n'); at != std::string::npos; at = source.find('\n', at + 1))
            EXPECT_EQ(source[at - 1], '\r') << "a bare line feed at " << at;
        const std::vector<std::wstring> lines = TableLines(table);
        EXPECT_EQ(lines.front(), L"\xFEFF" L"languagestart=\x8BED\x8A00\x5F00\x59CB");
        // Fifteen characters are exactly "languagefinish="; what follows the equals sign is left
        // open.
        EXPECT_EQ(lines.back().substr(0, 15), L"languagefinish=");
    }
    FreeLibrary(program);
}

// Every line between the markers is found again by its key, a table's own lines before its
// supplement's; the markers are not.
TEST_F(LanguageTableTest, EveryLineOfEachTableIsLookedUpByItsKey)
{
    for (const TableFile &table : kTableFiles) {
        SCOPED_TRACE(testing::Message() << table.id);
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(table.id, GetModuleHandleW(nullptr)));
        const std::vector<std::wstring> lines = TableLines(table);
        ASSERT_EQ(static_cast<int>(lines.size()), table.lines);
        // Ordered without regard to case, as the store matches keys; a plain map would hold two
        // spellings of one key as two entries and upset the count below.
        std::map<std::wstring, std::wstring, bool (*)(const std::wstring &, const std::wstring &)> expected(
            [](const std::wstring &a, const std::wstring &b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
        // The supplement goes in first so that the table's own lines, assigned afterwards, win
        // where both hold a key. The English fallback is left out of the expectation.
        for (const TableFile &supplement : kSupplementFiles) {
            if (supplement.id != SupplementOf(table.id))
                continue;
            const std::vector<std::wstring> added = TableLines(supplement);
            for (size_t i = 1; i + 1 < added.size(); ++i)
                expected[added[i].substr(0, added[i].find(L'='))] = added[i].substr(added[i].find(L'=') + 1);
        }
        // Key and value part at the first equals sign, so a value may hold more of them.
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            expected[lines[i].substr(0, lines[i].find(L'='))] = lines[i].substr(lines[i].find(L'=') + 1);
        for (const auto &[key, value] : expected)
            EXPECT_EQ(LookupText(key), value) << testing::PrintToString(key);
        // The first line is stored like any other, with the byte order mark as part of its key, so
        // it is found only when the mark is given too.
        EXPECT_EQ(LookupText(L"\xFEFF" L"languagestart"), L"\x8BED\x8A00\x5F00\x59CB");
        // The finish marker has no CR LF after it and is never stored, so the lookup hands the
        // text back.
        EXPECT_EQ(LookupText(L"languagefinish"), L"languagefinish");
        // Supplements open with the same start marker as the tables, so it adds one entry and not
        // two.
        EXPECT_EQ(LanguageTableEntries().size(), expected.size() + 1);  // and the start marker
    }
}

// One lookup against one table. A text that no table holds is expected back unchanged, and the row
// with QUICK_INSTALL shows that case does not matter.
struct LookupCase {
    WORD table;
    const wchar_t *text;
    const wchar_t *expected;
};

// Texts as the windows ask for them, with what each table answers.
const LookupCase kLookups[] = {
    {kTableEnglish, L"quick_install", L"Quick install"},
    {kTableEnglish, L"QUICK_INSTALL", L"Quick install"},
    {kTableEnglish, L"Please select your language", L"Please select your language"},
    {kTableEnglish, L"create_startmenu_forder", L"Creat \"Start Menu\" folder"},
    {kTableEnglish, L"please select a forlder", L"Please select the install path"},
    {kTableEnglish, L"home_page_for_help",
     L"Looking for help on our official website<a><c #0000ee>http://forum.norqworks.example/</c></a>"},
    {kTableEnglish, L"face_book_for_help",
     L"Submite feedback to Facebook Fan's website<a><c #0000ee>FB\\Norqworks</c></a>"},
    {kTableEnglish, L"Run_NORQ", L"Start NORQWORKS"},
    // Keys the Portuguese table lacks are answered by the program's Portuguese supplement.
    {kTablePortuguese, L"exit", L"Sair"},
    {kTablePortuguese, L"install_faild", L"O programa n\x00E3o foi instalado no seu computador."},
    {kTablePortuguese, L"face_book_for_help",
     L"Envie sua opini\x00E3o na nossa p\x00E1gina do Facebook <a><c #0000ee>FB\\Norqworks</c></a>"},
    {kTablePortuguese, L"ok", L"OK"},
    {kTableEnglish, L"ok", L"OK"},
    {kTableKorean, L"ok", L"\xD655\xC778"},
    {kTableSpanish, L"ok", L"Aceptar"},
    {kTableTurkish, L"ok", L"Tamam"},
    {kTableSpanish, L"quick_install", L"Instalaci\x00F3n r\x00E1pida"},
    {kTableTurkish, L"exit", L"\x00C7\x0131k\x0131\x015F"},
    // Keys a language lacks altogether are answered in English, never shown as keys.
    {kTableChinese, L"ok", L"OK"},
    {kTablePortuguese, L"no", L"N\x00E3o"},
    {kTablePortuguese, L"check_install_environment",
     L"Local de instala\x00E7\x00E3o est\x00E1 sendo localizado,<n>a instala\x00E7\x00E3o est\x00E1 prestes a come\x00E7" L"ar"},
    {kTableKorean, L"yes", L"\xB124"},
    {kTableKorean, L"broswer", L"\xC5F4\xB78C\x2026"},
    {kTableKorean, L"home_page_for_help",
     L"\xACF5\xC2DD\xC0AC\xC774\xD2B8\xB97C \xD1B5\xD558\xC5EC \xB3C4\xC6C0\xC744 \xBC1B\xC73C\xC2E4\xC218 "
     L"\xC788\xC2B5\xB2C8\xB2E4. <a><c #0000ee>http://www.norqworks.example/</c></a>"},
    {kTableChinese, L"broswer", L"..."},
    {kTableChinese, L"check_install_environment", L"Checking the installation environment"},
    {kTableChinese, L"languagefinish", L"languagefinish"}, // in no table: the text itself
    {kTableChinese, L"create_startmenu_forder", L"\x521B\x5EFA\x201C\x5F00\x59CB\x83DC\x5355\x201D\x6587\x4EF6\x5939"},
};

TEST_F(LanguageTableTest, LookupAnswersWithTheLoadedTable)
{
    for (const LookupCase &c : kLookups) {
        SCOPED_TRACE(testing::Message() << c.table << " " << testing::PrintToString(std::wstring(c.text)));
        // Each row starts from an empty store, so a text left by the row before cannot answer for
        // this one.
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(c.table, GetModuleHandleW(nullptr)));
        EXPECT_EQ(LookupText(c.text), c.expected);
    }
}

// Whichever table is chosen, no key of the English table is ever shown as itself.
TEST_F(LanguageTableTest, EveryEnglishKeyShowsTextInEveryTable)
{
    ASSERT_TRUE(LoadLanguageTable(kTableEnglish, GetModuleHandleW(nullptr)));
    // Held by value, because the loop below frees the store these entries came from.
    const auto english = LanguageTableEntries();
    // The 35 lines of the English table less its two markers are 33 keys, and the stored start
    // marker makes 34. Index 2 is the English supplement. The stop also keeps an empty list from
    // passing the loop below unnoticed.
    ASSERT_EQ(english.size(), 34u + TableKeys(kSupplementFiles[2]).size());
    for (const TableFile &table : kTableFiles) {
        SCOPED_TRACE(testing::Message() << table.id);
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(table.id, GetModuleHandleW(nullptr)));
        // The comparison regards case, so "OK" as the answer to "ok" counts as text and not as the
        // key.
        for (const auto &[key, value] : english)
            EXPECT_NE(LookupText(key), key) << testing::PrintToString(key);
    }
}

// Before a language is chosen the English texts answer (the language dialog's close question).
TEST_F(LanguageTableTest, FallbackAloneAnswersInEnglishAndNamesNoChosenTable)
{
    ASSERT_TRUE(LoadFallbackTable(GetModuleHandleW(nullptr)));
    EXPECT_EQ(LookupText(L"yes"), L"Yes");
    EXPECT_EQ(LookupText(L"ok"), L"OK"); // the English supplement
    EXPECT_EQ(LookupText(L"setup_title"), L"Norqworks setup for REZ");
    // The entries list only the chosen table and its supplement, so they stay empty although the
    // fallback answers lookups.
    EXPECT_TRUE(LanguageTableEntries().empty());
    // Freeing drops the fallback as well: the next lookup gives the key back in its own spelling.
    FreeLanguageTable();
    EXPECT_EQ(LookupText(L"yes"), L"yes");
}

// Every language offered answers every key of the English texts itself, from its table or its
// supplement: nothing it shows falls back to English.
TEST_F(LanguageTableTest, EveryOfferedLanguageAnswersEveryKeyItself)
{
    ASSERT_TRUE(LoadLanguageTable(kTableEnglish, GetModuleHandleW(nullptr)));
    // This includes the start marker's key. Spanish and Turkish can answer it because their
    // supplements begin with that marker too.
    const auto english = LanguageTableEntries();
    for (int code : kOfferedLanguages) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(LanguageTableId(code), GetModuleHandleW(nullptr)));
        // The source is asked for rather than the text, since a translation may read the same as
        // the English.
        for (const auto &[key, value] : english)
            EXPECT_EQ(LookupSource(key), TextSource::ChosenLanguage) << testing::PrintToString(key);
    }
    FreeLanguageTable();
    // Chinese shows the other two answers: a key it lacks comes from English, and an unknown key
    // has no source.
    ASSERT_TRUE(LoadLanguageTable(kTableChinese, GetModuleHandleW(nullptr)));
    EXPECT_EQ(LookupSource(L"ok"), TextSource::English);
    EXPECT_EQ(LookupSource(L"not a key"), TextSource::None);
}

// Each supplement holds a key once, and only keys the table before it lacks.
TEST_F(LanguageTableTest, SupplementsOnlyAddKeys)
{
    for (const TableFile &supplement : kSupplementFiles) {
        SCOPED_TRACE(testing::Message() << supplement.id);
        // The supplement's keys and those of its table go into one list, so a single search finds
        // a key repeated within either or shared by both.
        std::vector<std::wstring> keys = TableKeys(supplement);
        for (const TableFile &table : kTableFiles) {
            if (SupplementOf(table.id) != supplement.id)
                continue;
            const std::vector<std::wstring> own = TableKeys(table);
            keys.insert(keys.end(), own.begin(), own.end());
        }
        // Lowered in place, because keys that differ only in case are one key to the store.
        for (std::wstring &key : keys)
            CharLowerW(key.data());
        // Sorting brings equal keys side by side, which is all that adjacent_find looks at.
        std::sort(keys.begin(), keys.end());
        // The message is put together only when the check fails, so the iterator it dereferences
        // is not the end one.
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
            << "a key twice: " << testing::PrintToString(*std::adjacent_find(keys.begin(), keys.end()));
    }
}

TEST_F(LanguageTableTest, WithoutATableEveryTextIsItself)
{
    // Holds because the fixture has just emptied the store; the second half shows that freeing a
    // loaded table leads back to the same state.
    EXPECT_EQ(LookupText(L"quick_install"), L"quick_install");
    ASSERT_TRUE(LoadLanguageTable(kTableEnglish, GetModuleHandleW(nullptr)));
    FreeLanguageTable();
    EXPECT_EQ(LookupText(L"quick_install"), L"quick_install");
    EXPECT_TRUE(LanguageTableEntries().empty());
}

TEST_F(LanguageTableTest, MissingResourceFailsAndLeavesTheStoreAsItWas)
{
    ASSERT_TRUE(LoadLanguageTable(kTableKorean, GetModuleHandleW(nullptr)));
    // The id 1023 must name no table. The failed load may not clear or replace the Korean texts,
    // which the next lookup confirms.
    EXPECT_FALSE(LoadLanguageTable(1023, GetModuleHandleW(nullptr)));
    EXPECT_EQ(LookupText(L"yes"), L"\xB124");
    FreeLanguageTable();
    // The same failure from an empty store must not leave entries behind.
    EXPECT_FALSE(LoadLanguageTable(1023, GetModuleHandleW(nullptr)));
    EXPECT_TRUE(LanguageTableEntries().empty());
}

// The setup program loads its table from its own module as a plain data file would give it.
TEST_F(LanguageTableTest, LoadsFromTheSetupProgramsModule)
{
    HMODULE program = LoadLibraryExW(BuildPath(L"NorqSetup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(LoadLanguageTable(LanguageTableId(kLanguageKorean), program));
    // Unloaded before the lookup on purpose of the check: the store has to hold its own copy of
    // the texts, not pointers into the module.
    FreeLibrary(program);
    EXPECT_EQ(LookupText(L"finish"), L"\xC644\xC131");
}

using Entries = std::map<std::wstring, std::wstring>;

// The expected entries are the whole store after parsing, so an extra entry fails a case as much
// as a missing one.
struct ParseCase {
    const char *name;
    const wchar_t *text;
    Entries expected;
};

// Most texts end in "z" because the piece after the last CR LF is dropped; it stands in for the
// finish marker. A line needs a key before its first equals sign and at least one character after
// it, so "=x" and "ends=" store nothing.
const ParseCase kParseCases[] = {
    {"ValueMayHoldEquals", L"a=b=c\r\nz", {{L"a", L"b=c"}}},
    {"LineStartingWithEquals", L"=x\r\nz", {}},
    {"LineWithoutEquals", L"noequals\r\nz", {}},
    {"EqualsOnlyOnTheNextLine", L"noequals\r\nk=v\r\nz", {{L"k", L"v"}}},
    {"LineEndingInEquals", L"ends=\r\nz", {}},
    {"KeysDifferingInCaseKeepTheLast", L"Key=one\r\nKEY=two\r\nz", {{L"KEY", L"two"}}},
    {"OnlyLineWithoutCrLf", L"a=b", {}},
    {"LastLineIsNeverStored", L"a=b\r\nc=d", {{L"a", L"b"}}},
    {"TextEndingInCrLfStoresItsLastLine", L"a=b\r\nc=d\r\n", {{L"a", L"b"}, {L"c", L"d"}}},
    {"BlankLinesAreSkipped", L"\r\n\r\na=b\r\n\r\nz", {{L"a", L"b"}}},
    {"NothingIsTrimmed", L" a = b \r\nz", {{L" a ", L" b "}}},
    {"OnlyCrLfEndsALine", L"a=b\nc=d\re\r\nz", {{L"a", L"b\nc=d\re"}}},
    {"ByteOrderMarkStaysOnTheFirstKey", L"\xFEFF" L"start=s\r\nz", {{L"\xFEFF" L"start", L"s"}}},
    {"TooShortToHoldALine", L"\r", {}},
};

TEST_F(LanguageTableTest, ParseStoresEveryCompleteKeyValueLine)
{
    for (const ParseCase &c : kParseCases) {
        SCOPED_TRACE(c.name);
        FreeLanguageTable();
        const std::wstring text = c.text;
        // The length passed includes the terminating null: for "a=b" it is 4.
        ParseLanguageTable(text.c_str(), text.size() + 1);
        const auto stored = LanguageTableEntries();
        // Copied into a map with plain ordering, so the spelling of a stored key counts: of Key
        // and KEY the later one must remain.
        EXPECT_EQ(Entries(stored.begin(), stored.end()), c.expected);
    }
}

TEST_F(LanguageTableTest, Utf8ToWideKeepsTheByteOrderMark)
{
    // The literals are split because a hex escape takes in every hex digit after it; an "a"
    // straight after \xBF would become part of the number.
    const char table[] = "\xEF\xBB\xBF" "a=\xEB\x84\xA4";
    // The null is left out of the length. The eight bytes become four characters: the mark, "a",
    // "=" and the three-byte Korean letter.
    EXPECT_EQ(Utf8ToWide(table, sizeof table - 1), L"\xFEFF" L"a=\xB124");
    EXPECT_EQ(Utf8ToWide(table, 0), L"");
    EXPECT_EQ(Utf8ToWide("a\xFF" "b", 3), L"a\xFFFD" L"b");  // bad bytes are replaced, not dropped
}

// The downgrade question answers in each language from that language's own texts, and marks the
// two versions once each.
TEST_F(LanguageTableTest, TheDowngradeQuestionMarksEachVersionOnceInEveryLanguage)
{
    for (int code : {kLanguageEnglish, kLanguagePortuguese, kLanguageKorean, kLanguageSpanish, kLanguageTurkish}) {
        SCOPED_TRACE(testing::Message() << code);
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(LanguageTableId(code), GetModuleHandleW(nullptr)));
        // Checked by source, since a text missing from the language would otherwise be answered in
        // English and still hold both marks.
        for (const wchar_t *key : {L"newer_version_installed", L"installed_for_all_users", L"installed_for_one_user"})
            EXPECT_EQ(LookupSource(key), TextSource::ChosenLanguage) << key;
        const std::wstring question = LookupText(L"newer_version_installed");
        for (const wchar_t *mark : {L"%1", L"%2"}) {
            // Needed beside the next check: a mark that is absent gives npos from both searches,
            // and those would compare equal.
            EXPECT_NE(question.find(mark), std::wstring::npos) << question.size();
            // The first and the last occurrence being the same means that the mark stands there
            // exactly once.
            EXPECT_EQ(question.find(mark), question.rfind(mark)) << question.size();
        }
    }
}
