// The item detail model tree read from reply JSON: the reading rules and built maps of the
// SKU, price, service, delivery, area and trade branches, and the root's derived operations
// (display price, SKU price, stock, SKU by path, presale phase, limits, sellability).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDDetail.h"
#include "Logic/Gateway/KVCascadeInfo.h"

namespace {

base::Json detailJson(const char* text) { return base::Json::parse(text); }

std::shared_ptr<ZDDetail> detailTreeOf(const char* text) { return KVModel::modelWithJSON<ZDDetail>(detailJson(text)); }

TEST(DetailSkuModelTest, BuildsItsMapsAndDescribesAPathPairByPair) {
    auto sku = KVModel::modelWithJSON<ZDDetailSKU>(detailJson(R"({
      "props": [{"id": 1, "name": "颜色", "values": [{"id": 10, "name": "黑", "image": "http://p/b.jpg"},
                                                    {"id": "11", "name": "白", "alias": "月白"}]},
                {"id": -5, "name": "产地", "values": null},
                {"id": 2, "name": "尺码", "values": [{"id": 20, "name": "M"}, {"id": -3, "name": null}]}],
      "skus": [{"id": 100, "propPath": "1:10;2:20"}]})"));
    ASSERT_TRUE(sku);
    // Property ids are keyed as unsigned text, value ids as signed text.
    ASSERT_EQ(sku->propsMap.size(), 3u);
    EXPECT_TRUE(sku->propsMap.count("1") && sku->propsMap.count("2") && sku->propsMap.count("18446744073709551611"));
    ASSERT_TRUE(sku->propsMap.count("2") && sku->propsMap["2"]->valuesMap.count("-3"));
    EXPECT_EQ(sku->propsMap["1"]->valuesMap["11"]->alias, "月白");

    auto packages = sku->getProps(std::string("1:10;x;2:99"));
    ASSERT_EQ(packages.size(), 2u);  // the part without ":" is skipped
    EXPECT_EQ(packages[0]->propName, "颜色");
    EXPECT_EQ(packages[0]->valueName, "黑");
    EXPECT_EQ(packages[0]->imgUrl, "http://p/b.jpg");
    EXPECT_EQ(packages[1]->propId, "2");
    EXPECT_EQ(packages[1]->valueId, "99");
    EXPECT_EQ(packages[1]->propName, "尺码");
    EXPECT_EQ(packages[1]->valueName, "");  // no such value: no names, no picture
    EXPECT_TRUE(sku->getProps(std::nullopt).empty());

    EXPECT_EQ(sku->propsMap["2"]->getValueDescription(), "M ");  // a value without a name adds ""
    auto sizes = KVModel::modelWithJSON<ZDDetailProperty>(detailJson(R"({"values": [{"name": "S"}, {"name": "M"}, {"name": "L"}]})"));
    EXPECT_EQ(sizes->getValueDescription(), "S M L");
    EXPECT_EQ(KVModel::modelWithJSON<ZDDetailProperty>(detailJson("{}"))->getValueDescription(), std::nullopt);

    auto bare = KVModel::modelWithJSON<ZDDetailSKU>(detailJson("{}"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->propsMap.empty());
}

TEST(DetailSkuModelTest, CascadeLevelsAreReadAndRootsNeedANonEmptyId) {
    auto cascade = KVModel::modelWithJSON<KVCascadeInfo>(detailJson(R"({
      "rootPropIds": ["1627207", ""], "casPropDepthMap": {"1627207": 2},
      "skuCascadeMap": {"1627207": [{"valueId": "v1", "propertyValueId": "1627207:1", "actualValueText": "红"}],
                        "v1": [{"valueId": "v2", "propertyValueId": "20509:2"}]}})"));
    ASSERT_TRUE(cascade);
    EXPECT_TRUE(cascade->isRootProperty("1627207"));
    EXPECT_FALSE(cascade->isRootProperty(""));
    EXPECT_FALSE(cascade->isRootProperty("20509"));
    ASSERT_EQ(cascade->skuCascadeMap["1627207"].size(), 1u);
    EXPECT_EQ(cascade->skuCascadeMap["1627207"][0]->actualValueText, "红");
    EXPECT_EQ(cascade->skuCascadeMap["v1"][0]->propertyValueId, "20509:2");
    EXPECT_TRUE(cascade->topSkuPVMap.empty());
    EXPECT_TRUE(KVModel::modelWithJSON<KVCascadeInfo>(detailJson("{}"))->skuCascadeMap.empty());
}

TEST(DetailPriceModelTest, EntriesDefaultToSellableWithoutPointsAndSkuPricesKeepTheirKeys) {
    auto price = KVModel::modelWithJSON<ZDDetailPrice>(detailJson(R"({
      "def": {"price": "128.00", "canSell": null},
      "skuPriceMap": {"7": {"price": "10", "canSell": false, "darevPoints": 0, "defaultPromotion": {"price": "8"}},
                      "8": {"price": "11", "defaultPromotion": {"price": "9", "limitedAmount": "2"}}},
      "campaignInfos": [{"id": 5, "promotionPlan": ["满100减10"]}], "festivalState": "2"})"));
    ASSERT_TRUE(price && price->defaultPrice);
    EXPECT_TRUE(price->defaultPrice->canSell);  // a null member counts as absent
    EXPECT_EQ(price->defaultPrice->darevPoints, -1);
    ASSERT_EQ(price->skuPriceMap.size(), 2u);
    EXPECT_FALSE(price->skuPriceMap["7"]->canSell);
    EXPECT_EQ(price->skuPriceMap["7"]->darevPoints, 0);
    EXPECT_EQ(price->skuPriceMap["7"]->defaultPromotion->price, "8");
    EXPECT_EQ(price->skuPriceMap["8"]->defaultPromotion->limitedAmount, "2");
    EXPECT_EQ(price->campaignInfos[0]->compaignInfoId, 5);
    EXPECT_EQ(price->campaignInfos[0]->promotionPlan, std::vector<std::string>{"满100减10"});
    EXPECT_EQ(price->festivalState, 2);  // a numeric text fills an integer

    EXPECT_EQ(KVModel::modelWithJSON<ZDDetailPrice>(nullptr), nullptr);
    auto noDefault = KVModel::modelWithJSON<ZDDetailPrice>(detailJson("{}"));
    ASSERT_TRUE(noDefault);
    EXPECT_FALSE(noDefault->defaultPrice);
    EXPECT_TRUE(noDefault->skuPriceMap.empty());
}

TEST(DetailServiceModelTest, NamesAndPricesComeFromTheSkusServiceList) {
    auto service = KVModel::modelWithJSON<ZDDetailService>(detailJson(R"({
      "serviceItems": {"101": {"serviceId": 101, "name": "延长保修", "serviceSkus": [{"id": 1, "name": "一年"}]},
                       "102": {"serviceId": 102, "name": "送货上门"}},
      "skuServiceListMap": {"55": [{"id": 101, "price": "30.00", "serviceSkuPrices": {"1": {"id": 1, "price": "¥9", "serviceId": 7},
                                                                                     "2": {"id": 2, "price": "18.5元"}}},
                                   {"id": 102, "price": "12.50", "isFree": false}]}})"));
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->hasService());
    EXPECT_EQ(service->getServiceNameByServiceId(101), "延长保修");
    EXPECT_EQ(service->getServiceNameByServiceId(9), std::nullopt);
    EXPECT_EQ(service->getServiceSKUNameByServiceId(9, 0), "");  // option 0, even of an unknown service
    EXPECT_EQ(service->getServiceSKUNameByServiceId(101, 1), "一年");
    EXPECT_EQ(service->getServiceSKUNameByServiceId(101, 5), std::nullopt);

    struct Case {
        int64_t service, option, sku;
        double price;
    } cases[] = {
        {101, 2, 55, 18.5},  // the option's price text, read as its leading number
        {101, 1, 55, 0},     // a text that does not begin with a number
        {101, 0, 55, 0},     // options priced: option 0 has none
        {102, 0, 55, 12.5},  // no option prices: the entry's own, with option 0 only
        {102, 3, 55, 0},
        {101, 2, 56, 0},  // no list for that SKU
        {103, 0, 55, 0},  // no such service in the list
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(service->getServicePriceByServiceId(c.service, c.option, c.sku), c.price)
            << c.service << "/" << c.option << "/" << c.sku;
    // Option prices carry their service's id, whatever they say.
    const auto options = service->skuServiceListMap["55"][0]->getServiceSkuPriceList();
    ASSERT_EQ(options.size(), 2u);
    for (const auto& option : options) EXPECT_EQ(option->serviceId, 101);

    auto none = KVModel::modelWithJSON<ZDDetailService>(detailJson("{}"));
    EXPECT_FALSE(none->hasService());
    EXPECT_TRUE(none->skuServiceListMap.empty());
}

TEST(DetailDeliveryModelTest, FeesJoinTheDefaultLinesAndAreasAreFoundAsTheyNest) {
    auto delivery = KVModel::modelWithJSON<ZDDetailDelivery>(detailJson(R"({
      "deliveryAddress": {"areaId": 4294967396, "address": "浙江 杭州"},
      "skuDeliveryMap": {"default": [{"postage": "快递: 10.00"}, {"type": 2}, {"postage": "EMS: 20.00"}], "7": null}})"));
    ASSERT_TRUE(delivery && delivery->deliveryAddress);
    EXPECT_EQ(delivery->deliveryFeesString(), "快递: 10.00; ; EMS: 20.00");
    EXPECT_EQ(delivery->deliveryAddress->areaId, 4294967396);  // division ids keep 64 bits
    EXPECT_EQ(delivery->skuDeliveryMap.count("7"), 0u);
    EXPECT_EQ(KVModel::modelWithJSON<ZDDetailDelivery>(detailJson("{}"))->deliveryFeesString(), "");

    auto territory = KVModel::modelWithJSON<ZDDetailSalesTerritory>(detailJson(R"({"divisions": [
      {"id": 330000, "name": "浙江", "divisions": [{"id": 330100, "name": "杭州"}, {"id": 0, "name": "?"}]},
      {"id": 110000, "name": "北京"},
      {"id": 8589934592, "name": "远方", "divisions": [{"id": 8589934593, "name": "远城"}]}]})"));
    ASSERT_TRUE(territory);
    EXPECT_EQ(territory->findCityById(330100)->name, "杭州");
    EXPECT_EQ(territory->findCityById(330000), nullptr);  // a province with cities is not a city
    EXPECT_EQ(territory->findCityById(110000)->name, "北京");  // one without cities is
    EXPECT_EQ(territory->findCityById(8589934593)->name, "远城");
    EXPECT_EQ(territory->findCityById(0), nullptr);
    EXPECT_EQ(territory->findProvinceById(0), nullptr);
    EXPECT_EQ(territory->findProvinceById(8589934592)->name, "远方");
    EXPECT_EQ(territory->defaultCityDivision()->name, "杭州");
    auto flat = KVModel::modelWithJSON<ZDDetailSalesTerritory>(detailJson(R"({"divisions": [{"id": 110000, "name": "北京"}]})"));
    EXPECT_EQ(flat->defaultCityDivision()->name, "北京");
    EXPECT_EQ(KVModel::modelWithJSON<ZDDetailSalesTerritory>(detailJson("{}"))->defaultCityDivision(), nullptr);
}

TEST(DetailTradeModelTest, KindFlagsReadTheLowBitsOfTheMask) {
    auto trade = KVModel::modelWithJSON<ZDDetailTrade>(detailJson(R"({"itemMask": 33554432})"));
    EXPECT_TRUE(trade->isPresell());
    EXPECT_FALSE(trade->isPreOrder() || trade->isFk() || trade->isSupermarket() || trade->isVirtual() ||
                 trade->isTicket() || trade->isWapKill() || trade->isMall());
    auto high = KVModel::modelWithJSON<ZDDetailTrade>(detailJson(R"({"itemMask": 270582939648})"));  // bits 32 to 37
    EXPECT_FALSE(high->isMall() || high->isVirtual() || high->isPCKill() || high->isWapKill() || high->isNearo());
    auto several = KVModel::modelWithJSON<ZDDetailTrade>(detailJson(R"({"itemMask": 134218256})"));  // 4, 9, 27
    EXPECT_TRUE(several->isVirtual() && several->isSupermarket() && several->isPreOrder());
    EXPECT_FALSE(several->isPresell());

    EXPECT_EQ(trade->preOrderExplanTitle(), std::nullopt);
    auto labelled = KVModel::modelWithJSON<ZDDetailTrade>(
        detailJson(R"({"param": {"preorder_label": "预订说明", "preorder_url": "https://m.darev.example/p"}})"));
    EXPECT_EQ(labelled->preOrderExplanTitle(), "预订说明");
    EXPECT_EQ(labelled->preOrderExplanURL(), "https://m.darev.example/p");
}

TEST(DetailRootTest, ReadsEveryBranchAndTheItemsOwnDefaults) {
    auto empty = detailTreeOf("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->item || empty->sku || empty->price || empty->fkb || empty->periodicOrder || empty->restriction);
    EXPECT_EQ(empty->getDefaultPromotionPrice(), std::nullopt);
    EXPECT_EQ(empty->getSKUInventoryCount(nullptr), 0);
    EXPECT_FALSE(empty->canSellSKU(1));
    EXPECT_EQ(empty->getLimitCount(1), std::nullopt);

    auto detail = detailTreeOf(R"({
      "item": {"id": 41000000038, "title": "马克杯", "images": ["http://p/1.jpg"], "hasSku": 1, "rateScore": 0,
               "props": [{"id": 20000, "name": "类目", "values": [{"id": 1, "name": "杯子"}]}]},
      "salesVolume": {"monthlySales": "42"}, "seller": {"nick": "杯子铺", "evaluateItems": [{"title": "描述相符", "score": "4.8"}]},
      "consumerProtection": {"items": [{"title": "正品保障"}]}, "superMarket": {"unitCount": 6, "weight": "1.2kg"},
      "restriction": {"skuRestrictionMap": {"def": {"type": 4, "remainAmount": 2}}},
      "periodicOrder": {"itemList": [{"id": 3, "price": 1000, "deliveryTimes": 3}]}, "fkb": null})");
    ASSERT_TRUE(detail && detail->item && detail->salesVolume && detail->seller && detail->consumerProtection &&
                detail->superMarket && detail->restriction && detail->periodicOrder);
    EXPECT_FALSE(detail->fkb);
    EXPECT_EQ(detail->item->itemID, 41000000038);
    EXPECT_TRUE(detail->item->hasSku);
    EXPECT_EQ(detail->item->rateScore, 0.0);  // present, even 0, keeps its value
    EXPECT_EQ(detail->item->props[0]->valuesMap["1"]->name, "杯子");
    EXPECT_EQ(detail->salesVolume->monthlySales, 42);
    EXPECT_EQ(detail->seller->evaluateItems[0]->score, "4.8");
    EXPECT_EQ(detail->periodicOrder->itemList[0]->periodicity, 3);
    EXPECT_EQ(detailTreeOf(R"({"item": {"id": 1}})")->item->rateScore, -1.0);
}

// A base detail whose default price has a promotion, with the given extra members.
std::shared_ptr<ZDDetail> promoted(const std::string& extra, bool shopVip = false) {
    std::string text = R"({"price": {"def": {"price": "128.00", "defaultPromotion": {"price": "99.00", "isUnloginShopVip": )" +
                       std::string(shopVip ? "true" : "false") + "}}}" + (extra.empty() ? "" : ", " + extra) + "}";
    return KVModel::modelWithJSON<ZDDetail>(base::Json::parse(text));
}

TEST(DetailRootTest, TheDisplayPriceFollowsPromotionGroupBuyPresaleAndPeriodicOffer) {
    const char* presale = R"("trade": {"itemMask": 33554432}, "presale": {"status": 2, "currentUserAmount": "99",
                              "phaseCounts": [1, 100, 500], "phasePrices": [9900, 8900, 7900]})";
    struct Case {
        const char* name;
        std::string extra;
        bool shopVip;
        std::optional<std::string> price;
    } cases[] = {
        {"promotion", "", false, "99.00"},
        {"shop member price for a shopper not logged in", "", true, "128.00"},
        {"group buy running", R"("fkb": {"status": 2, "activityPrice": 6990})", false, "69.90"},
        {"group buy of a negative status counts as running", R"("fkb": {"status": -1, "activityPrice": 100})", false, "1.00"},
        {"group buy not opened yet: the item's own price", R"("fkb": {"status": 0, "activityPrice": 100})", false, "99.00"},
        {"group buy over", R"("fkb": {"status": 3, "activityPrice": 6990})", false, "99.00"},
        {"presale phase", presale, false, "89.00"},
        {"presale without the item's presell bit", R"("presale": {"status": 2, "phaseCounts": [1], "phasePrices": [9900]})", false,
         "99.00"},
        {"one periodic option", R"("periodicOrder": {"itemList": [{"id": 3, "price": 1000, "deliveryTimes": 3}]})", false, "30.00"},
        {"periodic range", R"("periodicOrder": {"itemList": [{"id": 3, "price": 1000, "deliveryTimes": 3},
                              {"id": 6, "price": 950, "deliveryTimes": 6}, {"id": 12, "price": 900, "deliveryTimes": 12}]})",
         false, "30.00 ~ 108.00"},
        // An offer without options crashes nothing and keeps the earlier text.
        {"periodic offer without options", R"("periodicOrder": {"itemList": [], "payType": 0})", false, "99.00"},
        {"periodic options without deliveries", R"("periodicOrder": {"itemList": [{"id": 3, "price": 1000},
                              {"id": 6, "price": 900}]})", false, "30.00"},
    };
    for (const Case& c : cases) {
        auto detail = promoted(c.extra, c.shopVip);
        ASSERT_TRUE(detail) << c.name;
        EXPECT_EQ(detail->getDefaultPromotionPrice(), c.price) << c.name;
    }
    // Without a default price nothing gives a text, unless a later rule does.
    EXPECT_EQ(detailTreeOf(R"({"price": {}})")->getDefaultPromotionPrice(), std::nullopt);
    EXPECT_EQ(detailTreeOf(R"({"fkb": {"status": 1, "activityPrice": 500}})")->getDefaultPromotionPrice(), "5.00");
}

