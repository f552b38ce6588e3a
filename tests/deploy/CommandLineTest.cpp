// The command line as administrators and deployment tools write it, and what the program makes
// of it: switches in any order and case, the folder as the rest of the line, and every way a
// line can be wrong.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"

namespace {

// Tables of command lines go through ParseCommandLine, and the CommandLine it returns is compared
// with what each row expects. The defaults in Expected describe a line without switches, so a good
// row names just the fields its switches change, and the comparison also shows that the others
// stayed put. Wrong lines are held to their exact error text. Further tests cover whether a window
// may open, the line without arguments, the removal of the program's name by ArgumentsOf, and the
// help text. The tests share only constant tables, so they can run in any order.
struct Expected {
    bool silent = false, passive = false, help = false;
    // A pointer, so that a missing folder and an empty one stay apart: "/D=" expects L"" and not
    // null.
    const wchar_t *folder = nullptr; // null: no /D
    int language = -1;               // -1: no /LANG
    bool noStartMenu = false, noAutostart = false, noDesktopIcon = false;
    // Unlike the folder, a missing log has no mark of its own: it is expected as the empty string.
    const wchar_t *log = L"";
    int scope = -1; // -1: neither /ALLUSERS nor /CURRENTUSER, else InstallScope::Kind
    bool allowDowngrade = false;
};

// Rows use designated initialisers, which must follow the order in which Expected declares its
// fields. A new field therefore has to be placed where the existing rows still compile.
struct Case {
    const wchar_t *arguments;
    Expected expected;
};

// A language may be given by table number or by code: 1024 gives code 3, 1021 gives 0, 1022 gives
// 4, while 5 and 6 stand for themselves. Quotes may enclose the value or the whole switch and are
// removed in both cases; a backslash before a quote keeps that quote. Blanks at the end of an
// unquoted folder are dropped, but those inside it are kept.
const Case kGoodLines[] = {
    {L"/S", {.silent = true}},
    {L"-s", {.silent = true}},
    {L"/passive", {.passive = true}},
    {L"/?", {.help = true}},
    {L"-?", {.help = true}},
    {L"/D=C:\\Games\\NorqREZ", {.folder = L"C:\\Games\\NorqREZ"}},
    // The folder is the rest of the line, spaces and all, however many.
    {L"/S /D=C:\\Program Files\\My  Games\\Norq REZ", {.silent = true, .folder = L"C:\\Program Files\\My  Games\\Norq REZ"}},
    {L"/d=D:\\x /NOSTARTMENU", {.folder = L"D:\\x /NOSTARTMENU"}},
    {L"/D=C:\\x   ", {.folder = L"C:\\x"}},
    {L"/D=\"C:\\Program Files\\Norq\"", {.folder = L"C:\\Program Files\\Norq"}},
    {L"\"/D=C:\\Program Files\\Norq\"", {.folder = L"C:\\Program Files\\Norq"}},
    {L"/D=", {.folder = L""}},
    {L"/LANG=1024", {.language = 3}},
    {L"/LANG=1021", {.language = 0}},
    {L"/lang=1022", {.language = 4}},
    {L"/LANG=5", {.language = 5}},
    {L"/LANG=6", {.language = 6}},
    {L"/LANG=0", {.language = 0}},
    {L"/NOSTARTMENU -noautostart /NoDesktopIcon", {.noStartMenu = true, .noAutostart = true, .noDesktopIcon = true}},
    {L"/LOG=C:\\logs\\setup.log", {.log = L"C:\\logs\\setup.log"}},
    {L"/LOG=\"C:\\My logs\\setup.log\" /S", {.silent = true, .log = L"C:\\My logs\\setup.log"}},
    {L"/LOG=\"C:\\quote\\\"inside.log\"", {.log = L"C:\\quote\"inside.log"}},
    {L"\t/PASSIVE\t/LANG=1022   /NODESKTOPICON /LOG=x.log /D=E:\\Norq",
     {.passive = true, .folder = L"E:\\Norq", .language = 4, .noDesktopIcon = true, .log = L"x.log"}},
    {L"/ALLUSERS", {.scope = InstallScope::AllUsers}},
    {L"-currentuser /s", {.silent = true, .scope = InstallScope::CurrentUser}},
    {L"/AllowDowngrade /S", {.silent = true, .allowDowngrade = true}},
    // As the package manager puts its switches together: mode, log, its custom switch, folder.
    {L"/S /LOG=\"C:\\Users\\Ann Lee\\setup.log\" /ALLUSERS /D=C:\\My Apps\\Norq",
     {.silent = true, .folder = L"C:\\My Apps\\Norq", .log = L"C:\\Users\\Ann Lee\\setup.log", .scope = InstallScope::AllUsers}},
};

TEST(CommandLine, EachSwitchInAnyCaseOrderAndSpelling)
{
    for (const Case &c : kGoodLines) {
        // The checks below do not stop at a failure, so one row may report several; the trace ties
        // each to its line.
        SCOPED_TRACE(testing::Message() << "line: " << testing::PrintToString(std::wstring(c.arguments)));
        const CommandLine line = ParseCommandLine(c.arguments);
        const Expected &e = c.expected;
        EXPECT_TRUE(line.given);
        EXPECT_EQ(line.error, L"");
        EXPECT_EQ(line.silent, e.silent);
        EXPECT_EQ(line.passive, e.passive);
        EXPECT_EQ(line.help, e.help);
        // Presence is compared first and the text only when both sides have one, because reading
        // an empty optional is undefined.
        EXPECT_EQ(line.folder.has_value(), e.folder != nullptr);
        if (line.folder && e.folder) {
            EXPECT_EQ(*line.folder, e.folder);
        }
        // Codes start at 0, so -1 can stand for an absent language without hiding a real one.
        EXPECT_EQ(line.languageCode.value_or(-1), e.language);
        EXPECT_EQ(line.noStartMenu, e.noStartMenu);
        EXPECT_EQ(line.noAutostart, e.noAutostart);
        EXPECT_EQ(line.noDesktopIcon, e.noDesktopIcon);
        EXPECT_EQ(line.logFile, e.log);
        // The optional scope is turned into the number the table uses: -1 when absent, otherwise
        // the Kind that IsAllUsers points to. "-currentuser /s" thus has to come out as
        // CurrentUser.
        EXPECT_EQ(line.scope ? (line.scope->IsAllUsers() ? InstallScope::AllUsers : InstallScope::CurrentUser) : -1,
                  e.scope);
        EXPECT_EQ(line.allowDowngrade, e.allowDowngrade);
        // Derived from two expected fields instead of listed in the table; a line with only /?
        // must give false.
        EXPECT_EQ(line.Unattended(), e.silent || e.passive);
    }
}

// What the user reads for each wrong line: it names the part that is wrong.
const struct {
    const wchar_t *arguments;
    // An unknown or malformed argument is quoted as typed, so "-NOSTARTMENU=yes" keeps its dash.
    // Messages about repeated or conflicting switches use fixed spellings and order: "/S /s"
    // reports /S, and "/currentuser /S -ALLUSERS" names /ALLUSERS first. "/LANG" lacks a value,
    // whereas "/LANG=" has an empty one and counts as an unknown language. Leading zeros are
    // refused too, although "0000001024" has the value of an accepted number.
    const wchar_t *error;
} kBadLines[] = {
    {L"/FOO", L"Unknown switch: \"/FOO\"."},
    {L"/S /QUIET", L"Unknown switch: \"/QUIET\"."},
    {L"/SILENT", L"Unknown switch: \"/SILENT\"."},
    {L"/", L"Unknown switch: \"/\"."},
    {L"S", L"Not a switch: \"S\"."},
    {L"C:\\Games", L"Not a switch: \"C:\\Games\"."},
    {L"\"\"", L"Not a switch: \"\"."},
    {L"/S /s", L"/S is given twice."},
    {L"/LANG=1024 /LANG=1021", L"/LANG is given twice."},
    {L"/S /PASSIVE", L"/S and /PASSIVE exclude each other."},
    {L"/S=1", L"/S takes no value: \"/S=1\"."},
    {L"-NOSTARTMENU=yes", L"-NOSTARTMENU takes no value: \"-NOSTARTMENU=yes\"."},
    {L"/LANG", L"/LANG needs a value: /LANG=..."},
    {L"/D", L"/D needs a value: /D=..."},
    {L"/LANG=", L"Unknown language: \"/LANG=\"."},
    {L"/LANG=1020", L"Unknown language: \"/LANG=1020\"."}, // a table no language selects
    {L"/LANG=1025", L"Unknown language: \"/LANG=1025\"."}, // Spanish has a code, no table
    {L"/LANG=en", L"Unknown language: \"/LANG=en\"."},
    {L"/LANG=-3", L"Unknown language: \"/LANG=-3\"."},
    {L"/LANG=0000001024", L"Unknown language: \"/LANG=0000001024\"."},
    {L"/LOG=", L"/LOG needs a file name."},
    {L"/ALLUSERS /CURRENTUSER", L"/ALLUSERS and /CURRENTUSER exclude each other."},
    {L"/currentuser /S -ALLUSERS", L"/ALLUSERS and /CURRENTUSER exclude each other."},
    {L"/ALLUSERS /allusers", L"/ALLUSERS is given twice."},
    {L"/ALLUSERS=1", L"/ALLUSERS takes no value: \"/ALLUSERS=1\"."},
    {L"/ALLOWDOWNGRADE=yes", L"/ALLOWDOWNGRADE takes no value: \"/ALLOWDOWNGRADE=yes\"."},
};

TEST(CommandLine, AWrongLineNamesWhatIsWrong)
{
    for (const auto &c : kBadLines) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // A refused line still counts as given, which sets it apart from a start without
        // arguments.
        EXPECT_TRUE(line.given) << testing::PrintToString(std::wstring(c.arguments));
        // The whole sentence is compared, so a change of wording in the parser needs the same
        // change in the table.
        EXPECT_EQ(line.error, c.error) << testing::PrintToString(std::wstring(c.arguments));
    }
}

