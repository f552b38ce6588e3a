// The installation's pacing pauses, which keep the progress display visibly moving.
#pragma once
#include <windows.h>

constexpr DWORD kPauseAfterEntry = 800;
constexpr DWORD kPauseAfterOption = 1000;
constexpr DWORD kPauseBeforeLastMessage = 2000;

// Sleeps for the given time on the calling thread (or hands it to the installed pause).
void InstallPause(DWORD milliseconds);

// Test seam for time: while set, InstallPause calls it instead of Sleep. Null restores Sleep.
using InstallPauseFunction = void (*)(DWORD milliseconds);
void SetInstallPause(InstallPauseFunction pause);
