// The slideshow's rotation and cross-fade on its own control timers.
#include "WizardTestSupport.h"
#include "shell/ControlHelpers.h"
#include "wizard/LabelUIView.h"

namespace {

class SlideshowTest : public WizardTest {
protected:
    // Adds a slideshow apart from the wizard's own, so a test picks its pictures and a rotation
    // interval shorter than three seconds.
    CLabelUIView *AddView(std::initializer_list<int> images, UINT interval)
    {
        auto *view = NorqUI::AddControl(m_wizard.get(), new CLabelUIView, 5000, RECT{15, 90, 465, 280});
        for (int image : images)
            view->AddImage(image);
        view->SetTimer(CLabelUIView::kRotateTimer, interval);
        return view;
    }
};

} // namespace

TEST_F(SlideshowTest, WizardShowsTheFirstPictureAtOnceAndFadesInTheNextAfterThreeSeconds)
{
    auto *view = m_wizard->FindControlAs<CLabelUIView>(kIdSlideshow);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetImages(), (std::vector<int>{20000, 20001, 20002}));
    EXPECT_EQ(view->GetCurrentIndex(), 0);
    EXPECT_EQ(view->GetFadeLevel(), 255);
    // Stops 300 ms short of the three seconds; the wait below then allows until about 3700 ms.
    Pump(2700);
    EXPECT_EQ(view->GetCurrentIndex(), 0);
    ASSERT_TRUE(PumpUntil([&] { return view->GetCurrentIndex() == 1; }, 1000));
    // The index moves on when the fade starts, not when it ends, so the level is still below 255
    // here.
    EXPECT_LT(view->GetFadeLevel(), 255);
    // Nine steps of 30 at 35 ms.
    EXPECT_TRUE(PumpUntil([&] { return view->GetFadeLevel() == 255; }, 1000));
}

TEST_F(SlideshowTest, PicturesComeInTurnAndWrapAround)
{
    auto *view = AddView({20000, 20001, 20002}, 400);
    std::vector<int> shown;
    // Only a change of index is recorded, so five entries take four rotations, about 1600 ms at
    // 400 ms each. On a timeout the comparison below fails and prints the part reached.
    PumpUntil([&] {
        if (shown.empty() || shown.back() != view->GetCurrentIndex())
            shown.push_back(view->GetCurrentIndex());
        return shown.size() == 5;
    }, 5000);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(SlideshowTest, SinglePictureFadesInOverItself)
{
    auto *view = AddView({20001}, 600); // longer than a whole fade
    // With one picture the index stays 0, so the drop in fade level is the only sign of a
    // rotation.
    ASSERT_TRUE(PumpUntil([&] { return view->GetFadeLevel() < 255; }, 2000));
    EXPECT_EQ(view->GetCurrentIndex(), 0);
    EXPECT_TRUE(PumpUntil([&] { return view->GetFadeLevel() == 255; }, 1000));
}

TEST_F(SlideshowTest, EmptySlideshowDrawsNothingAndStops)
{
    auto *view = AddView({}, 50);
    // Long enough for about six intervals of 50 ms.
    Pump(300);
    EXPECT_EQ(view->GetCurrentIndex(), 0);
    EXPECT_EQ(view->GetFadeLevel(), 255);
}
