#include "app/CommandLine.h"

#include <windows.h>

#include "BuildSettings.h"
#include "app/ExitCodes.h"
#include "install/SetupLog.h"
#include "text/LanguageCode.h"

namespace {

enum class Switch {
    Silent, Passive, Folder, Language, NoStartMenu, NoAutostart, NoDesktopIcon, Log, AllUsers, CurrentUser,
    AllowDowngrade, Help
};

struct SwitchRow {
    const wchar_t *name;
    Switch which;
    bool takesValue;
    const wchar_t *usage; // the help box's line
};

const SwitchRow kSwitches[] = {
    {L"S",             Switch::Silent,        false, L"/S  silent: no window at all"},
    {L"PASSIVE",       Switch::Passive,       false, L"/PASSIVE  only the progress page, no questions"},
    {L"D",             Switch::Folder,        true,  L"/D=<folder>  installation folder; comes last, spaces need no quotes"},
    {L"LANG",          Switch::Language,      true,  L"/LANG=<code>  language: 1021 or 0 Portuguese, 1022 or 4 Korean, "
                                                     L"1024 or 3 English, 5 Spanish, 6 Turkish"},
    {L"NOSTARTMENU",   Switch::NoStartMenu,   false, L"/NOSTARTMENU  no Start-menu folder"},
    {L"NOAUTOSTART",   Switch::NoAutostart,   false, L"/NOAUTOSTART  no start with Windows"},
    {L"NODESKTOPICON", Switch::NoDesktopIcon, false, L"/NODESKTOPICON  no desktop shortcut"},
    {L"LOG",           Switch::Log,           true,  L"/LOG=<file>  write a log of the installation"},
    {L"ALLUSERS",      Switch::AllUsers,      false, L"/ALLUSERS  for every user (the system account's default)"},
    {L"CURRENTUSER",   Switch::CurrentUser,   false, L"/CURRENTUSER  for this user only"},
    {L"ALLOWDOWNGRADE", Switch::AllowDowngrade, false, L"/ALLOWDOWNGRADE  install over a newer version"},
    {L"?",             Switch::Help,          false, L"/?  this help"},
};

// What /LANG= accepts: a language table's number, or an interface language code as it is
// recorded for the product (Spanish and Turkish have codes only: no table of their own).
const struct {
    int given;
    int code;
} kLanguages[] = {
    {kTablePortuguese, kLanguagePortuguese}, {kTableKorean, kLanguageKorean}, {kTableEnglish, kLanguageEnglish},
    {kLanguagePortuguese, kLanguagePortuguese}, {kLanguageEnglish, kLanguageEnglish},
    {kLanguageKorean, kLanguageKorean}, {kLanguageSpanish, kLanguageSpanish}, {kLanguageTurkish, kLanguageTurkish},
};

// What installers of every kind take for "no window": whoever passes one waits for no click.
const wchar_t *const kQuietSpellings[] = {L"S", L"SILENT", L"VERYSILENT", L"QUIET", L"Q", L"QN", L"PASSIVE",
                                          L"SUPPRESSMSGBOXES"};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

bool SameText(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// One argument from pos, by the rules Windows programs split their command line with: blanks
// separate, double quotes group, 2n backslashes before a quote give n and the quote groups,
// 2n+1 give n and a literal quote, "" inside quotes is a literal quote. Returns where it ended.
size_t NextArgument(std::wstring_view line, size_t pos, std::wstring &argument)
{
    argument.clear();
    bool quoted = false;
    while (pos < line.size() && (quoted || !IsBlank(line[pos]))) {
        size_t slashes = 0;
        while (pos < line.size() && line[pos] == L'\\') {
            ++slashes;
            ++pos;
        }
        if (pos < line.size() && line[pos] == L'"') {
            argument.append(slashes / 2, L'\\');
            if (slashes % 2) {
                argument += L'"';
            } else if (quoted && pos + 1 < line.size() && line[pos + 1] == L'"') {
                argument += L'"';
                ++pos;
            } else {
                quoted = !quoted;
            }
            ++pos;
        } else {
            argument.append(slashes, L'\\');
            if (pos < line.size() && (quoted || !IsBlank(line[pos])))
                argument += line[pos++];
        }
    }
    return pos;
}

std::wstring_view TrimBlanks(std::wstring_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> LanguageCodeFor(std::wstring_view value)
{
    if (value.empty() || value.size() > 5)
        return std::nullopt;
    int number = 0;
    for (wchar_t c : value) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        number = number * 10 + (c - L'0');
    }
    for (const auto &language : kLanguages)
        if (language.given == number)
            return language.code;
    return std::nullopt;
}

// Takes one argument into line; rest is the line after it, which /D= takes. Returns what is
// wrong with the argument, or nothing.
std::wstring TakeArgument(CommandLine &line, const std::wstring &argument, std::wstring_view &rest,
                          bool (&seen)[std::size(kSwitches)])
{
    const wchar_t *given = argument.c_str();
    if (argument.empty() || (argument[0] != L'/' && argument[0] != L'-'))
        return Formatted(L"Not a switch: \"%ls\".", given);
    const size_t equals = argument.find(L'=');
    const std::wstring_view name = std::wstring_view(argument).substr(1, equals == std::wstring::npos ? equals : equals - 1);
    for (const wchar_t *quiet : kQuietSpellings)
        line.quietSpelling = line.quietSpelling || SameText(name, quiet);
    const SwitchRow *row = nullptr;
    for (const SwitchRow &candidate : kSwitches)
        if (SameText(name, candidate.name))
            row = &candidate;
    if (!row)
        return Formatted(L"Unknown switch: \"%ls\".", given);
    // Named as the line wrote its start: "-LOG" or "/LOG".
    const wchar_t start = argument[0];
    bool &once = seen[row - kSwitches];
    if (once)
        return Formatted(L"%lc%ls is given twice.", start, row->name);
    once = true;
    if (row->takesValue && equals == std::wstring::npos)
        return Formatted(L"%lc%ls needs a value: %lc%ls=...", start, row->name, start, row->name);
    if (!row->takesValue && equals != std::wstring::npos)
        return Formatted(L"%lc%ls takes no value: \"%ls\".", start, row->name, given);
    std::wstring value = equals == std::wstring::npos ? std::wstring() : argument.substr(equals + 1);
    switch (row->which) {
    case Switch::Silent: line.silent = true; break;
    case Switch::Passive: line.passive = true; break;
    case Switch::NoStartMenu: line.noStartMenu = true; break;
    case Switch::NoAutostart: line.noAutostart = true; break;
    case Switch::NoDesktopIcon: line.noDesktopIcon = true; break;
    case Switch::Help: line.help = true; break;
    case Switch::AllowDowngrade: line.allowDowngrade = true; break;
    case Switch::AllUsers:
    case Switch::CurrentUser:
        if (line.scope)
            return L"/ALLUSERS and /CURRENTUSER exclude each other.";
        line.scope = row->which == Switch::AllUsers ? InstallScope::AllUsers : InstallScope::CurrentUser;
        break;
    case Switch::Folder:
        // The rest of the line as it stands: "C:\Program Files\X" arrives whole. A folder
        // quoted as a whole is taken without its quotes (no name may hold a quote).
        value += rest;
        rest = {};
        value = TrimBlanks(value);
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"' && value.find(L'"', 1) == value.size() - 1)
            value = value.substr(1, value.size() - 2);
        line.folder = value;
        break;
    case Switch::Language:
        line.languageCode = LanguageCodeFor(value);
        if (!line.languageCode)
            return Formatted(L"Unknown language: \"%ls\".", given);
        break;
    case Switch::Log:
        if (value.empty())
            return Formatted(L"%lc%ls needs a file name.", start, row->name);
        line.logFile = value;
        break;
    }
    return {};
}

} // namespace

std::wstring_view ArgumentsOf(std::wstring_view commandLine)
{
    // The program's name: quoted, or up to the first blank (no escapes in it).
    size_t pos = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        pos = commandLine.find(L'"', 1);
        pos = pos == std::wstring_view::npos ? commandLine.size() : pos + 1;
    }
    while (pos < commandLine.size() && !IsBlank(commandLine[pos]))
        ++pos;
    return TrimBlanks(commandLine.substr(pos));
}