TEST(DetailRootTest, ThePresalePhaseIsTheLastOneTheBuyersPlaceHasReached) {
    struct Case {
        const char* amount;
        const char* prices;
        double price;
    } cases[] = {
        {"99", "[9900, 8900, 7900]", 89.0},  // the 100th buyer
        {"0", "[9900, 8900, 7900]", 99.0},
        {"600", "[9900, 8900, 7900]", 79.0},
        {"", "[9900, 8900, 7900]", 99.0},
        {"600", "[9900, 8900, -1]", 99.0},  // a negative phase price falls back to the first phase
        {"600", "[9900]", 99.0},            // phases without prices: the first phase's
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2, "currentUserAmount": ")") +
                                 c.amount + R"(", "phaseCounts": [1, 100, 500], "phasePrices": )" + c.prices + "}}";
        auto detail = KVModel::modelWithJSON<ZDDetail>(base::Json::parse(text));
        EXPECT_DOUBLE_EQ(detail->getPresalePriceInCurrentPhase(), c.price) << c.amount << " " << c.prices;
    }
    EXPECT_EQ(detailTreeOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 3, "phasePrices": [9900]}})")
                  ->getPresalePriceInCurrentPhase(), -1);
    EXPECT_EQ(detailTreeOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2, "phasePrices": []}})")
                  ->getPresalePriceInCurrentPhase(), -1);
}

