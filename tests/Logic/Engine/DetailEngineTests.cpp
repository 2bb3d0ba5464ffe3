// The item detail engine against the sandbox's app server: what the two calls send, the detail
// tree of catalogue items of every kind (SKU tables, sold-out SKUs, group buys, presales,
// periodic offers, services, shop-member prices, area prices and sales), the server's
// refusals, and replies the sandbox never sends (scripted: empty, null and unreadable data).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDLogicEngine_Detail.h"
#include "sandbox/Catalogue.h"
#include "support/MarketplaceMorning.h"

namespace {

using sandbox::CatalogueItem;

class DetailEngineTest : public test::AppServerEngineTest {
protected:
    // The first catalogue item that meets the condition; fails the test when there is none.
    const CatalogueItem& itemWhere(const std::function<bool(const CatalogueItem&)>& condition) {
        for (const CatalogueItem& item : sandbox::Catalogue::shared().items)
            if (condition(item)) return item;
        ADD_FAILURE() << "the catalogue lacks such an item";
        throw std::logic_error("no such item");
    }
    // Queries the item's detail and answers the tree (null when the call failed).
    std::shared_ptr<ZDDetail> detailOf(int64_t itemId) {
        const size_t heard = caller->log.size();
        engine->queryDarevDetail(itemId, caller);
        if (!env.runUntil([&] { return caller->log.size() > heard; })) return nullptr;
        auto reply = std::dynamic_pointer_cast<ZDDetailResponse>(caller->replies.empty() ? nullptr : caller->replies.back());
        return caller->log.back() == "ok 1920" && reply ? reply->itemDetail : nullptr;
    }
    std::shared_ptr<ZDDetailResponse> locate(int64_t itemId, int64_t city) {
        const size_t heard = caller->log.size();
        engine->queryDarevDetailLocate(itemId, city, caller);
        if (!env.runUntil([&] { return caller->log.size() > heard; })) return nullptr;
        return caller->log.back() == "ok 1921" ? std::dynamic_pointer_cast<ZDDetailResponse>(caller->replies.back())
                                               : nullptr;
    }

