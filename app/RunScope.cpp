/*
 * Settles the scope in two steps: the command line or the account gives a first decision, then the
 * folders of existing installations may turn it to the other scope. FindRunScope gathers the
 * account and the folders; the functions that decide take them as arguments.
 */
#include "app/RunScope.h"

#include "install/InstalledProduct.h"

bool IsSystemAccount(PSID account)
{
    return account && IsValidSid(account) && IsWellKnownSid(account, WinLocalSystemSid);
}

ScopeDecision DecideInstallScope(std::optional<InstallScope> asked, PSID account)
{
    if (asked)
        return {*asked, true, asked->IsAllUsers() ? L"/ALLUSERS" : L"/CURRENTUSER"};
    if (IsSystemAccount(account))
        return {InstallScope::AllUsers, false, L"the system account"};
    return {InstallScope::CurrentUser, false, L"the default"};
}

ProcessAccount::ProcessAccount()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    DWORD size = 0;
    // m_sid points into m_user, so it is valid only as long as this object lives.
    if (GetTokenInformation(token, TokenUser, m_user, sizeof m_user, &size))
        m_sid = reinterpret_cast<TOKEN_USER *>(m_user)->User.Sid;
    CloseHandle(token);
}

RunScope ResolveRunScope(const ScopeDecision &decision, const std::wstring &installedForCurrentUser,
                         const std::wstring &installedForAllUsers)
{
    const bool allUsers = decision.scope.IsAllUsers();
    const std::wstring &own = allUsers ? installedForAllUsers : installedForCurrentUser;
    const std::wstring &other = allUsers ? installedForCurrentUser : installedForAllUsers;
    if (!own.empty() || other.empty() || decision.asked)
        return {decision, own};
    // Reached only when no scope was asked for, the own folder is empty and the other is not:
    // CurrentUser with only an all-users folder becomes AllUsers with that folder.
    return {{decision.scope.Other(), false, L"the installation found"}, other};
}

RunScope FindRunScope(std::optional<InstallScope> asked)
{
    const ProcessAccount account;
    return ResolveRunScope(DecideInstallScope(asked, account.Sid()),
                           InstalledProductFolder(InstallScope::CurrentUser),
                           InstalledProductFolder(InstallScope::AllUsers));
}
