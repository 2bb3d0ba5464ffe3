// The pull-to-refresh control driven through a real scroll view in a window: fingers drag the
// content on the virtual clock and the owner forwards the scroll view's events, as screens do.
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDShapeProgressView.h"
#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::EdgeInsets;

class Owner : public ui::ScrollViewDelegate, public ZDRefreshControlDelegate {
public:
    std::weak_ptr<ZDRefreshControl> control;
    int triggers = 0;
    bool loading = false;

    void scrollViewDidScroll(ui::ScrollView&) override {
        if (auto c = control.lock()) c->refreshScrollViewDidScroll();
    }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override {
        if (auto c = control.lock()) c->refreshScrollViewDidEndDragging();
    }
    void refreshDidTriggerRefresh(ZDRefreshControl&) override {
        ++triggers;
        loading = true;
    }
    bool refreshDataSourceIsLoading(ZDRefreshControl&) override { return loading; }
};

class DatedOwner : public Owner {
public:
    base::Date lastUpdated;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override { return lastUpdated; }
};

class ZDRefreshControlTest : public testing::Test {
protected:
    void SetUp() override { setUpWith(std::make_shared<Owner>()); }

    void setUpWith(std::shared_ptr<Owner> newOwner) {
        owner = std::move(newOwner);
        window->makeKeyAndVisible();
        scroll = ui::ScrollView::create({0, 0, 320, 400});
        scroll->setContentSize({320, 1000});
        window->addSubview(scroll);
        scroll->addSubview(ui::View::create({0, 0, 320, 1000}));  // the content
        scroll->setDelegate(owner);
        control = ZDRefreshControl::create(scroll);
        control->delegate = owner;
        owner->control = control;
    }

    // Puts a finger down and drags the content by `pull` points (the finger travels twice
    // that past the edge, where the content follows by half); the finger stays down.
    ui::TouchDriver::Finger pullBy(double pull, double direction = 1) {
        finger_ = 100;
        auto finger = driver.down({160, finger_});
        env.fastForwardBy(0.05);
        moveFinger(finger, 20 * direction);  // starts the drag; the drag counts from here
        moveFinger(finger, 2 * pull * direction);
        return finger;
    }
    void moveFinger(ui::TouchDriver::Finger finger, double by) {
        finger_ += by;
        driver.move(finger, {160, finger_});
        env.fastForwardBy(0.05);
    }
    // Holds still long enough to leave no fling, lifts and lets the content settle.
    void release(ui::TouchDriver::Finger finger) {
        env.fastForwardBy(0.3);
        driver.up(finger);
        env.fastForwardBy(2);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Owner> owner;
    std::shared_ptr<ZDRefreshControl> control;
    double finger_ = 0;
};

TEST_F(ZDRefreshControlTest, StartsHiddenBehindTheContentInStateNormal) {
    EXPECT_EQ(scroll->subviews().front(), control);
    EXPECT_EQ(control->frame(), (ui::Rect{0, 0, 320, 60}));
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    EXPECT_EQ(control->statusLabel()->text(), base::Bundle::localizedString("Pull down to refresh"));
    EXPECT_EQ(control->lastUpdatedLabel()->text(), "") << "no last-updated method: empty";
    EXPECT_EQ(control->indicatorView()->progress(), 0);
    EXPECT_NE(control->indicatorView()->layer()->contents(), nullptr) << "the indicator picture loads";

    // Content added later goes in front; the next scroll sends the control back.
    scroll->insertSubviewAtIndex(ui::View::create({0, 0, 10, 10}), 0);
    control->refreshScrollViewDidScroll();
    EXPECT_EQ(scroll->subviews().front(), control);
}

// The scroll test is pull < -60, the release test pull <= -60: exactly 60 stays Normal while
// pulling, yet releasing there refreshes; loading then holds the content 60 points down.
TEST_F(ZDRefreshControlTest, PullOfExactlySixtyStaysNormalYetReleaseTriggers) {
    auto finger = pullBy(60);
    ASSERT_EQ(scroll->contentOffset().y, -60);
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->frame().origin.y, -60);
    EXPECT_EQ(control->indicatorView()->progress(), 1);

    release(finger);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(control->state(), ZDRefreshLoading);
    EXPECT_EQ(control->statusLabel()->text(), base::Bundle::localizedString("Do refresh"));
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{60, 0, 0, 0}));
    EXPECT_EQ(scroll->contentOffset().y, -60) << "the spring-back stops at the loading inset";
    EXPECT_TRUE(control->indicatorView()->isAnimating());

    // A second pull while loading changes nothing and starts nothing.
    finger = pullBy(80);
    EXPECT_EQ(control->state(), ZDRefreshLoading);
    release(finger);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{60, 0, 0, 0}));
}

