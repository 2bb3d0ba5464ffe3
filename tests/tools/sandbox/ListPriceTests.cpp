// One price from the list to the order: every list the sandbox serves (the app server's item
// search, activity and banner goods, timelines, themes, like ranks, brand goods, the feed, the
// barcode offers and showcases; the gateway's shop lists, showcases, barcode offers and brand
// goods; the home document's night buys) quotes each item at the price its page shows the same
// shopper, over HTTP, for a visitor and for a logged-in shopper who lives in another province
// than the first city: the price of the SKU in stock the page sells cheapest, a group buy's
// only while a round of it runs. The lists that name postage name the page's, and what a row
// quotes is what the order form and the cashier charge for that SKU. Every list names a shop
// where its item page and shop profile do.
// The seller's chat answers quote the page's price and stock to that shopper too.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "sandbox/AddressBook.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/ContentDocuments.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/TradeStore.h"
#include "sandbox/TradeStoreSupport.h"
#include "support/MarketplaceMorning.h"
#include "MessengerRawClient.h"

// Named, not anonymous: the tests build in unity batches with their neighbours.
namespace list_prices {

using Params = std::map<std::string, std::string>;

constexpr char kAppServerKey[] = "31088";
constexpr char kAppServerSecret[] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr char kGatewayKey[] = "list-price-app";
constexpr char kGatewaySecret[] = "a0b1c2d3e4f5061728394a5b6c7d8e9f";
constexpr long long kGatewayNow = 1700000000;
constexpr char kShopper[] = "shopper";
// A district of a city in another province than the catalogue's first city.
constexpr char kShopperDistrict[] = "440106";

// A member of an object, or null: replies are read without trusting their shape.
base::Json field(const base::Json& object, const char* key) {
    return object.is_object() && object.contains(key) ? object[key] : base::Json();
}

// Yuan as a JSON number or text ("129.00", "¥129.00", the low end of "129.00-139.00") in cents;
// nullopt for anything else.
std::optional<int64_t> centsOf(const base::Json& value) {
    if (value.is_number()) return std::llround(value.get<double>() * 100);
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    text = text.substr(0, text.find('-'));
    if (text.starts_with("¥")) text = text.substr(std::string("¥").size());
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    return std::llround(std::stod(text) * 100);
}

// One row of a list: the item, the price it quotes and, where the list names it, the postage.
struct Listed {
    std::string list;
    int64_t itemId = 0;
    std::optional<int64_t> cents;
    std::optional<int64_t> postage;
    std::optional<bool> freePostage;
};

// What the item page shows: the figure it asks first, as the detail screen picks it, and the
// express postage of its delivery line.
struct Page {
    int64_t cents = -1;
    int64_t postage = -1;
    bool campaign = false;  // a running group buy's or presale's price, whatever the SKU
};

class ListPriceTest : public testing::Test {
protected:
    void SetUp() override {
        test::startAtMarketplaceMorning();
        ASSERT_TRUE(server_.start()) << server_.error();
        auto* appServer = dynamic_cast<sandbox::AppServerRoad*>(server_.road("appserver"));
        gateway_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        ASSERT_TRUE(appServer && gateway_);
        appServer->registerApp(kAppServerKey, kAppServerSecret);
        gateway_->registerApp(kGatewayKey, kGatewaySecret);
        gateway_->setClock([] { return static_cast<double>(kGatewayNow); });
        sid_ = gateway_->createSession(kShopper).sid;
        // The shopper's default address lies in another province: dearer cities and postage.
        sandbox::AddressBook book(data_);
        auto added = book.answer("com.virivo.zoze.deliver.createAddress",
                                 {{"fullName", "王芳"}, {"mobile", "13900000000"}, {"post", "510000"},
                                  {"divisionCode", kShopperDistrict}, {"addressDetail", "天河路1号"}},
                                 kShopper);
        ASSERT_FALSE(base::jsonString(added.data, "addressId").empty()) << added.code;
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
        client_->set_url_encode(false);
    }