CommandLine ParseCommandLine(std::wstring_view arguments)
{
    CommandLine line;
    arguments = TrimBlanks(arguments);
    line.given = !arguments.empty();
    bool seen[std::size(kSwitches)] = {};
    std::wstring argument;
    // Every argument is read, also after a wrong one: /S or /LOG later on the line still count
    // for how the mistake is reported. The first mistake is the one reported.
    for (std::wstring_view rest = arguments; !rest.empty();) {
        rest = rest.substr(NextArgument(rest, 0, argument));
        std::wstring error = TakeArgument(line, argument, rest, seen);
        if (line.error.empty())
            line.error = std::move(error);
        rest = TrimBlanks(rest);
    }
    if (line.error.empty() && line.silent && line.passive)
        line.error = L"/S and /PASSIVE exclude each other.";
    if (line.error.empty() && line.help && line.NoWindow())
        line.error = L"/? shows a window: it cannot go with an unattended switch.";
    return line;
}

std::wstring CommandLineHelp()
{
    std::wstring text = L"NorqREZ Setup " NORQ_VERSION_TEXT L"\n\n"
                        L"NorqSetup.exe [/S | /PASSIVE] [/ALLUSERS | /CURRENTUSER] [/ALLOWDOWNGRADE]\n"
                        L"        [/LANG=<code>] [/NOSTARTMENU] [/NOAUTOSTART] [/NODESKTOPICON] [/LOG=<file>]\n"
                        L"        [/D=<folder>]\n\n";
    for (const SwitchRow &row : kSwitches) {
        text += row.usage;
        text += L'\n';
    }
    text += L"\nExit codes:\n";
    for (ExitCode code : kExitCodes)
        text += Formatted(L"%d  %ls\n", static_cast<int>(code), ExitCodeMeaning(code));
    text.pop_back();
    return text;
}
