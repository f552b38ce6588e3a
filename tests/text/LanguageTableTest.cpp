#include <windows.h>
#include <gtest/gtest.h>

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
    void SetUp() override { FreeLanguageTable(); }
    void TearDown() override { FreeLanguageTable(); }
};

std::string ReadFileBytes(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ResourceBytes(HMODULE module, WORD id)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"TXT");
    if (!info)
        return {};
    const char *bytes = static_cast<const char *>(LockResource(LoadResource(module, info)));
    return {bytes, SizeofResource(module, info)};
}

struct TableFile {
    WORD id;
    const wchar_t *file;
    int lines;
};

constexpr TableFile kTableFiles[] = {
    {kTableChinese, L"chinese.txt", 34},
    {kTablePortuguese, L"portuguese.txt", 30},
    {kTableKorean, L"korean.txt", 35},
    {kTableEnglish, L"english.txt", 35},
};

}  // namespace

// The program carries each table exactly as the repository holds it, under language 2052.
TEST_F(LanguageTableTest, ProgramCarriesEachTableAsWritten)
{
    HMODULE program = LoadLibraryExW(BuildPath(L"NorqSetup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (const TableFile &table : kTableFiles) {
        SCOPED_TRACE(testing::Message() << table.id);
        const std::string source = ReadFileBytes(SourcePath(std::wstring(L"resources\\text\\") + table.file));
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(ResourceBytes(program, table.id), source);
        EXPECT_NE(FindResourceExW(program, L"TXT", MAKEINTRESOURCEW(table.id),
                                  MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)), nullptr);

        EXPECT_EQ(source.compare(0, 3, "\xEF\xBB\xBF"), 0);
        int crlf = 0;
        for (size_t at = source.find("\r\n"); at != std::string::npos; at = source.find("\r\n", at + 2))
            ++crlf;
        EXPECT_EQ(crlf + 1, table.lines);
        EXPECT_NE(source.back(), '\n');
        EXPECT_EQ(source.find('\n'), source.find("\r\n") + 1);  // no bare line feeds
    }
    FreeLibrary(program);
}

// Every line between the markers is found again by its key; the markers are not.
TEST_F(LanguageTableTest, EveryLineOfEachTableIsLookedUpByItsKey)
{
    for (const TableFile &table : kTableFiles) {
        SCOPED_TRACE(testing::Message() << table.id);
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(table.id, GetModuleHandleW(nullptr)));
        const std::string source = ReadFileBytes(SourcePath(std::wstring(L"resources\\text\\") + table.file));
        const std::wstring text = Utf8ToWide(source.data(), static_cast<int>(source.size()));
        std::vector<std::wstring> lines;
        for (size_t start = 0;;) {
            const size_t end = text.find(L"\r\n", start);
            lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 2;
        }
        ASSERT_EQ(static_cast<int>(lines.size()), table.lines);
        EXPECT_EQ(lines.front(), L"\xFEFF" L"languagestart=\x8BED\x8A00\x5F00\x59CB");
        EXPECT_EQ(lines.back().substr(0, 15), L"languagefinish=");
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            const size_t equals = lines[i].find(L'=');
            EXPECT_EQ(LookupText(lines[i].substr(0, equals)), lines[i].substr(equals + 1));
        }
        EXPECT_EQ(LookupText(L"\xFEFF" L"languagestart"), L"\x8BED\x8A00\x5F00\x59CB");
        EXPECT_EQ(LookupText(L"languagefinish"), L"languagefinish");
        EXPECT_EQ(LanguageTableEntries().size(), lines.size() - 1);
    }
}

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
    // Keys the chosen table lacks are answered by the English table, never shown as keys.
    {kTablePortuguese, L"exit", L"Exit"},
    {kTablePortuguese, L"install_faild", L"The program will not be installed into your computer"},
    {kTablePortuguese, L"you_can", L"You can..."},
    {kTablePortuguese, L"face_book_for_help",
     L"Submite feedback to Facebook Fan's website<a><c #0000ee>FB\\Norqworks</c></a>"},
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
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(c.table, GetModuleHandleW(nullptr)));
        EXPECT_EQ(LookupText(c.text), c.expected);
    }
}

// Whichever table is chosen, no key of the English table is ever shown as itself.
TEST_F(LanguageTableTest, EveryEnglishKeyShowsTextInEveryTable)
{
    ASSERT_TRUE(LoadLanguageTable(kTableEnglish, GetModuleHandleW(nullptr)));
    const auto english = LanguageTableEntries();
    ASSERT_EQ(english.size(), 34u);
    for (const TableFile &table : kTableFiles) {
        SCOPED_TRACE(testing::Message() << table.id);
        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(table.id, GetModuleHandleW(nullptr)));
        for (const auto &[key, value] : english)
            EXPECT_NE(LookupText(key), key) << testing::PrintToString(key);
    }
}

// Before a language is chosen the English texts answer (the language dialog's close question).
TEST_F(LanguageTableTest, FallbackAloneAnswersInEnglishAndNamesNoChosenTable)
{
    ASSERT_TRUE(LoadFallbackTable(GetModuleHandleW(nullptr)));
    EXPECT_EQ(LookupText(L"yes"), L"Yes");
    EXPECT_EQ(LookupText(L"ok"), L"ok"); // in no table
    EXPECT_TRUE(LanguageTableEntries().empty());
    FreeLanguageTable();
    EXPECT_EQ(LookupText(L"yes"), L"yes");
}