    std::shared_ptr<ZDLogicEngine_Detail> engine = ZDLogicEngine_Detail::sharedEngine();
};

TEST_F(DetailEngineTest, ATwoPropertyItemReadsItsSkusPricesStockAndSeller) {
    const CatalogueItem& item = itemWhere([](const CatalogueItem& i) {
        bool soldOutSku = false;
        for (const auto& sku : i.skus) soldOutSku |= sku.quantity == 0;
        return i.skuProperties.size() == 2 && soldOutSku && !i.soldOut && !i.groupBuy && i.offersServices &&
               i.promotion.kind == sandbox::CataloguePromotion::Kind::None && !i.presale && !i.periodicOffer;
    });
    ASSERT_GT(item.id, int64_t{1} << 32);
    auto detail = detailOf(item.id);
    ASSERT_TRUE(detail && detail->item && detail->sku && detail->price && detail->inventory && detail->seller &&
                detail->service && detail->delivery && detail->salesTerritory && detail->trade);
    EXPECT_EQ(sentData("darevDetail.query"), (base::Json{{"itemId", item.id}}));  // the id in full, as a number
    EXPECT_EQ(detail->item->itemID, item.id);
    EXPECT_EQ(detail->item->title, item.title);
    EXPECT_TRUE(detail->item->hasSku);
    EXPECT_GE(detail->item->commentsCount, 2);  // the reviews the rating apis list
    EXPECT_GE(detail->item->rateScore, 3.0);
    EXPECT_LE(detail->item->rateScore, 5.0);
    ASSERT_EQ(detail->sku->skus.size(), item.skus.size());
    ASSERT_EQ(detail->sku->props.size(), 2u);
    for (const auto& sku : item.skus) {
        // Each SKU is found by its pairs written the other way round.
        const auto pairs = detail_sku::split(sku.path, ';');
        ASSERT_EQ(pairs.size(), 2u);
        auto found = detail->getSKUByPath(pairs[1] + ";" + pairs[0]);
        ASSERT_TRUE(found) << sku.path;
        EXPECT_EQ(found->skuID, sku.id);
        EXPECT_EQ(detail->getSKUInventoryCount(found), sku.quantity);
        EXPECT_DOUBLE_EQ(detail->getSKUPrice(found, 0), static_cast<double>(sku.priceCents) / 100);
        EXPECT_TRUE(detail->canSellSKU(sku.id));
        // Named values, as the cart describes a chosen SKU.
        for (const auto& package : detail->sku->getProps(sku.path)) EXPECT_FALSE(package->valueName.empty());
    }
    EXPECT_EQ(detail->getSKUInventoryCount(nullptr), item.stock);
    EXPECT_EQ(detail->getDefaultPromotionPrice(), item.price);
    EXPECT_EQ(detail->getLimitCount(item.skus.front().id), std::nullopt);
    EXPECT_EQ(detail->seller->nick, sandbox::Catalogue::shared().shop(item.shopId)->nick);
    EXPECT_EQ(detail->seller->evaluateItems.size(), 3u);
    EXPECT_TRUE(detail->service->hasService());
    EXPECT_EQ(detail->service->getServiceSKUNameByServiceId(101, 2), "延保两年");
    EXPECT_DOUBLE_EQ(detail->service->getServicePriceByServiceId(101, 2, item.skus.front().id),
                     static_cast<double>(item.skus.front().priceCents / 10) / 100);
    EXPECT_DOUBLE_EQ(detail->service->getServicePriceByServiceId(102, 0, item.skus.front().id), 0);
    EXPECT_FALSE(detail->delivery->deliveryFeesString().empty());
    ASSERT_TRUE(detail->delivery->deliveryAddress);
    EXPECT_TRUE(detail->salesTerritory->findCityById(detail->delivery->deliveryAddress->areaId));
    EXPECT_TRUE(detail->trade->buyEnable && detail->trade->cartEnable);
    EXPECT_FALSE(detail->fkb || detail->presale || detail->periodicOrder);
}

TEST_F(DetailEngineTest, GroupBuysPresalesAndPeriodicOffersSetTheShownPrice) {
    test::startAtMarketplaceMorning();
    const int64_t now = sandbox::catalogueNow();
    const CatalogueItem& group = itemWhere([now](const CatalogueItem& i) { return i.groupBuy && i.groupBuy->runningAt(now); });
    auto groupDetail = detailOf(group.id);
    ASSERT_TRUE(groupDetail && groupDetail->fkb && groupDetail->trade);
    EXPECT_EQ(groupDetail->fkb->status, 1);
    EXPECT_TRUE(groupDetail->trade->isFk());
    EXPECT_EQ(groupDetail->getDefaultPromotionPrice(), sandbox::yuanText(group.groupBuy->activityPriceCents));
    EXPECT_EQ(groupDetail->getLimitCount(group.skus.empty() ? 0 : group.skus.front().id),
              (std::vector<int64_t>{group.groupBuy->limitNum}));
    const CatalogueItem& upcoming =
        itemWhere([now](const CatalogueItem& i) { return i.groupBuy && i.groupBuy->roundAt(now).phase == -1; });
    auto upcomingDetail = detailOf(upcoming.id);
    ASSERT_TRUE(upcomingDetail && upcomingDetail->fkb && upcomingDetail->trade);
    EXPECT_EQ(upcomingDetail->fkb->status, 0);
    EXPECT_FALSE(upcomingDetail->trade->buyEnable);

    const CatalogueItem& presale = itemWhere([now](const CatalogueItem& i) {
        return i.presale && i.presale->runningAt(now) && i.presale->buyers >= 99;
    });
    auto presaleDetail = detailOf(presale.id);
    ASSERT_TRUE(presaleDetail && presaleDetail->presale && presaleDetail->trade);
    EXPECT_TRUE(presaleDetail->trade->isPresell());
    EXPECT_EQ(presaleDetail->presale->status, 2);
    EXPECT_EQ(presaleDetail->presale->gifts.size(), 2u);
    // A booking is paid in full, as the orders charge it: the deposit is a part of the price.
    EXPECT_TRUE(presaleDetail->presale->isFullPayment);
    const int64_t phaseCents = presale.presale->buyers >= 499 ? presale.presale->phasePriceCents[2] : presale.presale->phasePriceCents[1];
    EXPECT_DOUBLE_EQ(presaleDetail->getPresalePriceInCurrentPhase(), static_cast<double>(phaseCents) / 100);
    EXPECT_EQ(presaleDetail->getDefaultPromotionPrice(), sandbox::yuanText(phaseCents));
    const CatalogueItem& over = itemWhere([now](const CatalogueItem& i) { return i.presale && i.presale->roundAt(now).phase == 1; });
    auto overDetail = detailOf(over.id);
    ASSERT_TRUE(overDetail && overDetail->presale);
    EXPECT_EQ(overDetail->presale->status, 3);
    EXPECT_EQ(overDetail->getPresalePriceInCurrentPhase(), -1);

    const CatalogueItem& periodic = itemWhere([](const CatalogueItem& i) {
        return i.periodicOffer && i.periodicOffer->options.size() == 3 && i.periodicOffer->payType == 0;
    });
    auto periodicDetail = detailOf(periodic.id);
    ASSERT_TRUE(periodicDetail && periodicDetail->periodicOrder);
    const auto& plans = periodic.periodicOffer->options;
    auto plan = [](const sandbox::CataloguePeriodicOption& o) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<float>(o.priceCents) / 100.0f * static_cast<float>(o.id));
        return std::string(text);
    };
    EXPECT_EQ(periodicDetail->getDefaultPromotionPrice(), plan(plans[0]) + " ~ " + plan(plans[2]));
    EXPECT_EQ(periodicDetail->getLimitCount(0),
              (std::vector<int64_t>{periodic.periodicOffer->maxPerDelivery, periodic.periodicOffer->minPerDelivery}));

    // An offer without plans shows the item's price and prices a SKU without a plan.
    const CatalogueItem& planless = itemWhere([](const CatalogueItem& i) { return i.periodicOffer && i.periodicOffer->options.empty(); });
    auto planlessDetail = detailOf(planless.id);
    ASSERT_TRUE(planlessDetail && planlessDetail->periodicOrder);
    EXPECT_TRUE(planlessDetail->periodicOrder->itemList.empty());
    EXPECT_EQ(planlessDetail->getDefaultPromotionPrice(), planless.price);
    const auto firstSku = planlessDetail->sku && !planlessDetail->sku->skus.empty() ? planlessDetail->sku->skus.front() : nullptr;
    const double expected = planless.periodicOffer->payType == 1
                                ? static_cast<double>(static_cast<float>(planless.periodicOffer->firstOrderPriceCents) / 100.0f)
                                : static_cast<double>(planless.skus.empty() ? planless.priceCents : planless.skus.front().priceCents) / 100;
    EXPECT_DOUBLE_EQ(planlessDetail->getSKUPrice(firstSku, 0), expected);
}

