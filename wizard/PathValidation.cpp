/*
 * Decides whether the folder in the path field may be installed into. The normalised text gets a
 * verdict, and a refused one ends with its message. A folder that passes is then compared with the
 * installation recorded there, for scope and version. A usable folder is accepted at once, while
 * an existing one needs the user's consent and then the check for locked files.
 */
#include "wizard/PathValidation.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <cwctype>
#include <vector>

#include "install/InstallPaths.h"
#include "install/ProductVersion.h"
#include "install/SetupLog.h"
#include "install/RealPath.h"
#include "shell/MessageBox.h"
#include "wizard/DlgSetup.h"
#include "wizard/EnvironmentCheck.h"
#include "wizard/InstallPath.h"
#include "wizard/WizardQuestions.h"

namespace {

const struct {
    PathVerdict verdict;
    PathMessage message;
} kPathMessages[] = {
    {PathVerdict::TooShort,          {L"illegal_path",            MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::Illegal,           {L"illegal_path",            MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::Protected,         {L"illegal_path",            MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::NoDrive,           {L"this_dirver_isnot_exist", MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::ExistingDirectory, {L"folder_is_exist_rep",     MB_YESNO | MB_ICONINFORMATION}},
};

} // namespace

PathMessage MessageFor(PathVerdict verdict)
{
    for (const auto &row : kPathMessages)
        if (row.verdict == verdict)
            return row.message;
    // Usable has no row and gets a null key, so a caller must rule it out before showing the
    // message.
    return {nullptr, 0};
}

bool CDlgSetup::ValidateInstallPath()
{
    NorqUI::CControlUI *field = FindControl(kIdPathField);
    const std::wstring typed = field ? NormaliseInstallPath(field->GetText()) : std::wstring();
    const PathVerdict verdict = CheckInstallPath(typed, m_payload);
    const PathMessage message = MessageFor(verdict);
    if (verdict != PathVerdict::Usable && verdict != PathVerdict::ExistingDirectory) {
        ShowMessageBox(m_hWnd, message.key, message.style);
        return false;
    }
    const std::wstring folder = NormalisedPath();
    // Becomes true once the downgrade question has been shown; a user who agreed to that is not
    // asked again about the existing folder.
    bool asked = false;
    if (!AcceptsInstalledProduct(folder, asked))
        return false;
    if (verdict == PathVerdict::Usable)
        return true;
    // The folder exists: install over it only when the user agrees, then check its files.
    if (!asked && ShowMessageBox(m_hWnd, message.key, message.style) != IDYES)
        return false;
    // Normally false, as the check has only begun: the page stays and OnEnvironmentChecked moves
    // on later. True comes back only when no thread could be created.
    return StartEnvironmentCheck(folder);
}

bool CDlgSetup::AcceptsInstalledProduct(const std::wstring &folder, bool &asked)
{
    const InstallScope scope = m_settings.scope;
    // One installation is registered in one scope: never a second time, in the other.
    if (const std::optional<InstallScope> recorded = RecordedScope(folder); recorded && !(*recorded == scope)) {
        LogLine(OtherScopeNote(folder, *recorded, scope));
        ShowMessageBox(m_hWnd, recorded->IsAllUsers() ? L"installed_for_all_users" : L"installed_for_one_user",
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const std::wstring installed = InstalledVersion(scope, folder);
    const std::wstring ours = PayloadVersion(NorqUI::CPaintManagerUI::GetInstance());
    // Only Ask leads to a question here. Any other answer accepts the folder and leaves asked
    // false, so the existing-folder question still follows.
    if (AnswerFor(CompareWithInstalled(installed, ours), false, m_start.allowDowngrade) != DowngradeAnswer::Ask)
        return true;
    asked = true;
    const bool agreed =
        ShowMessageBox(m_hWnd, DowngradeQuestion(installed, ours).c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
    LogVersions(installed, ours,
                agreed ? L"the user chose to install the older version" : L"the user kept the newer version");
    return agreed;
}
