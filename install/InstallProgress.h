// The install worker's progress reports to the wizard window.
#pragma once
#include <windows.h>

// wParam: an InstallProgressCode; lParam: the payload position for PROGRESS_FILE, else 0.
constexpr UINT WM_INSTALL_PROGRESS = WM_USER + 100;  // 1124

enum InstallProgressCode : WPARAM {
    PROGRESS_FILE = 1,          // before extraction (lParam 0), then after every payload entry
    PROGRESS_DESKTOP = 2,
    PROGRESS_AUTOSTART = 3,
    PROGRESS_START_MENU = 4,
    PROGRESS_FINISHING = 5,     // every step done: the wizard registers the uninstaller
    PROGRESS_SUCCEEDED = 6,     // the worker's last message after success
    PROGRESS_ROLLING_BACK = 7,
    PROGRESS_FAILED = 8,        // the worker's last message after a stop
};
