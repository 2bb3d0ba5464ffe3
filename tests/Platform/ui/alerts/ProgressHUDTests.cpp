// Progress indicators: the box follows the mode and texts, fades on the run loop's clock,
// and the delayed hide is a perform that the indicator's target cancels.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

using ui::ProgressHUD;

struct CountingDelegate : ui::ProgressHUDDelegate {
    int hidden = 0;
    void hudWasHidden(ProgressHUD&) override { ++hidden; }
};

class ProgressHUDTest : public testing::Test {
protected:
    void SetUp() override {
        host->addSubview(hud);
        hud->delegate = delegate;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::View> host = ui::View::create({0, 0, 320, 400});
    std::shared_ptr<ProgressHUD> hud = ProgressHUD::create(host);
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST_F(ProgressHUDTest, StartsFadedOutOverTheViewsBoundsAndFollowsItsSize) {
    EXPECT_EQ(hud->frame(), (ui::Rect{0, 0, 320, 400}));
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_FALSE(hud->isShowing());
    host->setFrame({0, 0, 200, 300});
    EXPECT_EQ(hud->frame(), (ui::Rect{0, 0, 200, 300}));
}

TEST_F(ProgressHUDTest, ModeChoosesSpinnerOrCustomViewInACentredBox) {
    auto findSpinner = [&]() -> std::shared_ptr<ui::ActivityIndicatorView> {
        if (hud->subviews().empty())
            return nullptr;
        for (const auto& view : hud->subviews().front()->subviews())
            if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view))
                return spinner;
        return nullptr;
    };
    hud->setLabelText("Loading");
    hud->show(false);
    auto spinner = findSpinner();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());

    auto icon = ui::View::create({0, 0, 37, 37});
    hud->setCustomView(icon);
    EXPECT_TRUE(findSpinner()) << "the custom view shows only in the custom-view mode";
    hud->setMode(ui::ProgressHUDMode::CustomView);
    EXPECT_FALSE(findSpinner());
    EXPECT_TRUE(icon->isDescendantOfView(hud.get()));

    hud->layoutIfNeeded();
    ui::Rect box = hud->boxFrame();
    EXPECT_DOUBLE_EQ(box.midX(), 160);
    EXPECT_DOUBLE_EQ(box.midY(), 200);
    ui::Rect iconInHud = icon->convertRectToView(icon->bounds(), hud.get());
    EXPECT_TRUE(box.contains(iconInHud));
    EXPECT_EQ(iconInHud.size, (ui::Size{37, 37}));

    hud->setCustomView(nullptr);  // nothing in its place, the text stays
    EXPECT_FALSE(icon->superview());
    EXPECT_EQ(hud->labelText(), "Loading");
}

TEST_F(ProgressHUDTest, FadesInAndOutOnTheClockThenTellsTheDelegate) {
    hud->show(true);
    EXPECT_TRUE(hud->isShowing());
    hud->hide(true);
    EXPECT_EQ(hud->alpha(), 0);  // the model value changes at once
    EXPECT_EQ(delegate->hidden, 0);
    env.fastForwardBy(ui::kProgressHUDAnimationDuration / 2);
    EXPECT_EQ(delegate->hidden, 0);
    env.fastForwardBy(ui::kProgressHUDAnimationDuration);
    EXPECT_EQ(delegate->hidden, 1);
    EXPECT_EQ(hud->superview(), host) << "stays unless removeFromSuperViewOnHide";

    hud->removeFromSuperViewOnHide = true;
    hud->hide(false);
    EXPECT_EQ(delegate->hidden, 2);
    EXPECT_FALSE(hud->superview());
}

TEST_F(ProgressHUDTest, ShowDuringAFadeOutWins) {
    hud->removeFromSuperViewOnHide = true;
    hud->show(false);
    hud->hide(true);
    hud->show(true);
    env.fastForwardBy(1);
    EXPECT_EQ(delegate->hidden, 0);
    EXPECT_EQ(hud->superview(), host);
    EXPECT_EQ(hud->alpha(), 1);
}

TEST_F(ProgressHUDTest, ZoomShrinksWhileFadingAndEndsUntransformed) {
    hud->animationType = ui::ProgressHUDAnimation::Zoom;
    hud->show(true);
    EXPECT_EQ(hud->transform(), ui::AffineTransform::identity());
    hud->hide(true);
    EXPECT_EQ(hud->transform(), ui::AffineTransform::scale(0.5, 0.5));
    env.fastForwardBy(1);
    EXPECT_EQ(hud->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(delegate->hidden, 1);
}

TEST_F(ProgressHUDTest, DelayedHideRunsAfterTheDelayUnlessCancelledOrGone) {
    hud->show(false);
    hud->hide(true, 2);
    env.fastForwardBy(1.9);
    EXPECT_TRUE(hud->isShowing());
    env.fastForwardBy(0.2);
    EXPECT_FALSE(hud->isShowing());

    hud->show(false);
    hud->hide(true, 2);
    base::RunLoop::main().cancelPerforms(hud.get());
    env.fastForwardBy(5);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->alpha(), 1);

    std::weak_ptr<ProgressHUD> weak = hud;
    hud->hide(true, 1);
    hud->removeFromSuperview();
    hud.reset();
    EXPECT_TRUE(weak.expired()) << "a pending hide does not keep the indicator";
    env.fastForwardBy(2);
}

}  // namespace