TEST_F(ZDRefreshControlTest, StateFollowsThePullWithHysteresis) {
    struct Step {
        double by;  // finger travel of this step (content moves by half)
        double pull;
        int state;
    };
    const Step steps[] = {
        {60, 30, ZDRefreshNormal},   {62, 61, ZDRefreshPulling}, {-3, 59.5, ZDRefreshPulling},
        {-1, 59, ZDRefreshPulling},  {-2, 58, ZDRefreshNormal},  {6, 61, ZDRefreshPulling},
    };
    auto finger = driver.down({160, 100});
    finger_ = 100;
    env.fastForwardBy(0.05);
    moveFinger(finger, 20);
    for (const Step& s : steps) {
        moveFinger(finger, s.by);
        ASSERT_EQ(scroll->contentOffset().y, -s.pull);
        EXPECT_EQ(control->state(), s.state) << "at a pull of " << s.pull;
    }
    EXPECT_EQ(control->statusLabel()->text(), base::Bundle::localizedString("Release to refresh"));
    moveFinger(finger, -122);  // back to the edge
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    EXPECT_TRUE(control->isHidden());
    driver.up(finger);
}

// Under 15 points the slice would have a negative share and be drawn reversed (nearly a full
// circle); the share is clamped to nothing instead.
TEST_F(ZDRefreshControlTest, IndicatorProgressIsClampedBetweenFifteenAndSixtyPoints) {
    const double kPi = std::numbers::pi;
    auto indicator = control->indicatorView();
    auto onSlice = [&](double degreesFromTop) {
        const auto& mask = *indicator->maskLayer();
        double R = mask.bounds().size.width / 2, a = degreesFromTop * kPi / 180;
        return mask.path().contains({R + 0.8 * R * std::sin(a), R - 0.8 * R * std::cos(a)});
    };
    auto finger = pullBy(10);
    EXPECT_EQ(indicator->progress(), 0);
    EXPECT_FALSE(onSlice(180));
    EXPECT_FALSE(onSlice(10));

    moveFinger(finger, 2 * 27.5);  // pull 37.5: half the slice, from 30 to 195 degrees
    EXPECT_DOUBLE_EQ(indicator->progress(), 0.5);
    EXPECT_TRUE(onSlice(90));
    EXPECT_TRUE(onSlice(190));
    EXPECT_FALSE(onSlice(270));
    EXPECT_FALSE(onSlice(10));

    moveFinger(finger, 2 * 40);  // pull 77.5: full, leaving the gap from 0 to 30 degrees
    EXPECT_EQ(indicator->progress(), 1);
    EXPECT_TRUE(onSlice(270));
    EXPECT_TRUE(onSlice(350));
    EXPECT_FALSE(onSlice(15));
    driver.up(finger);
}

TEST_F(ZDRefreshControlTest, ReleaseDoesNothingWhileLoadingOrWhenTriggeringIsOff) {
    owner->loading = true;
    release(pullBy(80));
    EXPECT_EQ(owner->triggers, 0);
    EXPECT_EQ(control->state(), ZDRefreshNormal) << "the state does not change while loading";
    EXPECT_EQ(scroll->contentInset(), EdgeInsets{});

    owner->loading = false;
    control->canTriggerRefresh = false;
    auto finger = pullBy(80);
    EXPECT_EQ(control->state(), ZDRefreshPulling) << "the control still follows the pull";
    release(finger);
    EXPECT_EQ(owner->triggers, 0);
    EXPECT_EQ(scroll->contentInset(), EdgeInsets{});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ZDRefreshControlTest, FinishingAnimatesTheRestingInsetBack) {
    release(pullBy(70));
    ASSERT_EQ(control->state(), ZDRefreshLoading);
    const double before = control->indicatorView()->startAngle();
    env.fastForwardBy(0.2);
    const double turned = std::fmod(control->indicatorView()->startAngle() - before + 2 * std::numbers::pi,
                                    2 * std::numbers::pi);
    EXPECT_NEAR(turned, std::numbers::pi / 6, 1e-9) << "turns by 30 degrees per 0.2 s";

    control->refreshScrollViewDidFinishedLoading();
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    EXPECT_FALSE(control->indicatorView()->isAnimating());
    EXPECT_DOUBLE_EQ(control->indicatorView()->startAngle(), std::numbers::pi / 6);
    EXPECT_EQ(scroll->contentInset(), EdgeInsets{});
    auto moving = std::dynamic_pointer_cast<ui::BasicAnimation>(scroll->layer()->animationForKey("bounds"));
    ASSERT_TRUE(moving) << "the content slides back";
    EXPECT_EQ(moving->duration, 0.3);
    env.fastForwardBy(0.3);
    EXPECT_EQ(scroll->layer()->animationForKey("bounds"), nullptr);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // Finishing again in state Normal leaves whatever inset the screen set.
    scroll->setContentInset({5, 0, 0, 0});
    control->refreshScrollViewDidFinishedLoading();
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{5, 0, 0, 0}));
}

// A screen's own inset change made at rest (a keyboard, say) comes back after the next
// refresh; one made while loading is lost.
TEST_F(ZDRefreshControlTest, RestingInsetChangesSurviveARefreshLoadingOnesDoNot) {
    scroll->setContentInset({30, 0, 20, 0});
    scroll->setContentOffset({0, -30});
    auto finger = pullBy(60);
    ASSERT_EQ(scroll->contentOffset().y, -90);
    EXPECT_EQ(control->frame().origin.y, -60) << "placed by the pull, top inset included";
    release(finger);
    ASSERT_EQ(owner->triggers, 1);
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{90, 0, 20, 0}));

    scroll->setContentInset({90, 0, 70, 0});  // changed while loading
    control->refreshScrollViewDidFinishedLoading();
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{30, 0, 20, 0}));
    EXPECT_EQ(control->originalContentInset(), (EdgeInsets{30, 0, 20, 0}));
}

