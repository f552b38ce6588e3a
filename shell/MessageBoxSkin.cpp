#include "shell/MessageBoxSkin.h"

MessageBoxSkinSettings MessageBoxSkin;
