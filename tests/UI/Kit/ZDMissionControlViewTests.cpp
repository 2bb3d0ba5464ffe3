// The mission-control strip, played with real touches on the virtual clock: cards only for
// visible columns and their reuse, swipes that spring back or remove, the close button,
// reordering by the drag handle with its swap, snapping and auto-scrolling.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GridLayoutSupport.h"
#include "UI/Kit/ZDMissionControlView.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class Card : public ZDMissionControlViewItem {
public:
    static std::shared_ptr<Card> make() {
        std::shared_ptr<Card> card(new Card());
        card->initWithReuseIdentifier("card");
        card->contentView = ui::View::create({0, 0, 100, 200});
        card->addSubview(card->contentView);
        card->dragBtn()->setFrame({0, 170, 100, 30});
        card->closeBtn()->setFrame({80, 0, 20, 20});
        card->bringSubviewToFront(card->closeBtn().get());
        return card;
    }
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

class Source : public ZDMisssionControlViewDataSource {
public:
    std::vector<int> ids{0, 1, 2, 3, 4, 5};
    bool removable = false;
    bool answersRemovable = true;
    int made = 0;
    std::vector<std::string> events;
    std::weak_ptr<ZDMissionControlView> strip;

    unsigned columnsInMissionControlView(ZDMissionControlView&) override { return static_cast<unsigned>(ids.size()); }
    std::shared_ptr<ZDMissionControlViewItem> missionControlViewItemForIndexPath(ZDMissionControlView& s,
                                                                               const ui::IndexPath& p) override {
        auto item = s.dequeueReusableItemWithIdentifier("card");
        if (!item) {
            item = Card::make();
            ++made;
        }
        item->tag = ids[static_cast<size_t>(p.row)];
        return item;
    }
    void missionControlViewMoveItemAtIndexPath(ZDMissionControlView& s, const ui::IndexPath& from,
                                               const ui::IndexPath& to) override {
        auto moving = s.itemForIndexPath(from);
        events.push_back("move " + std::to_string(from.row) + "->" + std::to_string(to.row) +
                         (moving && moving->tag == ids[static_cast<size_t>(from.row)] ? " (before)" : ""));
        std::swap(ids[static_cast<size_t>(from.row)], ids[static_cast<size_t>(to.row)]);
    }
    std::optional<bool> itemCanBeRemovedAtIndexPath(const ui::IndexPath&) override {
        return answersRemovable ? std::optional<bool>(removable) : std::nullopt;
    }
    void itemRemovedAtIndexPath(const ui::IndexPath& p) override {
        events.push_back("removed " + std::to_string(p.row));
        ids.erase(ids.begin() + p.row);
        if (auto s = strip.lock())
            s->reloadData();
    }
};

class MissionControlTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(package.ready);
        window->makeKeyAndVisible();
        strip->columnWidth = 100;
        strip->dataSource = source;
        source->strip = strip;
        window->addSubview(strip);
    }

    void load() {
        strip->reloadData();
        env.runUntilIdle();
    }
    std::vector<int> shownTags() {
        std::vector<int> tags;
        for (int i = 0; i < 6; ++i)
            if (auto item = strip->itemForIndexPath({0, i}))
                tags.push_back(item->tag);
        return tags;
    }
    // A point of column `column`'s card at `y`, in the window.
    ui::Point at(int column, double y) { return {column * 100.0 + 50 - strip->contentOffset().x, y}; }
    void swipe(int column, double dy) {
        auto f = touch.down(at(column, 100));
        touch.move(f, at(column, 100 + dy / 2));
        touch.move(f, at(column, 100 + dy));
        touch.up(f);
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    gridtest::ClosePicturePackage package;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDMissionControlView> strip = ZDMissionControlView::create({0, 0, 300, 200});
    std::shared_ptr<Source> source = std::make_shared<Source>();
    ui::TouchDriver touch{window};
};

