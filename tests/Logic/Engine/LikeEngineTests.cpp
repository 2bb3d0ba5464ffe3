// The like engine against the sandbox's like apis (a shopper's likes live on the server), its
// replies for shapes the sandbox never sends (scripted), and the liked-item model.
#include <any>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/Engine/ZDLikeResponses.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Gateway/KVWapItem.h"
#include "base/JsonRead.h"
#include "base/KeyedArchive.h"
#include "sandbox/Catalogue.h"

namespace {

class LikeEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Like> engine = ZDLogicEngine_Like::sharedEngine();
};

TEST_F(LikeEngineTest, AShopperLikesPagesSyncsAndUnlikesItems) {
    logIn("likefan");
    const auto& items = sandbox::Catalogue::shared().items;
    ASSERT_GE(items.size(), 3u);
    const sandbox::CatalogueItem& first = items[0];

    engine->addLikeIid(first.id, std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("like.add"), (base::Json{{"pid", ""}, {"iId", first.id}}));
    auto added = last<ZDLikeAddResponse>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->publicCMDID, 1);
    EXPECT_EQ(added->likeCnt, first.id % 97 + 1);

    engine->isItemLikedIid(first.id, caller, std::string("row 3"));
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto liked = last<ZDIsLikeResponse>();
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->liked, 1);

    // The device's likes go up as a dictionary from item id to affiliate id.
    const base::Json device = {{std::to_string(items[1].id), "mm_26_0"}, {std::to_string(items[2].id), ""}};
    engine->syncItemLikeIidAndUnionIds(device, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_EQ(sentData("like.synchronize"), (base::Json{{"iIds", device}}));
    auto synced = last<ZDLikeSyncRespone>();
    ASSERT_TRUE(synced && synced->likeItems);
    EXPECT_EQ(synced->publicCMDID, 8);
    EXPECT_EQ(synced->likeItems->size(), 3u);

    engine->getLikeList(0, 2, 1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    EXPECT_EQ(sentData("like.list"), (base::Json{{"pageSize", 2}, {"direct", 1}}));
    auto page = last<ZDLikeListResponse>();
    ASSERT_TRUE(page && page->likeItems);
    ASSERT_EQ(page->likeItems->size(), 2u);
    EXPECT_EQ(page->nMore, 1);
    const auto& newest = page->likeItems->front();
    EXPECT_EQ(newest->iId, items[2].id);
    EXPECT_EQ(newest->price, std::to_string(items[2].priceCents) + ".00");  // the reply's yuan times 100
    EXPECT_EQ((*page->likeItems)[1]->vaziriPid, "mm_26_0");

    engine->getLikeList(page->likeItems->back()->likeTimestamp, 2, 1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    EXPECT_EQ(sentDataAt("like.list", 1)["timestamp"], page->likeItems->back()->likeTimestamp);
    auto rest = last<ZDLikeListResponse>();
    ASSERT_TRUE(rest && rest->likeItems);
    ASSERT_EQ(rest->likeItems->size(), 1u);
    EXPECT_EQ(rest->likeItems->front()->iId, first.id);
    EXPECT_EQ(rest->nMore, 0);

    engine->getItemLikeTotalCount(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(6));
    EXPECT_EQ(sentData("user.info"), (base::Json{{"value", 1}}));
    auto total = last<ZDLikeItemTotalCountResponse>();
    ASSERT_TRUE(total);
    EXPECT_EQ(total->count, 3);

    engine->delLikeIid(first.id, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(7));
    auto deleted = last<ZDLikeDelResponse>();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->done, 1);
    const auto* id = std::any_cast<int64_t>(&deleted->iID);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, first.id);

    engine->delLikeIid(first.id, caller, std::string("cell"));
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(8));
    auto again = last<ZDLikeDelResponse>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->done, 0);
    EXPECT_EQ(std::any_cast<std::string>(again->iID), "cell");
    EXPECT_TRUE(caller->errors.empty());
}

TEST_F(LikeEngineTest, AShoppersLikesOutliveTheServer) {
    logIn("keeper");
    const auto& item = sandbox::Catalogue::shared().items.back();
    engine->addLikeIid(item.id, std::string("mm_9"), caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));

    // A second server on the same data folder reads the likes back (and the engines now
    // talk to it).
    test::AppServerSandbox restarted;
    restarted.logIn("keeper");
    engine->getLikeList(0, 5, 1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(restarted.appRoad().calls("like.list").size(), 1u);
    auto page = last<ZDLikeListResponse>();
    ASSERT_TRUE(page && page->likeItems);
    ASSERT_EQ(page->likeItems->size(), 1u);
    EXPECT_EQ(page->likeItems->front()->iId, item.id);
    EXPECT_EQ(page->likeItems->front()->vaziriPid, "mm_9");
}