    // A signed app-server call, in the session when `sid` is not empty: its "data", or null.
    base::Json appServer(const std::string& api, const base::Json& data, const std::string& sid) {
        Params fields = {{"appKey", kAppServerKey}, {"api", api}, {"data", data.dump()},
                         {"v", "vEdoru_3.1.1_640x1136_201200"}};
        if (!sid.empty()) fields["sid"] = sid;
        std::string text = kAppServerSecret;
        for (const auto& [key, value] : fields) text += key + value;
        fields["sign"] = base::md5Hex(text + kAppServerSecret);
        auto reply = client_->Post(sandbox::AppServerRoad::kEndpointPath, httplib::Params(fields.begin(), fields.end()));
        if (!reply || reply->status != 200) return nullptr;
        const base::Json json = base::parseJson(reply->body).value_or(nullptr);
        return json.is_object() && json.contains("data") ? json["data"] : base::Json();
    }

    // A signed gateway call, in the session when `sid` is not empty: its "data", or null.
    base::Json gateway(const std::string& api, const base::Json& data, const std::string& sid) {
        const std::string body = data.dump(), v = "1.0", t = std::to_string(kGatewayNow);
        const std::string text = std::string(kGatewaySecret) + "&" + base::md5Hex(kGatewayKey) + "&" + api + "&" + v +
                                 "&imei-1&0987654321&" + base::md5Hex(body) + "&" + t;
        Params params = {{"api", api}, {"v", v}, {"t", t}, {"appKey", kGatewayKey}, {"imei", "imei-1"},
                         {"imsi", "0987654321"}, {"ttid", "list-price"}, {"authType", "md5"}, {"data", body},
                         {"sign", base::md5Hex(text)}};
        if (!sid.empty()) params["sid"] = sid;
        std::string query;
        for (const auto& [key, value] : params)
            query += (query.empty() ? "" : "&") + base::percentEncode(key) + "=" + base::percentEncode(value);
        auto reply = client_->Get((std::string(sandbox::GatewayRoad::kEndpointPath) + "?" + query).c_str());
        if (!reply || reply->status != 200) return nullptr;
        const base::Json json = base::parseJson(reply->body).value_or(nullptr);
        return json.is_object() && json.contains("data") ? json["data"] : base::Json();
    }