const char* kSkuDetail = R"({
  "item": {"id": 1, "hasSku": true},
  "sku": {"skus": [{"id": 7, "propPath": "1:10;2:20"}, {"id": 8, "propPath": "1:10;2:21"}, {"id": 9, "propPath": "1:11;2:20"}]},
  "price": {"def": {"price": "100", "defaultPromotion": {"price": "90", "limitedAmount": "4"}},
            "skuPriceMap": {"7": {"price": "120", "defaultPromotion": {"price": "110", "limitedAmount": "10", "isUnloginShopVip": true}},
                            "8": {"price": "130", "canSell": false}}},
  "inventory": {"totalQuantity": 50, "skuInventoryMap": {"7": {"quantity": 3}, "8": {"quantity": null}}}})";

TEST(DetailRootTest, SkusAreFoundByTheirPairsAndPricedStockedAndSoldFromTheirEntries) {
    auto detail = detailTreeOf(kSkuDetail);
    ASSERT_TRUE(detail && detail->sku);
    auto sku = [&](const std::string& path) { return detail->getSKUByPath(path); };
    ASSERT_TRUE(sku("2:20;1:10"));
    EXPECT_EQ(sku("2:20;1:10")->skuID, 7);
    EXPECT_EQ(sku("1:10;2:21")->skuID, 8);
    EXPECT_EQ(sku("1:10"), nullptr);  // one of two properties names no SKU
    EXPECT_EQ(sku("1:10;1:10"), nullptr);
    EXPECT_EQ(sku("1:1;2:20"), nullptr);
    EXPECT_EQ(detail->getSKUByPath(std::nullopt), nullptr);

    const auto seven = sku("1:10;2:20"), eight = sku("1:10;2:21"), nine = sku("1:11;2:20");
    EXPECT_DOUBLE_EQ(detail->getSKUPrice(seven, 0), 110);  // the promotion, shop member or not
    EXPECT_DOUBLE_EQ(detail->getSKUPrice(eight, 0), 130);
    EXPECT_DOUBLE_EQ(detail->getSKUPrice(nine, 0), 0);  // no entry
    EXPECT_EQ(detail->getSKUInventoryCount(seven), 3);
    EXPECT_EQ(detail->getSKUInventoryCount(eight), 0);
    EXPECT_EQ(detail->getSKUInventoryCount(nine), 0);
    EXPECT_EQ(detail->getSKUInventoryCount(nullptr), 50);
    EXPECT_TRUE(detail->canSellSKU(7));
    EXPECT_FALSE(detail->canSellSKU(8));
    EXPECT_FALSE(detail->canSellSKU(9));
    EXPECT_EQ(detail->getLimitCount(7), (std::vector<int64_t>{10}));
    EXPECT_EQ(detail->getLimitCount(8), std::nullopt);      // an entry without a promotion: no limit
    EXPECT_EQ(detail->getLimitCount(9), (std::vector<int64_t>{4}));  // no entry: the default promotion's
}

