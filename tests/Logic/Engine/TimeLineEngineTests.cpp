// The timeline engine over real HTTP against the sandbox's timeline apis, and the replies
// and topic models it builds from odd payloads.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/TimeLineModels.h"
#include "Logic/Engine/ZDLogicEngine_TimeLine.h"
#include "Logic/Engine/ZDTimeLineResponses.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace {

class TimeLineEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_TimeLine> engine = ZDLogicEngine_TimeLine::sharedEngine();
};

TEST_F(TimeLineEngineTest, FiltersNarrowTheListAndATopicOpens) {
    engine->getTimeLineFiltersWithDelegatge(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto filters = last<ZDTimeLineFiltersResponse>();
    ASSERT_TRUE(filters);
    EXPECT_EQ(filters->publicCMDID, 102);
    EXPECT_EQ(sentData("timeline.getFilters"), base::Json::object());
    ASSERT_FALSE(filters->categories.empty());
    ASSERT_FALSE(filters->tags.empty());
    ASSERT_TRUE(filters->tags[0]->tid);

    engine->getTimeLineList(0, 20, 1, std::nullopt, std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto all = last<ZDTimeLineListResponse>();
    ASSERT_TRUE(all);
    EXPECT_EQ(sentData("timeline.getList"),
              (base::Json{{"position", 0}, {"size", 20}, {"direct", 1}}));

    const base::Json tag = *filters->tags[0]->tid;
    engine->getTimeLineList(0, 1, 1, tag, std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto tagged = last<ZDTimeLineListResponse>();
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->publicCMDID, 100);
    EXPECT_EQ(sentData("timeline.getList"),
              (base::Json{{"position", 0}, {"size", 1}, {"direct", 1}, {"tagId", tag}}));
    ASSERT_EQ(tagged->rows.size(), 1u);
    EXPECT_LT(tagged->count, all->count);
    EXPECT_TRUE(tagged->hasMore);
    const Topic& topic = *tagged->rows[0];
    ASSERT_EQ(topic.tags.size(), 1u);
    EXPECT_EQ(topic.tags[0]->tid, filters->tags[0]->tid);
    EXPECT_TRUE(topic.name && topic.imageUrl && topic.unionId);

    engine->getTimeLineItemList(static_cast<int64_t>(topic.numId), caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    auto page = last<ZDTimeLineItemListResponse>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->publicCMDID, 101);
    EXPECT_EQ(sentData("timeline.getItemList"),
              (base::Json{{"id", static_cast<int64_t>(topic.numId)}}));
    EXPECT_EQ(page->title, topic.name);
    EXPECT_EQ(page->vaziri, topic.vaziri);
    ASSERT_FALSE(page->rows.empty());
    EXPECT_EQ(page->rows[0]->height, 200);
    ASSERT_FALSE(page->rows[0]->cells.empty());
    const TopicCell& cell = *page->rows[0]->cells[0];
    EXPECT_EQ((std::vector<int>{cell.top, cell.left, cell.width, cell.height}), (std::vector<int>{5, 0, 155, 155}));
    auto laidOut = page->rows[0]->toJsonCellData();
    ASSERT_FALSE(laidOut->cells.empty());
    EXPECT_EQ(laidOut->cells[0]->action, *cell.action);
    EXPECT_TRUE(caller->errors.empty());
}

TEST_F(TimeLineEngineTest, TopicPageFormFollowsTheIdiomAndFiltersReadOnlyCategorys) {
    const base::Json both = {{"id", 42}, {"title", "T"}, {"unid", "u"},
                             {"rows", {{{"height", 9}}}}, {"items", {{{"width", 0}}, 3}}};
    test::setTablet(true);
    script("timeline.getItemList", both);
    engine->getTimeLineItemList(42, caller);
    test::setTablet(false);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    script("timeline.getItemList", both);
    engine->getTimeLineItemList(42, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    script("timeline.getFilters", {{"categories", {{{"id", 1}}}}, {"tags", {{{"id", "5"}}}}});
    engine->getTimeLineFiltersWithDelegatge(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    ASSERT_EQ(caller->replies.size(), 3u);

    auto tablet = std::dynamic_pointer_cast<ZDTimeLineIpadItemListResponse>(caller->replies[0]);
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->topicId, "42");
    EXPECT_EQ(tablet->unionId, "u");
    ASSERT_EQ(tablet->items.size(), 1u);  // the number element is skipped
    EXPECT_EQ(tablet->items[0]->width, tablet->items[0]->height);
    EXPECT_GE(tablet->items[0]->width, 280);

    auto phone = std::dynamic_pointer_cast<ZDTimeLineItemListResponse>(caller->replies[1]);
    ASSERT_TRUE(phone);
    ASSERT_EQ(phone->rows.size(), 1u);
    EXPECT_EQ(phone->rows[0]->height, 4);
    EXPECT_EQ(phone->pid, std::nullopt);

    auto filters = std::dynamic_pointer_cast<ZDTimeLineFiltersResponse>(caller->replies[2]);
    ASSERT_TRUE(filters);
    EXPECT_TRUE(filters->categories.empty());
    ASSERT_EQ(filters->tags.size(), 1u);
    EXPECT_EQ(filters->tags[0]->tid, 5) << "a number, also when sent as text";
}

TEST(TimeLineModels, TopicConversions) {
    test::TestEnvironment env;
    KVImageUtilEX::setHighResolutionMode(false);
    EXPECT_EQ(Topic::create(base::Json()), nullptr);
    EXPECT_EQ(Topic::create("x"), nullptr);

    auto bare = Topic::create({{"id", 18446744073709551615ULL}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->numId, UINT64_MAX);
    EXPECT_EQ(bare->name, std::nullopt);

    auto fromUrl = Topic::create({{"id", "7"}, {"imageUrl", "http://i/t.jpg"}, {"tags", {1, {{"id", 3}}}}});
    ASSERT_TRUE(fromUrl);
    EXPECT_EQ(fromUrl->numId, 7u);
    EXPECT_EQ(fromUrl->imageUrl, "http://i/t.jpg_310x310.jpg");
    ASSERT_EQ(fromUrl->tags.size(), 1u);
    EXPECT_EQ(fromUrl->tags[0]->tid, 3);

    auto full = Topic::create({{"id", 1}, {"image", "http://i/a.jpg"}, {"imageUrl", "http://i/b.jpg"},
                               {"likeCnt", "12"}, {"json", "http://d/1.json"}, {"name", nullptr}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->imageUrl, "http://i/a.jpg_310x310.jpg") << "the chosen address is sized too";
    EXPECT_EQ(full->likeCnt, 12u);
    EXPECT_EQ(full->jsonUrl, "http://d/1.json");
    KVImageUtilEX::setHighResolutionMode(true);
    EXPECT_EQ(Topic::create({{"id", 1}, {"image", "http://i/a.jpg_250x250.jpg"}, {"name", "n"}})->imageUrl,
              "http://i/a.jpg_250x250.jpg");
    EXPECT_EQ(full->name, std::nullopt);
}

TEST(TimeLineModels, FilterItemsArchiveUnderTheirOwnKeys) {
    test::TestEnvironment env;
    const std::string path = base::appendPath(base::Sandbox::root(), "filters");
    std::vector<std::shared_ptr<TimeLineCategoryItem>> categories = {
        std::make_shared<TimeLineCategoryItem>(base::Json{{"id", "12"}, {"name", "女装"}}),
        std::make_shared<TimeLineCategoryItem>(base::Json{{"name", nullptr}})};
    ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(path, categories));
    auto back = base::KeyedArchive::unarchiveObjectsFromFile<TimeLineCategoryItem>(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0]->cid, 12);
    EXPECT_EQ((*back)[0]->name, "女装");
    EXPECT_FALSE((*back)[1]->cid || (*back)[1]->name);

    auto tag = std::make_shared<TimeLineTagItem>(base::Json{{"id", 3}, {"name", "春装"}});
    ASSERT_TRUE(base::KeyedArchive::archiveToFile(path, *tag));
    auto tagBack = base::KeyedArchive::unarchiveFromFile<TimeLineTagItem>(path);
    ASSERT_TRUE(tagBack);
    EXPECT_EQ(tagBack->tid, 3);
    EXPECT_EQ(tagBack->name, "春装");
    auto plist = base::Plist::readFile(path);
    ASSERT_TRUE(plist);
    EXPECT_EQ((*plist)["$object"]["tid"], 3) << plist->dump();
}

}  // namespace
