// The gateway item detail: its SKU table, price and service lines, seller and campaign parts,
// area sale facts, and the detail and area-change requests against the sandbox.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVAuctionDetailItem.h"
#include "Logic/Gateway/KVCascadeInfo.h"
#include "Logic/Gateway/KVChangeArea.h"
#include "Logic/Gateway/KVItemDetailEX.h"
#include "Logic/Gateway/KVPromotionEX.h"
#include "Logic/Gateway/KVSellerEX.h"
#include "Logic/Gateway/KVSkuManagerEX.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/KVWapItem.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SearchSandbox.h"
#include "sandbox/Catalogue.h"

namespace {

const base::Json kTable = base::Json::parse(R"({
  "props": [
    {"propId": "1", "propName": "颜色", "values": [{"valueId": "10", "name": "黑", "imgUrl": "http://p/b.jpg"},
                                                   {"valueId": "11", "name": "白", "valueAlias": "月白"}]},
    {"propId": "2", "propName": "尺码", "values": [{"valueId": "20", "name": "M"}, {"valueId": "21", "name": "L"}]}],
  "skus": [
    {"skuId": "100", "ppath": "1:10;2:20", "price": "800", "quantity": "3", "areaSold": "true"},
    {"skuId": "101", "ppath": "1:10;2:21", "price": "900", "priceUnits": [{"name": "促销价", "price": "7.50"}]},
    {"skuId": "102", "ppath": "1:11;2:20", "price": "1000"},
    {"skuId": "100", "ppath": "1:11;2:21", "price": "1100"}],
  "cascadeInfo": {"rootPropIds": ["1"]}})");

TEST(SkuTableTest, LooksUpByPathInAnyOrderAndById) {
    auto table = KVModel::modelWithJSON<KVSkuManagerEX>(kTable);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->skuPathMap && table->skuIdMap && table->propsMap);
    EXPECT_TRUE(table->isSupportCascade());
    ASSERT_TRUE(table->cascadeInfo);
    EXPECT_EQ(table->cascadeInfo->rootPropIds, base::Json::array({"1"}));

    auto sku = table->getSkuAccordingToPath(std::string("2:21;1:10"));
    ASSERT_TRUE(sku);
    EXPECT_EQ(sku->skuId, "101");
    EXPECT_EQ(table->getSkuAccordingToPath(std::string("1:10")), nullptr);  // one of two components
    // A repeated component is not the other one (the path's components counted, not a set).
    EXPECT_EQ(table->getSkuAccordingToPath(std::string("1:10;1:10")), nullptr);
    EXPECT_EQ(table->getSkuAccordingToPath(std::nullopt), nullptr);

    auto later = table->getSkuAccordingToId(std::string("100"));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->ppath, "1:11;2:21");  // the later SKU with the same id wins
    EXPECT_EQ(table->getSkuAccordingToId(std::string("999")), nullptr);

    auto packages = table->getPropPackages("1:10;9:9;2:99;2:21");  // unknown components skipped
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].propName, "颜色");
    EXPECT_EQ(packages[0].imgUrl, "http://p/b.jpg");
    EXPECT_EQ(packages[1].name, "L");
    EXPECT_FALSE(table->getProperty(std::string("1")));
    EXPECT_EQ(table->getPropDictionary("102"), (std::map<std::string, std::string>{{"颜色", "白"}, {"尺码", "M"}}));
    EXPECT_TRUE(table->getPropDictionary("nope").empty());

    auto noSkus = KVModel::modelWithJSON<KVSkuManagerEX>({{"props", kTable["props"]}});
    EXPECT_FALSE(noSkus->skuPathMap);
    EXPECT_EQ(noSkus->getSkuAccordingToPath(std::string("1:10;2:20")), nullptr);
    EXPECT_EQ(noSkus->getSkuAccordingToId(std::string("100")), nullptr);
    EXPECT_FALSE(noSkus->isSupportCascade());
}

