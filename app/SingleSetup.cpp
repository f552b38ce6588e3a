#include "app/SingleSetup.h"

#include <windows.h>

namespace {

// "Local\": one name per session; every user session runs its own setup.
constexpr wchar_t kSetupMutex[] = L"Local\\NorqREZ.Setup.RunsOnce";
// The language dialog and the wizard both use this window class.
constexpr wchar_t kSetupWindowClass[] = L"CDlgSetup";

} // namespace

bool ClaimSingleSetup()
{
    // Never closed: the mutex is the claim, and it must outlive every window of this copy.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kSetupMutex);
    const DWORD error = GetLastError();
    if (!mutex)
        return error != ERROR_ACCESS_DENIED; // denied: an elevated copy made it, so one runs
    return error != ERROR_ALREADY_EXISTS;
}

void BringRunningSetupToFront()
{
    // The running copy may be between its two windows, or only just starting: wait a little.
    for (int tries = 0; tries < 50; ++tries) {
        if (HWND window = FindWindowW(kSetupWindowClass, nullptr)) {
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
            HWND front = GetLastActivePopup(window); // an open question owned by it, or itself
            SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            SetForegroundWindow(front);
            return;
        }
        Sleep(100);
    }
}