TEST_F(LanguageTableTest, WithoutATableEveryTextIsItself)
{
    EXPECT_EQ(LookupText(L"quick_install"), L"quick_install");
    ASSERT_TRUE(LoadLanguageTable(kTableEnglish, GetModuleHandleW(nullptr)));
    FreeLanguageTable();
    EXPECT_EQ(LookupText(L"quick_install"), L"quick_install");
    EXPECT_TRUE(LanguageTableEntries().empty());
}

TEST_F(LanguageTableTest, MissingResourceFailsAndLeavesTheStoreAsItWas)
{
    ASSERT_TRUE(LoadLanguageTable(kTableKorean, GetModuleHandleW(nullptr)));
    EXPECT_FALSE(LoadLanguageTable(1023, GetModuleHandleW(nullptr)));
    EXPECT_EQ(LookupText(L"yes"), L"\xB124");
    FreeLanguageTable();
    EXPECT_FALSE(LoadLanguageTable(1023, GetModuleHandleW(nullptr)));
    EXPECT_TRUE(LanguageTableEntries().empty());
}

// The setup program loads its table from its own module as a plain data file would give it.
TEST_F(LanguageTableTest, LoadsFromTheSetupProgramsModule)
{
    HMODULE program = LoadLibraryExW(BuildPath(L"NorqSetup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(LoadLanguageTable(LanguageTableId(kLanguageKorean), program));
    FreeLibrary(program);
    EXPECT_EQ(LookupText(L"finish"), L"\xC644\xC131");
}

using Entries = std::map<std::wstring, std::wstring>;

struct ParseCase {
    const char *name;
    const wchar_t *text;
    Entries expected;
};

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
        ParseLanguageTable(text.c_str(), text.size() + 1);
        const auto stored = LanguageTableEntries();
        EXPECT_EQ(Entries(stored.begin(), stored.end()), c.expected);
    }
}

TEST_F(LanguageTableTest, Utf8ToWideKeepsTheByteOrderMark)
{
    const char table[] = "\xEF\xBB\xBF" "a=\xEB\x84\xA4";
    EXPECT_EQ(Utf8ToWide(table, sizeof table - 1), L"\xFEFF" L"a=\xB124");
    EXPECT_EQ(Utf8ToWide(table, 0), L"");
    EXPECT_EQ(Utf8ToWide("a\xFF" "b", 3), L"a\xFFFD" L"b");  // bad bytes are replaced, not dropped
}

// The supplement of the tables: each language's file carried as written, its texts answering in
// that language behind the chosen table, every language with every key, and the question's two
// versions marked once each.
TEST_F(LanguageTableTest, SupplementAnswersInEachLanguageBehindTheChosenTable)
{
    const struct {
        int code;
        WORD id;
        const wchar_t *file;
    } languages[] = {
        {kLanguageEnglish, kSupplementEnglish, L"english.txt"},
        {kLanguagePortuguese, kSupplementPortuguese, L"portuguese.txt"},
        {kLanguageKorean, kSupplementKorean, L"korean.txt"},
        {kLanguageSpanish, kSupplementSpanish, L"spanish.txt"},
        {kLanguageTurkish, kSupplementTurkish, L"turkish.txt"},
    };
    const HMODULE module = GetModuleHandleW(nullptr);
    std::vector<std::wstring> englishKeys;
    for (const auto &language : languages) {
        SCOPED_TRACE(testing::Message() << language.code);
        EXPECT_EQ(LanguageSupplementId(language.code), language.id);
        const std::string source =
            ReadFileBytes(SourcePath(std::wstring(L"resources\\text\\supplement\\") + language.file));
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(ResourceBytes(module, language.id), source);
        const std::wstring text = Utf8ToWide(source.data(), static_cast<int>(source.size()));
        ASSERT_EQ(text.find(L"\xFEFF" L"languagestart=\x8BED\x8A00\x5F00\x59CB\r\n"), 0u);
        ASSERT_EQ(text.find(L"\r\n", text.rfind(L"languagefinish=")), std::wstring::npos);  // the last line

        FreeLanguageTable();
        ASSERT_TRUE(LoadLanguageTable(LanguageTableId(language.code), module));
        const std::wstring quickInstall = LookupText(L"quick_install");
        LoadLanguageSupplement(language.code, module);
        EXPECT_EQ(LookupText(L"quick_install"), quickInstall);  // the table's own texts stay
        std::vector<std::wstring> keys;
        for (size_t start = text.find(L"\r\n") + 2; start < text.rfind(L"languagefinish=");) {
            const size_t end = text.find(L"\r\n", start);
            const std::wstring line = text.substr(start, end - start);
            const size_t equals = line.find(L'=');
            keys.push_back(line.substr(0, equals));
            EXPECT_EQ(LookupText(keys.back()), line.substr(equals + 1));
            start = end + 2;
        }
        if (englishKeys.empty())
            englishKeys = keys;
        EXPECT_EQ(keys, englishKeys);
        const std::wstring question = LookupText(L"newer_version_installed");
        for (const wchar_t *mark : {L"%1", L"%2"})
            EXPECT_EQ(question.find(mark), question.rfind(mark)) << question.size();
        EXPECT_NE(question.find(L"%1"), std::wstring::npos);
        EXPECT_NE(question.find(L"%2"), std::wstring::npos);
    }
    EXPECT_EQ(englishKeys.size(), 3u);
}