TEST(CommandLine, SwitchesAfterAMistakeStillDecideHowItIsReported)
{
    // Unattended, so no box may show; and the log to say so in.
    const CommandLine line = ParseCommandLine(L"/QUIET /LANG=1 /S \"/LOG=C:\\a b\\x.log\"");
    // The message is about the first wrong switch, yet /S and /LOG behind it have taken effect:
    // parsing goes on after an error.
    EXPECT_EQ(line.error, L"Unknown switch: \"/QUIET\".");
    EXPECT_TRUE(line.silent);
    EXPECT_TRUE(line.Unattended());
    EXPECT_EQ(line.logFile, L"C:\\a b\\x.log");
}

// Deployment tools pass silent switches in many spellings: any of them on the line means no
// window may open, also when the line is refused; other lines show their mistakes in a box.
TEST(CommandLine, EveryUnattendedSpellingMeansNoWindow)
{
    const struct {
        const wchar_t *arguments;
        // The two flags are independent, and all four combinations occur below. Names count only
        // as a whole, so /QUIET matches but /QUIETLY does not. Case, a leading dash and an
        // attached value make no difference: "/qn=1" still forbids a window although it is
        // refused.
        bool noWindow, refused;
    } cases[] = {
        {L"/S=1", true, true},
        {L"/s=yes /D=C:\\Norq", true, true},
        {L"/SILENT", true, true},
        {L"-VerySilent", true, true},
        {L"/QUIET", true, true},
        {L"-q", true, true},
        {L"/QN", true, true},
        {L"/qn=1", true, true},
        {L"/SUPPRESSMSGBOXES", true, true},
        {L"/FOO /passive", true, true},
        {L"/PASSIVE=1", true, true},
        {L"/S /?", true, true},
        {L"-? -quiet", true, true},
        {L"/S", true, false},
        {L"-passive", true, false},
        {L"/FOO", false, true},
        {L"/QUIETLY", false, true},
        {L"/QB", false, true},
        {L"/SILENTLY", false, true},
        {L"/D=C:\\Games\\S", false, false},
        {L"/D=C:\\x /S", false, false},  // the folder takes the rest of the line
        {L"/?", false, false},
        {L"/LANG=1024", false, false},
    };
    for (const auto &c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.NoWindow(), c.noWindow) << testing::PrintToString(std::wstring(c.arguments));
        EXPECT_EQ(!line.error.empty(), c.refused) << testing::PrintToString(std::wstring(c.arguments));
    }
    // The table only checks that some error is set; this pins the text for the pair of switches
    // that are each valid alone.
    EXPECT_EQ(ParseCommandLine(L"/S /?").error, L"/? shows a window: it cannot go with an unattended switch.");
}