    // Every row of every list, as the shopper of `sid` (a visitor for "") is shown it.
    std::vector<Listed> walkLists(const std::string& sid) {
        const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
        std::vector<Listed> rows;
        auto add = [&](const std::string& list, const base::Json& id, const base::Json& price) {
            const int64_t itemId = id.is_number_integer() ? id.get<int64_t>()
                                   : id.is_string()       ? std::stoll(id.get<std::string>())
                                                          : 0;
            rows.push_back({list, itemId, centsOf(price), std::nullopt, std::nullopt});
        };
        // The app server's item search, every page of everything.
        for (int page = 1; page <= 4; ++page) {
            const base::Json found = appServer("darevSearch.searchItems", {{"q", ""}, {"page_size", 100}, {"start", page}}, sid);
            for (const auto& row : field(field(found, "item_list"), "darev_search_item")) {
                const std::string promotional = base::jsonString(row, "price_with_rate");
                add("search", field(row, "item_id"), promotional.empty() ? field(row, "price") : base::Json(promotional));
                rows.back().postage = centsOf(field(row, "fast_post_fee"));
            }
        }
        // The cells of activities, banners and timelines; their goods in themes and channels.
        auto cells = [&](const std::string& list, const base::Json& data) {
            for (const auto& row : base::jsonArray(data, "rows"))
                for (const auto& cell : base::jsonArray(row, "cells")) add(list, field(cell, "itemId"), field(cell, "promo"));
        };
        for (const auto& activity : catalogue.activities) {
            cells("activity " + activity.title, appServer("activity.getActivityItemList", {{"id", activity.id}, {"size", 50}}, sid));
            cells("banner " + activity.title, appServer("banner.getBannerItem", {{"id", activity.id}}, sid));
        }
        for (const auto& theme : catalogue.themes) {
            cells("timeline " + theme.name, appServer("timeline.getItemList", {{"id", theme.id}}, sid));
            for (const auto& item : field(appServer("fm.theme", {{"id", theme.id}}, sid), "itemList"))
                add("theme " + theme.name, field(item, "itemId"), field(item, "price"));
        }
        for (const auto& channel : catalogue.channels)
            for (const auto& item : field(appServer("fm.channelItem", {{"channelId", channel.id}, {"size", 100}}, sid), "itemList"))
                add("channel " + channel.name, field(item, "itemId"), field(item, "price"));
        for (const auto& brand : catalogue.brands) {
            const base::Json detail = appServer("brands.getBrandDetailById", {{"id", brand.id}}, sid);
            for (const auto& category : base::jsonArray(base::jsonObject(detail, "obj"), "categories"))
                for (const auto& item : base::jsonArray(category, "items")) add("brand " + brand.name, field(item, "itemId"), field(item, "itemPrice"));
            const base::Json goods = gateway("zoze.virivo.zedov.service.SblRecommendService.item",
                                             {{"appId", "24920"}, {"brandId", std::to_string(brand.id)}, {"page", "1"}, {"needCount", "50"}}, sid);
            for (const auto& item : base::jsonArray(base::jsonObject(goods, "resultValue"), "itemList"))
                add("brand goods " + brand.name, field(item, "id"), field(item, "promotionPrice"));
        }
        for (const auto& shop : catalogue.shops) {
            const std::string id = std::to_string(shop.id);
            for (const auto& item : field(appServer("like.rank", {{"id", shop.id}, {"size", 100}}, sid), "list"))
                add("like rank " + shop.title, field(item, "iId"), field(item, "price"));
            const base::Json showcases = appServer("showcase.showcaseList", {{"shopId", id}}, sid);
            for (const auto& showcase : showcases.is_array() ? showcases : base::Json::array())
                for (const auto& item : base::jsonArray(showcase, "itemList")) add("showcase " + shop.title, field(item, "auctionId"), field(item, "salePrice"));
            for (const auto& item : field(gateway("com.virivo.search.api.getShopItemList", {{"shopId", id}, {"pageSize", "100"}}, sid), "itemsArray"))
                add("shop items " + shop.title, field(item, "auctionId"), field(item, "salePrice"));
            for (const char* showcase : {"1", "2"})
                for (const auto& item : field(gateway("zoze.shop.getShopShowCaseItem", {{"shopId", id}, {"showcaseId", showcase}}, sid), "itemsArray"))
                    add("shop showcase " + shop.title, field(item, "auctionId"), field(item, "salePrice"));
        }
        // The feed's posts, each at its first goods' price.
        for (const auto& post : field(appServer("feed.list", {{"size", 25}, {"direct", 1}}, sid), "list")) {
            const std::string action = base::jsonString(post, "action");
            if (action.starts_with("item:id=")) add("feed", base::Json(action.substr(8)), field(field(post, "ext"), "proPrice"));
        }
        // The barcode offers of two printed codes, on both roads.
        for (const std::string code : {"6901234567892", "6904100002475"}) {
            for (const auto& offer : field(appServer("barcode.scan", {{"gtin", code}, {"size", 50}}, sid), "items")) {
                add("barcode", field(offer, "itemId"), field(offer, "price"));
                rows.back().freePostage = base::jsonInt(offer, "sellerPay") == 1;
            }
            for (const auto& card : field(gateway("zoze.findo.beepo.barcode.search", {{"content", code}}, sid), "cardList"))
                for (const auto& offer : base::jsonArray(card, "auctionList")) add("barcode offers", field(offer, "nid"), field(offer, "price"));
        }
        // The home document is the same for everyone.
        auto home = client_->Get("/zds/frontpage.json");
        const base::Json document = home && home->status == 200 ? base::parseJson(home->body).value_or(nullptr) : base::Json();
        for (const auto& entry : base::jsonArray(base::jsonObject(document, "nightBuy"), "itemList")) {
            const std::string action = base::jsonString(entry, "action");
            if (action.starts_with("item:id=")) add("night buy", base::Json(action.substr(8)), field(entry, "discount"));
        }
        return rows;
    }

