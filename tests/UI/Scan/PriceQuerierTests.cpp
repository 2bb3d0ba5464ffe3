// The barcode price lookup against the sandbox: the app server's offers first, the barcode
// app (or, switched, the barcode search) when it has none or fails, the gateway's failure
// reported with its text, and a newer lookup silencing the one still pending.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDDetailPrice.h"
#include "Logic/Engine/ZDLogicEngine_Detail.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "UI/Scan/PriceQuerier.h"
#include "sandbox/AppServerRoad.h"
#include "device/CameraPictures.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayCodeApis.h"
#include "sandbox/GatewayRoad.h"
#include "base/JsonRead.h"
#include "support/MarketplaceMorning.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char kEan[] = "4006381333931";
constexpr char kOtherEan[] = "9787111128069";

struct Outcome {
    std::shared_ptr<ZDPriceQueryResponse> result;
    std::optional<std::string> keyword;
    std::string barcode;
    bool failed = false;
    std::optional<std::string> error;
};

class RecordingDelegate : public PriceQueryDelegate {
public:
    void priceQuerierDidGetResult(PriceQuerier&, const std::shared_ptr<ZDPriceQueryResponse>& result,
                                  const std::optional<std::string>& keyword, const std::string& barcode) override {
        outcomes.push_back({result, keyword, barcode});
    }
    void priceQuerierFailedForBarcode(PriceQuerier&, const std::string& barcode,
                                      const std::optional<std::string>& errorString) override {
        outcomes.push_back({nullptr, std::nullopt, barcode, true, errorString});
    }
    std::vector<Outcome> outcomes;
};

