// The silent installation (/S): the installation engine's own worker, with no window at all.
// Its questions get the unattended answers, its progress goes to a message-only window of this
// thread, and the steps the wizard takes at the end (registration, the analytics event, the
// finished mark) are taken here in the same order; the product is not started.
#pragma once
#include <windows.h>

#include "install/InstallEnd.h"
#include "install/InstallSettings.h"

InstallEnd RunSilentInstall(HINSTANCE instance, const InstallSettings &settings);

// How long a run that ends right after installing waits for its analytics event to leave.
constexpr DWORD kReporterPatience = 10000;
