#include "app/DamagedSetup.h"

#include "BuildSettings.h"
#include "app/ExitCodes.h"
#include "app/SingleSetup.h"
#include "install/SetupLog.h"
#include "text/DamagedSetupText.h"

int RefuseDamagedSetup(HINSTANCE instance, const CommandLine &line, std::wstring_view arguments,
                       const SetupDamage &damage)
{
    // The log is written by the rules of every log, and only for a line that holds no error.
    if (line.given && line.error.empty() && !line.logFile.empty()) {
        DWORD error = 0;
        // A second copy appends: the running setup's log is not emptied.
        if (OpenSetupLog(line.logFile, ClaimSingleSetup() ? LogOpening::Replace : LogOpening::Append, error)) {
            LogLine(Formatted(L"NorqREZ Setup " NORQ_VERSION_TEXT L" started with: %.*ls",
                              static_cast<int>(arguments.size()), arguments.data()));
            LogLine(Formatted(L"The setup file is damaged: %ls failed its check. Nothing was done; download the "
                              L"setup file again.",
                              damage.part.c_str()));
            LogLine(Formatted(L"Exit code %d: %ls.", static_cast<int>(kExitDamaged), ExitCodeMeaning(kExitDamaged)));
            CloseSetupLog();
        }
    }
    // The system's own box: it needs nothing of this file but the words, since the pictures,
    // tables or toolkit may be what is damaged.
    if (!line.Unattended()) {
        const std::wstring text = DamagedSetupText(instance, GetUserDefaultUILanguage(), kDamagedSetupAtStart);
        MessageBoxW(nullptr, text.c_str(), kDamagedSetupTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
    return line.given ? kExitDamaged : kExitSuccess;
}
