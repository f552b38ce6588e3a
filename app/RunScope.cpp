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

std::vector<BYTE> ProcessAccount()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    std::vector<BYTE> sid;
    if (size >= sizeof(TOKEN_USER) && GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        const PSID account = reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
        const BYTE *bytes = static_cast<const BYTE *>(account);
        sid.assign(bytes, bytes + GetLengthSid(account));
    }
    CloseHandle(token);
    return sid;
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
    std::vector<BYTE> account = ProcessAccount();
    return ResolveRunScope(DecideInstallScope(asked, account.empty() ? nullptr : account.data()),
                           InstalledProductFolder(InstallScope::CurrentUser),
                           InstalledProductFolder(InstallScope::AllUsers));
}
