#include "app/DeploymentRun.h"

#include <string>

#include "BuildSettings.h"
#include "app/ExitCodes.h"
#include "app/RunScope.h"
#include "app/SetupDialogs.h"
#include "app/SilentInstall.h"
#include "app/SingleSetup.h"
#include "app/UiStartup.h"
#include "install/InstallFolder.h"
#include "install/PayloadManifest.h"
#include "install/ProductVersion.h"
#include "install/SetupLog.h"
#include "install/UnattendedQuestions.h"
#include "shell/MessageBox.h"
#include "text/DlgLanguage.h"
#include "text/LanguageCode.h"
#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"
#include "wizard/InstallPath.h"

namespace {

// Shows text (lines separated by "\n") in the program's message box with an OK button.
void ShowCommandLineBox(HINSTANCE instance, const std::wstring &text, UINT icon)
{
    CUiStartup ui(instance);
    if (!ui.Started())
        return;
    // The box's words are a language table's: the English one, the language of the text.
    LoadLanguageTable(kTableEnglish, instance);
    std::wstring markup;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (start > 0)
            markup += L"<n>";
        markup += NorqUI::EscapeMarkup(std::wstring_view(text).substr(start, end - start));
        start = end + 1;
    }
    ShowMessageBox(nullptr, markup.c_str(), MB_OK | icon);
    FreeLanguageTable();
}

// The last line of every run: the code and what it means.
int End(ExitCode code)
{
    LogLine(Formatted(L"Exit code %d: %ls.", static_cast<int>(code), ExitCodeMeaning(code)));
    CloseSetupLog();
    return code;
}

// A line that cannot be carried out as given: said in the log, and to a person in a box that
// also shows what the line may hold. An unattended run shows nothing.
int Refuse(HINSTANCE instance, const CommandLine &line, const std::wstring &problem)
{
    LogLine(problem);
    if (!line.NoWindow())
        ShowCommandLineBox(instance, Formatted(L"%ls\n\n%ls", problem.c_str(), CommandLineHelp().c_str()), MB_ICONWARNING);
    return End(kExitInvalidArgument);
}

const wchar_t *YesNo(BOOL on) { return on ? L"yes" : L"no"; }

void LogInstalled(const InstallSettings &settings, const std::wstring &missing = {})
{
    LogLine(Formatted(L"Installed into %ls; language %d; Start-menu folder %ls, autostart %ls, desktop shortcut %ls.",
                      settings.installDirectory.Path().c_str(), settings.languageCode, YesNo(settings.startMenuFolder),
                      YesNo(settings.autostart), YesNo(settings.desktopShortcut)));
    if (!missing.empty()) // each is named above, where it was skipped
        LogLine(L"Installed with files missing.");
}

// The result of an installation that ran to its end, and its exit code.
ExitCode LogInstallEnd(const InstallSettings &settings, const InstallEnd &end)
{
    const wchar_t *folder = settings.installDirectory.Path().c_str();
    switch (end.outcome) {
    case InstallOutcome::Succeeded:
        LogInstalled(settings, end.missing);
        break;
    case InstallOutcome::Cancelled:
        LogLine(Formatted(L"The installation into %ls was cancelled and rolled back.", folder));
        break;
    case InstallOutcome::NothingPlaced:
        LogLine(Formatted(L"Nothing could be installed into %ls; nothing was registered.", folder));
        break;
    case InstallOutcome::Damaged:
        LogLine(Formatted(L"The installation into %ls stopped at %ls, which the setup file holds damaged, and was rolled back.",
                          folder, end.file.c_str()));
        break;
    case InstallOutcome::Stopped:
        LogLine(Formatted(L"The installation into %ls stopped at %ls and was rolled back: %ls", folder,
                          end.file.empty() ? L"its start" : end.file.c_str(), WindowsErrorText(end.error).c_str()));
        break;
    }
    return ExitCodeOfInstall(end);
}

