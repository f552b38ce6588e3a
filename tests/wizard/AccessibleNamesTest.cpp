// What assistive technology reads of the wizard's own composed texts: the words, never the
// moving parts drawn beside them.
#include "WizardTestSupport.h"
#include "text/LanguageTable.h"
#include "toolkit/AccessibleUI.h"
#include "toolkit/RenderEngine.h"
#include "wizard/EnvironmentCheck.h"

using namespace NorqUI;

namespace {

class AccessibleNames : public WizardTest {};

// The environment check's status line turns its spinner every tick: read, it is the check's
// words alone, at every turn.
TEST_F(AccessibleNames, TheStatusLineIsReadWithoutItsSpinner)
{
    CControlUI *status = Control(kIdCheckBox);
    ASSERT_NE(status, nullptr);
    status->SetVisible(true);
    const std::wstring words = MarkupPlainText(LookupText(L"check_install_environment"));
    for (int step = 0; step < 4; ++step) {
        status->SetText(SpinnerText(step));
        TAccessibleInfo info;
        ASSERT_TRUE(DescribeAccessible(*m_wizard->GetPaintManager(), status, 0, info)) << step;
        EXPECT_EQ(info.name, words) << "spinner step " << step;
    }
}

} // namespace