TEST(DetailRootTest, SkuPriceStepsApplyInOrderAndAPeriodicIndexOutsideTheOptionsIsNoOption) {
    auto price = [](const std::string& extra, int32_t index) {
        const std::string text = R"({"price": {"def": {"price": "100.00", "defaultPromotion": {"price": "80.5"}}})" +
                                 (extra.empty() ? "" : ", " + extra) + "}";
        auto detail = KVModel::modelWithJSON<ZDDetail>(base::Json::parse(text));
        return detail->getSKUPrice(nullptr, index);
    };
    const std::string options = R"("itemList": [{"id": 3, "price": 1000, "deliveryTimes": 3}, {"id": 6, "price": 950, "deliveryTimes": 6}])";
    EXPECT_DOUBLE_EQ(price("", 0), 80.5);
    EXPECT_DOUBLE_EQ(price(R"("fkb": {"status": 1, "activityPrice": 6990})", 0), 69.9);
    EXPECT_DOUBLE_EQ(price(R"("fkb": {"status": 0, "activityPrice": 6990})", 0), 80.5);
    EXPECT_DOUBLE_EQ(price(R"("superMarket": {"unitCount": 3})", 0), 241.5);
    EXPECT_DOUBLE_EQ(price(R"("superMarket": {"unitCount": 3}, "periodicOrder": {)" + options + "}", 1), 57.0);
    EXPECT_DOUBLE_EQ(price(R"("periodicOrder": {"payType": 1, "firstOrderPrice": 1250, )" + options + "}", 1), 12.5);
    EXPECT_DOUBLE_EQ(price(R"("periodicOrder": {)" + options + "}", 2), 80.5);
    EXPECT_DOUBLE_EQ(price(R"("periodicOrder": {)" + options + "}", -1), 80.5);
    EXPECT_DOUBLE_EQ(price(R"("periodicOrder": {"itemList": []})", 0), 80.5);
    EXPECT_DOUBLE_EQ(price(R"("periodicOrder": {})", 0), 80.5);
}