TEST(SkuTableTest, PathLookUpsFollowChangesToThePublicPathIndex) {
    auto table = KVModel::modelWithJSON<KVSkuManagerEX>(kTable);
    ASSERT_TRUE(table && table->skuPathMap);
    ASSERT_TRUE(table->getSkuAccordingToPath(std::string("2:20;1:10")));  // the index is made

    auto added = std::make_shared<KVSkuEX>();
    added->skuId = "200";
    added->ppath = "1:12;2:22";
    (*table->skuPathMap)["1:12;2:22"] = added;
    auto replaced = std::make_shared<KVSkuEX>();
    replaced->skuId = "300";
    (*table->skuPathMap)["1:10;2:21"] = replaced;
    table->skuPathMap->erase("1:10;2:20");

    struct Case {
        const char* path;
        const char* skuId;  // none: no SKU
    } cases[] = {
        {"1:12;2:22", "200"}, {"2:22;1:12", "200"},  // added
        {"1:10;2:21", "300"}, {"2:21;1:10", "300"},  // replaced
        {"1:10;2:20", nullptr}, {"2:20;1:10", nullptr},  // removed
        {"2:20;1:11", "102"},  // untouched
    };
    for (const Case& c : cases) {
        auto sku = table->getSkuAccordingToPath(std::string(c.path));
        EXPECT_EQ(sku ? sku->skuId : std::nullopt,
                  c.skuId ? std::optional<std::string>(c.skuId) : std::nullopt) << c.path;
    }
    table->skuPathMap.reset();
    EXPECT_EQ(table->getSkuAccordingToPath(std::string("2:22;1:12")), nullptr);
}

TEST(SkuTableTest, ValuesPriceLinesAndServices) {
    auto property = KVModel::modelWithJSON<KVPropertyEX>(
        {{"values", {{{"valueId", "1"}, {"name", "a"}}, {{"valueId", "2"}}, {{"valueId", "3"}, {"name", "x"}, {"valueAlias", "c"}}}}});
    EXPECT_EQ(property->getValueDescription(), "a  c");
    EXPECT_EQ(property->getValueAccordingToId("3")->valueAlias, "c");
    EXPECT_EQ(KVModel::modelWithJSON<KVPropertyEX>({{"propId", "1"}})->getValueDescription(), std::nullopt);

    constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
    const std::pair<base::Json, int64_t> limits[] = {
        {{{"price", "1"}}, kNoLimit}, {{{"limitCount", nullptr}}, kNoLimit}, {{{"limitCount", "3"}}, 3}, {{{"limitCount", -2}}, -2}};
    for (const auto& [json, limit] : limits)
        EXPECT_EQ(KVModel::modelWithJSON<KVPriceUnit>(json)->limitCount, limit) << json.dump();
    auto line = KVModel::modelWithJSON<KVPriceUnit>({{"price", "7.5"}, {"add", 1}, {"display", "2"}, {"limitDesc", "限2件"}});
    EXPECT_EQ(line->add, "1");
    EXPECT_EQ(line->display, 2);
    EXPECT_EQ(line->limitDescription, "限2件");

    auto sku = KVModel::modelWithJSON<KVSkuEX>(base::Json::parse(
        R"({"skuId": 5, "areaSold": "0", "serviceUnits": [[{"price": 500, "free": "true", "serId": "9", "uniqId": 12}], []]})"));
    EXPECT_EQ(sku->skuId, "5");
    EXPECT_FALSE(sku->areaSold);
    ASSERT_EQ(sku->serviceUnits.size(), 2u);
    ASSERT_EQ(sku->serviceUnits[0].size(), 1u);
    EXPECT_DOUBLE_EQ(sku->serviceUnits[0][0]->price, 5.0);
    EXPECT_TRUE(sku->serviceUnits[0][0]->free);
    EXPECT_EQ(sku->serviceUnits[0][0]->serId, 9);
    EXPECT_TRUE(sku->priceUnits.empty());
}

TEST(SkuTableTest, PriceThatApplies) {
    const base::Json vipLines = {{{"name", "店铺vip"}, {"price", "7.00"}}, {{"name", "价格"}, {"price", "7.50"}}};
    struct Case {
        const char* name;
        base::Json lines;
        double loggedIn, loggedOut;
        const char* shown;
    } cases[] = {
        // A logged-out shopper sees the own price too, not 0.
        {"no lines", base::Json::array(), 8.0, 8.0, "800"},
        {"shop-member first", vipLines, 8.0, 7.5, "7.00"},
        {"shop-member alone", {vipLines[0]}, 8.0, 8.0, "7.00"},
        {"another line first", {{{"name", "促销价"}, {"price", "6.5"}}}, 6.5, 6.5, "6.5"},
    };
    for (const auto& c : cases) {
        auto sku = KVModel::modelWithJSON<KVSkuEX>({{"price", "800"}, {"priceUnits", c.lines}});
        EXPECT_DOUBLE_EQ(sku->realPriceWithLogined(true), c.loggedIn) << c.name;
        EXPECT_DOUBLE_EQ(sku->realPriceWithLogined(false), c.loggedOut) << c.name;
        EXPECT_EQ(sku->skuPrice(), c.shown) << c.name;
    }
}