TEST_F(DetailEngineTest, AShopMembersPriceIsShownOnlyToALoggedInShopper) {
    const CatalogueItem& item = itemWhere([](const CatalogueItem& i) {
        return i.promotion.kind == sandbox::CataloguePromotion::Kind::Directional && i.skus.empty() && !i.soldOut;
    });
    auto anonymous = detailOf(item.id);
    ASSERT_TRUE(anonymous);
    EXPECT_TRUE(anonymous->isShopVip());
    EXPECT_EQ(anonymous->getDefaultPromotionPrice(), item.price);
    EXPECT_DOUBLE_EQ(anonymous->getSKUPrice(nullptr, 0), static_cast<double>(item.promotionPriceCents) / 100);

    logIn("tb-detail");
    auto member = detailOf(item.id);
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->isShopVip());
    EXPECT_EQ(member->getDefaultPromotionPrice(), item.promotionPrice);
}

TEST_F(DetailEngineTest, LocatingAnotherCityBringsItsPricesStockServicesAndDelivery) {
    const CatalogueItem& item = itemWhere([](const CatalogueItem& i) {
        return i.soldAreas.size() >= 2 && i.areaPriceStepCents > 0 && !i.skus.empty() && !i.soldOut && !i.groupBuy &&
               !i.presale && !i.periodicOffer && i.promotion.kind == sandbox::CataloguePromotion::Kind::None;
    });
    const int64_t second = std::stoll(item.soldAreas[1]);
    auto moved = locate(item.id, second);
    ASSERT_TRUE(moved && moved->itemDetail);
    EXPECT_EQ(moved->publicCMDID, 1921);
    EXPECT_EQ(sentData("darevDetail.locate"), (base::Json{{"itemId", item.id}, {"locationId", second}}));
    auto detail = moved->itemDetail;
    ASSERT_TRUE(detail->price && detail->inventory && detail->service && detail->delivery && detail->salesTerritory);
    EXPECT_FALSE(detail->item || detail->sku || detail->seller);  // only the location's branches
    const std::string sku = std::to_string(item.skus.front().id);
    ASSERT_TRUE(detail->price->skuPriceMap.count(sku));
    EXPECT_EQ(detail->price->skuPriceMap[sku]->price, sandbox::yuanText(item.skus.front().priceCents + item.areaPriceStepCents));
    EXPECT_EQ(detail->delivery->deliveryAddress->areaId, second);
    EXPECT_EQ(detail->service->divisionId, second);

    // A city the item is not sold in: nothing can be sold there and nothing is in stock.
    std::string elsewhere;
    for (const auto& province : sandbox::Catalogue::shared().areas)
        for (const auto& city : province.cities)
            if (!item.soldIn(city.id) && elsewhere.empty()) elsewhere = city.id;
    ASSERT_FALSE(elsewhere.empty());
    auto away = locate(item.id, std::stoll(elsewhere));
    ASSERT_TRUE(away && away->itemDetail && away->itemDetail->price && away->itemDetail->inventory);
    EXPECT_FALSE(away->itemDetail->price->skuPriceMap[sku]->canSell);
    EXPECT_EQ(away->itemDetail->inventory->totalQuantity, 0);

    // A division id past 32 bits travels whole; the server knows no such city.
    const int64_t far = (int64_t{1} << 33) + 330100;
    EXPECT_FALSE(locate(item.id, far));
    EXPECT_EQ(caller->log.back(), "fail 1921 -1");
    EXPECT_EQ(sentData("darevDetail.locate"), (base::Json{{"itemId", item.id}, {"locationId", far}}));
}

TEST_F(DetailEngineTest, RefusalsAndUnreadableRepliesFailWhileEmptyDataGivesABareTree) {
    EXPECT_FALSE(detailOf(999));  // no such item: the server's business error
    EXPECT_EQ(caller->log.back(), "fail 1920 -1");
    ASSERT_FALSE(caller->errors.empty());
    EXPECT_EQ(caller->errors.back()->errorString, "商品不存在");

    sandbox.appRoad().script("darevDetail.query", {.body = "{\"ret\": {\"retCod\": 0"});
    EXPECT_FALSE(detailOf(1));
    EXPECT_EQ(caller->log.back(), "fail 1920 " + std::to_string(ZDResponseError::kUnknownErrorCode));

    for (const base::Json& data : {base::Json::object(), base::Json()}) {
        sandbox.appRoad().script("darevDetail.query", {.body = sandbox::AppServerRoad::replyBody(0, "ok", data)});
        auto bare = detailOf(1);
        ASSERT_TRUE(bare) << data;
        EXPECT_FALSE(bare->item || bare->sku || bare->price || bare->inventory || bare->trade || bare->periodicOrder);
        EXPECT_EQ(bare->getDefaultPromotionPrice(), std::nullopt);
    }
}

}  // namespace
