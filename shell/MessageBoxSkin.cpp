/*
 * Holds the one settings record that message boxes read while laying themselves out, and the
 * function that fills it.
 */
#include "shell/MessageBoxSkin.h"

MessageBoxSkinSettings MessageBoxSkin;

void SetProgramMessageBoxSkin()
{
    MessageBoxSkinSettings &skin = MessageBoxSkin;
    // Starting from the defaults means a second call also drops any change made since the first.
    skin = MessageBoxSkinSettings{};
    skin.backgroundImage = 1000;
    skin.logoImage = 1008;
    skin.closeImage = 1001;
    skin.closeWidth = 29;
    skin.closeHeight = 25;
    skin.closeRightMargin = 2;
    skin.closeTopMargin = 2;
    skin.buttonWidth = 100;
    skin.buttonHeight = 30;
    skin.okYesImage = 1002;
    skin.cancelNoImage = 1002;
    skin.loneOkImage = 1002;
    skin.buttonTextColors[0] = 0; // normal and focused
    skin.buttonTextColors[1] = 0; // hot
    skin.buttonTextColors[2] = 0; // pushed
    skin.buttonTextColors[3] = 0; // disabled
    skin.messageTextColor = 0;
}