void LogOutcome(const DialogsOutcome &outcome)
{
    const InstallSettings &settings = outcome.settings;
    switch (outcome.end) {
    case DialogsEnd::NotShown:
        LogLine(L"No window could be opened: COM did not start.");
        break;
    case DialogsEnd::LanguageCancelled:
        LogLine(L"The language dialog was closed.");
        break;
    case DialogsEnd::Closed:
        LogLine(L"The wizard was closed before anything was installed.");
        break;
    case DialogsEnd::Installed:
    case DialogsEnd::InstalledIncomplete:
        LogInstalled(settings, outcome.install.missing);
        break;
    case DialogsEnd::Failed:
        LogLine(Formatted(L"The installation into %ls failed and was rolled back.",
                          settings.installDirectory.Path().c_str()));
        break;
    }
}

ExitCode ExitCodeOf(DialogsEnd end)
{
    switch (end) {
    case DialogsEnd::Installed: return kExitSuccess;
    case DialogsEnd::LanguageCancelled:
    case DialogsEnd::Closed: return kExitCancelled;
    default: return kExitFailed;
    }
}

// The installed version against this setup's, in the log. False when the run must end with "a
// newer version is installed": unattended without /ALLOWDOWNGRADE. A person is asked by the wizard.
bool CheckInstalledVersion(HINSTANCE instance, const CommandLine &line, InstallScope scope, const std::wstring &folder)
{
    const std::wstring installed = InstalledVersion(scope, folder);
    const std::wstring ours = PayloadVersion(instance);
    const VersionStanding standing = CompareWithInstalled(installed, ours);
    const DowngradeAnswer answer = AnswerFor(standing, line.Unattended(), line.allowDowngrade);
    const wchar_t *verdict = nullptr;
    switch (standing) {
    case VersionStanding::NothingInstalled: return true;
    case VersionStanding::Upgrade: verdict = L"an upgrade"; break;
    case VersionStanding::Repair: verdict = L"a repair over the same version"; break;
    case VersionStanding::Downgrade:
        verdict = answer == DowngradeAnswer::Refuse ? L"a newer version is installed; an older one replaces it only "
                                                      L"with /ALLOWDOWNGRADE"
                  : answer == DowngradeAnswer::Ask  ? L"a downgrade; the user is asked"
                                                    : L"a downgrade, allowed by /ALLOWDOWNGRADE";
        break;
    }
    LogVersions(installed, ours, verdict);
    return answer != DowngradeAnswer::Refuse;
}

// /S or /PASSIVE: nobody answers. The language is the one the language dialog would preselect
// unless /LANG names one, an existing folder is installed over, and the product is not started.
ExitCode RunUnattended(HINSTANCE instance, const CommandLine &line, WizardStart &start, const InstallFolder &folder)
{
    const int language = line.languageCode ? *line.languageCode : PreselectedLanguageCode(GetDefaultLanguageCode());
    const DWORD attributes = GetFileAttributesW(folder.Path().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        LogLine(L"The folder exists: the installation goes over it.");
    CUnattendedQuestions questions;
    if (line.silent) {
        InstallSettings settings;
        settings.installDirectory = folder;
        settings.startMenuFolder = start.startMenuFolder;
        settings.autostart = start.autostart;
        settings.desktopShortcut = start.desktopShortcut;
        settings.runProduct = FALSE;
        settings.languageCode = language;
        settings.scope = start.scope;
        LogLine(Formatted(L"Silent installation; language %d.", language));
        return LogInstallEnd(settings, RunSilentInstall(instance, settings));
    }
    LogLine(Formatted(L"Passive installation; language %d.", language));
    start.passive = true;
    start.questions = &questions;
    const DialogsOutcome outcome = RunDialogs(instance, language, start);
    if (!outcome.installed) {
        LogOutcome(outcome);
        return kExitFailed;
    }
    return LogInstallEnd(outcome.settings, outcome.install);
}

} // namespace

