// The daily brand diary against the sandbox's app server: the grid of five weeks and its
// selection by touch, a short grid reply, the list's months with paging and pulls (a month
// continued across pages, replies without rows and failures that end the loading), following
// a brand behind the login box, the brand search of the logo and the neighbours the detail
// page steps through.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrandFixture.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Gateway/DailyBlock.h"
#include "UI/Brand/BrandDetailController.h"
#include "UI/Brand/DailyBrandController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/Search/SearchResultListController.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// A diary row of the reply's shape.
base::Json row(int64_t brandId, int year, int month, int day, int detail = -1, int today = 0) {
    return {{"brandId", brandId},      {"brandName", "品牌" + std::to_string(brandId)},
            {"brandInfo", "介绍"},     {"logoUrl", ""},
            {"bgImgUrl", ""},          {"preImgUrl", ""},
            {"day", day},              {"month", std::to_string(month) + "月"},
            {"monthOfYear", month},    {"year", year},
            {"today", today},          {"isFollow", 0},
            {"detail", detail < 0 ? brandId : detail}};
}

class DailyBrandTest : public test::BrandScreenTest {
protected:
    DailyBrandTest() { base::UserDefaults::standard()->setBool(true, kAppearedFeatureTabbarChannel150); }

    // Opens the diary and waits for its grid.
    std::shared_ptr<DailyBrandController> openDiary() {
        auto diary = DailyBrandController::create();
        show(diary);
        env.fastForwardBy(0.6);  // the start-up timer sends the grid request
        EXPECT_TRUE(env.runUntil([&] { return diary->blockArray.has_value(); }));
        env.runUntilIdle();
        return diary;
    }
    // Runs until the `calls`-th diary request went out and its reply was handled (`handled`).
    void waitForMonths(size_t calls, const std::function<bool()>& handled) {
        ASSERT_TRUE(env.runUntil([&] { return callsOf("oss.brand") >= calls && handled(); }));
        env.runUntilIdle();
    }
    std::string panelTitle(DailyBrandController& diary) { return diary.logoTitle->text(); }
};

TEST_F(DailyBrandTest, GridShowsFiveWeeksWithTodaySelectedAndTouchesSelectThenOpen) {
    auto diary = openDiary();
    ASSERT_EQ(diary->gridArray.size(), 35u);
    ASSERT_TRUE(diary->brandToday);
    auto selected = diary->selectedBlock();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->dailyBlock, diary->brandToday);
    EXPECT_EQ(panelTitle(*diary), diary->brandToday->brandName);
    EXPECT_FALSE(diary->enterBrandBtn->isHidden());
    EXPECT_TRUE(diary->maskView->layer()->mask() != nullptr);
    EXPECT_TRUE(tracker->clicked("Button-Daily-ShowGridBrand"));

    // A touch on another day with a brand selects it; a second touch opens its detail page.
    std::shared_ptr<BlockView> other;
    for (const auto& cell : diary->gridArray)
        if (cell != selected && cell->dailyBlock && cell->dailyBlock->brandId != 0 &&
            cell->dailyBlock->brandId != selected->dailyBlock->brandId)
            other = cell;
    ASSERT_TRUE(other);
    const ui::Point middle{other->frame().origin.x + 20, other->frame().origin.y + 30};
    tapIn(*diary->maskView, middle);
    EXPECT_TRUE(other->selected);
    EXPECT_FALSE(selected->selected);
    EXPECT_EQ(diary->selectedBrandId, other->dailyBlock->brandId);
    EXPECT_EQ(panelTitle(*diary), other->dailyBlock->brandName);
    EXPECT_TRUE(tracker->clicked("Button-Daily-BrandGrid-Enter"));
    EXPECT_EQ(top(), diary);

    tapIn(*diary->maskView, middle);
    auto detail = std::dynamic_pointer_cast<BrandDetailController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->block, other->dailyBlock);
    EXPECT_EQ(detail->brandId, std::to_string(other->dailyBlock->hasDetail));
    EXPECT_EQ(diary->userTrackRecordV2->listType, "品牌日记");

    // A closed day (after today) says so and opens nothing.
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    auto closed = diary->gridArray.back();  // the last Sunday may still be open: find a closed one
    for (const auto& cell : diary->gridArray)
        if (cell->dailyBlock && cell->dailyBlock->hasDetail == 0) closed = cell;
    if (closed->dailyBlock && closed->dailyBlock->hasDetail == 0) {
        diary->toBrandDetailPage(closed->dailyBlock);
        EXPECT_EQ(tip(), "品牌休市啦，看看别的吧");
        EXPECT_EQ(top(), diary);
        diary->selectNewBlock(*closed);
        EXPECT_EQ(diary->logoMarkText->text(), "今日休市哦");
        EXPECT_TRUE(diary->enterBrandBtn->isHidden());
    }
}

