// The logged-out shopper's cart on real property-list files: merging by item and SKU,
// ordering, quantity changes and deletes, counting by lines, the two files, the stored format,
// and the move of the older file's lines into the current cart.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Database/ZDLocalBagManager.h"
#include "Logic/Engine/KVBagGroup.h"
#include "base/FileManager.h"
#include "base/Plist.h"

namespace {

KVBagGroupInfo seller(const std::string& id) {
    KVBagGroupInfo info;
    info.init();
    info.groupId = id;
    info.groupTitle = "nick" + id;
    info.groupType = "shop";
    return info;
}

std::shared_ptr<KVBagGroupItem> line(const std::string& itemId, const std::string& skuId, int quantity,
                                     const std::string& services = "保修:1000", bool market = false) {
    auto item = KVModel::model<KVBagGroupItem>();
    item->itemDisplayPart->title = "title" + itemId;
    item->itemDisplayPart->quantity = quantity;
    item->price->unitPrice = "1250";
    item->price->tprice = std::to_string(1250 * quantity);
    item->itemHiddenPart->itemId = itemId;
    item->itemHiddenPart->skuId = skuId;
    item->itemHiddenPart->cartId = ZDLocalBagManager::localCartId(itemId, skuId);
    item->itemHiddenPart->serviceId = services;
    item->itemHiddenPart->maxQuantity = "9";
    item->itemHiddenPart->isMarket = market;
    item->additionalDisplayPart = {{"售后服务", services}};
    return item;
}

base::Json normalFile() {
    return base::Plist::readFile(ZDLocalBagManager::filePath(ZDLocalBagManager::kNormalFile)).value_or(nullptr);
}

// "group:item/sku xquantity" per line, groups in file order.
std::vector<std::string> layout(const std::vector<std::shared_ptr<KVBagGroup>>& groups) {
    std::vector<std::string> lines;
    for (const auto& group : groups)
        for (const auto& item : group->itemList)
            lines.push_back(group->groupId() + ":" + item->itemId() + "/" + item->skuId() + " x" +
                            std::to_string(item->quantity()));
    return lines;
}

TEST(LocalBagStoreTest, AddsMergeBySkuAndMoveWhatTheyTouchToTheFront) {
    auto store = ZDLocalBagManager::sharedManager();
    ASSERT_TRUE(store->add2Bag(seller("1"), *line("10", "100", 1)));
    ASSERT_TRUE(store->add2Bag(seller("1"), *line("11", "0", 2)));
    ASSERT_TRUE(store->add2Bag(seller("2"), *line("20", "0", 1)));  // a new seller goes last
    EXPECT_EQ(layout(store->getBagArray()), (std::vector<std::string>{"1:10/100 x1", "1:11/0 x2", "2:20/0 x1"}));

    // The same SKU with the same services: one line, quantities added, line and group first.
    ASSERT_TRUE(store->add2Bag(seller("2"), *line("20", "0", 3)));
    ASSERT_TRUE(store->add2Bag(seller("1"), *line("11", "0", 4)));
    EXPECT_EQ(layout(store->getBagArray()), (std::vector<std::string>{"1:11/0 x6", "1:10/100 x1", "2:20/0 x4"}));
    const base::Json merged = normalFile()[0]["items"][0];
    EXPECT_EQ(merged["quanity"], 6);
    EXPECT_DOUBLE_EQ(merged["totalPrice"].get<double>(), 1250.0 * 6);

    // Other services: the added quantity and services replace the stored ones, ids included.
    auto other = line("11", "0", 2, "延保:2000");
    other->itemHiddenPart->divisionCode = "330100";
    ASSERT_TRUE(store->add2Bag(seller("1"), *other));
    const base::Json replaced = normalFile()[0]["items"][0];
    EXPECT_EQ(replaced["quanity"], 2);
    EXPECT_EQ(replaced["additionalDisplayPart"], (base::Json{{"售后服务", "延保:2000"}}));
    EXPECT_EQ(replaced["serviceId"], "延保:2000");
    EXPECT_EQ(replaced["divisionCode"], "330100");
    EXPECT_EQ(replaced["cartId"], "11:0");
    EXPECT_EQ(store->getBagCount(), 3);
}

TEST(LocalBagStoreTest, TheFileKeepsItsFormatAndReadsBackAsModels) {
    auto store = ZDLocalBagManager::sharedManager();
    auto item = line("10", "100", 2);
    item->itemDisplayPart->skuInfo = base::Json{{"颜色", "红"}};
    item->shop->sellerId = "3000000001";
    ASSERT_TRUE(store->add2Bag(seller("1"), *item));
    const base::Json stored = normalFile()[0]["items"][0];
    EXPECT_EQ(stored["quanity"], 2);
    EXPECT_TRUE(stored["unitPrice"].is_number_float());
    EXPECT_EQ(stored["skuInfo"], "颜色：红");
    EXPECT_EQ(stored["isMarket"], false);
    EXPECT_EQ(normalFile()[0]["groupType"], "shop");

    auto back = store->getBagArray();
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0]->itemList.size(), 1u);
    const auto& read = *back[0]->itemList[0];
    EXPECT_EQ(read.price->unitPrice, "1250");
    EXPECT_EQ(read.price->tprice, "2500");
    EXPECT_EQ(read.price->originalPrice, "0");
    EXPECT_EQ(read.skuInfoString(), "颜色：红");
    EXPECT_EQ(read.sellerId(), "3000000001");
    EXPECT_EQ(read.cartId(), "10:100");
    EXPECT_EQ(read.itemHiddenPart->amount->now, 2);
    EXPECT_EQ(read.itemHiddenPart->amount->max, 9);
    EXPECT_EQ(read.itemHiddenPart->amount->multiple, 1);

    // A line without a cart id gets a new one at every read.
    base::Json file = normalFile();
    file[0]["items"][0].erase("cartId");
    ASSERT_TRUE(base::Plist::writeFile(ZDLocalBagManager::filePath(ZDLocalBagManager::kNormalFile), file));
    const std::string first = store->getBagArray()[0]->itemList[0]->cartId();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, store->getBagArray()[0]->itemList[0]->cartId());
}