TEST_F(LikeEngineTest, CountsAndRanksOfShopsAndThemes) {
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    ASSERT_FALSE(catalogue.shops.empty() || catalogue.themes.empty());
    const sandbox::CatalogueShop& shop = catalogue.shops.front();

    engine->getShopLikeCntBySid(shop.id, caller);
    engine->getShopLikeListBySid(std::to_string(shop.id), 0, 2, 1, caller);
    engine->getSubLikeCntByTid(catalogue.themes.front().id, caller);
    engine->getItemLikeCntByIid(catalogue.items.front().id, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    EXPECT_EQ(sentData("like.shoplikecnt"), (base::Json{{"sId", shop.id}}));
    EXPECT_EQ(sentData("like.rank"), (base::Json{{"id", shop.id}, {"position", 0}, {"size", 2}, {"direct", 1}}));
    EXPECT_EQ(sentData("like.sublikecnt"), (base::Json{{"tId", catalogue.themes.front().id}}));
    EXPECT_TRUE(caller->errors.empty());
    std::shared_ptr<ZDShopLikeListResponse> rank;
    bool heardSubCount = false;
    for (const auto& reply : caller->replies) {
        if (auto list = std::dynamic_pointer_cast<ZDShopLikeListResponse>(reply)) rank = list;
        if (reply->publicCMDID == 7) heardSubCount = true;  // a plain reply, so the caller hears success
    }
    EXPECT_TRUE(heardSubCount);
    ASSERT_TRUE(rank);
    ASSERT_FALSE(rank->likeList.empty());
    const auto& top = rank->likeList.front();
    const sandbox::CatalogueItem* item = catalogue.item(std::stoll(top->item_id));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shopId, shop.id);
    EXPECT_EQ(top->name, item->title);
    EXPECT_EQ(top->likeCount, static_cast<uint64_t>(item->id % 97));
}

TEST_F(LikeEngineTest, RepliesReadTheShapesTheServerMaySend) {
    logIn("shapes");
    script("like.list", {{"likeItems", base::Json::array()}, {"nMore", "1"}});
    engine->getLikeList(-5, 5, 1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("like.list")["timestamp"], -5);
    auto empty = last<ZDLikeListResponse>();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->likeItems);
    EXPECT_EQ(empty->nMore, 1);

    for (const auto& [hasMore, expected] : {std::pair<base::Json, bool>{2, true}, {"0", false}, {nullptr, false}}) {
        script("like.rank", {{"hasMore", hasMore}, {"list", {{{"iId", "5000000001"}, {"likeCnt", "12"}}}}});
        engine->getShopLikeListBySid(1, 0, 1, 1, caller);
        ASSERT_NO_FATAL_FAILURE(runUntilHeard(caller->log.size() + 1));
        auto rank = last<ZDShopLikeListResponse>();
        ASSERT_TRUE(rank);
        EXPECT_EQ(rank->hasMore, expected) << hasMore;
        ASSERT_EQ(rank->likeList.size(), 1u);
        EXPECT_EQ(rank->likeList[0]->item_id, "5000000001");
        EXPECT_EQ(rank->likeList[0]->likeCount, 12u);
    }
}

TEST(LikeItemModelTest, PriceAndAffiliateIdAreRead) {
    auto item = KVModel::modelWithJSON<ZDLikeItemModel>(
        {{"iId", "5000000001"}, {"price", 1.5}, {"vaziriPid", "ignored"}, {"likeCnt", 3}});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->iId, 5000000001LL);
    EXPECT_EQ(item->price, "150.00");
    EXPECT_EQ(item->vaziriPid, "");
    EXPECT_EQ(item->likeCnt, 3);
    auto bare = KVModel::modelWithJSON<ZDLikeItemModel>({{"pid", "mm_1"}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->price, "0.00");
    EXPECT_EQ(bare->vaziriPid, "mm_1");
}

TEST(LikeItemModelTest, ArchiveKeepsAllFourteenFieldsAndWapItemsConvertBothWays) {
    ZDLikeItemModel item;
    item.iId = 5000000001LL;
    item.mId = 7000000002LL;
    item.createDate = 1400000000001LL;
    item.modifyDate = 1400000000002LL;
    item.likeTimestamp = 1400000000003LL;
    item.itemName = "手绘马克杯";
    item.itemDesc = "骨瓷";
    item.previewURL = "http://i/a.jpg";
    item.url = "http://m/item/1";
    item.price = "3900.00";
    item.promPrice = "29.00";
    item.stock = 12;
    item.likeCnt = 4;
    item.vaziriPid = "mm_1";
    auto data = base::KeyedArchive::archivedData(item);
    ASSERT_TRUE(data);
    auto revived = std::dynamic_pointer_cast<ZDLikeItemModel>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(revived);
    EXPECT_EQ(revived->toDictionary(), item.toDictionary());
    EXPECT_EQ(revived->toDictionary().size(), 14u);

    auto wap = item.toWapItem();
    ASSERT_TRUE(wap);
    EXPECT_EQ(base::int64Value(wap->num_iid()), item.iId);
    EXPECT_EQ(wap->pic_url(), item.previewURL);
    EXPECT_EQ(wap->title, item.itemName);
    EXPECT_EQ(wap->price(), item.price);
    EXPECT_EQ(wap->quantity, "12");
    ZDLikeItemModel back;
    back.likeCnt = 9;
    back.updateWithWapItem(*wap);
    EXPECT_EQ(back.iId, item.iId);
    EXPECT_EQ(back.previewURL, item.previewURL);
    EXPECT_EQ(back.itemName, item.itemName);
    EXPECT_EQ(back.price, item.price);
    EXPECT_EQ(back.stock, 12);
    EXPECT_EQ(back.likeCnt, 9);
}

}  // namespace