TEST_F(ZDRefreshControlTest, IgnoringTheInsetPlacesTheControlAboveIt) {
    scroll->setContentInset({30, 0, 0, 0});
    scroll->setContentOffset({0, -30});
    control->ignoreScrollViewContentInset = true;
    auto finger = pullBy(20);
    EXPECT_EQ(control->frame().origin.y, -50);
    driver.up(finger);
}

// With content shorter than the view the pull counts from the bottom of the view.
TEST_F(ZDRefreshControlTest, AttachedAtTheBottomTriggersOnAPullPastTheEnd) {
    scroll->setContentSize({320, 100});
    scroll->alwaysBounceVertical = true;
    control->setAttachBottom(true);
    EXPECT_EQ(control->frame().origin.y, 340);

    auto finger = pullBy(60, -1);
    ASSERT_EQ(scroll->contentOffset().y, 60);
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->frame().origin.y, 400);
    EXPECT_EQ(control->indicatorView()->progress(), 1);
    release(finger);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{0, 0, 60, 0}));

    control->setAttachBottom(false);
    EXPECT_EQ(control->frame().origin.y, 0);
}

// A table under the bars rests at its bottom with the top inset in place: the footer is out of
// sight and normal there, shows right below the content's end as it is pulled further, and a
// release past 60 points loads; short content counts from where it rests under the inset.
TEST_F(ZDRefreshControlTest, AttachedAtTheBottomUnderATopInsetCountsFromWhereTheContentRests) {
    scroll->setContentInset({64, 0, 0, 0});
    scroll->alwaysBounceVertical = true;
    control->setAttachBottom(true);
    EXPECT_EQ(control->frame().origin.y, 1000 - 60);
    scroll->setContentOffset({0, 1000 - 400});  // at rest at the end
    control->refreshScrollViewDidScroll();
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    control->refreshScrollViewDidEndDragging();
    EXPECT_EQ(owner->triggers, 0) << "a release at rest loads nothing";

    auto finger = pullBy(30, -1);
    ASSERT_EQ(scroll->contentOffset().y, 1000 - 400 + 30);
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->state(), ZDRefreshNormal);
    EXPECT_EQ(control->frame().maxY(), 1000 + 30) << "its bottom at the view's bottom";
    moveFinger(finger, -2 * 40);
    EXPECT_EQ(control->state(), ZDRefreshPulling);
    release(finger);
    EXPECT_EQ(owner->triggers, 1);

    // Content shorter than the view below the inset: at rest it ends 64 points above the bottom.
    control->refreshScrollViewDidFinishedLoading();
    env.fastForwardBy(1);
    scroll->setContentSize({320, 100});
    control->setAttachBottom(true);
    EXPECT_EQ(control->frame().origin.y, 400 - 64 - 60);
    scroll->setContentOffset({0, -64});
    control->refreshScrollViewDidScroll();
    EXPECT_TRUE(control->isHidden());
}

TEST_F(ZDRefreshControlTest, StatusTextsByState) {
    control->setStatusText("pull!", ZDRefreshNormal);
    EXPECT_EQ(control->statusLabel()->text(), "pull!") << "the current state's text shows at once";
    control->setStatusText("ignored", 3);
    EXPECT_EQ(control->statusLabel()->text(), "pull!");
    control->setStatusText("loading!", ZDRefreshLoading);
    control->setState(ZDRefreshLoading);
    EXPECT_EQ(control->statusLabel()->text(), "loading!");
}

TEST_F(ZDRefreshControlTest, RemovedControlForgetsItsScrollView) {
    control->removeFromSuperview();
    EXPECT_EQ(control->scrollView(), nullptr);
    control->refreshScrollViewDidScroll();
    control->refreshScrollViewDidEndDragging();
    control->setAttachBottom(true);
    EXPECT_EQ(owner->triggers, 0);
}

class ZDRefreshControlDatedTest : public ZDRefreshControlTest {
protected:
    void SetUp() override {
        auto dated = std::make_shared<DatedOwner>();
        dated->lastUpdated = *base::parseDate("2024-05-06 15:07", "yyyy-MM-dd HH:mm");
        setUpWith(dated);
    }
};

TEST_F(ZDRefreshControlDatedTest, LastUpdatedTextIsShownAndKept) {
    const std::string expected = "最后更新: 15:07";
    EXPECT_EQ(control->lastUpdatedLabel()->text(), "") << "the delegate is set after creation";
    release(pullBy(70));
    control->refreshScrollViewDidFinishedLoading();  // back to Normal shows the time
    EXPECT_EQ(control->lastUpdatedLabel()->text(), expected);
    base::UserDefaults::resetStandardForTesting();  // read back what was synchronized
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("ZDRefreshControl_LastRefresh"), expected);
}

}  // namespace