TEST(LocalBagStoreTest, CartIdsOfDifferentPairsNeverMeet) {
    EXPECT_NE(ZDLocalBagManager::localCartId("12", "345"), ZDLocalBagManager::localCartId("123", "45"));
}

TEST(LocalBagStoreTest, UpdatesAndDeletesReorderAndDropEmptiedGroups) {
    auto store = ZDLocalBagManager::sharedManager();
    // Nothing to change yet: nothing is written.
    EXPECT_FALSE(store->updateBag(seller("1"), *line("10", "0", 1), 3));
    EXPECT_FALSE(store->deleteBag(seller("1"), *line("10", "0", 1)));
    EXPECT_FALSE(base::fileExists(ZDLocalBagManager::filePath(ZDLocalBagManager::kNormalFile)));

    ASSERT_TRUE(store->add2Bag(seller("1"), *line("10", "0", 1)));
    ASSERT_TRUE(store->add2Bag(seller("1"), *line("11", "0", 1)));
    ASSERT_TRUE(store->add2Bag(seller("2"), *line("20", "0", 1)));
    ASSERT_TRUE(store->add2Bag(seller("3"), *line("30", "0", 1)));

    ASSERT_TRUE(store->updateBag(seller("1"), *line("11", "0", 1), 3));
    EXPECT_EQ(layout(store->getBagArray()),
              (std::vector<std::string>{"1:11/0 x3", "1:10/0 x1", "2:20/0 x1", "3:30/0 x1"}));
    EXPECT_DOUBLE_EQ(normalFile()[0]["items"][0]["totalPrice"].get<double>(), 3750);

    ASSERT_TRUE(store->deleteBag(seller("3"), *line("30", "0", 1)));  // its only line: the group goes
    ASSERT_TRUE(store->deleteBag(seller("2"), *line("99", "0", 1)));  // no such line: only moved
    ASSERT_TRUE(store->deleteBag(seller("1"), *line("10", "0", 1)));
    EXPECT_EQ(layout(store->getBagArray()), (std::vector<std::string>{"1:11/0 x3", "2:20/0 x1"}));
}

