/*
 * Defines the wizard's web addresses from the build settings and opens one through the shell.
 */
#include "wizard/WebAddresses.h"

#include <windows.h>
#include <shellapi.h>
#include "BuildSettings.h"

const wchar_t *const kAgreementAddress = NORQ_AGREEMENT_URL;
const wchar_t *const kForumAddress = NORQ_FORUM_URL;
const wchar_t *const kSocialAddress = NORQ_SOCIAL_URL;

void OpenWebAddress(const wchar_t *address)
{
    // Becomes the started handler's working directory, in place of the wizard's own.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // best effort: a missing browser changes nothing
    ShellExecuteW(nullptr, L"open", address, nullptr, windows, SW_SHOW);
}
