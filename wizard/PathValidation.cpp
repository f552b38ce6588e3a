#include "wizard/PathValidation.h"

#include "shell/MessageBox.h"
#include "wizard/DlgSetup.h"
#include "wizard/InstallPath.h"

namespace {

const struct {
    PathVerdict verdict;
    PathMessage message;
} kPathMessages[] = {
    {PathVerdict::TooShort,          {L"illegal_path",            MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::NoDrive,           {L"this_dirver_isnot_exist", MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::ExistingDirectory, {L"folder_is_exist_rep",     MB_YESNO | MB_ICONINFORMATION}},
};

} // namespace

PathVerdict CheckInstallPath(const std::wstring &path)
{
    if (path.size() < 3)
        return PathVerdict::TooShort;
    // The drive's root folder; for "\\server\..." this is "\\s", which never reads.
    const DWORD root = GetFileAttributesW(path.substr(0, 3).c_str());
    if (root == INVALID_FILE_ATTRIBUTES || (root & FILE_ATTRIBUTE_DEVICE))
        return PathVerdict::NoDrive;
    const DWORD target = GetFileAttributesW(path.c_str());
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY))
        return PathVerdict::ExistingDirectory;
    return PathVerdict::Usable;
}

PathMessage MessageFor(PathVerdict verdict)
{
    for (const auto &row : kPathMessages)
        if (row.verdict == verdict)
            return row.message;
    return {nullptr, 0};
}

bool CDlgSetup::ValidateInstallPath()
{
    const std::wstring path = NormalisedPath();
    const PathVerdict verdict = CheckInstallPath(path);
    if (verdict == PathVerdict::Usable)
        return true;
    const PathMessage message = MessageFor(verdict);
    const int answer = ShowMessageBox(m_hWnd, message.key, message.style);
    if (verdict == PathVerdict::ExistingDirectory && answer == IDYES)
        return StartEnvironmentCheck(path);
    return false;
}
