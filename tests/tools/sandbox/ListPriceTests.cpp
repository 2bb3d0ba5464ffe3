// One price from the list to the order: every list the sandbox serves (the app server's item
// search, activity and banner goods, timelines, themes, like ranks, brand goods, the feed, the
// barcode offers and showcases; the gateway's shop lists, showcases, barcode offers and brand
// goods; the home document's night buys) quotes each item at the price its page shows the same
// shopper, over HTTP, for a visitor and for a logged-in shopper who lives in another province
// than the first city; the lists that name postage name the page's, and buy-now charges both.
#include <cmath>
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
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/TradeStore.h"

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
};

class ListPriceTest : public testing::Test {
protected:
    void SetUp() override {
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
        const base::Json detail = appServer("darevDetail.query", {{"itemId", itemId}}, sid);
        Page shown;
        const base::Json def = field(field(detail, "price"), "def");
        const base::Json promotion = field(def, "defaultPromotion");
        const bool shopVip = promotion.is_object() && base::jsonBool(promotion, "isUnloginShopVip");
        shown.cents = centsOf(!promotion.empty() && !shopVip ? field(promotion, "price") : field(def, "price")).value_or(-1);
        if (const base::Json fkb = field(detail, "fkb"); fkb.is_object() && base::jsonInt(fkb, "status") < 3)
            shown.cents = base::jsonInt64(fkb, "activityPrice");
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

// What the search lists and the page show the shopper is what buy-now charges: the goods at the
// listed price, the postage the page names to the shopper's address.
TEST_F(ListPriceTest, BuyNowChargesTheListedPriceAndThePagesPostage) {
    auto store = sandbox::TradeStore::shared(base::appendPath(data_, "gateway"));
    size_t bought = 0;
    for (int start = 1; start <= 4; ++start) {
        const base::Json found = appServer("darevSearch.searchItems", {{"q", ""}, {"page_size", 100}, {"start", start}}, sid_);
        for (const auto& row : field(field(found, "item_list"), "darev_search_item")) {
            const int64_t itemId = base::jsonInt64(row, "item_id");
            const sandbox::CatalogueItem* item = sandbox::Catalogue::shared().item(itemId);
            ASSERT_TRUE(item);
            // One unit of an item without SKUs whose page can be bought now.
            if (!item->skus.empty() || (item->groupBuy && item->groupBuy->period.phase() != 0)) continue;
            auto offer = store->queryTradeBuy(kShopper, {{"itemId", std::to_string(itemId)}, {"skuId", ""},
                                                          {"quantity", "1"}, {"includeDeliver", "true"}});
            if (!offer.ok()) continue;
            SCOPED_TRACE(item->title);
            const std::string listed = base::jsonString(row, "price_with_rate");
            EXPECT_EQ(centsOf(offer.data["itemInfo"]["unitPrice"]), centsOf(listed.empty() ? field(row, "price") : base::Json(listed)));
            const Page shown = page(itemId, sid_);
            EXPECT_EQ(centsOf(offer.data["deliverList"][0]["postage"][0]["price"]), shown.postage);
            EXPECT_EQ(centsOf(field(row, "fast_post_fee")), shown.postage);
            ++bought;
        }
    }
    EXPECT_GT(bought, 20u);
}

}  // namespace list_prices
