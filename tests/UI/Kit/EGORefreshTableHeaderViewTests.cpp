// The refresh header driven by real drags on a scroll view in a window, its owner forwarding
// the scroll events as screens do.
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/EGORefreshTableHeaderView.h"
#include "base/Bundle.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::EdgeInsets;
using ui::Point;
using ui::Rect;

// The screen that owns the header: forwards the scroll events and plays the data source.
struct Owner : ui::ScrollViewDelegate, EGORefreshTableHeaderDelegate {
    std::shared_ptr<EGORefreshTableHeaderView> header;
    int triggers = 0;
    bool loading = false;
    std::optional<base::Date> lastUpdated;
    // (offset y, state) after each forwarded scroll while a finger is down.
    std::vector<std::pair<double, int>> dragTrace;

    void scrollViewDidScroll(ui::ScrollView& s) override {
        header->egoRefreshScrollViewDidScroll(s);
        if (s.isDragging())
            dragTrace.emplace_back(s.contentOffset().y, header->state());
    }
    void scrollViewDidEndDragging(ui::ScrollView& s, bool) override { header->egoRefreshScrollViewDidEndDragging(s); }
    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) override { ++triggers; }
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) override { return loading; }
    std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) override {
        return lastUpdated;
    }
};

class RefreshHeaderTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        scroll = ui::ScrollView::create({0, 0, 320, 400});
        window->addSubview(scroll);
        scroll->setDelegate(owner);
    }

    void addHeader(const Rect& frame, double contentHeight) {
        scroll->setContentSize({320, contentHeight});
        owner->header = EGORefreshTableHeaderView::create(frame);
        owner->header->setDelegate(owner);
        scroll->addSubview(owner->header);
    }

    // A finger that moves vertically by `travel` (positive pulls down) in small steps, holds
    // still so that no fling follows, and lifts; then everything settles.
    void drag(double travel) {
        const Point from{160, travel > 0 ? 40.0 : 380.0};
        auto finger = driver.down(from);
        constexpr int steps = 40;
        for (int i = 1; i <= steps; ++i) {
            env.fastForwardBy(0.016);
            driver.move(finger, {from.x, from.y + travel * i / steps});
        }
        env.fastForwardBy(0.2);
        driver.up(finger);
        env.fastForwardBy(3);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

// Top headers: Pulling exactly while the offset lies beyond −65 − topDistance, a release there
// triggers once and holds topDistance + 60, finishing rests at topDistance.
TEST_F(RefreshHeaderTest, TopHeaderTriggersPastItsDistanceAndRestsAtIt) {
    struct Case {
        Rect frame;
        double topDistance;
        double travel;  // finger travel of the pull
        bool triggers;
    };
    const Case cases[] = {
        {{0, -65, 320, 65}, 0, 100, false},
        {{0, -65, 320, 65}, 0, 300, true},
        {{0, -100, 320, 65}, 35, 160, false},
        {{0, -100, 320, 65}, 35, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.frame.origin.y << " travel " << c.travel);
        scroll->setContentInset({});
        scroll->setContentOffset({0, 0});
        owner->triggers = 0;
        owner->dragTrace.clear();
        if (owner->header)
            owner->header->removeFromSuperview();
        addHeader(c.frame, 1000);
        EXPECT_DOUBLE_EQ(owner->header->topDistance(), c.topDistance);
        EXPECT_EQ(owner->header->state(), EGOOPullRefreshNormal);

        drag(c.travel);
        const double trigger = -65 - c.topDistance;
        ASSERT_FALSE(owner->dragTrace.empty());
        double deepest = 0;
        for (auto [offset, state] : owner->dragTrace) {
            deepest = std::min(deepest, offset);
            EXPECT_EQ(state, offset < trigger ? EGOOPullRefreshPulling : EGOOPullRefreshNormal) << "at " << offset;
        }
        EXPECT_EQ(deepest <= trigger, c.triggers) << "deepest pull " << deepest;
        EXPECT_EQ(owner->triggers, c.triggers ? 1 : 0);
        if (c.triggers) {
            EXPECT_EQ(owner->header->state(), EGOOPullRefreshLoading);
            EXPECT_DOUBLE_EQ(scroll->contentInset().top, c.topDistance + 60);
            EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -(c.topDistance + 60));
            owner->header->egoRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
            env.fastForwardBy(1);
            EXPECT_EQ(owner->header->state(), EGOOPullRefreshNormal);
        } else {
            EXPECT_EQ(owner->header->state(), EGOOPullRefreshNormal);
        }
        EXPECT_EQ(scroll->contentInset(), (EdgeInsets{c.topDistance, 0, 0, 0}));
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -c.topDistance);
    }
}