TEST_F(DailyBrandTest, AShortGridReplyLeavesTheLaterDaysEmptyAndUntouchable) {
    script("oss.brand", {{"hasMore", true},
                         {"list", {row(11, 2026, 12, 1), row(12, 2026, 12, 2, -1, 1), row(13, 2026, 12, 3)}}});
    auto diary = openDiary();
    ASSERT_EQ(diary->gridArray.size(), 35u);
    int filled = 0;
    for (const auto& cell : diary->gridArray) filled += cell->dailyBlock != nullptr;
    EXPECT_EQ(filled, 3);
    ASSERT_TRUE(diary->selectedBlock());
    EXPECT_EQ(diary->selectedBlock()->dailyBlock->brandId, 12);
    // Cell (row 4, column 6) has no record: a touch there changes nothing.
    auto empty = diary->gridArray.back();
    ASSERT_FALSE(empty->dailyBlock);
    tapIn(*diary->maskView, {empty->frame().origin.x + 20, empty->frame().origin.y + 30});
    EXPECT_EQ(diary->selectedBlock()->dailyBlock->brandId, 12);
    EXPECT_EQ(top(), diary);
}

TEST_F(DailyBrandTest, ListPagesMonthsContinuesAMonthAndAlwaysEndsLoading) {
    auto diary = openDiary();
    // The newest page ends in December 2026 with two days; the next page starts in December too.
    script("oss.brand", {{"hasMore", true},
                         {"list", {row(1, 2027, 1, 2), row(2, 2027, 1, 1), row(3, 2026, 12, 31), row(4, 2026, 12, 30)}}});
    diary->navShowListBtnClick();
    ASSERT_NO_FATAL_FAILURE(waitForMonths(2, [&] { return diary->brandMonthArray.has_value(); }));
    EXPECT_EQ(lastData("oss.brand"), (base::Json{{"key", "month"}, {"value", "0"}}));
    EXPECT_TRUE(tracker->clicked("Button-Daily-ShowListBrand"));
    ASSERT_TRUE(diary->brandMonthArray);
    ASSERT_EQ(diary->brandMonthArray->size(), 2u);
    EXPECT_EQ(diary->tableView->numberOfSections(), 2);
    EXPECT_EQ(diary->tableView->numberOfRowsInSection(0), 1);

    // Load more asks the month before the last record's, and continues December's section.
    script("oss.brand", {{"hasMore", true}, {"list", {row(5, 2026, 12, 29), row(6, 2026, 12, 28), row(7, 2026, 11, 30)}}});
    diary->loadMoreScrollViewDidTriggerLoadMore(*diary->itemloadMoreView);
    ASSERT_NO_FATAL_FAILURE(waitForMonths(3, [&] { return !diary->isLoadingMore; }));
    EXPECT_EQ(lastData("oss.brand"), (base::Json{{"key", "month"}, {"value", "202611"}}));
    ASSERT_EQ(diary->brandMonthArray->size(), 3u);
    EXPECT_EQ((*diary->brandMonthArray)[1]->brands.size(), 4u);
    EXPECT_EQ(diary->tableView->numberOfRowsInSection(1), 2);

    // A row of one brand shows one card, also in a cell that showed three before.
    auto cell = diary->tableViewCellForRowAtIndexPath(*diary->tableView, {1, 0});
    auto reused = diary->tableViewCellForRowAtIndexPath(*diary->tableView, {1, 1});
    int shown = 0;
    for (const auto& child : reused->contentView()->subviews())
        if (auto card = std::dynamic_pointer_cast<BrandShow>(child); card && !card->isHidden()) ++shown;
    EXPECT_EQ(shown, 1);
    (void)cell;

    // A page without rows, and a failed one, both end the loading.
    script("oss.brand", {{"hasMore", false}, {"list", base::Json::array()}});
    diary->loadMoreScrollViewDidTriggerLoadMore(*diary->itemloadMoreView);
    ASSERT_NO_FATAL_FAILURE(waitForMonths(4, [&] { return !diary->isLoadingMore; }));
    EXPECT_FALSE(diary->isLoadingMore);
    EXPECT_FALSE(diary->loadMoreScrollViewNeedLoadMore(*diary->itemloadMoreView));
    scriptFailure("oss.brand");
    diary->egoRefreshTableHeaderDidTriggerRefresh(*diary->refreshView);
    ASSERT_NO_FATAL_FAILURE(waitForMonths(5, [&] { return !tip().empty(); }));
    EXPECT_EQ(diary->brandMonthArray->size(), 3u);  // the failed pull keeps the list

    // A January record pages to December of the year before.
    script("oss.brand", {{"hasMore", true}, {"list", {row(8, 2013, 1, 5)}}});
    diary->egoRefreshTableHeaderDidTriggerRefresh(*diary->refreshView);
    ASSERT_NO_FATAL_FAILURE(waitForMonths(6, [&] { return diary->brandMonthArray->size() == 1; }));
    EXPECT_EQ(diary->previousMonthKey(), "201212");
}