TEST(ItemDetailModelTest, PartsReadTheirOwnKeys) {
    auto detail = KVModel::modelWithJSON<KVItemDetailEX>(base::Json::parse(R"({
      "item": {"itemNumId": "41", "title": "t", "price": "1200", "quantity": "5", "picsPath": ["http://p/1.jpg", "http://p/2.jpg"],
               "tag": {"value": "16384"}, "soldout": "false"},
      "trade": {"buySupport": "false", "cartSupport": "true", "tag": 136},
      "seller": {"nick": "n", "goodRatePercentage": "99%", "evaluateInfo": [{"title": "描述", "score": "4.8"}]},
      "massbuy": {"price": 5000, "fullPayment": null, "msbLevelFinalPrices": [90, 80], "msbLevelNeedCounts": [10, 100]},
      "promotion": [{"type": "SHOPVIP", "value": "7"}, {"type": "shopvip"}, {"name": "x", "ext": {"limit_count": "2"}}],
      "sku": {"props": [], "skus": [{"skuId": "1", "price": "3000"}, {"skuId": "2", "price": "0"}, {"skuId": "3", "price": "2000"}]},
      "ebookTO": {"supportVedoru": "yes", "auctionType": "3"}})"));
    ASSERT_TRUE(detail && detail->item && detail->item->tag && detail->trade && detail->seller && detail->presell);
    const auto& tag = *detail->item->tag;
    EXPECT_TRUE(tag.isFk());
    EXPECT_FALSE(tag.isMall() || tag.isVirtual() || tag.isPCKill() || tag.isWapKill() || tag.isNearo() || tag.isTicket() ||
                 tag.isSupermarket() || tag.isToGo() || tag.isBehalf() || tag.isCoin() || tag.isMedicine() ||
                 tag.isDigital() || tag.isPresell());
    EXPECT_FALSE(detail->trade->buySupport);
    EXPECT_TRUE(detail->trade->cartSupport);
    EXPECT_TRUE(detail->trade->isAuction() && detail->trade->isGroupon());
    EXPECT_FALSE(detail->priceUnits);          // none when absent
    EXPECT_TRUE(detail->serviceUnits.empty());  // an empty list when absent
    EXPECT_DOUBLE_EQ(detail->realPriceWithLogined(false), 12.0);
    EXPECT_EQ(detail->presell->deposit, 5000);
    EXPECT_EQ(detail->presell->fullPayment, std::nullopt);
    EXPECT_EQ(detail->presell->buyerSteps, base::Json::array({10, 100}));
    EXPECT_EQ(detail->seller->goodRatePercent, "99%");
    ASSERT_EQ(detail->seller->evaluateinfo.size(), 1u);
    ASSERT_EQ(detail->promotion.size(), 3u);
    EXPECT_EQ(detail->promotion[0]->type, 4);
    EXPECT_EQ(detail->promotion[0]->promotionId, "7");
    EXPECT_EQ(detail->promotion[1]->type, 5);  // the comparison is exact
    EXPECT_EQ(detail->promotion[2]->ext_limit_count, "2");
    EXPECT_EQ(detail->promotion[0]->ext_limit_count, std::nullopt);
    EXPECT_TRUE(detail->ebookTO->supportVedoru);

    // The lowest SKU price counts even when it is 0.
    double low = 0, high = 0;
    detail->skuPrice(low, high);
    EXPECT_DOUBLE_EQ(low, 0);
    EXPECT_DOUBLE_EQ(high, 3000);

    auto listItem = detail->toKVWapItem(std::nullopt);
    EXPECT_EQ(listItem->num_iid(), 41);
    EXPECT_EQ(listItem->price(), "1200");
    EXPECT_EQ(listItem->pic_url(), "http://p/1.jpg");
    EXPECT_EQ(detail->toKVWapItem(std::string("3"))->price(), "2000");
    EXPECT_EQ(detail->toKVWapItem(std::string("9"))->price(), std::nullopt);
    EXPECT_EQ(detail->toKVWapItem(std::string("9"))->quantity, "5");

    auto user = detail->seller->toKVUser();
    EXPECT_TRUE(user->user_id.is_null());
    EXPECT_EQ(user->seller_credit, nullptr);
    user = KVModel::modelWithJSON<KVSellerEX>({{"userNumId", "3000000123"}, {"credit", {{"level", 5}}}})->toKVUser();
    EXPECT_EQ(user->user_id, 3000000123LL);
    ASSERT_TRUE(user->seller_credit);
    EXPECT_EQ(user->seller_credit->level, 5);
}