TEST(LocalBagStoreTest, CountsLinesPerFile) {
    auto store = ZDLocalBagManager::sharedManager();
    for (int k = 0; k < ZDLocalBagManager::getNormalCartCapacity(); ++k)
        ASSERT_TRUE(store->add2Bag(seller(std::to_string(k % 7)), *line(std::to_string(k), "0", 1 + k % 5)));
    ASSERT_TRUE(store->add2Bag(seller("m"), *line("500", "0", 4, "", true)));
    EXPECT_EQ(store->getBagCount(), 50);
    EXPECT_EQ(store->getDarevMarketBagCount(), 1);
    EXPECT_EQ(layout(store->getDarevMarketBagArray()), (std::vector<std::string>{"m:500/0 x4"}));
    store->clearShopBag();
    EXPECT_EQ(store->getBagCount() + store->getDarevMarketBagCount(), 0);
}

TEST(LocalBagStoreTest, TheOlderCartMovesInWithoutLosingTheCurrentOne) {
    const base::Json old = base::Json::array(
        {{{"owner", {{"uid", "1"}, {"nick", "老店"}, {"user_id", 3000000001LL}}},
          {"items",
           {{{"title", "旧"}, {"itemId", "40"}, {"skuId", "0"}, {"quantity", 2}, {"promPrice", "5000"},
             {"skuInfo", "颜色:蓝"}, {"cartId", "777"}},
            {{"title", "无号"}, {"itemId", "41"}, {"skuId", "5"}, {"quantity", 1}, {"promPrice", "990"}}}}},
         {{"owner", {{"uid", "9"}, {"nick", "新店"}, {"user_id", 3000000009LL}}},
          {"items", {{{"title", "x"}, {"itemId", "90"}, {"skuId", "0"}, {"quantity", 1}, {"promPrice", "100"}}}}}});
    ASSERT_TRUE(base::Plist::writeFile(ZDLocalBagManager::filePath(ZDLocalBagManager::kOldFile), old));
    // A line added since the older cart was written.
    base::Json current = base::Json::array({ZDLocalBagManager::createGroupDic(seller("1"), *line("10", "0", 1))});
    ASSERT_TRUE(base::Plist::writeFile(ZDLocalBagManager::filePath(ZDLocalBagManager::kNormalFile), current));

    auto store = ZDLocalBagManager::sharedManager();
    EXPECT_FALSE(base::fileExists(ZDLocalBagManager::filePath(ZDLocalBagManager::kOldFile)));
    EXPECT_EQ(layout(store->getBagArray()), (std::vector<std::string>{"1:10/0 x1", "1:40/0 x2", "1:41/5 x1", "9:90/0 x1"}));
    const base::Json file = normalFile();
    EXPECT_EQ(file[1]["groupType"], "");
    EXPECT_EQ(file[1]["groupTitle"], "新店");
    const base::Json moved = file[0]["items"][1];
    EXPECT_EQ(moved["cartId"], "777");
    EXPECT_EQ(moved["skuInfo"], "颜色:蓝");
    EXPECT_EQ(moved["sellerId"], "3000000001");
    EXPECT_DOUBLE_EQ(moved["unitPrice"].get<double>(), 2500);  // hundredths per unit
    EXPECT_FALSE(file[0]["items"][2]["cartId"].get<std::string>().empty());
}

TEST(LocalBagStoreTest, AnOlderFileWithoutSectionsChangesNothing) {
    ASSERT_TRUE(base::Plist::writeFile(ZDLocalBagManager::filePath(ZDLocalBagManager::kOldFile), base::Json::array()));
    auto store = ZDLocalBagManager::sharedManager();
    EXPECT_FALSE(base::fileExists(ZDLocalBagManager::filePath(ZDLocalBagManager::kNormalFile)));
    EXPECT_EQ(store->getBagCount(), 0);
}

}  // namespace
