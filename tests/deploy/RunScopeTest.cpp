// Who a run installs for: the scope switches, the account the run belongs to (the system
// account that deployment tools use, a person's, an administrator's) and an installation found
// in either scope.
#include <windows.h>
#include <sddl.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/RunScope.h"

namespace {

constexpr InstallScope kUser = InstallScope::CurrentUser, kAll = InstallScope::AllUsers;

// A SID from its string form, owned.
class Sid {
public:
    explicit Sid(const wchar_t *text) { EXPECT_TRUE(ConvertStringSidToSidW(text, &m_sid)) << GetLastError(); }
    ~Sid() { LocalFree(m_sid); }
    PSID get() const { return m_sid; }

private:
    PSID m_sid = nullptr;
};

const wchar_t *Name(InstallScope scope) { return scope.IsAllUsers() ? L"all users" : L"current user"; }

}  // namespace

TEST(RunScope, TheSystemAccountMeansAllUsersUnlessASwitchSaysOtherwise)
{
    const wchar_t *const system = L"S-1-5-18";
    const wchar_t *const person = L"S-1-5-21-1004336348-1177238915-682003330-1001";
    const wchar_t *const administrator = L"S-1-5-21-1004336348-1177238915-682003330-500";  // the built-in one
    const wchar_t *const localService = L"S-1-5-19";
    const struct {
        const wchar_t *account;
        std::optional<InstallScope> asked;
        InstallScope scope;
        const wchar_t *why;
    } cases[] = {
        {system, std::nullopt, kAll, L"the system account"},
        {system, kAll, kAll, L"/ALLUSERS"},
        {system, kUser, kUser, L"/CURRENTUSER"},
        {person, std::nullopt, kUser, L"the default"},
        {person, kAll, kAll, L"/ALLUSERS"},
        {person, kUser, kUser, L"/CURRENTUSER"},
        {administrator, std::nullopt, kUser, L"the default"},
        {administrator, kAll, kAll, L"/ALLUSERS"},
        {administrator, kUser, kUser, L"/CURRENTUSER"},
        {localService, std::nullopt, kUser, L"the default"},  // a service's own account, not the system's
    };
    for (const auto &c : cases) {
        const Sid account(c.account);
        const ScopeDecision decision = DecideInstallScope(c.asked, account.get());
        EXPECT_EQ(decision.scope, c.scope) << c.account << " asked " << (c.asked ? Name(*c.asked) : L"nothing");
        EXPECT_EQ(decision.asked, c.asked.has_value());
        EXPECT_STREQ(decision.why, c.why);
    }
    EXPECT_TRUE(IsSystemAccount(Sid(system).get()));
    EXPECT_FALSE(IsSystemAccount(Sid(person).get()));
    EXPECT_FALSE(IsSystemAccount(nullptr));
}

// The run's own account under Wine is a person's: without a switch, today's scope.
TEST(RunScope, ThisProcessRunsAsAPerson)
{
    const ProcessAccount account;
    ASSERT_NE(account.Sid(), nullptr);
    ASSERT_TRUE(IsValidSid(account.Sid()));
    EXPECT_FALSE(IsSystemAccount(account.Sid()));
    EXPECT_EQ(DecideInstallScope(std::nullopt, account.Sid()).scope, kUser);
}

// An upgrade stays in the scope the product is installed in; a switch keeps the scope it asks
// for (an installation of the other scope in the folder is refused once the folder is known).
TEST(RunScope, AnInstallationFoundIsFollowedWithoutASwitch)
{
    const std::wstring mine = L"C:\\Games\\NorqREZ\\", machines = L"C:\\Program Files (x86)\\Norqworks\\NorqREZ\\";
    const ScopeDecision userDefault{kUser, false, L"the default"}, systemDefault{kAll, false, L"the system account"},
                        askedAll{kAll, true, L"/ALLUSERS"}, askedUser{kUser, true, L"/CURRENTUSER"};
    const struct {
        ScopeDecision decision;
        std::wstring forUser, forAll;  // installations found
        InstallScope scope;
        std::wstring installed;
        const wchar_t *why;
    } cases[] = {
        // Nothing installed: as decided.
        {userDefault, L"", L"", kUser, L"", L"the default"},
        {askedAll, L"", L"", kAll, L"", L"/ALLUSERS"},
        // Installed in the decided scope: upgraded there.
        {userDefault, mine, L"", kUser, mine, L"the default"},
        {systemDefault, L"", machines, kAll, machines, L"the system account"},
        {askedAll, L"", machines, kAll, machines, L"/ALLUSERS"},
        // Installed only in the other scope, no switch: the run follows the installation.
        {userDefault, L"", machines, kAll, machines, L"the installation found"},
        {systemDefault, mine, L"", kUser, mine, L"the installation found"},
        // ... a switch: the scope as asked, nothing of the other to upgrade.
        {askedAll, mine, L"", kAll, L"", L"/ALLUSERS"},
        {askedUser, L"", machines, kUser, L"", L"/CURRENTUSER"},
        // In both scopes: the decided one is upgraded.
        {userDefault, mine, machines, kUser, mine, L"the default"},
        {askedAll, mine, machines, kAll, machines, L"/ALLUSERS"},
    };
    for (const auto &c : cases) {
        const RunScope run = ResolveRunScope(c.decision, c.forUser, c.forAll);
        SCOPED_TRACE(testing::Message() << "decided " << Name(c.decision.scope) << (c.decision.asked ? " (asked)" : "")
                                        << ", installed for the user " << testing::PrintToString(c.forUser)
                                        << ", for all users " << testing::PrintToString(c.forAll));
        EXPECT_EQ(run.decision.scope, c.scope);
        EXPECT_EQ(run.installed, c.installed);
        EXPECT_STREQ(run.decision.why, c.why);
    }
}
