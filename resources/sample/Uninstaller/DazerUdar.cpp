// NorqREZ's uninstaller: removes what the uninstall record beside it says the setup made.
//   DazerUdar.exe       asks first, then reports
//   DazerUdar.exe /S    asks nothing, shows nothing; the exit code tells (see Uninstall.h)
#include <windows.h>

#include <cwchar>
#include <cstdlib>

#include "SelfRemoval.h"
#include "Uninstall.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // DLLs only from the system folder: the copy that removes this program runs from the
    // temporary folder. Everything but kernel32 is delay-loaded, so this comes first.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (RunSelfRemovalIfAsked(__argc, __wargv))
        return 0;

    bool silent = false;
    for (int i = 1; i < __argc; ++i) {
        if (_wcsicmp(__wargv[i], L"/S") == 0)
            silent = true;
    }
    // A process's current folder cannot be removed: never keep the installation folder as ours.
    wchar_t system[MAX_PATH] = {};
    if (GetSystemDirectoryW(system, MAX_PATH))
        SetCurrentDirectoryW(system);
    return Uninstall(silent);
}
