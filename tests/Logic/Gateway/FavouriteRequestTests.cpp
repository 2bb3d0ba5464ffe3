// The favourites service's list and removal against the sandbox: what the requests send, the
// pages of items and shops newest first, removal by the record id form (id + type digit), and
// what the records make of a reply (texts and numbers kept as given, through an archive too).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVAddCollectRequestEx.h"
#include "Logic/Gateway/KVCollectItemData.h"
#include "Logic/Gateway/KVGetCollectRequestEx.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SearchSandbox.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"

namespace {

class FavouriteRequestTest : public test::SearchSandboxTest {
protected:
    FavouriteRequestTest() { sandbox.logIn("shopper"); }

    bool collect(int type, int64_t id) {
        auto add = KVAddCollectRequestEx::create();
        add->itemType = type;
        add->itemId = std::to_string(id);
        return test::sendAndWait(env, *add, caller);
    }
    std::shared_ptr<KVCollectResultEx> page(int type, int number, int size = 5) {
        auto request = KVGetCollectRequestEx::create();
        request->itemType = type;
        request->page = number;
        request->pageSize = size;
        if (!test::sendAndWait(env, *request, caller)) return nullptr;
        return request->buildCollectResult();
    }
    static std::vector<std::string> idsOf(const KVCollectResultEx& result) {
        std::vector<std::string> ids;
        for (const auto& record : result.itemList) ids.push_back(KVCollectItemData::text(record->collectInfoId));
        return ids;
    }
};

TEST_F(FavouriteRequestTest, PagesOfItemsAndShopsNewestFirstAndRemovalByRecordId) {
    std::vector<int64_t> items;
    for (size_t k = 0; k < 6; ++k) {
        items.push_back(catalogue.items[k].id);
        ASSERT_TRUE(collect(1, items.back()));
    }
    const auto& shop = catalogue.shops.front();
    ASSERT_TRUE(collect(0, shop.id));

    auto first = page(1, 1);
    ASSERT_TRUE(first);
    const base::Json sent = sandbox.lastData(KVGetCollectRequestEx::kApiName);
    EXPECT_EQ(sent, (base::Json{{"type", "1"}, {"page", "1"}, {"pageSize", "5"}}));
    EXPECT_EQ(sandbox.gateway().calls(KVGetCollectRequestEx::kApiName).back().params["v"], "1.0");
    ASSERT_EQ(first->itemList.size(), 5u);
    EXPECT_EQ(KVCollectItemData::text(first->itemList[0]->collectInfoId), std::to_string(items[5]) + "1");
    const auto& record = *first->itemList[0];
    EXPECT_EQ(KVCollectItemData::text(record.itemNumId), std::to_string(items[5]));
    EXPECT_EQ(KVCollectItemData::integer(record.itemType), 1);
    EXPECT_TRUE(record.collectorcount.is_number());
    EXPECT_EQ(KVCollectItemData::text(record.title), catalogue.items[5].title);
    EXPECT_EQ(KVCollectItemData::text(record.price), catalogue.items[5].price);
    auto second = page(1, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(idsOf(*second), std::vector<std::string>{std::to_string(items[0]) + "1"});
    auto past = page(1, 3);
    ASSERT_TRUE(past);
    EXPECT_TRUE(past->itemList.empty());
    auto shops = page(0, 1);
    ASSERT_TRUE(shops);
    EXPECT_EQ(idsOf(*shops), std::vector<std::string>{std::to_string(shop.id) + "0"});

    // Removal names the record: the id with the type digit; the gateway's default version.
    auto remove = KVDeleteCollectRequestEx::create();
    remove->itemID = std::to_string(items[5]);
    remove->itemType = 1;
    ASSERT_TRUE(test::sendAndWait(env, *remove, caller));
    EXPECT_EQ(sandbox.lastData(KVDeleteCollectRequestEx::kApiName), (base::Json{{"infoId", std::to_string(items[5]) + "1"}}));
    EXPECT_NE(sandbox.gateway().calls(KVDeleteCollectRequestEx::kApiName).back().params["v"], "1.0");
    first = page(1, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(KVCollectItemData::text(first->itemList[0]->collectInfoId), std::to_string(items[4]) + "1");
    auto again = KVDeleteCollectRequestEx::create();
    again->itemID = std::to_string(items[5]);
    again->itemType = 1;
    ASSERT_FALSE(test::sendAndWait(env, *again, caller));
    ASSERT_TRUE(again->responseError());
    EXPECT_EQ(again->responseError()->errorCode, "FAIL_BIZ_FAVORITE_NOT_EXIST");
    auto shopRemoval = KVDeleteCollectRequestEx::create();
    shopRemoval->itemID = std::to_string(shop.id);
    shopRemoval->itemType = 0;
    ASSERT_TRUE(test::sendAndWait(env, *shopRemoval, caller));
    EXPECT_EQ(sandbox.lastData(KVDeleteCollectRequestEx::kApiName)["infoId"], std::to_string(shop.id) + "0");
}

TEST_F(FavouriteRequestTest, RecordsKeepTextsAndNumbersAsGivenThroughAnArchive) {
    auto reply = [](const std::string& data) {
        return R"({"api":"x","v":"1.0","ret":["SUCCESS::调用成功"])" + (data.empty() ? "" : R"(,"data":)" + data) + "}";
    };
    struct Case {
        const char* name;
        std::string data;
        bool hasResult;
        size_t records;
    };
    const Case cases[] = {
        {"no data", "", false, 0},
        {"data without collects", "{}", true, 0},
        {"two records and a stray value",
         R"({"collects":[{"itemNumId":"41","collectorcount":"12","price":"9.90","title":"杯"},7,)"
         R"({"itemNumId":42,"collectorcount":12,"price":19.5,"picurl":"/mug.jpg","sellerSum":3}]})",
         true, 2},
    };
    std::shared_ptr<KVCollectResultEx> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.gateway().script(KVGetCollectRequestEx::kApiName, {.body = reply(c.data)});
        auto request = KVGetCollectRequestEx::create();
        ASSERT_TRUE(test::sendAndWait(env, *request, caller));
        auto result = request->buildCollectResult();
        EXPECT_EQ(result != nullptr, c.hasResult);
        if (result) {
            EXPECT_EQ(result->itemList.size(), c.records);
        }
        if (result && c.records) kept = result;
    }
    ASSERT_TRUE(kept);
    // Popularity reads alike whether it came as text or as a number.
    EXPECT_EQ(KVCollectItemData::integer(kept->itemList[0]->collectorcount),
              KVCollectItemData::integer(kept->itemList[1]->collectorcount));
    EXPECT_EQ(kept->itemList[0]->description(), "41");

    const std::string path = base::appendPath(base::Sandbox::root(), "favourites.data");
    ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(path, kept->itemList));
    auto read = base::KeyedArchive::unarchiveObjectsFromFile<KVCollectItemData>(path, base::ClassList{"KVCollectItemData"});
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[1]->itemNumId, base::Json(42));
    EXPECT_EQ((*read)[1]->price, base::Json(19.5));
    EXPECT_EQ((*read)[1]->sellerSum, base::Json(3));
    EXPECT_EQ((*read)[0]->collectorcount, base::Json("12"));
    EXPECT_EQ((*read)[0]->title, base::Json("杯"));
    EXPECT_TRUE((*read)[0]->picurl.is_null());
}

}  // namespace