TEST_F(DailyBrandTest, LoadMoreWithoutAMonthSendsNothingAndDoesNotStick) {
    script("oss.brand", {{"hasMore", true}, {"list", {row(1, 2026, 12, 1, -1, 1)}}});
    auto diary = openDiary();
    const size_t before = callsOf("oss.brand");
    diary->loadMoreScrollViewDidTriggerLoadMore(*diary->itemloadMoreView);
    env.runUntilIdle();
    EXPECT_EQ(callsOf("oss.brand"), before);
    EXPECT_FALSE(diary->loadMoreScrollViewIsLoading(*diary->itemloadMoreView));
}

TEST_F(DailyBrandTest, FollowWaitsForALoginThenFollowsAndUnfollowsWithOneEncoding) {
    auto diary = openDiary();
    auto cell = diary->selectedBlock();
    ASSERT_TRUE(cell && cell->dailyBlock);
    const int64_t brand = cell->dailyBlock->brandId;
    EXPECT_EQ(diary->logoMarkText->text(), "+关注品牌");

    // Logged out: the login box; after the login only the grid is asked again.
    diary->focusBrandClick();
    EXPECT_TRUE(tracker->clicked("Button-Brand-Follow"));
    ASSERT_TRUE(diary->portableLogin);
    sandbox.logIn("diaryfan");
    const size_t grids = callsOf("oss.brand");
    // A handled grid reply marks the account's brands for a refresh: the mark tells when the
    // reload is in, so its tip clean-up cannot hide the follow's tip.
    auto& gridHandled = MyDarevCacheMgr::sharedInstance()->refreshBrands;
    gridHandled = false;
    diary->zdPortableLoginSuccess(*diary->portableLogin);
    ASSERT_TRUE(env.runUntil([&] { return callsOf("oss.brand") > grids && gridHandled; }));
    EXPECT_EQ(callsOf("brands.update"), 0u);

    int likesPosted = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDRefreshMyDarevLikesNotification, nullptr, [&](const base::Notification&) { ++likesPosted; });
    gridHandled = false;
    diary->focusBrandClick();
    ASSERT_TRUE(env.runUntil([&] { return cell->dailyBlock->isFollow == 1; }));
    EXPECT_EQ(lastData("brands.update"), (base::Json{{"brandId", brand}, {"action", 0}}));
    EXPECT_EQ(tip(), "关注成功");
    EXPECT_EQ(diary->logoMarkText->text(), "已关注");
    ASSERT_TRUE(env.runUntil([&] { return callsOf("stats.trace") == 1; }));
    EXPECT_EQ(likesPosted, 1);
    // The first change reloads the grid once; the reload keeps the follow state.
    ASSERT_TRUE(env.runUntil([&] { return callsOf("oss.brand") == grids + 2 && gridHandled; }));
    env.runUntilIdle();
    EXPECT_EQ(cell->dailyBlock->isFollow, 1);

    diary->focusBrandClick();
    ASSERT_TRUE(env.runUntil([&] { return cell->dailyBlock->isFollow == 0; }));
    EXPECT_EQ(lastData("brands.update"), (base::Json{{"brandId", brand}, {"action", 1}}));
    EXPECT_EQ(tip(), "取消关注成功");
    env.runUntilIdle();
    EXPECT_EQ(callsOf("oss.brand"), grids + 2);  // only the first change reloads
    EXPECT_EQ(likesPosted, 2);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(DailyBrandTest, LogoSearchesTheBrandNamePartAfterTheSlash) {
    struct Case {
        const char* name;
        const char* keyword;
    } cases[] = {{"A/B", "B"}, {"A", "A"}, {"A/", ""}};
    for (const Case& c : cases) {
        base::Json first = row(21, 2026, 12, 1, -1, 1);
        first["brandName"] = c.name;
        script("oss.brand", {{"hasMore", true}, {"list", {first}}});
        auto diary = openDiary();
        diary->brandLogoClick();
        auto results = std::dynamic_pointer_cast<SearchResultListController>(top());
        ASSERT_TRUE(results) << c.name;
        EXPECT_EQ(results->keyword(), c.keyword) << c.name;
        EXPECT_TRUE(results->hidesBottomBarWhenPushed);
    }
}