class PriceQuerierTest : public testing::Test {
protected:
    void SetUp() override {
        // The offers and the pages they are compared with quote group buys and presales that
        // open and close at fixed times of day: the test meets them at the same time always.
        test::startAtMarketplaceMorning();
        querier->delegate = delegate;
        ASSERT_TRUE(PriceQuerier::isBeepoEnabled());
    }
    void lookUp(const std::string& barcode, std::optional<std::string> type = "EAN13") {
        querier->startQueryPriceForBarcode(barcode, type);
        ASSERT_TRUE(env.runUntil([&] { return !delegate->outcomes.empty(); }));
    }
    void failPriceEngine() {
        sandbox.appRoad().script("barcode.scan", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    }
    const sandbox::CatalogueItem& productOf(const std::string& barcode) {
        return sandbox::Catalogue::shared().items[sandbox::barcodeItemIndex(barcode)];
    }
    std::vector<sandbox::GatewayRoad::Call> gatewayCalls(const std::string& api) {
        return sandbox.road().calls(api);
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<PriceQuerier> querier = PriceQuerier::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST(PriceQuerierTypes, DecoderBitsNameTheOneDimensionalTypes) {
    const std::vector<std::pair<int, std::optional<std::string>>> cases = {
        {1, "EAN13"}, {2, "EAN8"}, {4, "UPCA"}, {8, "UPCE"}, {16, "CODE39"}, {32, "CODE128"},
        {64, std::nullopt}, {0, std::nullopt}, {3, std::nullopt}, {512, std::nullopt}};
    for (const auto& [bit, name] : cases)
        EXPECT_EQ(PriceQuerier::zbarType2String(bit), name) << bit;
}

TEST_F(PriceQuerierTest, TheAppServersOffersAreReportedWithoutAskingTheGateway) {
    lookUp(kEan);
    ASSERT_EQ(delegate->outcomes.size(), 1u);
    const Outcome& got = delegate->outcomes[0];
    ASSERT_TRUE(got.result);
    EXPECT_FALSE(got.keyword);
    EXPECT_EQ(got.barcode, kEan);
    EXPECT_EQ(got.result->title, productOf(kEan).title);
    EXPECT_FALSE(got.result->items.empty());
    EXPECT_LE(got.result->items.size(), 10u);
    const auto calls = sandbox.appRoad().calls("barcode.scan");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data["gtin"], kEan);
    EXPECT_EQ(base::jsonInt64(calls[0].data, "page", 0), 1);
    EXPECT_EQ(base::jsonInt64(calls[0].data, "size", 0), 10);
    EXPECT_TRUE(gatewayCalls("zoze.findo.beepo.barcode.search").empty());

    // The code printed on a catalogue item names that item.
    const auto& item = sandbox::Catalogue::shared().items.at(3);
    delegate->outcomes.clear();
    lookUp(device::itemBarcode(item.id));
    ASSERT_TRUE(delegate->outcomes[0].result);
    EXPECT_EQ(delegate->outcomes[0].result->title, item.title);
}

// No offer or a failure on the app server falls back to the barcode app, with the type name;
// its card becomes the reply: keyword as title, the card's picture, its marketplace offers.
TEST_F(PriceQuerierTest, WithoutOffersTheBarcodeAppNamesTheProductAndItsOffers) {
    for (bool failure : {true, false}) {
        SCOPED_TRACE(failure ? "engine failure" : "engine without offers");
        delegate->outcomes.clear();
        if (failure)
            failPriceEngine();
        else
            sandbox.appRoad().script("barcode.scan",
                                     {.body = sandbox::AppServerRoad::replyBody(0, "成功", {{"title", "x"}, {"items", base::Json::array()}})});
        lookUp(kEan, "UPCA");
        ASSERT_EQ(delegate->outcomes.size(), 1u);
        const Outcome& got = delegate->outcomes[0];
        ASSERT_TRUE(got.result);
        EXPECT_EQ(got.keyword, productOf(kEan).title);
        EXPECT_EQ(got.result->title, productOf(kEan).title);
        EXPECT_NE(got.result->majorImage.find(productOf(kEan).picture), std::string::npos);
        ASSERT_FALSE(got.result->items.empty());
        const auto& offer = *got.result->items.front();
        ASSERT_TRUE(offer.itemId);
        const auto* item = sandbox::Catalogue::shared().item(*offer.itemId);
        ASSERT_TRUE(item);
        EXPECT_EQ(offer.name, item->title);
        EXPECT_FALSE(got.result->hasMore);
        const auto sent = gatewayCalls("zoze.findo.beepo.barcode.search");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().params["data"]["content"], kEan);
        EXPECT_EQ(sent.back().params["data"]["type"], "UPCA");
    }
}

TEST_F(PriceQuerierTest, OnlyMarketplaceEntriesBecomeOffersAndTheLastCardPictureWins) {
    failPriceEngine();
    const base::Json cards = base::Json::array(
        {{{"pic", "http://img/first.jpg"},
          {"auctionList", base::Json::array({{{"nid", "101"}, {"type", "1"}, {"seller", "甲店"}, {"price", "12.5"}, {"title", "杯"}},
                                              {{"nid", "102"}, {"type", "2"}, {"seller", "外站"}, {"price", "9"}}})}},
         {{"title", "no picture"}, {"auctionList", base::Json::array({{{"nid", "x7"}, {"type", "1"}, {"price", "abc"}}})}},
         {{"pic", "http://img/last.jpg"}}});
    sandbox.road().script("zoze.findo.beepo.barcode.search",
                          {.body = base::dumpJson({{"api", "zoze.findo.beepo.barcode.search"}, {"v", "1.0"},
                                                   {"ret", base::Json::array({"SUCCESS::调用成功"})},
                                                   {"data", {{"keyword", "青瓷杯"}, {"cardList", cards}}}})});
    lookUp(kEan);
    ASSERT_EQ(delegate->outcomes.size(), 1u);
    const auto& reply = delegate->outcomes[0].result;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->majorImage, "http://img/last.jpg");
    ASSERT_EQ(reply->items.size(), 2u);
    EXPECT_EQ(reply->items[0]->itemId, 101);
    EXPECT_EQ(reply->items[0]->sellerNick, "甲店");
    EXPECT_DOUBLE_EQ(reply->items[0]->price.value_or(-1), 12.5);
    EXPECT_EQ(reply->items[1]->itemId, std::nullopt);  // "x7" is no number
    EXPECT_DOUBLE_EQ(reply->items[1]->price.value_or(-1), 0);
}

