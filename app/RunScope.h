// Who a run installs for: every user of the machine or the user running it. Decided once, at the
// start, from the command line, the account the run belongs to and an installation found; every
// step after that asks the InstallScope this gives.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "install/InstallScope.h"

// The local system account (S-1-5-18), which deployment tools run installers as.
bool IsSystemAccount(PSID account);

struct ScopeDecision {
    InstallScope scope;
    bool asked;          // by /ALLUSERS or /CURRENTUSER
    const wchar_t *why;  // for the log
};

// The scope asked for on the command line; without one, all users for the system account (its
// own hive and profile belong to no person: nobody would see an entry or a shortcut there) and
// the current user for every other account, an administrator's included.
ScopeDecision DecideInstallScope(std::optional<InstallScope> asked, PSID account);

// The user account of this process's token.
class ProcessAccount {
public:
    ProcessAccount();
    PSID Sid() const { return m_sid; }  // null when the token cannot be read

private:
    alignas(TOKEN_USER) BYTE m_user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    PSID m_sid = nullptr;
};

struct RunScope {
    ScopeDecision decision;
    std::wstring installed;  // the folder of the scope's installation, which the run upgrades; empty: none
};

// With the installations found for the current user and for all users (folders; empty: none).
// A run asked for no scope follows the product where it is installed when its own scope has no
// installation: the upgrade stays in place. A run asked for a scope keeps it; a folder of the
// other scope's installation is refused where the folder is known (RecordedScope).
RunScope ResolveRunScope(const ScopeDecision &decision, const std::wstring &installedForCurrentUser,
                         const std::wstring &installedForAllUsers);

// The run's scope, from the command line's, the process's account and the registry.
RunScope FindRunScope(std::optional<InstallScope> asked);