// A bottom header triggers once the visible bottom is pulled 65 points below its top edge,
// holds a bottom inset of 60 while loading and, when finished, takes the top inset of its
// topDistance and a bottom inset of 0.
TEST_F(RefreshHeaderTest, BottomHeaderTriggersPastTheEndAndHoldsSixtyWhileLoading) {
    addHeader({0, 500, 320, 65}, 500);
    EXPECT_TRUE(owner->header->isBottomView());
    scroll->setContentOffset({0, 100});  // the end: the visible bottom meets the header's top
    EXPECT_DOUBLE_EQ(owner->header->getBottomY(*scroll), 0);

    drag(-100);  // about 50 points past the end: short of the trigger
    EXPECT_EQ(owner->triggers, 0);
    EXPECT_EQ(owner->header->state(), EGOOPullRefreshNormal);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 100);

    owner->dragTrace.clear();
    drag(-300);
    double deepest = 0;
    for (auto [offset, state] : owner->dragTrace) {
        const double y = 500 - 400 - offset;
        deepest = std::min(deepest, y);
        EXPECT_EQ(state, y < -65 ? EGOOPullRefreshPulling : EGOOPullRefreshNormal) << "at " << offset;
    }
    ASSERT_LT(deepest, -65);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(owner->header->state(), EGOOPullRefreshLoading);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 60);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 160);

    owner->loading = true;  // a second pull while loading neither triggers nor changes state
    drag(-300);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 60);

    owner->header->egoRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
    env.fastForwardBy(1);
    EXPECT_EQ(owner->header->state(), EGOOPullRefreshNormal);
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{565, 0, 0, 0}));
}

// Scrolls without a finger change nothing unless loading; while loading the inset follows the
// offset, capped at topDistance + 60.
TEST_F(RefreshHeaderTest, ScrollsWithoutDraggingAdjustTheInsetOnlyWhileLoading) {
    addHeader({0, -65, 320, 65}, 1000);
    scroll->setContentInset({5, 0, 7, 0});
    scroll->setContentOffset({0, -5});
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{5, 0, 7, 0}));
    EXPECT_EQ(owner->header->state(), EGOOPullRefreshNormal);

    owner->header->setState(EGOOPullRefreshLoading);
    scroll->setContentOffset({0, -30});
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{30, 0, 7, 0}));
    scroll->setContentOffset({0, -90});
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 60);
    scroll->setContentOffset({0, 20});
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshHeaderTest, ReleaseDoesNothingWhenTriggeringIsOff) {
    addHeader({0, -65, 320, 65}, 1000);
    owner->header->canTriggerRefresh = false;
    drag(300);
    EXPECT_EQ(owner->triggers, 0);
    EXPECT_EQ(owner->header->state(), EGOOPullRefreshPulling);  // the pull itself still shows
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshHeaderTest, StatusTextsAreLocalizedUnlessSetPerStatus) {
    addHeader({0, -65, 320, 65}, 1000);
    auto& header = *owner->header;
    const char* keys[] = {"Release to refresh status", "Pull down to refresh status", "Loading Status"};
    for (int state : {0, 1, 2}) {
        header.setState(state);
        const std::string text = base::Bundle::localizedString(keys[state]);
        EXPECT_NE(text, keys[state]) << "the key has a text in the package";
        EXPECT_EQ(header.statusLabel()->text(), text);
    }

    header.setState(EGOOPullRefreshNormal);
    header.setStatusText("pull me", EGOOPullRefreshNormal);  // applies to the current state at once
    EXPECT_EQ(header.statusLabel()->text(), "pull me");
    header.setStatusText("let go", EGOOPullRefreshPulling);
    header.setStatusText("busy", EGOOPullRefreshLoading);
    header.setStatusText("ignored", 3);
    EXPECT_EQ(header.statusLabel()->text(), "pull me");
    header.setState(EGOOPullRefreshPulling);
    EXPECT_EQ(header.statusLabel()->text(), "let go");
    header.setState(EGOOPullRefreshLoading);
    EXPECT_EQ(header.statusLabel()->text(), "busy");
    header.setState(7);  // stored, shows nothing new
    EXPECT_EQ(header.state(), 7);
    EXPECT_EQ(header.statusLabel()->text(), "busy");
}

