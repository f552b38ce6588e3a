#include "wizard/PathValidation.h"

#include "shell/MessageBox.h"
#include "wizard/DlgSetup.h"
#include "wizard/EnvironmentCheck.h"
#include "wizard/InstallPath.h"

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
    return {nullptr, 0};
}

bool CDlgSetup::ValidateInstallPath()
{
    NorqUI::CControlUI *field = FindControl(kIdPathField);
    const std::wstring typed = field ? NormaliseInstallPath(field->GetText()) : std::wstring();
    const PathVerdict verdict = CheckInstallPath(typed, m_payload);
    if (verdict == PathVerdict::Usable)
        return true;
    const PathMessage message = MessageFor(verdict);
    const int answer = ShowMessageBox(m_hWnd, message.key, message.style);
    if (verdict == PathVerdict::ExistingDirectory && answer == IDYES)
        return StartEnvironmentCheck(NormalisedPath());
    return false;
}
