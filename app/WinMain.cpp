// Entry point of the setup program. Started without arguments it is the program a person clicks
// through, which always ends with exit code 0; with arguments see DeploymentRun.
#include <windows.h>

#include "app/CommandLine.h"
#include "app/DamagedSetup.h"
#include "app/DeploymentRun.h"
#include "app/RunScope.h"
#include "app/SetupDialogs.h"
#include "app/SingleSetup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // First of all: DLLs load from the system folder only, never from the download folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    const std::wstring_view arguments = ArgumentsOf(GetCommandLineW());
    const CommandLine line = ParseCommandLine(arguments);
    // Before any switch is acted on: a setup file that did not arrive whole installs nothing.
    if (const SetupDamage damage = CheckSetupFile(instance, OwnProgramFile()))
        return RefuseDamagedSetup(instance, line, arguments, damage);
    if (line.given)
        return RunWithArguments(instance, line, arguments);

    // A second copy only shows the first one.
    if (!ClaimSingleSetup()) {
        BringRunningSetupToFront();
        return 0;
    }
    WizardStart start;
    start.scope = FindRunScope(std::nullopt).decision.scope;
    RunDialogs(instance, std::nullopt, start);
    return 0;
}
