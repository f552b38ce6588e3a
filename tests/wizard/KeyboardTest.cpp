// The wizard with the keyboard alone: what each page focuses, what Return and Escape do, and the
// order Tab takes.
#include "WizardTestSupport.h"

using namespace NorqUI;

namespace {

class KeyboardTest : public WizardTest {
protected:
    // The focused control after each of count Tabs (a text's links each take one).
    std::vector<int> Tabs(int count)
    {
        std::vector<int> seen;
        for (int i = 0; i < count; ++i) {
            Press(VK_TAB);
            seen.push_back(Focused());
        }
        return seen;
    }
};

} // namespace

TEST_F(KeyboardTest, EachPageFocusesWhatReturnPresses)
{
    ScratchFolder scratch(L"keyboard");
    EXPECT_EQ(Focused(), kIdQuickInstall);
    Click(kIdCustomInstall);
    EXPECT_EQ(Focused(), kIdInstall);
    SetPathField(scratch.File(L"target")); // a new folder: no question
    Press(VK_RETURN); // install
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageProgress);
    EXPECT_EQ(Focused(), -1); // nothing to press while the installation runs
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    EXPECT_EQ(Focused(), kIdFinish);
    Click(kIdRunProductBox); // no product started: it would outlive the test
    EXPECT_EQ(Focused(), kIdRunProductBox);
    Press(VK_TAB);
    EXPECT_EQ(Focused(), kIdFinish);
    Press(VK_RETURN); // finish
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }));
    EXPECT_TRUE(FileExists(scratch.File(L"target\\norqconfig.ini")));
}

TEST_F(KeyboardTest, FailurePageFocusesExitAndReturnLeaves)
{
    ShowFailurePage();
    EXPECT_EQ(Focused(), kIdExit);
    Press(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }));
}

TEST_F(KeyboardTest, TabVisitsThePageAndReachesTheCloseButtonLast)
{
    UpdateWindow(m_wizard->GetHWND());
    EXPECT_EQ(Tabs(5), (std::vector<int>{kIdCustomInstall, kIdAgreementBox, kIdAgreementText, kIdClose,
                                         kIdQuickInstall}));
    Click(kIdCustomInstall);
    EXPECT_EQ(Focused(), kIdInstall);
    EXPECT_EQ(Tabs(3), (std::vector<int>{kIdClose, kIdPathField, kIdBrowse}));
}

TEST_F(KeyboardTest, EscapeIsTheCloseButtonWhereItIsEnabled)
{
    Press(VK_ESCAPE); // start page: the exit question, answered No
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, L"want_stop_install");
    EXPECT_EQ(ShownBoxes()[0].style, 0x44u);
    EXPECT_TRUE(IsWindow(m_wizard->GetHWND()));
    EXPECT_EQ(Focused(), kIdQuickInstall); // the keyboard stays where it was

    ScratchFolder scratch(L"keyboard-escape");
    Click(kIdCustomInstall);
    SetPathField(scratch.File(L"target")); // a new folder: no question
    Click(kIdInstall);
    ASSERT_EQ(m_wizard->GetCurrentPage(), kPageProgress);
    Press(VK_ESCAPE); // the close button is disabled while installing: nothing
    EXPECT_EQ(ShownBoxes().size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    Press(VK_ESCAPE); // the success page closes at once, as its close button does
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_wizard->GetHWND()); }));
    EXPECT_EQ(ShownBoxes().size(), 1u);
    EXPECT_FALSE(FileExists(scratch.File(L"target\\norqconfig.ini"))); // no finish step
}