TEST_F(PriceQuerierTest, TheBarcodeSearchGivesOnlyAKeywordOrNothing) {
    PriceQuerier::toggleBeepo();
    ASSERT_FALSE(PriceQuerier::isBeepoEnabled());
    failPriceEngine();
    lookUp(kEan);
    failPriceEngine();
    delegate->outcomes.push_back({});  // a separator, so the second wait sees its own outcome
    querier->startQueryPriceForBarcode("4006381333932", std::nullopt);  // wrong check digit
    ASSERT_TRUE(env.runUntil([&] { return delegate->outcomes.size() == 3; }));
    PriceQuerier::toggleBeepo();

    EXPECT_FALSE(delegate->outcomes[0].result);
    EXPECT_EQ(delegate->outcomes[0].keyword, productOf(kEan).title);
    EXPECT_FALSE(delegate->outcomes[2].result);
    EXPECT_FALSE(delegate->outcomes[2].keyword);
    EXPECT_FALSE(delegate->outcomes[2].failed);
    EXPECT_EQ(gatewayCalls("zoze.findo.barcode.search").size(), 2u);
    EXPECT_TRUE(gatewayCalls("zoze.findo.beepo.barcode.search").empty());
}

TEST_F(PriceQuerierTest, AGatewayFailureIsReportedWithItsText) {
    failPriceEngine();
    sandbox.road().script("zoze.findo.beepo.barcode.search",
                          {.body = base::dumpJson({{"api", "zoze.findo.beepo.barcode.search"}, {"v", "1.0"},
                                                   {"ret", base::Json::array({"FAIL_SYS_SERVICE_BUSY::系统繁忙"})},
                                                   {"data", base::Json::object()}})});
    lookUp(kEan);
    ASSERT_EQ(delegate->outcomes.size(), 1u);
    EXPECT_TRUE(delegate->outcomes[0].failed);
    EXPECT_EQ(delegate->outcomes[0].barcode, kEan);
    ASSERT_TRUE(delegate->outcomes[0].error);
    EXPECT_NE(delegate->outcomes[0].error->find("系统繁忙"), std::string::npos);
}

// A lookup started while another is pending silences the first: only the new barcode's
// outcome arrives, with its own product.
TEST_F(PriceQuerierTest, ANewLookupKeepsOnlyTheLatest) {
    sandbox.appRoad().script("barcode.scan",
                             {.body = sandbox::AppServerRoad::replyBody(
                                  0, "成功", {{"title", "stale"}, {"items", base::Json::array({{{"itemId", 1}}})}}),
                              .delaySeconds = 0.5});
    const auto started = std::chrono::steady_clock::now();
    querier->startQueryPriceForBarcode(kEan, "EAN13");
    ASSERT_TRUE(env.runUntil([&] { return sandbox.appRoad().calls("barcode.scan").size() == 1; }));
    querier->startQueryPriceForBarcode(kOtherEan, "EAN13");
    ASSERT_TRUE(env.runUntil([&] { return !delegate->outcomes.empty(); }));
    // Past the moment the first reply would have come.
    ASSERT_TRUE(env.runUntil([&] { return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(900); }));
    ASSERT_EQ(delegate->outcomes.size(), 1u);
    EXPECT_EQ(delegate->outcomes[0].barcode, kOtherEan);
    ASSERT_TRUE(delegate->outcomes[0].result);
    EXPECT_EQ(delegate->outcomes[0].result->title, productOf(kOtherEan).title);
}

