// The screen-driven load-more footer on a plain scroll view: a person drags past the end of
// the content, the footer shows and asks for the next page once, and gives the scroll view
// its own bottom inset back when the page has come in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UI/Kit/LoadMoreView.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::Point;

// A screen that forwards its scroll view's scrolls to the footer, as the list screens do.
struct Screen : ui::ScrollViewDelegate, LoadMoreViewDelegate {
    std::weak_ptr<LoadMoreView> footer;
    bool hasMore = true;
    bool reportsLoading = false;
    bool finishesAtOnce = false;  // the page comes from memory inside the trigger
    int triggers = 0;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override {
        if (auto f = footer.lock())
            f->loadMoreScrollViewDidScroll(scrollView);
    }
    void loadMoreScrollViewDidTriggerLoadMore(LoadMoreView& f) override {
        ++triggers;
        if (finishesAtOnce)
            f.loadMoreScrollViewDidFinishedLoading(static_cast<ui::ScrollView&>(*f.superview()));
    }
    bool loadMoreScrollViewIsLoading(LoadMoreView&) override { return reportsLoading; }
    bool loadMoreScrollViewNeedLoadMore(LoadMoreView&) override { return hasMore; }
};

class LoadMoreViewTest : public testing::Test {
protected:
    // A 320 × 400 scroll view over 1000 points of content with a 44-point bottom inset (a
    // toolbar), the footer attached under it.
    void SetUp() override {
        window->makeKeyAndVisible();
        scrollView->setContentSize({320, 1000});
        scrollView->setContentInset({0, 0, 44, 0});
        scrollView->setDelegate(screen);
        window->addSubview(scrollView);
        scrollView->addSubview(footer);
        footer->delegate = screen;
        screen->footer = footer;
    }

    // The finger moves up the screen by `distance` points (at most 380), holds still (no
    // fling) and lifts; the view comes to rest.
    void dragUp(double distance) {
        auto finger = driver.down({160, 390});
        for (int i = 1; i <= 10; ++i) {
            env.fastForwardBy(0.02);
            driver.move(finger, {160, 390 - distance * i / 10});
        }
        env.fastForwardBy(0.2);
        driver.up(finger);
        env.fastForwardBy(3);
    }
    void dragToTheEnd() {
        dragUp(350);
        dragUp(350);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<ui::ScrollView> scrollView = ui::ScrollView::create({0, 0, 320, 400});
    std::shared_ptr<LoadMoreView> footer = LoadMoreView::create({0, 0, 320, 50});
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

TEST_F(LoadMoreViewTest, StartsHiddenAndRemembersTheScrollViewsBottomInset) {
    auto fresh = LoadMoreView::create({0, 0, 320, 50});
    EXPECT_TRUE(fresh->isHidden());
    EXPECT_FALSE(fresh->indicator()->isAnimating());
    EXPECT_EQ(fresh->indicator()->center(), (Point{160, 25}));
    EXPECT_EQ(footer->bottomDistance(), 44);
}

TEST_F(LoadMoreViewTest, ScrollingPastTheEndLoadsOncePerPageAndRestoresTheInset) {
    dragUp(350);  // still within the content
    EXPECT_EQ(screen->triggers, 0);
    EXPECT_TRUE(footer->isHidden());

    dragUp(350);  // reaches the end: 1000 - 400 + 44 of the inset
    EXPECT_EQ(screen->triggers, 1);
    EXPECT_FALSE(footer->isHidden());
    EXPECT_TRUE(footer->indicator()->isAnimating());
    EXPECT_TRUE(footer->isLoading);
    EXPECT_EQ(footer->frame(), (ui::Rect{0, 1000, 320, 50}));
    EXPECT_EQ(scrollView->contentInset().bottom, 50 + 44);

    dragUp(200);  // again while the page loads
    EXPECT_EQ(screen->triggers, 1);

    footer->loadMoreScrollViewDidFinishedLoading(*scrollView);
    EXPECT_TRUE(footer->isHidden());
    EXPECT_FALSE(footer->indicator()->isAnimating());
    EXPECT_FALSE(footer->isLoading);
    EXPECT_EQ(scrollView->contentInset().bottom, 44) << "the toolbar's inset, not 0";

    scrollView->setContentSize({320, 1500});  // the page came in
    dragToTheEnd();
    EXPECT_EQ(screen->triggers, 2);
    EXPECT_EQ(footer->frame().y(), 1500);
}

TEST_F(LoadMoreViewTest, NothingStartsWithoutMorePagesOrWhileTheScreenIsLoading) {
    struct Case {
        const char* name;
        bool hasMore, reportsLoading;
    } cases[] = {
        {"no more pages", false, false},
        {"a load still running", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentOffset({0, 0});
        screen->hasMore = c.hasMore;
        screen->reportsLoading = c.reportsLoading;
        dragToTheEnd();
        EXPECT_EQ(screen->triggers, 0);
        EXPECT_TRUE(footer->isHidden());
        EXPECT_EQ(scrollView->contentInset().bottom, 44);
        EXPECT_EQ(footer->isLoading, c.reportsLoading) << "the flag follows the screen's answer";
    }
}

TEST_F(LoadMoreViewTest, APageThatComesInInsideTheTriggerLeavesTheFooterHidden) {
    screen->finishesAtOnce = true;
    dragToTheEnd();
    EXPECT_EQ(screen->triggers, 1);
    EXPECT_TRUE(footer->isHidden());
    EXPECT_FALSE(footer->indicator()->isAnimating());
    EXPECT_FALSE(footer->isLoading);
    EXPECT_EQ(scrollView->contentInset().bottom, 44);
}

}  // namespace