TEST_F(DailyBrandTest, NeighboursSkipDaysWithoutADetailPageInTheModeShown) {
    script("oss.brand", {{"hasMore", true},
                         {"list", {row(1, 2026, 12, 1), row(2, 2026, 12, 2, 0), row(3, 2026, 12, 3, -1, 1)}}});
    auto diary = openDiary();
    const auto& grid = *diary->blockArray;
    EXPECT_EQ(diary->getNextBrands(grid[0]), grid[2]);
    EXPECT_EQ(diary->getPrevBrands(grid[2]), grid[0]);
    EXPECT_EQ(diary->getPrevBrands(grid[0]), nullptr);
    EXPECT_EQ(diary->getNextBrands(grid[2]), nullptr);
    // A record of the other mode's sequence has no neighbours.
    script("oss.brand", {{"hasMore", false}, {"list", {row(7, 2026, 12, 3), row(8, 2026, 12, 2)}}});
    diary->navShowListBtnClick();
    ASSERT_NO_FATAL_FAILURE(waitForMonths(2, [&] { return diary->brandMonthArray.has_value(); }));
    EXPECT_EQ(diary->getNextBrands(grid[0]), nullptr);
    const auto& month = (*diary->brandMonthArray)[0]->brands;
    EXPECT_EQ(diary->getNextBrands(month[0]), month[1]);
}

TEST_F(DailyBrandTest, AFingerMovedOverTheGridCarriesTheSelectionFromDayToDay) {
    script("oss.brand", {{"hasMore", true},
                         {"list", {row(1, 2026, 12, 1, -1, 1), row(2, 2026, 12, 2), row(3, 2026, 12, 3)}}});
    auto diary = openDiary();
    // Cells 0, 1 and 2 of the first row sit in columns 0, 1 and 2.
    auto at = [&](int column) {
        for (const auto& cell : diary->gridArray)
            if (cell->frame().origin.x < 1 + 45.5 * column + 1 && cell->frame().origin.x > 45.5 * column &&
                cell->frame().origin.y < 2)
                return cell;
        return std::shared_ptr<BlockView>();
    };
    ASSERT_TRUE(at(0) && at(1) && at(2));
    ASSERT_TRUE(at(0)->selected);
    const auto inWindow = [&](double x, double y) { return diary->maskView->convertPointToView({x, y}, nullptr); };
    // The finger lands on another day (a landing on the selected day would open it).
    ui::TouchDriver driver(window);
    const auto finger = driver.down(inWindow(70, 30));
    EXPECT_TRUE(at(1)->selected);
    EXPECT_FALSE(at(0)->selected);
    driver.move(finger, inWindow(75, 30));  // still on the selected day
    EXPECT_TRUE(at(1)->selected);
    driver.move(finger, inWindow(91.75, 30));  // the gap between two days
    EXPECT_TRUE(at(1)->selected);
    driver.move(finger, inWindow(115, 30));  // the next day
    EXPECT_TRUE(at(2)->selected);
    EXPECT_FALSE(at(1)->selected);
    driver.up(finger);
    env.runUntilIdle();
    EXPECT_TRUE(at(2)->selected);
    EXPECT_EQ(diary->selectedBrandId, 3);
    EXPECT_EQ(diary->logoTitle->text(), "品牌3");
    EXPECT_EQ(top(), diary);  // moving selects; it opens nothing
}

TEST_F(DailyBrandTest, TheGuideShowsOnceAndGoesAtTheFirstTouch) {
    base::UserDefaults::standard()->setBool(false, kAppearedFeatureTabbarChannel150);
    auto diary = openDiary();
    ASSERT_TRUE(diary->guideView);
    ASSERT_TRUE(diary->guideView->guideImageView);
    tapIn(*diary->guideView, {160, 300});
    EXPECT_FALSE(diary->guideView->guideImageView);
    EXPECT_FALSE(diary->guideView->userInteractionEnabled);
    EXPECT_TRUE(base::UserDefaults::standard()->boolForKey(kAppearedFeatureTabbarChannel150));
    EXPECT_EQ(top(), diary);  // the touch opened nothing under the guide
    auto again = openDiary();
    EXPECT_FALSE(again->guideView);
}

}  // namespace