int RunWithArguments(HINSTANCE instance, const CommandLine &line, std::wstring_view arguments)
{
    if (line.help && line.error.empty()) {
        ShowCommandLineBox(instance, CommandLineHelp(), MB_ICONINFORMATION);
        return kExitSuccess;
    }

    // Claimed before the log is opened: a second copy must not replace the log the first one
    // is writing, so it appends its own lines instead.
    const bool alone = ClaimSingleSetup();

    // Everything the line names is checked before anything is written. A refused line writes
    // nothing but its own log, and that only by the log's rules.
    std::wstring problem = line.error;
    const std::wstring logRefusal = line.logFile.empty() ? std::wstring() : LogPathRefusal(line.logFile);
    if (problem.empty() && !logRefusal.empty())
        problem = L"The log file \"" + line.logFile + L"\" cannot be written: " + logRefusal + L".";
    PayloadList payload;
    BuildPayloadManifest();
    DerivePayloadList(payload);
    FolderCheck given;
    if (problem.empty() && line.folder) {
        // By the path field's own rules; a folder that exists is no refusal (it is installed over).
        given = GateInstallFolder(*line.folder, payload);
        if (const wchar_t *refusal = RefusalText(given.verdict))
            problem = L"The installation folder \"" + *line.folder + L"\" cannot be used: " + refusal + L".";
    }
    if (!line.logFile.empty() && logRefusal.empty()) {
        DWORD error = 0;
        if (!OpenSetupLog(line.logFile, alone ? LogOpening::Replace : LogOpening::Append, error) && problem.empty())
            problem = L"The log file \"" + line.logFile + L"\" cannot be written: " + WindowsErrorText(error);
    }
    LogLine(Formatted(L"NorqREZ Setup " NORQ_VERSION_TEXT L" started with: %.*ls", static_cast<int>(arguments.size()),
                      arguments.data()));
    if (!problem.empty())
        return Refuse(instance, line, problem);
    if (!alone) {
        LogLine(L"Another setup is running.");
        if (!line.Unattended())
            BringRunningSetupToFront();
        return End(kExitSetupRunning);
    }

    // Who the run installs for, decided once: everything below asks this scope. The Uninstall
    // entries are looked at only now, so that why one is ignored is in the log; the scope is said
    // once the folder is known, which a wrong /D refuses first.
    const RunScope run = FindRunScope(line.scope);
    const InstallScope scope = run.decision.scope;
    InstallFolder folder;
    if (line.folder) {
        folder = given.folder;
        LogLine(L"Folder (from /D): " + folder.Path());
    } else {
        // The installed product's folder has passed the gate; the default passes it here.
        const FolderCheck proposed = GateInstallFolder(run.installed.empty() ? DefaultInstallPath() : run.installed,
                                                       payload);
        if (const wchar_t *refusal = RefusalText(proposed.verdict))
            return Refuse(instance, line, L"The default installation folder \"" + DefaultInstallPath() +
                                              L"\" cannot be used: " + refusal + L".");
        folder = proposed.folder;
        LogLine(L"Folder: " + folder.Path());
    }
    LogLine(Formatted(L"Scope: %ls (%ls).", scope.Description(), run.decision.why));
    if (!run.installed.empty())
        LogLine(L"The product is installed in " + run.installed);

    // Unattended, the folder is final now; a person may still choose another in the wizard,
    // which asks the same of it.
    if (line.Unattended()) {
        if (const std::optional<InstallScope> recorded = RecordedScope(folder.Path()); recorded && !(*recorded == scope))
            return Refuse(instance, line,
                          OtherScopeNote(folder.Path(), *recorded, scope) +
                              L" Remove that installation first, or choose another folder with /D.");
    }
    if (!CheckInstalledVersion(instance, line, scope, folder.Path()))
        return End(kExitNewerInstalled);

    WizardStart start;
    start.scope = scope;
    start.allowDowngrade = line.allowDowngrade;
    start.folder = folder.Path().substr(0, folder.Path().size() - 1); // the path field shows no trailing backslash
    start.startMenuFolder = !line.noStartMenu;
    start.autostart = !line.noAutostart;
    start.desktopShortcut = !line.noDesktopIcon;
    if (line.Unattended())
        return End(RunUnattended(instance, line, start, folder));
    const DialogsOutcome outcome = RunDialogs(instance, line.languageCode, start);
    LogOutcome(outcome);
    const bool damaged = outcome.installed && outcome.install.outcome == InstallOutcome::Damaged;
    return End(damaged ? kExitDamaged : ExitCodeOf(outcome.end));
}
