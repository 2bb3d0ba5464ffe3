// The shop activity engine over real HTTP against the sandbox's activity apis, and the
// replies it builds from odd payloads.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDActivityResponses.h"
#include "Logic/Engine/ZDLogicEngine_Activity.h"
#include "sandbox/Catalogue.h"

namespace {

class ShopActivityEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Activity> engine = ZDLogicEngine_Activity::sharedEngine();
};

TEST_F(ShopActivityEngineTest, ActivityPagesPageByTheLastRowsSort) {
    const sandbox::CatalogueActivity& activity = sandbox::Catalogue::shared().activities.at(0);
    ASSERT_GE(activity.items.size(), 3u);  // at least two rows of two
    const std::string id = std::to_string(activity.id);

    engine->getActivityItemList(id, 0, 1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto first = last<ZDActivityItemListResponse>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->publicCMDID, 1501);
    EXPECT_EQ(sentData("activity.getActivityItemList"),
              (base::Json{{"id", id}, {"position", 0}, {"size", 1}}));
    EXPECT_EQ(first->title, activity.title);
    EXPECT_EQ(first->hasMore, 1);
    ASSERT_EQ(first->rows.size(), 1u);
    EXPECT_EQ(first->rows[0]->sort, 2);
    EXPECT_EQ(first->rows[0]->cells.size(), 2u);
    ASSERT_TRUE(first->rows[0]->bannerStyle);
    EXPECT_TRUE(first->rows[0]->bannerStyle->labelBgColor);

    // The page goes on past the activity's own items (goods of their categories follow).
    engine->getActivityItemList(id, first->rows[0]->sort, 50, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto rest = last<ZDActivityItemListResponse>();
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->hasMore, 0);
    ASSERT_FALSE(rest->rows.empty());
    EXPECT_EQ(rest->rows.front()->sort, 4);
    EXPECT_GE(static_cast<size_t>(rest->rows.back()->sort), activity.items.size());

    // The shop's list of activities: a position past 32 bits goes out as an unsigned number.
    const uint64_t farPosition = 5000000000ULL;
    const int64_t shopId =
        sandbox::Catalogue::shared().item(activity.items.front())->shopId;
    engine->getActivityList(std::to_string(shopId), 0, 6, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto list = last<ZDActivityListResponse>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->publicCMDID, 1500);
    ASSERT_FALSE(list->rows.empty());
    EXPECT_EQ(list->rows[0]->activityId, static_cast<uint64_t>(activity.id));
    EXPECT_EQ(list->rows[0]->name, activity.title);
    EXPECT_LT(list->rows[0]->startTime, list->rows[0]->endTime);
    EXPECT_GT(list->rows[0]->sort, 0u);
    engine->getActivityList(std::to_string(shopId), farPosition, 6, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    const base::Json sent = sentData("activity.getActivityList");
    ASSERT_TRUE(sent.is_object());
    EXPECT_TRUE(sent["position"].is_number_unsigned());
    EXPECT_EQ(sent["position"].get<uint64_t>(), farPosition);
    EXPECT_TRUE(caller->errors.empty());
}

TEST_F(ShopActivityEngineTest, OddPayloadsGiveDefaults) {
    // No "style": rows share one style of defaults; non-object rows are skipped.
    script("activity.getActivityItemList",
           {{"rows", {{{"type", 1}, {"cells", {{{"sort", "18446744073709551615"}}}}}, 5, {{"type", 2}}}}});
    engine->getActivityItemList("9", 0, 6, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto page = last<ZDActivityItemListResponse>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title, std::nullopt);
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_EQ(page->rows[0]->bannerStyle, page->rows[1]->bannerStyle);
    EXPECT_EQ(page->rows[0]->bannerStyle->fontSize, 12);
    EXPECT_FALSE(page->rows[0]->bannerStyle->rowColor);
    EXPECT_EQ(page->rows[0]->sort, INT32_MAX);
    EXPECT_EQ(page->rows[1]->sort, 0);  // no cells

    // No "rows", "hasMore" an integer other than 1; list elements of the wrong kind skipped.
    script("activity.getActivityItemList", {{"hasMore", 2}});
    script("activity.getActivityList",
           {{"hasMore", "1"}, {"rows", {{{"id", 4294967297ULL}, {"name", 12}}, "x", nullptr}}});
    engine->getActivityItemList("9", 0, 6, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto empty = last<ZDActivityItemListResponse>();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_EQ(empty->hasMore, 2);
    engine->getActivityList("9", 0, 6, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto list = last<ZDActivityListResponse>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->hasMore, 1);
    ASSERT_EQ(list->rows.size(), 1u);
    EXPECT_EQ(list->rows[0]->activityId, 4294967297ULL);
    EXPECT_EQ(list->rows[0]->name, "12");
    EXPECT_EQ(list->rows[0]->image, std::nullopt);
}

}  // namespace