TEST(CommandLine, NoArgumentsIsTheClickThroughProgram)
{
    // Blanks and tabs alone must count as nothing, or a shortcut with a trailing space would no
    // longer start the click-through program.
    for (const wchar_t *arguments : {L"", L"  ", L"\t"}) {
        const CommandLine line = ParseCommandLine(arguments);
        EXPECT_FALSE(line.given);
        EXPECT_EQ(line.error, L"");
        EXPECT_FALSE(line.folder.has_value());
    }
}

TEST(CommandLine, TheProgramsOwnNameIsNoArgument)
{
    // A quoted name ends at its closing quote, so the blank in "Down loads" does not split it; an
    // unquoted name ends at the first blank. Blanks around the remaining arguments are dropped,
    // and an empty line gives empty arguments.
    const struct {
        const wchar_t *commandLine;
        const wchar_t *arguments;
    } cases[] = {
        {L"\"C:\\Users\\me\\Down loads\\NorqSetup.exe\" /S /D=C:\\a b", L"/S /D=C:\\a b"},
        {L"NorqSetup.exe   /LANG=1024  ", L"/LANG=1024"},
        {L"NorqSetup.exe", L""},
        {L"\"C:\\x\\NorqSetup.exe\"", L""},
        {L"", L""},
    };
    // Both sides are compared as text, since the result is first copied into a wstring.
    for (const auto &c : cases)
        EXPECT_EQ(std::wstring(ArgumentsOf(c.commandLine)), c.arguments)
            << testing::PrintToString(std::wstring(c.commandLine));
}

TEST(CommandLine, HelpListsEverySwitchAndEveryExitCode)
{
    const std::wstring help = CommandLineHelp();
    // The blank after a name makes the match end there: "/S " is not satisfied by a longer switch
    // that merely begins with /S. Switches with a value are looked up together with their
    // placeholder.
    for (const wchar_t *name : {L"/S ", L"/PASSIVE ", L"/D=<folder>", L"/LANG=<code>", L"/NOSTARTMENU ", L"/NOAUTOSTART ",
                                L"/NODESKTOPICON ", L"/LOG=<file>", L"/ALLUSERS ", L"/CURRENTUSER ", L"/ALLOWDOWNGRADE ",
                                L"/? "})
        EXPECT_NE(help.find(name), std::wstring::npos) << testing::PrintToString(std::wstring(name));
    // The loop runs over kExitCodes itself, so a code added there must also appear in the help, as
    // its number, two blanks and its meaning.
    for (ExitCode code : kExitCodes)
        EXPECT_NE(help.find(std::to_wstring(code) + L"  " + ExitCodeMeaning(code)), std::wstring::npos) << code;
    // The help must also mention a table number that /LANG accepts.
    EXPECT_NE(help.find(L"1024"), std::wstring::npos);
}

} // namespace
