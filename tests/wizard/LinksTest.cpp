// The agreement and help links open the configured addresses; the shell's handler for web
// addresses is pointed at this test program, so no browser ever starts.
#include "WizardTestSupport.h"
#include "wizard/WebAddresses.h"
#include "BuildSettings.h"

namespace {

class LinksTest : public WizardTest {
protected:
    std::vector<std::string> Opened() const { return m_opened.Get(); }
    bool WaitOpened(size_t count) { return m_opened.Wait(count); }
    POINT LinkCentre(int id, int link)
    {
        auto *text = m_wizard->FindControlAs<NorqUI::CTextUI>(id);
        const RECT &rc = text->GetLinkRect(link);
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    OpenedAddresses m_opened;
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
    Press(VK_SPACE); // Return is the page's default button (see KeyboardTest)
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
    Press(VK_SPACE);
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
