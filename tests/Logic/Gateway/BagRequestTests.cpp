// The gateway's cart requests against the sandbox: what each sends, a cart built, listed,
// counted, changed and emptied through them, and the reply shapes the sandbox does not send.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEBagRequests.h"
#include "SearchSandbox.h"
#include "sandbox/Catalogue.h"

namespace {

class BagRequestTest : public test::SearchSandboxTest {
protected:
    void SetUp() override { sandbox.logIn("shopper"); }

    base::Json sentData(const std::string& api) {
        const auto calls = sandbox.gateway().calls(api);
        EXPECT_FALSE(calls.empty()) << api;
        return calls.empty() ? base::Json() : calls.back().params["data"];
    }
    // Plain items in stock, each of another shop.
    std::vector<const sandbox::CatalogueItem*> plainItems(size_t count) {
        std::vector<const sandbox::CatalogueItem*> found;
        for (const auto& item : catalogue.items) {
            if (found.size() == count) break;
            if (item.soldOut || !item.skus.empty() || item.stock < 5 ||
                item.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount)
                continue;
            bool otherShop = true;
            for (const auto* other : found) otherShop &= other->shopId != item.shopId;
            if (otherShop) found.push_back(&item);
        }
        EXPECT_EQ(found.size(), count);
        return found;
    }
};

TEST_F(BagRequestTest, UnsetFieldsStayOutButTheDefaultsGo) {
    auto add = ZOZEAddBagRequest::create();
    add->itemNumId = "999999";
    EXPECT_FALSE(test::sendAndWait(env, *add, caller));  // no such item
    EXPECT_EQ(sentData(ZOZEAddBagRequest::kApiName), (base::Json{{"itemNumId", "999999"}, {"quantity", "1"}, {"skuId", "0"}}));

    auto list = ZOZEQueryBagListRequest::create();
    ASSERT_TRUE(test::sendAndWait(env, *list, caller));
    EXPECT_EQ(sentData(ZOZEQueryBagListRequest::kApiName), (base::Json{{"filterCItem", "false"}}));

    auto batch = ZOZEBatchDelBagRequest::create();
    EXPECT_FALSE(test::sendAndWait(env, *batch, caller));  // nothing to delete
    const auto calls = sandbox.gateway().calls(ZOZEBatchDelBagRequest::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["v"], "1.0");
    EXPECT_FALSE(calls[0].params["data"].contains("delList"));
}

TEST_F(BagRequestTest, ACartBuiltListedCountedChangedAndEmptied) {
    const auto items = plainItems(2);
    ASSERT_EQ(items.size(), 2u);
    for (const auto* item : items) {
        auto add = ZOZEAddBagRequest::create();
        add->itemNumId = std::to_string(item->id);
        add->quantity = "2";
        ASSERT_TRUE(test::sendAndWait(env, *add, caller));
    }
    auto count = ZOZEQueryBagQuantityRequest::create();
    ASSERT_TRUE(test::sendAndWait(env, *count, caller));
    auto counted = count->buildQueryBagQuantityResult();
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->vaild, 2);
    EXPECT_EQ(counted->invalid, 0);

    auto list = ZOZEQueryBagListRequest::create();
    list->filterCItem = true;
    ASSERT_TRUE(test::sendAndWait(env, *list, caller));
    EXPECT_EQ(sentData(ZOZEQueryBagListRequest::kApiName), (base::Json{{"filterCItem", "true"}}));
    auto listed = list->buildQueryBagListResult();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->validGroupList.size(), 2u);
    const auto& first = *listed->validGroupList[0]->itemList.at(0);
    EXPECT_EQ(first.itemId(), std::to_string(items[0]->id));
    EXPECT_EQ(first.quantity(), 2);
    EXPECT_FALSE(listed->invalidGroup);

    auto update = ZOZEUpdateBagCountRequest::create();
    update->cartId = first.cartId();
    update->quantity = "3";
    ASSERT_TRUE(test::sendAndWait(env, *update, caller));
    EXPECT_EQ(sentData(ZOZEUpdateBagCountRequest::kApiName), (base::Json{{"cartId", first.cartId()}, {"quantity", "3"}}));
    auto updated = update->buildUpdateBagCountResult();
    ASSERT_TRUE(updated && updated->relatedGroup);
    ASSERT_EQ(updated->relatedGroup->itemList.size(), 1u);
    EXPECT_EQ(updated->relatedGroup->itemList[0]->cartId, first.cartId());

    auto batch = ZOZEBatchDelBagRequest::create();
    for (const auto& group : listed->validGroupList) {
        ZOZEBatchDelRequestModel line;
        line.groupId = group->groupId();
        line.cartId = group->itemList[0]->cartId();
        line.relatedCartIds = group->allCartIds();
        batch->delList.push_back(line);
    }
    ASSERT_TRUE(test::sendAndWait(env, *batch, caller));
    const base::Json sent = base::Json::parse(sentData(ZOZEBatchDelBagRequest::kApiName)["delList"].get<std::string>());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (base::Json{{"groupId", listed->validGroupList[0]->groupId()},
                                   {"cartId", first.cartId()},
                                   {"relatedCartIds", first.cartId()}}));
    auto emptied = batch->buildBatchDelBagResult();
    ASSERT_TRUE(emptied);
    EXPECT_TRUE(emptied->relatedGroupList.empty());  // nothing related is left

    auto again = ZOZEQueryBagQuantityRequest::create();
    ASSERT_TRUE(test::sendAndWait(env, *again, caller));
    EXPECT_EQ(again->buildQueryBagQuantityResult()->vaild, 0);
}

TEST_F(BagRequestTest, RepliesTheSandboxDoesNotSendStillRead) {
    auto script = [&](const char* api, const std::string& data) {
        sandbox.gateway().script(api, {.body = std::string(R"({"api": ")") + api +
                                               R"(", "v": "*", "ret": ["SUCCESS::调用成功"], "data": )" + data + "}"});
    };
    script(ZOZEQueryBagListRequest::kApiName,
           R"({"bagList": {"validGroupList": [{"groupInfo": {"groupId": "1"}, "itemList": []}]}})");
    auto list = ZOZEQueryBagListRequest::create();
    ASSERT_TRUE(test::sendAndWait(env, *list, caller));
    auto listed = list->buildQueryBagListResult();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->validGroupList.size(), 1u);  // an empty group is kept here
    EXPECT_EQ(listed->validGroupList[0]->groupId(), "1");

    script(ZOZEUpdateBagCountRequest::kApiName, "{}");
    auto update = ZOZEUpdateBagCountRequest::create();
    update->cartId = "1";
    ASSERT_TRUE(test::sendAndWait(env, *update, caller));
    auto updated = update->buildUpdateBagCountResult();
    ASSERT_TRUE(updated && updated->relatedGroup);
    EXPECT_TRUE(updated->relatedGroup->itemList.empty());

    const ZOZEDeleteBagResult removed(base::Json::parse(
        R"({"cart": {"k": {"cartId": "5", "p1": {"unitPrice": "100", "tprice": "200"}}, "bad": 3}})"));
    ASSERT_EQ(removed.cartInfoDic.size(), 1u);
    const auto& line = *removed.cartInfoDic.at("k");
    EXPECT_EQ(line.cartId, "5");
    ASSERT_EQ(line.itemInfoDic.size(), 1u);
    EXPECT_EQ(line.itemInfoDic.at("p1")->tprice, "200");
}

}  // namespace