TEST_F(RefreshHeaderTest, LastUpdatedShowsTheDelegatesTimeOrNothing) {
    addHeader({0, -65, 320, 65}, 1000);
    auto& header = *owner->header;
    header.setState(EGOOPullRefreshLoading);
    header.setState(EGOOPullRefreshNormal);
    EXPECT_EQ(header.lastUpdatedLabel()->text(), "");

    owner->lastUpdated = base::Date::fromSeconds(1700000000);  // 06:13 in the tests' zone
    header.setState(EGOOPullRefreshNormal);
    const std::string text = header.lastUpdatedLabel()->text();
    EXPECT_NE(text.find("06:13"), std::string::npos) << text;
    EXPECT_EQ(text.find("%@"), std::string::npos) << text;
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("EGORefreshTableView_LastRefresh"), text);

    owner->lastUpdated.reset();
    header.refreshLastUpdatedDate();
    EXPECT_EQ(header.lastUpdatedLabel()->text(), "");
}

// Style 0: the arrow turns over for Pulling (a 0.18 s turn) and back, and gives way to the
// spinner while loading.
TEST_F(RefreshHeaderTest, ArrowStyleTurnsTheArrowAndSpinsWhileLoading) {
    addHeader({0, -65, 320, 65}, 1000);
    auto& header = *owner->header;
    const auto& arrow = *header.arrowImage();
    EXPECT_EQ(arrow.frame(), (Rect{25, 0, 30, 55}));
    EXPECT_TRUE(arrow.contents() != nullptr) << "the arrow picture ships in the package";
    EXPECT_EQ(header.statusLabel()->frame(), (Rect{0, 17, 320, 20}));
    EXPECT_EQ(header.lastUpdatedLabel()->frame(), (Rect{0, 35, 320, 20}));
    EXPECT_TRUE(header.animationImage()->isHidden());

    header.setState(EGOOPullRefreshPulling);
    EXPECT_EQ(arrow.transform(), ui::Transform3D::rotation(M_PI, 0, 0, 1));
    auto turn = arrow.animationForKey("transform");
    ASSERT_TRUE(turn);
    EXPECT_DOUBLE_EQ(turn->duration, 0.18);

    header.setState(EGOOPullRefreshNormal);
    EXPECT_TRUE(arrow.transform().isIdentity());
    EXPECT_FALSE(arrow.isHidden());

    header.setState(EGOOPullRefreshLoading);
    EXPECT_TRUE(arrow.isHidden());
    EXPECT_TRUE(header.activityView()->isAnimating());
    EXPECT_FALSE(header.activityView()->isHidden());

    header.setState(EGOOPullRefreshNormal);
    EXPECT_FALSE(arrow.isHidden());
    EXPECT_FALSE(header.activityView()->isAnimating());
    EXPECT_TRUE(header.activityView()->isHidden());
}

// Style 1: the animation sits in the bottom-right corner, plays while loading, and while not
// loading its still picture stretches from the visible bottom edge down, following the
// offset of the scroll view the header lies in (and only that one).
TEST_F(RefreshHeaderTest, AnimationStyleFollowsTheOffsetOfItsScrollView) {
    addHeader({0, 500, 320, 65}, 500);
    auto& header = *owner->header;
    header.setStyle(1);
    const auto& animation = *header.animationImage();
    ASSERT_TRUE(animation.image()) << "the still loading picture ships in the package";
    const ui::Size still = animation.image()->size();
    const Rect resting{320 - still.width - 10, 65 - still.height - 6, still.width, still.height};
    EXPECT_FALSE(animation.isHidden());
    EXPECT_TRUE(header.arrowImage()->isHidden());
    EXPECT_EQ(animation.frame(), resting);
    EXPECT_EQ(header.statusLabel()->frame(), (Rect{20, 23, 320 - still.width - 30, 20}));
    EXPECT_EQ(header.animationImage()->animationImages.size(), 15u);

    scroll->setContentOffset({0, 130});  // 30 points past the end
    EXPECT_EQ(animation.frame(), (Rect{resting.origin.x, -30, still.width, 65 + 30 - 6}));

    header.setState(EGOOPullRefreshLoading);
    scroll->setContentOffset({0, 140});
    EXPECT_TRUE(animation.isAnimating());
    EXPECT_EQ(animation.frame(), resting);
    header.setState(EGOOPullRefreshNormal);
    EXPECT_FALSE(animation.isAnimating());

    // Moved to another view, the header no longer follows this scroll view.
    auto elsewhere = ui::View::create({0, 0, 320, 400});
    window->addSubview(elsewhere);
    elsewhere->addSubview(owner->header);
    const Rect before = animation.frame();
    scroll->setContentOffset({0, 120});
    EXPECT_EQ(animation.frame(), before);
}

}  // namespace
