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
    if (GetTokenInformation(token, TokenUser, m_user, sizeof m_user, &size))
        m_sid = reinterpret_cast<TOKEN_USER *>(m_user)->User.Sid;
    CloseHandle(token);
}

RunScope ResolveRunScope(const ScopeDecision &decision, const std::wstring &installedForCurrentUser,
                         const std::wstring &installedForAllUsers)
{
    const auto installedFor = [&](InstallScope scope) -> const std::wstring & {
        return scope.IsAllUsers() ? installedForAllUsers : installedForCurrentUser;
    };
    RunScope run{decision, installedFor(decision.scope), {}};
    const std::wstring &other = installedFor(decision.scope.Other());
    if (!run.installed.empty() || other.empty())
        return run;
    if (decision.asked) {
        run.conflict = other;
    } else {
        run.decision = {decision.scope.Other(), false, L"the installation found"};
        run.installed = other;
    }
    return run;
}

RunScope FindRunScope(std::optional<InstallScope> asked)
{
    const ProcessAccount account;
    return ResolveRunScope(DecideInstallScope(asked, account.Sid()),
                           InstalledProductFolder(InstallScope::CurrentUser),
                           InstalledProductFolder(InstallScope::AllUsers));
}