TEST(AreaSaleTest, TagsServicesAndTheAreaTree) {
    auto info = KVModel::modelWithJSON<KVMallInfo>(base::Json::parse(R"({"tags": "1,3,12", "serIdMap": {"101": "保修"},
        "soldAreas": [{"name": "浙江", "areas": [{"city": true, "cityId": "330100", "name": "杭州"}]}]})"));
    EXPECT_TRUE(info->hasTag(3));
    EXPECT_FALSE(info->hasTag(2));
    EXPECT_FALSE(KVModel::modelWithJSON<KVMallInfo>(base::Json::object())->hasTag(0));
    EXPECT_EQ(info->serIdName(101), "保修");
    EXPECT_EQ(info->serIdName(7), std::nullopt);
    ASSERT_EQ(info->soldAreas.size(), 1u);
    ASSERT_EQ(info->soldAreas[0]->areas.size(), 1u);
    EXPECT_TRUE(info->soldAreas[0]->areas[0]->city);
    EXPECT_TRUE(info->soldAreas[0]->areas[0]->areas.empty());

    auto change = KVModel::modelWithJSON<KVChangeArea>({{"areaSold", 1}});
    EXPECT_TRUE(change->areaSold);
    EXPECT_TRUE(change->priceUnits.empty());  // unlike the detail, an empty list
    EXPECT_EQ(change->skuManager, nullptr);
}

// --- against the sandbox ---------------------------------------------------------------------------

using ItemDetailRequestTest = test::SearchSandboxTest;

TEST_F(ItemDetailRequestTest, DetailOfAnItemWithTwoSaleProperties) {
    const auto& known = itemWhere([](const auto& item) { return item.skuProperties.size() == 2; });
    auto request = ZOZEGetItemDetailRequestEX::create();
    request->setItemNumId(std::to_string(known.id));
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    auto calls = sandbox.gateway().calls(ZOZEGetItemDetailRequestEX::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["v"], "3.1");
    EXPECT_FALSE(calls[0].params.contains("sid"));  // logged out
    EXPECT_EQ(calls[0].params["data"], (base::Json{{"itemNumId", std::to_string(known.id)}}));

    auto detail = request->buildKVDetailItem();
    ASSERT_TRUE(detail && detail->item && detail->skuManager);
    EXPECT_EQ(detail->title(), known.title);
    ASSERT_EQ(detail->skuManager->skus.size(), known.skus.size());
    for (const auto& sku : known.skus) {
        // Each path found with its components the other way round.
        const auto semicolon = sku.path.find(';');
        const std::string reversed = sku.path.substr(semicolon + 1) + ";" + sku.path.substr(0, semicolon);
        auto found = detail->skuManager->getSkuAccordingToPath(reversed);
        ASSERT_TRUE(found) << reversed;
        EXPECT_EQ(found->skuId, std::to_string(sku.id));
        EXPECT_EQ(found->quantity, std::to_string(sku.quantity));
        EXPECT_EQ(detail->skuManager->getPropDictionary(std::to_string(sku.id)).size(), 2u);
    }
    double low = 0, high = 0;
    detail->skuPrice(low, high);
    EXPECT_GE(low, 0);
    EXPECT_LE(low, high);
    EXPECT_EQ(detail->trade->buySupport, !known.soldOut && known.soldIn("330100"));

    // Logged in, the session rides along as a protocol parameter.
    auto session = sandbox.gateway().createSession("shopper");
    VADODAccountInfo::shareInstance()->setSid(session.sid);
    VADODAccountInfo::shareInstance()->setEcode(session.ecode);
    auto again = ZOZEGetItemDetailRequestEX::create();
    again->setItemNumId(std::to_string(known.id));
    ASSERT_TRUE(test::sendAndWait(env, *again, caller));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEGetItemDetailRequestEX::kApiName).back().params["sid"], session.sid);

    auto unknown = ZOZEGetItemDetailRequestEX::create();
    unknown->setItemNumId("1");
    EXPECT_FALSE(test::sendAndWait(env, *unknown, caller));
    ASSERT_TRUE(unknown->responseError());
    auto empty = unknown->buildKVDetailItem();  // an error reply's data holds no detail
    EXPECT_TRUE(!empty || !empty->item);
}