// The printed code of an item finds that item's offers: its own first (its shop, the price its
// page shows a visitor), then goods of its kind, each offer naming the item it opens. Codes of
// different items give different lists, and the app server and the barcode app the same one.
TEST_F(PriceQuerierTest, EachCodesOffersLeadWithItsOwnItemAndNameTheItemsTheyOpen) {
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    // The first item of each category, and another of the first one's kind.
    std::vector<const sandbox::CatalogueItem*> scanned;
    for (const auto& category : catalogue.categories)
        for (const auto& item : catalogue.items)
            if (item.categoryId == category.id) {
                scanned.push_back(&item);
                break;
            }
    ASSERT_FALSE(scanned.empty());
    for (const auto& item : catalogue.items)
        if (&item != scanned[0] && item.subCategoryId == scanned[0]->subCategoryId) {
            scanned.push_back(&item);
            break;
        }
    ASSERT_GE(scanned.size(), 5u);
    std::set<std::vector<int64_t>> lists;
    for (const sandbox::CatalogueItem* product : scanned) {
        SCOPED_TRACE(product->title);
        std::vector<int64_t> byRoad[2];
        for (const bool barcodeApp : {false, true}) {
            SCOPED_TRACE(barcodeApp ? "barcode app" : "app server");
            if (barcodeApp) failPriceEngine();
            delegate->outcomes.clear();
            lookUp(device::itemBarcode(product->id));
            const auto& reply = delegate->outcomes.at(0).result;
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->title, product->title);
            ASSERT_FALSE(reply->items.empty());
            const ZDPriceItemModel& own = *reply->items.front();
            EXPECT_EQ(own.itemId, product->id);
            EXPECT_EQ(own.sellerNick, catalogue.shop(product->shopId)->nick);
            ASSERT_TRUE(own.price);
            EXPECT_EQ(std::llround(*own.price * 100), product->listedPriceCents("", false));
            for (const auto& offer : reply->items) {
                ASSERT_TRUE(offer->itemId);
                const sandbox::CatalogueItem* item = catalogue.item(*offer->itemId);
                ASSERT_TRUE(item);
                EXPECT_EQ(offer->name, item->title);
                EXPECT_EQ(item->subCategoryId, product->subCategoryId) << item->title;
                byRoad[barcodeApp].push_back(item->id);
            }
        }
        // The first page of the app server is a part of the barcode app's whole list.
        ASSERT_LE(byRoad[0].size(), byRoad[1].size());
        EXPECT_TRUE(std::equal(byRoad[0].begin(), byRoad[0].end(), byRoad[1].begin()));
        lists.insert(byRoad[1]);
    }
    EXPECT_EQ(lists.size(), scanned.size());
}

}  // namespace

namespace {

// Hears one item detail reply.
class DetailListener : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override {
        auto reply = std::dynamic_pointer_cast<ZDDetailResponse>(data);
        detail = reply ? reply->itemDetail : nullptr;
        done = true;
    }
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) override {
        done = true;
    }
    std::shared_ptr<ZDDetail> detail;
    bool done = false;
};

}  // namespace

// Every offer of the price results quotes the price its item page shows a shopper who is not
// logged in: a group buy's or a presale's, a running discount's, or the item's own.
TEST_F(PriceQuerierTest, EachOfferQuotesThePriceItsItemPageShows) {
    lookUp(kEan);
    ASSERT_TRUE(delegate->outcomes.at(0).result);
    const auto& offers = delegate->outcomes[0].result->items;
    ASSERT_FALSE(offers.empty());
    int compared = 0, special = 0;
    for (const auto& offer : offers) {
        ASSERT_TRUE(offer && offer->itemId && offer->price);
        const sandbox::CatalogueItem* item = sandbox::Catalogue::shared().item(*offer->itemId);
        ASSERT_TRUE(item);
        if (item->periodicOffer)
            continue;  // the page shows its plans' range
        auto listener = std::make_shared<DetailListener>();
        ZDLogicEngine_Detail::sharedEngine()->queryDarevDetail(*offer->itemId, listener);
        ASSERT_TRUE(env.runUntil([&] { return listener->done; }));
        ASSERT_TRUE(listener->detail);
        const auto shown = listener->detail->getDefaultPromotionPrice();
        ASSERT_TRUE(shown) << *offer->itemId;
        EXPECT_NEAR(*offer->price, std::stod(*shown), 0.001) << *offer->itemId;
        ++compared;
        if (std::abs(*offer->price * 100 - static_cast<double>(item->priceCents)) > 0.5)
            ++special;
    }
    EXPECT_GT(compared, 0);
    EXPECT_GT(special, 0);  // some offer is not the plain price
}
