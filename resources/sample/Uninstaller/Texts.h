// The uninstaller's own texts, in the language the setup recorded for the installation:
// [NORQCONFIG] Language in "norqconfig.ini" beside the uninstaller (0 Portuguese, 4 Korean,
// 5 Spanish, 6 Turkish, and English for every other value, as the setup shows them).
#pragma once
#include <string>

enum class TextId {
    Question,         // "Remove NorqREZ from this computer?"
    Yes,
    No,
    InUse,            // heading of the list of files in use
    InUseAdvice,      // what to do about them
    AndMore,          // "(and %d more)" below a list cut short
    Removed,          // the final window when everything is gone
    NotRemoved,       // heading of what is left
    SkippedOrKept,    // heading of the notes
    NoRecord,         // "%ls": the folder without an uninstall record
    KeptUserFiles,    // a folder kept because it holds the user's own files
    RecordKept,       // the record kept until what is left can go
    Retry,            // the message boxes' buttons
    Cancel,
    Ok,
};

// Reads the installation's language from norqconfig.ini in folder (ending in a backslash);
// a missing file or value, or any code without texts of its own, gives English.
void UseInstalledLanguage(const std::wstring &folder);

// The text in the language in use.
const wchar_t *Text(TextId id);

// A text with its one "%d" or "%ls" filled in.
std::wstring TextWith(TextId id, int number);
std::wstring TextWith(TextId id, const std::wstring &words);
