// How every message box looks: images, sizes and colours, set once at start-up.
#pragma once
#include <windows.h>

struct MessageBoxSkinSettings {
    int backgroundImage = 0;  // PNG id of the box's background
    int logoImage = 0;        // PNG id of the logo at the top left; 0 = no logo
    int closeImage = 0;       // four-state strip of the close button
    int closeWidth = 0;
    int closeHeight = 0;
    int closeRightMargin = 0;
    int closeTopMargin = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int okYesImage = 0;       // OK beside Cancel, and Yes
    int cancelNoImage = 0;    // Cancel, and No beside Yes alone
    int loneOkImage = 0;      // OK alone, and No between Yes and Cancel
    // Button text colours 0xAARRGGBB (0 = the toolkit's default): normal and focused, hot,
    // pushed, disabled.
    DWORD buttonTextColors[4] = {};
    DWORD messageTextColor = 0;
};

// Written by the main thread before any window exists (and the background again by the
// language dialog); read by every box on whichever thread shows it.
extern MessageBoxSkinSettings MessageBoxSkin;

// Fills MessageBoxSkin with the program's look: background 1000 with logo 1008, close button
// 1001 (29 x 25, 2 from the right and top), 100 x 30 buttons from 1002, default text colours.
void SetProgramMessageBoxSkin();
