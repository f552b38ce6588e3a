// The title of every window of the setup program (language dialog, wizard, message boxes): what
// the task bar, Alt+Tab and a screen reader's list of windows show, as Windows programs title
// their boxes. The window classes stay as they are: a running copy is found by its class.
#pragma once

constexpr wchar_t kProgramWindowTitle[] = L"NorqREZ Setup";
