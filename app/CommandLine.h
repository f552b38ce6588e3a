// The switches an administrator or a deployment tool starts the setup program with.
//
// Switches begin with "/" or "-", their names are compared without regard to case and they
// come in any order, except that "/D=" takes the rest of the line: a folder may hold spaces
// and needs no quotes. A value with spaces for another switch is quoted as Windows quotes
// arguments (/LOG="C:\My logs\setup.log").
//
// Deployment tools pass silent switches in many spellings. A line that holds any common one
// (/S, /S=..., /SILENT, /VERYSILENT, /QUIET, /Q, /QN, /PASSIVE, /SUPPRESSMSGBOXES; any case,
// "/" or "-") never opens a window, even when it is refused: nobody is there to close it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "install/InstallScope.h"

struct CommandLine {
    bool given = false;   // there was at least one argument
    bool help = false;    // /?
    bool silent = false;  // /S
    bool passive = false; // /PASSIVE
    std::optional<std::wstring> folder;  // /D=, as given (validated later, like the path field)
    std::optional<int> languageCode;     // /LANG=, as an interface language code
    bool noStartMenu = false;   // /NOSTARTMENU
    bool noAutostart = false;   // /NOAUTOSTART
    bool noDesktopIcon = false; // /NODESKTOPICON
    std::wstring logFile;       // /LOG=; empty when no log is asked for
    std::optional<InstallScope> scope; // /ALLUSERS or /CURRENTUSER; none: the account decides
    bool allowDowngrade = false;       // /ALLOWDOWNGRADE: an older version may replace a newer one
    std::wstring error;         // what is wrong with the line, for the user; empty when nothing

    bool quietSpelling = false; // an unattended spelling is on the line, known or not

    // Runs without a person answering: nothing may wait for a click.
    bool Unattended() const { return silent || passive; }
    // No window may open, not even to refuse the line.
    bool NoWindow() const { return Unattended() || quietSpelling; }
};

// The arguments after the program's own name in the line the system started the process with.
std::wstring_view ArgumentsOf(std::wstring_view commandLine);

CommandLine ParseCommandLine(std::wstring_view arguments);

// The usage: every switch and every exit code, one per line ("\n" between lines).
std::wstring CommandLineHelp();