TEST_F(ItemDetailRequestTest, GroupBuyAndPriceLinesOfTheCatalogue) {
    const auto& group = itemWhere([](const auto& item) { return item.groupBuy.has_value(); });
    auto request = ZOZEGetItemDetailRequestEX::create();
    request->setItemNumId(std::to_string(group.id));
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    auto detail = request->buildKVDetailItem();
    ASSERT_TRUE(detail && detail->fkbItemInfo && detail->item && detail->item->tag);
    EXPECT_EQ(detail->fkbItemInfo->activityPrice, std::to_string(group.groupBuy->activityPriceCents));
    EXPECT_TRUE(detail->item->tag->isFk());
    EXPECT_FALSE(detail->trade->cartSupport);

    const auto& member = itemWhere([](const auto& item) {
        return item.promotion.kind == sandbox::CataloguePromotion::Kind::Directional && !item.skus.empty();
    });
    request = ZOZEGetItemDetailRequestEX::create();
    request->setItemNumId(std::to_string(member.id));
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    detail = request->buildKVDetailItem();
    ASSERT_TRUE(detail && detail->skuManager && !detail->skuManager->skus.empty());
    auto sku = detail->skuManager->skus.front();
    ASSERT_EQ(sku->priceUnits.size(), 2u);
    EXPECT_EQ(sku->priceUnits[0]->name, "店铺vip");
    // Logged in: the own price; logged out: the second line.
    EXPECT_DOUBLE_EQ(sku->realPriceWithLogined(true), static_cast<double>(member.skus.front().priceCents) / 100);
    EXPECT_DOUBLE_EQ(sku->realPriceWithLogined(false), std::stod(sku->priceUnits[1]->price));
}

TEST_F(ItemDetailRequestTest, AreaChangeForAnAreaLimitedItem) {
    const auto& limited = itemWhere([](const auto& item) { return !item.soldAreas.empty() && !item.soldOut && !item.skus.empty(); });
    const std::string soldIn = limited.soldAreas.front();
    std::string notSoldIn;
    for (const auto& area : catalogue.areas)
        for (const auto& city : area.cities)
            if (!limited.soldIn(city.id)) notSoldIn = city.id;
    ASSERT_FALSE(notSoldIn.empty());

    for (const auto& [city, sold] : {std::pair{soldIn, true}, std::pair{notSoldIn, false}}) {
        auto request = ZOZEChangeAreaRequest::create();
        request->setItemNumId(std::to_string(limited.id));
        request->setAreaId(city);
        ASSERT_TRUE(test::sendAndWait(env, *request, caller)) << city;
        auto change = request->buildChangeArea();
        ASSERT_TRUE(change && change->skuManager && change->mallInfo && change->item) << city;
        EXPECT_EQ(change->areaId, city);
        EXPECT_EQ(change->areaSold, sold);
        EXPECT_FALSE(change->mallInfo->allAreaSold);
        EXPECT_TRUE(change->mallInfo->hasTag(3));
        for (const auto& sku : change->skuManager->skus)
            EXPECT_EQ(sku->areaSold, sold);
        if (!sold) {
            EXPECT_EQ(change->item->quantity, "0");
        }
    }
    auto calls = sandbox.gateway().calls(ZOZEChangeAreaRequest::kApiName);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].params["v"], "3.0");

    // No area: sent as "", which the server refuses.
    auto noArea = ZOZEChangeAreaRequest::create();
    noArea->setItemNumId(std::to_string(limited.id));
    EXPECT_FALSE(test::sendAndWait(env, *noArea, caller));
    EXPECT_EQ(sandbox.gateway().calls(ZOZEChangeAreaRequest::kApiName).back().params["data"],
              (base::Json{{"itemNumId", std::to_string(limited.id)}, {"areaId", ""}}));
    auto empty = noArea->buildChangeArea();
    EXPECT_TRUE(!empty || !empty->skuManager);
}

}  // namespace