    // The item page of `itemId` for the shopper of `sid`.
    Page page(int64_t itemId, const std::string& sid) {
        return pageOf(appServer("darevDetail.query", {{"itemId", itemId}}, sid));
    }
    Page pageOf(const base::Json& detail) {
        Page shown;
        const base::Json def = field(field(detail, "price"), "def");
        const base::Json promotion = field(def, "defaultPromotion");
        const bool shopVip = promotion.is_object() && base::jsonBool(promotion, "isUnloginShopVip");
        shown.cents = centsOf(!promotion.empty() && !shopVip ? field(promotion, "price") : field(def, "price")).value_or(-1);
        // A group buy's price while a round runs (status 1 or 2); before it opens the page names
        // the price it will sell at beside "即将开始", which no one can pay yet: the item's own
        // price is what a list quotes then.
        if (const base::Json fkb = field(detail, "fkb"); fkb.is_object() && base::jsonInt(fkb, "status") >= 1 &&
                                                         base::jsonInt(fkb, "status") <= 2) {
            shown.cents = base::jsonInt64(fkb, "activityPrice");
            shown.campaign = true;
        }
        const base::Json presale = field(detail, "presale");
        if (presale.is_object() && base::jsonInt(presale, "status") == 2 &&
            base::jsonInt(field(detail, "trade"), "tradeType") == 2) {
            // The phase the next buyer's place falls in.
            const int64_t place = std::stoll(base::jsonString(presale, "currentUserAmount")) + 1;
            const base::Json counts = field(presale, "phaseCounts"), prices = field(presale, "phasePrices");
            if (!counts.is_array() || !prices.is_array() || prices.empty() || counts.size() > prices.size()) return {};
            shown.cents = prices[0].get<int64_t>();
            for (size_t at = counts.size(); at-- > 0;)
                if (counts[at].get<int64_t>() <= place) {
                    shown.cents = prices[at].get<int64_t>();
                    break;
                }
            shown.campaign = true;
        }
        const base::Json lines = field(field(field(detail, "delivery"), "skuDeliveryMap"), "default");
        const std::string express = lines.is_array() && !lines.empty() ? base::jsonString(lines[0], "postage") : "";
        const std::string prefix = "快递: ";
        if (express == prefix + "免运费") shown.postage = 0;
        else if (express.starts_with(prefix)) shown.postage = centsOf(base::Json(express.substr(prefix.size()))).value_or(-1);
        return shown;
    }

    void expectListsQuoteThePage(const std::string& who, const std::string& sid) {
        SCOPED_TRACE(who);
        const std::vector<Listed> rows = walkLists(sid);
        std::set<std::string> lists;
        for (const Listed& row : rows) lists.insert(row.list.substr(0, row.list.find(' ')));
        // Every kind of list answered rows.
        for (const char* kind : {"search", "activity", "banner", "timeline", "theme", "channel", "brand", "like",
                                 "showcase", "shop", "feed", "barcode", "night"})
            EXPECT_TRUE(lists.count(kind)) << kind << " listed nothing";
        std::map<int64_t, Page> pages;
        size_t promoted = 0;
        for (const Listed& row : rows) {
            SCOPED_TRACE(row.list + " " + std::to_string(row.itemId));
            const sandbox::CatalogueItem* item = sandbox::Catalogue::shared().item(row.itemId);
            ASSERT_TRUE(item);
            ASSERT_TRUE(row.cents) << "no price";
            if (!pages.count(row.itemId)) pages[row.itemId] = page(row.itemId, sid);
            const Page& shown = pages[row.itemId];
            EXPECT_EQ(*row.cents, shown.cents);
            if (row.postage) {
                EXPECT_EQ(*row.postage, shown.postage);
            }
            if (row.freePostage) {
                EXPECT_EQ(*row.freePostage, shown.postage == 0);
            }
            promoted += *row.cents < item->priceCents;
        }
        EXPECT_GT(promoted, 0u) << "no list shows a promotion";
    }

