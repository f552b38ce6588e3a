/*
 * Sends each pause to an atomically swappable function, or to Sleep when none is set.
 */
#include "install/InstallPause.h"

#include <atomic>

namespace {

std::atomic<InstallPauseFunction> g_pause{nullptr};

}  // namespace

void InstallPause(DWORD milliseconds)
{
    // One load serves both test and call, so a concurrent reset to null cannot come between them.
    if (InstallPauseFunction pause = g_pause.load())
        pause(milliseconds);
    else
        Sleep(milliseconds);
}

void SetInstallPause(InstallPauseFunction pause)
{
    g_pause.store(pause);
}