TEST_F(MissionControlTest, CardsOnlyForVisibleColumnsAndReusedOffScreen) {
    env.runUntilIdle();
    EXPECT_EQ(strip->columns(), 0u);  // nothing before the first reload
    EXPECT_TRUE(shownTags().empty());
    load();
    EXPECT_EQ(strip->contentSize(), (ui::Size{600, 200}));
    EXPECT_EQ(shownTags(), (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(strip->itemForIndexPath({0, 1}));
    EXPECT_EQ(strip->itemForIndexPath({0, 1})->frame(), (ui::Rect{100, 0, 100, 200}));
    auto first = std::dynamic_pointer_cast<Card>(strip->itemForIndexPath({0, 0}));
    ASSERT_TRUE(first);
    for (double offset : {100, 200, 300}) {  // a column at a time, as a scroll goes
        strip->setContentOffset({offset, 0});
        env.runUntilIdle();
    }
    EXPECT_EQ(shownTags(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(source->made, 4);  // cards that left were handed out again
    EXPECT_EQ(strip->itemForIndexPath({0, 4}), first);
    EXPECT_EQ(first->reused, 1);
}

TEST_F(MissionControlTest, ShortSwipeSpringsBackLongSwipeRemoves) {
    source->removable = true;
    load();
    auto card = strip->itemForIndexPath({0, 1});
    ASSERT_TRUE(card);
    swipe(1, -60);  // a third of 200 or less
    env.fastForwardBy(0.3);
    EXPECT_EQ(card->frame().y(), 0);
    EXPECT_TRUE(source->events.empty());

    swipe(1, -80);
    EXPECT_EQ(card->frame().y(), -200);
    EXPECT_DOUBLE_EQ(card->alpha(), 0.1);
    env.fastForwardBy(0.29);
    EXPECT_TRUE(source->events.empty());
    env.fastForwardBy(0.02);
    EXPECT_EQ(source->events, (std::vector<std::string>{"removed 1"}));
    env.fastForwardBy(1);
    EXPECT_EQ(strip->columns(), 5u);
    EXPECT_EQ(shownTags(), (std::vector<int>{0, 2, 3}));
    ASSERT_TRUE(strip->itemForIndexPath({0, 1}));
    EXPECT_EQ(strip->itemForIndexPath({0, 1})->frame(), (ui::Rect{100, 0, 100, 200}));
}

TEST_F(MissionControlTest, NothingIsRemovedWithoutTheQuestion) {
    source->answersRemovable = false;
    load();
    swipe(0, 150);
    auto card = strip->itemForIndexPath({0, 0});
    ASSERT_TRUE(card);
    touch.tap(ui::Point{90, 10});  // the close button
    env.fastForwardBy(1);
    EXPECT_TRUE(source->events.empty());
    EXPECT_EQ(card->frame().y(), 0);
}

TEST_F(MissionControlTest, CloseButtonRemovesDownwards) {
    source->removable = true;
    load();
    auto card = strip->itemForIndexPath({0, 2});
    touch.tap({292, 5});  // column 2's close button, within its enlarged touch area
    env.runUntilIdle();
    EXPECT_EQ(card->frame().y(), 200);
    env.fastForwardBy(0.3);
    EXPECT_EQ(source->events, (std::vector<std::string>{"removed 2"}));
}

TEST_F(MissionControlTest, RemovalSlidesInTheNextCardOrThePreviousForTheLast) {
    source->removable = true;
    load();
    strip->animationDidStop("other", true, {0, 1});
    EXPECT_FALSE(strip->animatingIndexPath());
    strip->animationDidStop("remove", true, {0, 5});
    ASSERT_TRUE(strip->animatingIndexPath());
    EXPECT_EQ(strip->animatingIndexPath()->row, 4);
    strip->animationDidStop("remove", true, {0, 1});
    ASSERT_TRUE(strip->animatingIndexPath());
    EXPECT_EQ(strip->animatingIndexPath()->row, 1);
}

TEST_F(MissionControlTest, ReorderedCardSwapsPastHalfAColumn) {
    load();
    auto card = strip->itemForIndexPath({0, 0});
    auto f = touch.down(at(0, 185));
    env.fastForwardBy(0.3);
    ASSERT_TRUE(strip->inReorderMode());
    EXPECT_DOUBLE_EQ(card->contentView->alpha(), 0.7);
    touch.move(f, ui::Point{90, 185});
    EXPECT_TRUE(source->events.empty());
    touch.move(f, ui::Point{110, 185});
    EXPECT_EQ(source->events, (std::vector<std::string>{"move 0->1 (before)"}));
    EXPECT_EQ(strip->itemForIndexPath({0, 1}), card);
    touch.up(f);
    env.fastForwardBy(1);
    EXPECT_FALSE(strip->inReorderMode());
    EXPECT_EQ(card->frame(), (ui::Rect{100, 0, 100, 200}));
    EXPECT_EQ(shownTags(), (std::vector<int>{1, 0, 2}));
    EXPECT_DOUBLE_EQ(card->contentView->alpha(), 1);
}

TEST_F(MissionControlTest, EndOfReorderingSnapsToAWholeColumn) {
    load();
    for (auto [offset, snapped] : {std::pair{160.0, 200.0}, std::pair{140.0, 100.0}, std::pair{150.0, 100.0}}) {
        strip->setContentOffset({offset, 0});
        env.runUntilIdle();
        auto f = touch.down(at(2, 185));
        ASSERT_TRUE(strip->inReorderMode()) << offset;
        touch.up(f);
        env.fastForwardBy(1);
        EXPECT_EQ(strip->contentOffset().x, snapped) << offset;
    }
}

TEST_F(MissionControlTest, AutoScrollMovesRightFromTheStart) {
    load();
    auto f = touch.down(at(2, 185));  // its right edge is the visible right edge
    EXPECT_TRUE(strip->autoDraggingMode());
    EXPECT_FALSE(strip->autoDraggingTimerRunning());  // not before the pick-up ends
    env.fastForwardBy(0.3);
    ASSERT_TRUE(strip->autoDraggingTimerRunning());
    env.fastForwardBy(0.55);
    EXPECT_GT(strip->contentOffset().x, 0);
    env.fastForwardBy(10);
    EXPECT_EQ(strip->contentOffset().x, 300);  // held at the end of the content
    touch.up(f);
    env.fastForwardBy(1);
    EXPECT_FALSE(strip->autoDraggingTimerRunning());
}

}  // namespace
