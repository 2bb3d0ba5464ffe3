// The cart models read from reply shapes, and the cart engine against the sandbox's app
// server: what each call sends, and how each reply is read (scripted where the shape is one
// the sandbox does not send).
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDLogicEngine_Cart.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"

namespace {

base::Json lineJson(const std::string& cartId) {
    return {{"itemDisplayPart", {{"title", "t" + cartId}, {"quantity", 2}}},
            {"price", {{"unitPrice", "1250"}}},
            {"shop", {{"sellerId", 77}}},
            {"itemHiddenPart", {{"cartId", cartId}, {"itemId", "9"}, {"skuId", 123}}}};
}

TEST(CartModelTest, PartsAreAlwaysThereAndNumbersReadAsTexts) {
    auto group = KVModel::modelWithJSON<KVBagGroup>(
        {{"itemList", {lineJson("11"), lineJson("12"), {{"extra", 1}, {"itemDisplayPart", {{"quantity", 1}}}}}}});
    ASSERT_TRUE(group && group->groupInfo);
    EXPECT_EQ(group->groupId(), "");
    EXPECT_TRUE(group->groupInfo->groupDesc.empty());
    ASSERT_EQ(group->itemList.size(), 3u);
    EXPECT_EQ(group->allCartIds(), "11,12,");

    const auto& first = *group->itemList[0];
    EXPECT_EQ(first.skuId(), "123");
    EXPECT_EQ(first.sellerId(), "77");
    EXPECT_DOUBLE_EQ(first.promotionPrice(), 12.5 * 100);
    // A line without parts still has each of them, and its hidden part an amount of zeros.
    const auto& bare = *group->itemList[2];
    ASSERT_TRUE(bare.price && bare.shop && bare.itemHiddenPart && bare.itemHiddenPart->amount);
    const auto& amount = *bare.itemHiddenPart->amount;
    EXPECT_EQ(amount.now + amount.max + amount.multiple + amount.limit, 0);
    EXPECT_EQ(bare.quantity(), 1);
    EXPECT_TRUE(bare.additionalDisplayPart.is_null());

    EXPECT_TRUE(KVModel::model<KVBagGroup>()->groupInfo);
    EXPECT_TRUE(KVModel::model<KVBagGroupItemHiddenPart>()->amount);
    EXPECT_TRUE(KVModel::modelWithJSON<KVBagGroup>({{"groupInfo", nullptr}})->groupInfo);
}

TEST(CartModelTest, SkuInfoReadsAsTextFromATextOrADictionary) {
    const struct {
        base::Json skuInfo;
        std::string text;
    } cases[] = {
        {"颜色:红", "颜色:红"},
        {{{"颜色", "红"}, {"尺码", "L"}}, "颜色：红，尺码：L"},
        {42, ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        auto line = KVModel::modelWithJSON<KVBagGroupItem>({{"itemDisplayPart", {{"skuInfo", c.skuInfo}}}});
        EXPECT_EQ(line->skuInfoString(), c.text) << c.skuInfo.dump();
    }
}

class CartEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Cart> engine = ZDLogicEngine_Cart::sharedEngine();
};

TEST_F(CartEngineTest, QueryNamesASupermarketCartByNumber) {
    script("darevCart.queryCartList", base::Json::object());
    script("darevCart.queryCartList", base::Json::object());
    engine->queryCartList(std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    engine->queryCartList("725677994", caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentDataAt("darevCart.queryCartList", 0), base::Json::object());
    EXPECT_EQ(sentDataAt("darevCart.queryCartList", 1), (base::Json{{"tpId", 725677994}}));
}

TEST_F(CartEngineTest, AddSendsOnlyWhatItHasAndReadsItsSkuBack) {
    // Without an item id or a quantity nothing goes out and nothing answers.
    engine->addCartItem(std::nullopt, std::nullopt, "5", "1", std::nullopt, std::nullopt, "0", caller);
    engine->addCartItem(std::nullopt, "9", "5", std::nullopt, std::nullopt, std::nullopt, "0", caller);
    script("darevCart.addCart", base::Json::object());
    script("darevCart.addCart", base::Json::object());
    engine->addCartItem(std::nullopt, "4294967307", std::nullopt, "2", "330100", std::nullopt, "0", caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sandbox.appRoad().calls("darevCart.addCart").size(), 1u);
    EXPECT_EQ(sentData("darevCart.addCart"),
              (base::Json{{"itemId", 4294967307LL}, {"quantity", 2}, {"divisionId", "330100"}, {"campaignId", "0"}}));
    auto withoutSku = last<ZDCartAddResponse>();
    ASSERT_TRUE(withoutSku);
    EXPECT_FALSE(withoutSku->skuId);

    engine->addCartItem("1129326215", "9", "8589934593", "3", std::nullopt, "1:2", "0", caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentData("darevCart.addCart"), (base::Json{{"tpId", 1129326215}, {"itemId", 9}, {"quantity", 3},
                                                         {"skuId", 8589934593LL}, {"serviceId", "1:2"},
                                                         {"campaignId", "0"}}));
    auto withSku = last<ZDCartAddResponse>();
    ASSERT_TRUE(withSku && withSku->skuId);
    EXPECT_EQ(*withSku->skuId, 8589934593LL);
}

TEST_F(CartEngineTest, ModifyParametersTurnTextsIntoNumbersAndSkipOtherKinds) {
    const base::Json sent = ZDLogicEngine_Cart::buildModifyParameters(
        std::nullopt, base::Json::array({"11", 12, base::Json::object(), "9000000001"}),
        base::Json::array({{{"cartId", "11"}, {"itemId", 5}, {"quantity", "3"}, {"other", 1}}}), 1);
    EXPECT_EQ(sent, (base::Json{{"relationCartId", {11, 12, 9000000001LL}},
                                {"operateList", {{{"cartId", 11}, {"itemId", 5}, {"skuId", 0}, {"quantity", 3}}}},
                                {"operateType", 1}}));
    EXPECT_EQ(ZDLogicEngine_Cart::buildModifyParameters("2013442187", base::Json::array(), base::Json::array(), 3),
              (base::Json{{"tpId", 2013442187}, {"relationCartId", base::Json::array()},
                          {"operateList", base::Json::array()}, {"operateType", 3}}));
}

TEST_F(CartEngineTest, QueryReplyDropsEmptyGroupsKeepsTheInvalidOneAndCleansDescriptions) {
    base::Json header = {{"groupId", "77"},
                         {"groupTitle", "店"},
                         {"groupType", "shop"},
                         {"groupDesc", {"<li title=\"x\"> 满 100,减 10 \n</li>", " a b,c "}}};
    script("darevCart.queryCartList",
           {{"validGroupList",
             {{{"groupInfo", {{"groupId", "ignored"}}}, {"groupinfo", header}, {"itemList", {lineJson("11")}}},
              {{"groupinfo", header}, {"itemList", base::Json::array()}}}},
            {"invalidGroup", {{"groupinfo", {{"groupTitle", "失效"}}}, {"itemList", base::Json::array()}}}});
    engine->queryCartList(std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto reply = last<ZDCartQueryResponse>();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->validGroupList.size(), 1u);
    const auto& info = *reply->validGroupList[0]->groupInfo;
    EXPECT_EQ(info.groupId, "77");  // "groupinfo" has the last word
    EXPECT_EQ(info.groupType, "shop");
    EXPECT_EQ(info.groupDesc, (std::vector<std::string>{"满100，减10", "ab，c"}));
    ASSERT_TRUE(reply->invalidGroup);
    EXPECT_EQ(reply->invalidGroup->groupTitle(), "失效");
    EXPECT_TRUE(reply->invalidGroup->itemList.empty());
}

TEST_F(CartEngineTest, APositiveCodeIsASuccessWithoutGroups) {
    sandbox.appRoad().script("darevCart.queryCartList",
                             {.body = sandbox::AppServerRoad::replyBody(
                                  3, "稍后", {{"validGroupList", {{{"itemList", {lineJson("1")}}}}}})});
    engine->queryCartList(std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(caller->log, (std::vector<std::string>{"ok 1900"}));
    auto reply = last<ZDCartQueryResponse>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->retCode, 3);
    EXPECT_EQ(reply->retMsg, "稍后");
    EXPECT_TRUE(reply->validGroupList.empty());
    EXPECT_FALSE(reply->invalidGroup);
}

TEST_F(CartEngineTest, ModifyRepliesHandBackTheCallersObjectsAndTheRepricedGroups) {
    const base::Json repriced = {{"cartRes",
                                  {{{"groupId", "77"},
                                    {"darevPromoInfo", "满减"},
                                    {"itemList", {{{"cartId", 11}, {"unitPrice", "1000"}, {"tprice", "3000"}}}}}}}};
    script("darevCart.updateCartCount", repriced);
    script("darevCart.delCart", repriced);
    auto line = std::make_shared<int>(7);
    engine->updateCartCount(std::nullopt, base::Json::array({"11"}),
                            base::Json::array({{{"cartId", "11"}, {"itemId", "5"}, {"skuId", "0"}, {"quantity", 3}}}),
                            ZDCartUpdateCountUserInfo{3, line}, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    engine->deleteCartItem("725677994", base::Json::array({"11"}), base::Json::array(), 2,
                           std::vector<std::shared_ptr<int>>{line}, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(base::jsonInt(sentData("darevCart.updateCartCount"), "operateType"), 1);
    EXPECT_EQ(base::jsonInt(sentData("darevCart.delCart"), "operateType"), 2);
    ASSERT_EQ(caller->replies.size(), 2u);
    auto update = std::dynamic_pointer_cast<ZDCartUpdateCountResponse>(caller->replies[0]);
    auto removal = std::dynamic_pointer_cast<ZDCartDeleteResponse>(caller->replies[1]);
    ASSERT_TRUE(update && removal);
    EXPECT_EQ(update->quantity, 3);
    EXPECT_EQ(std::any_cast<std::shared_ptr<int>>(update->editingItem), line);
    ASSERT_EQ(update->relatedGroups.size(), 1u);
    EXPECT_EQ(update->relatedGroups[0]->darevPromoInfo, "满减");
    ASSERT_EQ(update->relatedGroups[0]->itemList.size(), 1u);
    EXPECT_EQ(update->relatedGroups[0]->itemList[0]->cartId, "11");
    EXPECT_EQ(update->relatedGroups[0]->itemList[0]->tprice, "3000");
    const auto* deleted = std::any_cast<std::vector<std::shared_ptr<int>>>(&removal->deletedItems);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->front(), line);
    EXPECT_EQ(removal->relatedGroups.size(), 1u);
}

}  // namespace

namespace {

const sandbox::CatalogueItem* stockedItem(bool withSkus, int64_t otherShop = 0) {
    for (const auto& item : sandbox::Catalogue::shared().items) {
        if (item.soldOut || item.skus.empty() != !withSkus || item.shopId == otherShop) continue;
        if (item.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount) continue;
        if (!withSkus && item.stock >= 5) return &item;
        for (const auto& sku : item.skus)
            if (withSkus && sku.quantity >= 5) return &item;
    }
    return nullptr;
}

const sandbox::CatalogueSku* stockedSku(const sandbox::CatalogueItem& item) {
    for (const auto& sku : item.skus)
        if (sku.quantity >= 5) return &sku;
    return nullptr;
}

TEST_F(CartEngineTest, TheShoppersCartRoundTripsThroughTheSandbox) {
    const auto* plain = stockedItem(false);
    ASSERT_TRUE(plain);
    const auto* styled = stockedItem(true, plain->shopId);
    ASSERT_TRUE(styled);
    const auto* sku = stockedSku(*styled);
    ASSERT_TRUE(sku);
    logIn("shopper");
    // Each call waits for its answer: calls in flight together may be answered in any order.
    auto heard = [&](size_t count) { return env.runUntil([&] { return caller->log.size() >= count; }); };
    auto add = [&](const sandbox::CatalogueItem& item, std::optional<std::string> skuId, const char* quantity) {
        engine->addCartItem(std::nullopt, std::to_string(item.id), skuId, quantity, std::nullopt, std::nullopt, "0",
                            caller);
        return heard(caller->log.size() + 1);
    };
    ASSERT_TRUE(add(*plain, std::nullopt, "1"));
    ASSERT_TRUE(add(*styled, std::to_string(sku->id), "2"));
    ASSERT_TRUE(add(*plain, std::nullopt, "1"));   // the same line again: the quantities add up
    ASSERT_TRUE(add(*styled, std::nullopt, "1"));  // no SKU chosen: refused
    EXPECT_EQ(caller->log, (std::vector<std::string>{"ok 1901", "ok 1901", "ok 1901", "fail 1901 -1"}));
    EXPECT_EQ(caller->errors.back()->errorString, "请选择宝贝规格");

    engine->queryCartList(std::nullopt, caller);
    ASSERT_TRUE(heard(5));
    auto cart = last<ZDCartQueryResponse>();
    ASSERT_TRUE(cart);
    ASSERT_EQ(cart->validGroupList.size(), 2u);  // one group per seller
    const auto& first = *cart->validGroupList[0];
    ASSERT_EQ(first.itemList.size(), 1u);
    EXPECT_EQ(first.itemList[0]->itemId(), std::to_string(plain->id));
    EXPECT_EQ(first.itemList[0]->quantity(), 2);
    EXPECT_EQ(first.groupType(), "shop");
    const auto& second = *cart->validGroupList[1]->itemList[0];
    EXPECT_EQ(second.skuId(), std::to_string(sku->id));
    EXPECT_FALSE(second.skuInfoString().empty());
    EXPECT_EQ(second.price->tprice, std::to_string(base::int64Value(base::Json(second.price->unitPrice)) * 2));

    // A quantity above the stock is refused; one within it reprices the line.
    const std::string cartId = second.cartId();
    auto operate = [&](int quantity) {
        return base::Json::array(
            {{{"cartId", cartId}, {"itemId", second.itemId()}, {"skuId", second.skuId()}, {"quantity", quantity}}});
    };
    engine->updateCartCount(std::nullopt, base::Json::array({cartId}), operate(sku->quantity + 1),
                            ZDCartUpdateCountUserInfo{sku->quantity + 1, {}}, caller);
    ASSERT_TRUE(heard(6));
    EXPECT_EQ(caller->log[5], "fail 1902 -1");
    EXPECT_EQ(caller->errors.back()->errorString, "库存不足");
    engine->updateCartCount(std::nullopt, base::Json::array({cartId}), operate(3), ZDCartUpdateCountUserInfo{3, {}},
                            caller);
    ASSERT_TRUE(heard(7));
    auto update = last<ZDCartUpdateCountResponse>();
    ASSERT_TRUE(update && update->relatedGroups.size() == 1);
    ASSERT_EQ(update->relatedGroups[0]->itemList.size(), 1u);
    EXPECT_EQ(update->relatedGroups[0]->itemList[0]->tprice,
              std::to_string(base::int64Value(base::Json(second.price->unitPrice)) * 3));

    engine->deleteCartItem(std::nullopt, base::Json::array({cartId}), operate(3), 2, {}, caller);
    ASSERT_TRUE(heard(8));
    engine->queryCartList(std::nullopt, caller);
    ASSERT_TRUE(heard(9));
    auto after = last<ZDCartQueryResponse>();
    ASSERT_TRUE(after);
    ASSERT_EQ(after->validGroupList.size(), 1u);
    EXPECT_EQ(after->validGroupList[0]->itemList[0]->itemId(), std::to_string(plain->id));
    // A supermarket's cart is a cart of its own.
    engine->queryCartList("725677994", caller);
    ASSERT_TRUE(heard(10));
    auto market = last<ZDCartQueryResponse>();
    ASSERT_TRUE(market);
    EXPECT_TRUE(market->validGroupList.empty());
}

TEST_F(CartEngineTest, AFullCartRefusesANewLine) {
    const auto* plain = stockedItem(false);
    ASSERT_TRUE(plain);
    logIn("shopper");
    int added = 0;
    for (const auto& item : sandbox::Catalogue::shared().items) {
        if (added == sandbox::TradeStore::kCartCapacity) break;
        if (item.soldOut || item.id == plain->id) continue;
        std::optional<std::string> skuId;
        for (const auto& sku : item.skus)
            if (!skuId && sku.quantity > 0) skuId = std::to_string(sku.id);
        if (item.skus.empty() ? item.stock < 1 : !skuId) continue;
        engine->addCartItem(std::nullopt, std::to_string(item.id), skuId, "1", std::nullopt, std::nullopt, "0", caller);
        ++added;
    }
    ASSERT_EQ(added, sandbox::TradeStore::kCartCapacity);
    ASSERT_TRUE(env.runUntil([&] { return caller->log.size() >= static_cast<size_t>(added); }));
    engine->addCartItem(std::nullopt, std::to_string(plain->id), std::nullopt, "1", std::nullopt, std::nullopt, "0",
                        caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->log.size() > static_cast<size_t>(added); }));
    EXPECT_EQ(caller->log.back(), "fail 1901 -1");
    EXPECT_EQ(caller->errors.back()->errorString, "购物车已满");
}

}  // namespace