TEST(DetailRootTest, TheOrderLimitTakesTheStrongestRuleThatApplies) {
    const char* base = R"("price": {"def": {"price": "1", "defaultPromotion": {"limitedAmount": "10"}}})";
    struct Case {
        const char* name;
        std::string members;
        std::optional<std::vector<int64_t>> limit;
    } cases[] = {
        {"promotion", base, std::vector<int64_t>{10}},
        {"periodic offer: most and fewest per delivery",
         std::string(base) + R"(, "periodicOrder": {"maxPerDelivery": 5, "minPerDelivery": 2})", std::vector<int64_t>{5, 2}},
        {"group buy running", std::string(base) + R"(, "fkb": {"status": 1, "limitNum": 2})", std::vector<int64_t>{2}},
        {"group buy without a limit", std::string(base) + R"(, "fkb": {"status": 1, "limitNum": -1})", std::vector<int64_t>{10}},
        {"group buy over", std::string(base) + R"(, "fkb": {"status": 3, "limitNum": 2})", std::vector<int64_t>{10}},
        {"group buy not opened yet", std::string(base) + R"(, "fkb": {"status": 0, "limitNum": 2})", std::vector<int64_t>{10}},
        {"presale running", std::string(base) + R"(, "presale": {"status": 2, "maxAmount": "3"})", std::vector<int64_t>{3}},
        {"presale without a limit", std::string(base) + R"(, "presale": {"status": 2, "maxAmount": "-1"})", std::vector<int64_t>{10}},
        {"supermarket units", std::string(base) + R"(, "superMarket": {"unitCount": 3})", std::vector<int64_t>{3}},
        {"early entry only without a limit",
         std::string(base) + R"(, "restriction": {"skuRestrictionMap": {"def": {"type": 4, "remainAmount": 1}}})", std::vector<int64_t>{10}},
        {"early entry", R"("restriction": {"skuRestrictionMap": {"def": {"type": 4, "remainAmount": 1}}})", std::vector<int64_t>{1}},
        {"another restriction", R"("restriction": {"skuRestrictionMap": {"def": {"type": 2, "remainAmount": 1}}})", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        auto detail = KVModel::modelWithJSON<ZDDetail>(base::Json::parse("{" + c.members + "}"));
        EXPECT_EQ(detail->getLimitCount(0), c.limit) << c.name;
    }
}

}  // namespace