    std::string data_ = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server_{sandbox::Options{.dataFolder = data_}};
    sandbox::GatewayRoad* gateway_ = nullptr;
    std::string sid_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(ListPriceTest, EveryListQuotesThePricesAndPostageTheItemPageShowsAVisitor) {
    expectListsQuoteThePage("a visitor", "");
}

TEST_F(ListPriceTest, EveryListQuotesThePricesAndPostageTheItemPageShowsALoggedInShopper) {
    expectListsQuoteThePage("a logged-in shopper in another province", sid_);
}

// The SKU in stock that an item page sells cheapest to its shopper (0 for an item without
// SKUs) and the price it names for it; nullopt when nothing is in stock there.
struct Cheapest {
    int64_t skuId = 0;
    int64_t cents = 0;
};
std::optional<Cheapest> cheapestInStock(const base::Json& detail, const Page& shown) {
    const base::Json prices = field(field(detail, "price"), "skuPriceMap");
    const base::Json stock = field(field(detail, "inventory"), "skuInventoryMap");
    if (!prices.is_object() || prices.empty()) {
        if (base::jsonInt(field(detail, "inventory"), "totalQuantity") <= 0) return std::nullopt;
        return Cheapest{0, shown.cents};
    }
    std::optional<Cheapest> cheapest;
    for (const auto& [id, entry] : prices.items()) {
        if (!base::jsonBool(entry, "canSell") || base::jsonInt(field(stock, id.c_str()), "quantity") <= 0) continue;
        const base::Json promotion = field(entry, "defaultPromotion");
        const int64_t cents = shown.campaign ? shown.cents
                                             : centsOf(promotion.is_object() ? field(promotion, "price")
                                                                             : field(entry, "price")).value_or(-1);
        if (!cheapest || cents < cheapest->cents) cheapest = Cheapest{std::stoll(id), cents};
    }
    return cheapest;
}

// What every list quotes a logged-in shopper is the price of the SKU in stock its page sells
// cheapest, and what the order form asks for that SKU (joined to the group buy when a round of
// it runs, as "参团购买" does) and the cashier charges with the postage the page names.
TEST_F(ListPriceTest, EveryListedPriceIsWhatTheFormAndTheCashierChargeForASkuInStock) {
    auto store = sandbox::TradeStore::shared(base::appendPath(data_, "gateway"));
    std::set<int64_t> seen;
    size_t bought = 0, dearerThanTheFirstSku = 0;
    for (const Listed& row : walkLists(sid_)) {
        if (!row.cents || !seen.insert(row.itemId).second) continue;
        SCOPED_TRACE(row.list + " " + std::to_string(row.itemId));
        const base::Json detail = appServer("darevDetail.query", {{"itemId", row.itemId}}, sid_);
        // Sold out, or waiting for a group buy's round to open: nothing to buy.
        if (!base::jsonBool(field(detail, "trade"), "buyEnable")) continue;
        const Page shown = pageOf(detail);
        const auto cheapest = cheapestInStock(detail, shown);
        if (!cheapest) continue;
        EXPECT_EQ(*row.cents, cheapest->cents);

        base::Json query = {{"itemId", std::to_string(row.itemId)},
                            {"skuId", cheapest->skuId ? std::to_string(cheapest->skuId) : ""},
                            {"quantity", "1"},
                            {"includeDeliver", "true"}};
        std::string key;
        if (const base::Json fkb = field(detail, "fkb"); fkb.is_object() && base::jsonInt(fkb, "status") == 1) {
            const base::Json joined = gateway("zoze.fk.group.join", {{"itemId", std::to_string(row.itemId)}}, sid_);
            key = base::jsonString(joined, "key");
            ASSERT_FALSE(key.empty()) << joined.dump();
            query["tgKey"] = key;
        }
        auto offer = store->queryTradeBuy(kShopper, query);
        // An item not sold where the shopper lives is quoted as in its first city, and cannot
        // be sent to the shopper.
        if (offer.code == std::string(sandbox::trade_store::kNotSoldThere)) continue;
        ASSERT_TRUE(offer.ok()) << offer.code;
        EXPECT_EQ(centsOf(offer.data["itemInfo"]["unitPrice"]), row.cents);
        const base::Json& express = offer.data["deliverList"][0]["postage"][0];
        const base::Json& hidden = offer.data["hidden"];
        base::Json create = {{"outOrderId", hidden["outOrderId"]}, {"itemId", hidden["itemId"]}, {"skuId", hidden["skuId"]},
                             {"quantity", hidden["quantity"]}, {"shipping", express["shipping"]},
                             {"addressId", offer.data["deliverList"][0]["address"]["deliverId"]}, {"fkbKey", key}};
        // The promotions the form offers are taken, as its promotion picker sends them.
        for (const auto& promotion : offer.data["promInfo"]) create[base::jsonString(promotion, "key")] = promotion["value"];
        auto created = store->createTradeOrder(kShopper, create);
        ASSERT_TRUE(created.ok()) << created.code;
        auto pay = store->doPay(kShopper, {{"orderId", created.data["bizOrderId"]}});
        ASSERT_TRUE(pay.ok()) << pay.code;
        EXPECT_EQ(centsOf(pay.data["price"]), *row.cents + centsOf(express["price"]).value_or(-1));
        EXPECT_EQ(centsOf(express["price"]), shown.postage);
        ++bought;
        const sandbox::CatalogueItem* item = sandbox::Catalogue::shared().item(row.itemId);
        dearerThanTheFirstSku += item && cheapest->skuId && cheapest->skuId != item->skus.front().id;
    }
    EXPECT_GT(bought, 150u);
    EXPECT_GT(dearerThanTheFirstSku, 0u) << "no item whose first SKU is sold out was bought";
}

// Every road that says where a shop is names one place: the item search's rows and its place
// filter, the item page's place of origin, the shop's profile and the barcode offers.
TEST_F(ListPriceTest, EveryRoadNamesOnePlaceForAShop) {
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    std::map<std::string, std::string> placeOf;  // seller nick -> "province city"
    for (const auto& shop : catalogue.shops) {
        const base::Json profile = gateway("zoze.shop.getWapShopInfo", {{"shopId", std::to_string(shop.id)}}, "");
        placeOf[shop.nick] = base::jsonString(profile, "prov") + " " + base::jsonString(profile, "city");
        // Its service phone is a number of that city: the city's area code, then the number.
        const std::map<std::string, std::string> areaCodes = {
            {"杭州", "0571-"}, {"宁波", "0574-"}, {"上海", "021-"}, {"广州", "020-"},
            {"深圳", "0755-"}, {"南京", "025-"},  {"苏州", "0512-"}, {"北京", "010-"}};
        const auto code = areaCodes.find(base::jsonString(profile, "city"));
        ASSERT_NE(code, areaCodes.end()) << base::jsonString(profile, "city");
        EXPECT_EQ(base::jsonString(profile, "phone").rfind(code->second, 0), 0u)
            << shop.nick << " " << base::jsonString(profile, "city") << " " << base::jsonString(profile, "phone");
    }
    // A road's word for a place holds the province and the city, or the city alone.
    auto expectAt = [&](const std::string& road, const std::string& nick, const std::string& said) {
        SCOPED_TRACE(road + " " + nick);
        ASSERT_TRUE(placeOf.count(nick));
        const std::string& place = placeOf[nick];
        EXPECT_TRUE(said == place || said == place.substr(place.find(' ') + 1)) << said << " / " << place;
    };
    std::map<std::string, int> byCity;
    size_t rows = 0;
    for (int page = 1; page <= 4; ++page) {
        const base::Json found = appServer("darevSearch.searchItems", {{"q", ""}, {"page_size", 100}, {"start", page}}, "");
        for (const auto& row : field(field(found, "item_list"), "darev_search_item")) {
            const std::string nick = base::jsonString(row, "nick");
            expectAt("search", nick, base::jsonString(row, "location"));
            ++byCity[placeOf[nick].substr(placeOf[nick].find(' ') + 1) + "市"];
            ++rows;
            if (rows % 7 != 0) continue;  // an item page of every seventh row
            const base::Json detail = appServer("darevDetail.query", {{"itemId", field(row, "item_id")}}, "");
            expectAt("item page", nick, base::jsonString(field(detail, "delivery"), "placeOfOrigin"));
        }
    }
    ASSERT_GT(rows, 250u);
    // The place filter finds each city's goods, and only them.
    for (const auto& [city, count] : byCity) {
        SCOPED_TRACE(city);
        const base::Json found = appServer("darevSearch.searchItems", {{"q", ""}, {"page_size", 100}, {"start", 1}, {"loc", city}}, "");
        EXPECT_EQ(base::jsonInt(found, "total_results"), count) << found.dump().substr(0, 300);
    }
    for (const auto& offer : field(appServer("barcode.scan", {{"gtin", "6901234567892"}, {"size", 50}}, ""), "items"))
        expectAt("barcode", base::jsonString(offer, "sellerNick"), base::jsonString(offer, "addr"));
}

// The home page's special offers promise what their shops' lists quote a visitor: a brand's
// "N折起" is its shop's deepest price against the item's own (rounded up to a tenth), and a
// shop without a discount promises none.
TEST_F(ListPriceTest, TheSpecialOffersDiscountIsTheirShopsDeepest) {
    const auto page = sandbox::builtContentDocument("frontpage.json", "http://127.0.0.1");
    ASSERT_TRUE(page);
    const base::Json& offers = field(field(*page, "specialOffer"), "itemList");
    ASSERT_FALSE(offers.empty());
    for (const auto& offer : offers) {
        const std::string action = base::jsonString(offer, "action");
        SCOPED_TRACE(action);
        ASSERT_EQ(action.rfind("shop:id=", 0), 0u);
        const base::Json list = gateway("com.virivo.search.api.getShopItemList",
                                        {{"shopId", action.substr(8)}, {"pageSize", "100"}}, "");
        int64_t tenths = 100;
        size_t rows = 0;
        for (const auto& row : field(list, "itemsArray")) {
            const auto own = centsOf(field(row, "reservePrice")), listed = centsOf(field(row, "salePrice"));
            ASSERT_TRUE(own && listed && *own > 0);
            if (*listed < *own) tenths = std::min(tenths, (*listed * 100 + *own - 1) / *own);
            ++rows;
        }
        ASSERT_GT(rows, 0u);
        const std::string expected = tenths >= 100 ? "正价好物"
                                     : std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + "折起";
        EXPECT_EQ(base::jsonString(offer, "discount"), expected);
    }
}

// The seller's chat answers quote what the item page shows the shopper asking (a logged-in
// shopper who lives in another province than the first city): the page's price, and the stock
// it counts for the city it is located in, about the item the chat's link named. Each seller
// greets the new chat before its first answer.
TEST_F(ListPriceTest, TheSellerQuotesThePriceAndStockTheItemPageShowsTheShopper) {
    using Item = sandbox::CatalogueItem;
    const std::string city = "440100";  // of kShopperDistrict
    // Items whose page shows this shopper something else than the item's own price and stock.
    const std::pair<const char*, std::function<bool(const Item&)>> kinds[] = {
        {"members' price", [](const Item& i) { return i.promotion.kind == sandbox::CataloguePromotion::Kind::Directional; }},
        {"time-limited discount", [](const Item& i) { return i.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount; }},
        {"dearer further city", [&](const Item& i) { return i.soldIn(city) && !i.soldAreas.empty() && i.soldAreas.front() != city; }},
        {"not sold in the shopper's city", [&](const Item& i) { return !i.soldIn(city); }},
        {"several SKUs", [](const Item& i) { return i.skus.size() > 1; }},
        {"sold out", [](const Item& i) { return i.soldOut; }},
    };
    auto* messenger = dynamic_cast<sandbox::MessengerRoad*>(server_.road("messenger"));
    ASSERT_TRUE(messenger);
    const std::optional<std::string> password = messenger->passwordOf(kShopper);
    ASSERT_TRUE(password);
    messenger_raw::RawClient client(messenger->messengerPort());
    ASSERT_TRUE(messenger_raw::logIn(client, kShopper, *password));
    int64_t id = 0;
    std::set<std::string> greetedBy;
    // Sends `text` to the seller and answers the seller's next words (greetings set aside).
    auto ask = [&](const std::string& seller, const std::string& text) -> std::string {
        if (!client.send(0x01000021, messenger_raw::chatMessage(seller, text, ++id))) return "(not sent)";
        while (auto frame = client.receive()) {
            auto pushed = messenger_raw::pushedText(*frame);
            if (!pushed || pushed->first != seller) continue;
            if (pushed->second.find("欢迎光临") == std::string::npos) {
                EXPECT_TRUE(greetedBy.count(seller)) << seller << " answered before greeting";
                return pushed->second;
            }
            EXPECT_TRUE(greetedBy.insert(seller).second) << seller << " greeted twice";
        }
        return "(no answer)";
    };
    size_t differs = 0;
    for (const auto& [kind, matches] : kinds) {
        SCOPED_TRACE(kind);
        const auto& items = sandbox::Catalogue::shared().items;
        const auto item = std::find_if(items.begin(), items.end(), [&](const Item& i) {
            return matches(i) && !i.groupBuy && !i.presale;
        });
        ASSERT_NE(item, items.end());
        const base::Json detail = appServer("darevDetail.query", {{"itemId", item->id}}, sid_);
        ASSERT_TRUE(detail.is_object());
        const int64_t stock = base::jsonInt64(field(detail, "inventory"), "totalQuantity", -1);
        ASSERT_GE(stock, 0);
        const int64_t cents = page(item->id, sid_).cents;
        differs += cents != item->priceCents;
        const std::string seller = sandbox::Catalogue::shared().shop(item->shopId)->nick;
        const std::string link = "http://detail.darev.example/item.htm?id=" + std::to_string(item->id);
        EXPECT_EQ(ask(seller, link), item->title + "（" + std::to_string(item->id) + "）：价格" + sandbox::yuanText(cents) + "元。");
        EXPECT_EQ(ask(seller, "还有货吗"), item->title + "（" + std::to_string(item->id) + "）：" +
                                              (stock > 0 ? "现货" + std::to_string(stock) + "件" : "已经卖完了") + "。");
    }
    EXPECT_GE(differs, 3u) << "the items asked about show their own prices";
}

}  // namespace list_prices
