// High contrast: while Windows reports it, every toolkit window is drawn with the user's system
// colours instead of the program's pictures and colours. This is where the toolkit's drawing
// learns the mode and the colours; each control draws its plain form from them.
#pragma once
#include <windows.h>

namespace NorqUI {

// The system colours a window is drawn with in high contrast, each 0xFFRRGGBB.
struct TSystemColors {
    DWORD window, windowText;          // surfaces and their text, frames and focus marks
    DWORD buttonFace, buttonText;      // push buttons
    DWORD highlight, highlightText;    // the selection and the default button
    DWORD hotLight;                    // links
    DWORD grayText;                    // disabled text
};

// As Windows said when last asked (first use, then each WM_SETTINGCHANGE or WM_SYSCOLORCHANGE).
bool IsHighContrast();
const TSystemColors &SystemColors();
// Asks Windows again.
void RefreshHighContrast();
// Changes whenever the mode or a colour in use changes: a window drawn with another number
// must be drawn again.
unsigned HighContrastVersion();

// The one call that asks Windows whether high contrast is on: replaceable for tests of the
// drawing on systems that never report the mode (Wine). The colours always come from
// GetSysColor. Null puts the system's answer back.
void SetHighContrastQuery(bool (*query)());

} // namespace NorqUI
