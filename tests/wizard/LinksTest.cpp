// The agreement and help links open the configured addresses; the shell's handler for web
// addresses is pointed at this test program, so no browser ever starts.
#include <filesystem>
#include <fstream>
#include "WizardTestSupport.h"
#include "wizard/WebAddresses.h"
#include "BuildSettings.h"

std::wstring RecorderCommand();

namespace {

class LinksTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_record = std::wstring(temp) + L"norq-opened-addresses.txt";
        DeleteFileW(m_record.c_str());
        SetEnvironmentVariableW(L"NORQ_RECORD_FILE", m_record.c_str());
        const std::wstring command = RecorderCommand();
        for (const wchar_t *scheme : {L"http", L"https"}) {
            HKEY key;
            const std::wstring path = std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            DWORD size = sizeof(m_saved[0]);
            m_had[scheme[4] == L's'] = RegQueryValueExW(key, nullptr, nullptr, nullptr,
                                                        reinterpret_cast<BYTE *>(m_saved[scheme[4] == L's']), &size) == ERROR_SUCCESS;
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }
    void TearDown() override
    {
        for (const wchar_t *scheme : {L"http", L"https"}) {
            const std::wstring path = std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
            const int i = scheme[4] == L's';
            if (m_had[i])
                RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), nullptr, REG_SZ, m_saved[i],
                                static_cast<DWORD>((wcslen(m_saved[i]) + 1) * sizeof(wchar_t)));
        }
        WizardTest::TearDown();
    }

    std::vector<std::string> Opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in{std::filesystem::path(m_record)};
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line.substr(line.rfind('\xBF') == 2 ? 3 : 0)); // past a BOM
        return lines;
    }
    bool WaitOpened(size_t count)
    {
        return PumpUntil([&] { return Opened().size() >= count; }, 15000);
    }
    POINT LinkCentre(int id, int link)
    {
        auto *text = m_wizard->FindControlAs<NorqUI::CTextUI>(id);
        const RECT &rc = text->GetLinkRect(link);
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    std::wstring m_record;
    wchar_t m_saved[2][MAX_PATH] = {};
    bool m_had[2] = {};
};

std::string Narrow(const wchar_t *wide)
{
    return std::string(wide, wide + wcslen(wide));
}

} // namespace

TEST_F(LinksTest, AgreementLinkOpensTheAgreementWithoutTogglingTheBox)
{
    UpdateWindow(m_wizard->GetHWND());
    auto *text = m_wizard->FindControlAs<NorqUI::CTextUI>(kIdAgreementText);
    ASSERT_EQ(text->GetLinkCount(), 1);
    ClickAt(LinkCentre(kIdAgreementText, 0));
    EXPECT_TRUE(Ticked(kIdAgreementBox));
    ASSERT_TRUE(WaitOpened(1));
    EXPECT_EQ(Opened(), std::vector<std::string>{Narrow(NORQ_AGREEMENT_URL)});
}

TEST_F(LinksTest, HelpLinksOpenTheForumAndTheSocialPage)
{
    ShowFailurePage();
    UpdateWindow(m_wizard->GetHWND());
    auto *text = m_wizard->FindControlAs<NorqUI::CTextUI>(kIdHelpText);
    // The forum address may wrap, and each line of a link counts as one: the social link is last.
    ASSERT_GE(text->GetLinkCount(), 2);
    ClickAt(LinkCentre(kIdHelpText, 0));
    ASSERT_TRUE(WaitOpened(1));
    ClickAt(LinkCentre(kIdHelpText, text->GetLinkCount() - 1));
    ASSERT_TRUE(WaitOpened(2));
    EXPECT_EQ(Opened(), (std::vector<std::string>{Narrow(NORQ_FORUM_URL), Narrow(NORQ_SOCIAL_URL)}));
}

TEST_F(LinksTest, AgreementLinkOpensWithTheKeyboard)
{
    UpdateWindow(m_wizard->GetHWND());
    for (int i = 0; i < 3; ++i) // custom install, agreement box, agreement text
        Press(VK_TAB);
    ASSERT_EQ(m_wizard->GetPaintManager()->GetFocus(), Control(kIdAgreementText));
    Press(VK_RETURN);
    ASSERT_TRUE(WaitOpened(1));
    EXPECT_EQ(Opened(), std::vector<std::string>{Narrow(NORQ_AGREEMENT_URL)});
    EXPECT_TRUE(Ticked(kIdAgreementBox));
}

TEST_F(LinksTest, HelpLinksOpenWithTheKeyboard)
{
    ShowFailurePage();
    UpdateWindow(m_wizard->GetHWND());
    auto *text = m_wizard->FindControlAs<NorqUI::CTextUI>(kIdHelpText);
    ASSERT_GE(text->GetLinkCount(), 2);
    // From exit: the close button, then the help text's first link.
    Press(VK_TAB);
    Press(VK_TAB);
    ASSERT_EQ(m_wizard->GetPaintManager()->GetFocus(), text);
    EXPECT_EQ(text->GetFocusedLink(), 0);
    Press(VK_RETURN);
    ASSERT_TRUE(WaitOpened(1));
    // Back from exit: the help text's last link.
    Press(VK_TAB, true); // close button
    Press(VK_TAB, true); // exit
    Press(VK_TAB, true);
    ASSERT_EQ(m_wizard->GetPaintManager()->GetFocus(), text);
    EXPECT_EQ(text->GetFocusedLink(), text->GetLinkCount() - 1);
    Press(VK_SPACE);
    ASSERT_TRUE(WaitOpened(2));
    EXPECT_EQ(Opened(), (std::vector<std::string>{Narrow(NORQ_FORUM_URL), Narrow(NORQ_SOCIAL_URL)}));
}
