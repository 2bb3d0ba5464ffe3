// "darevDetail.query" and "darevDetail.locate": the item detail of a catalogue item as the app
// server answers it (the item, its SKU table, prices and promotions, the territory it is sold
// to, stock, services, delivery, sales, trade switches, seller and ratings, protection badges,
// group buy, presale and periodic offer), and the location-dependent part of it for one city.
// Prices in "price" texts are currency units; group-buy, presale and periodic amounts are
// hundredths; times are milliseconds since 1970.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

namespace detail_apis {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

// Item-kind bits of the trade branch.
constexpr int64_t kMaskFk = int64_t{1} << 14;
constexpr int64_t kMaskPresell = int64_t{1} << 25;

constexpr int kWarrantyService = CatalogueItem::kWarrantyService;
constexpr int kDoorService = CatalogueItem::kDoorService;

int64_t millis(int64_t seconds) { return seconds * 1000; }

// The city a detail of an item is located in when nothing names another.
std::string defaultCity(const CatalogueItem& item) { return item.pricedCity(""); }

// The city a detail is located in when the call names none: for a logged-in shopper the city
// of the default address, where an order bought at once goes and is priced, when the item is
// sold there; else the first city the item is sold in. So the page and the purchase sheet show
// the price the order will charge, and every list the same (CatalogueItem::listedPriceCents).
std::string locatedCity(const CatalogueItem& item, const std::string& nick, const TradeStore& trades) {
    return item.pricedCity(nick.empty() ? std::string() : trades.defaultCityFor(nick));
}

const CatalogueArea* provinceOf(const std::string& cityId) {
    for (const CatalogueArea& province : Catalogue::shared().areas)
        for (const CatalogueArea& city : province.cities)
            if (city.id == cityId) return &province;
    return nullptr;
}

// The promotion of a price entry priced at `cents`; null for an item without one. A shop
// member's price is marked for a shopper who is not logged in.
base::Json promotionOf(const CatalogueItem& item, int64_t cents, bool loggedIn) {
    const CataloguePromotion& promotion = item.promotion;
    switch (promotion.kind) {
    case CataloguePromotion::Kind::LimitDiscount:
        return {{"type", "限时折扣"}, {"price", yuanText(item.shownPriceCents(cents))},
                {"limitedAmount", std::to_string(promotion.limitPerBuyer)}, {"isStart", true},
                {"promType", "limit"}, {"isUnloginShopVip", false}};
    case CataloguePromotion::Kind::Directional:
        return {{"type", "店铺vip"}, {"price", yuanText(cents - (item.priceCents - item.promotionPriceCents))},
                {"limitedAmount", "0"}, {"isStart", true}, {"promType", "vip"}, {"isUnloginShopVip", !loggedIn}};
    default:
        return nullptr;
    }
}

base::Json priceEntry(const CatalogueItem& item, int64_t cents, bool canSell, bool loggedIn) {
    base::Json entry = {{"price", yuanText(cents)}, {"canSell", canSell}, {"darevPoints", cents / 100}};
    if (item.priceCents * 13 / 10 > cents) entry["tagPrice"] = yuanText(item.priceCents * 13 / 10);
    if (base::Json promotion = promotionOf(item, cents, loggedIn); !promotion.is_null()) {
        entry["defaultPromotion"] = promotion;
        entry["promotionList"] = base::Json::array({promotion});
    }
    return entry;
}

base::Json priceBranch(const CatalogueItem& item, const std::string& city, bool loggedIn) {
    const bool sold = item.soldIn(city);
    // The page's first price, before a SKU is chosen, is the one of the SKU a shopper can buy
    // cheapest there (CatalogueItem::listedPriceCents).
    const CatalogueSku* quoted = item.quotedSku(city);
    base::Json price = {{"def", priceEntry(item, item.priceInCity(quoted ? quoted->id : 0, city), sold && !item.soldOut, loggedIn)},
                        {"skuPriceMap", base::Json::object()},
                        {"festivalState", 0},
                        {"festivalItemType", 0},
                        {"campaignInfos", base::Json::array()}};
    for (const CatalogueSku& sku : item.skus)
        price["skuPriceMap"][std::to_string(sku.id)] =
            priceEntry(item, item.priceInCity(sku.id, city), sold && sku.sellable, loggedIn);
    if (item.promotion.kind == CataloguePromotion::Kind::Gift)
        price["campaignInfos"].push_back({{"id", item.promotion.id}, {"name", "满就送"}, {"title", "店铺活动"},
                                          {"serviceType", 1}, {"promotionPlan", {item.promotion.giftText}}});
    return price;
}

base::Json territoryOf(const CatalogueItem& item) {
    base::Json divisions = base::Json::array();
    for (const CatalogueArea& province : Catalogue::shared().areas) {
        base::Json cities = base::Json::array();
        for (const CatalogueArea& city : province.cities)
            if (item.soldIn(city.id)) cities.push_back({{"id", base::int64Value(base::Json(city.id))}, {"name", city.name}});
        if (!cities.empty())
            divisions.push_back({{"id", base::int64Value(base::Json(province.id))}, {"name", province.name},
                                 {"divisions", cities}});
    }
    return {{"isAllEnable", item.soldAreas.empty()}, {"divisions", divisions}};
}

// What the trade store's orders left of the quantities sent to the city.
base::Json inventoryOf(const CatalogueItem& item, const std::string& city, const TradeStore& stock) {
    base::Json inventory = {{"totalQuantity", stock.wholeStockLeftInCity(item, city)}, {"type", 0},
                            {"skuInventoryMap", base::Json::object()}};
    for (const CatalogueSku& sku : item.skus)
        inventory["skuInventoryMap"][std::to_string(sku.id)] = {{"quantity", stock.stockLeftInCity(item, sku.id, city)},
                                                                {"type", 0}};
    return inventory;
}

base::Json serviceOf(const CatalogueItem& item, const std::string& city) {
    base::Json service = {{"divisionId", base::int64Value(base::Json(city))}, {"serviceType", "3c"},
                          {"serviceItems", base::Json::object()}, {"skuServiceListMap", base::Json::object()}};
    if (!item.offersServices) return service;
    service["serviceItems"][std::to_string(kWarrantyService)] = {
        {"serviceId", kWarrantyService}, {"name", "延长保修"}, {"multiSelect", false}, {"desc", "原厂延保，全国联保"},
        {"serviceSkus", {{{"id", 1}, {"name", "延保一年"}}, {{"id", 2}, {"name", "延保两年"}}}}};
    service["serviceItems"][std::to_string(kDoorService)] = {
        {"serviceId", kDoorService}, {"name", "送货上门"}, {"multiSelect", false}, {"desc", "送货到家门口"},
        {"notShowZeng", false}, {"serviceSkus", base::Json::array()}};
    auto pricesFor = [&](int64_t skuId) {
        const int64_t oneYear = item.servicePrice(kWarrantyService, 1, skuId, city)->cents;
        const int64_t twoYears = item.servicePrice(kWarrantyService, 2, skuId, city)->cents;
        return base::Json::array(
            {{{"id", kWarrantyService}, {"price", yuanText(oneYear)}, {"isFree", false},
              {"serviceSkuPrices", {{"1", {{"id", 1}, {"price", yuanText(oneYear)}, {"isFree", false}}},
                                    {"2", {{"id", 2}, {"price", yuanText(twoYears)}, {"isFree", false}}}}}},
             {{"id", kDoorService}, {"price", "0.00"}, {"isFree", true}, {"serviceSkuPrices", base::Json::object()}}});
    };
    if (item.skus.empty()) service["skuServiceListMap"]["0"] = pricesFor(0);
    for (const CatalogueSku& sku : item.skus)
        service["skuServiceListMap"][std::to_string(sku.id)] = pricesFor(sku.id);
    return service;
}

base::Json deliveryOf(const CatalogueItem& item, const CatalogueShop& shop, const std::string& city) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueArea* located = catalogue.city(city);
    const CatalogueArea* province = provinceOf(city);
    // The postage the order form charges to an address in the city.
    const int64_t express = catalogue.postageCents(item, city);
    const bool free = express == 0;
    base::Json lines = base::Json::array();
    lines.push_back({{"type", 1}, {"postage", free ? "快递: 免运费" : "快递: " + yuanText(express)}, {"isPostageFree", free}});
    lines.push_back({{"type", 2}, {"postage", "EMS: " + yuanText(express + 1000)}, {"isPostageFree", false}});
    base::Json delivery = {{"canHomeDelivery", item.offersServices},
                           {"placeOfOrigin", catalogue.originOf(shop).name + " " + catalogue.originCityOf(shop).name},
                           {"deliveryAddress", {{"areaId", base::int64Value(base::Json(city))},
                                                {"address", (province ? province->name + " " : "") + (located ? located->name : "")}}},
                           {"skuDeliveryMap", {{"default", lines}}}};
    return delivery;
}

// The group buy's round running now, or the next one to open, or the last one (over).
base::Json groupBuyOf(const CatalogueGroupBuy& group, int64_t now) {
    const CatalogueGroupBuy::Round round = group.roundAt(now);
    const int status = round.phase == 1 ? 3 : round.phase == -1 ? 0 : 1;
    const char* title = round.phase == 1 ? "团购已结束" : round.phase == -1 ? "即将开团" : "正在团购";
    return {{"activityPrice", group.activityPriceCents}, {"discount", 7.0}, {"groupId", group.groupId},
            {"limitNum", group.limitNum}, {"soldCount", group.soldCount},
            {"onlineStartTime", millis(round.start)}, {"onlineEndTime", millis(round.end)},
            {"payPostage", 0}, {"status", status}, {"statusTitle", title}};
}

// The presale's round taking bookings now, or the next one to open, or the last one (over).
base::Json presaleOf(const CataloguePresale& presale, int64_t now) {
    const CatalogueRounds::Round round = presale.roundAt(now);
    const int phase = round.phase;
    base::Json gifts = base::Json::array();
    for (const CataloguePresaleGift& gift : presale.gifts)
        gifts.push_back({{"from", std::to_string(gift.from)}, {"to", std::to_string(gift.to)}, {"content", gift.content}});
    return {{"type", presale.fullPayment ? 1 : 2},
            {"price", presale.depositCents},
            {"startTime", millis(round.start)},
            {"endTime", millis(round.end)},
            {"currentUserAmount", std::to_string(presale.buyers)},
            {"maxAmount", std::to_string(presale.maxAmount)},
            {"currentAmount", std::to_string(presale.buyers + presale.buyers / 3)},
            {"isFullPayment", presale.fullPayment},
            {"phaseCounts", presale.phaseCounts},
            {"phasePrices", presale.phasePriceCents},
            {"status", phase == -1 ? 1 : phase == 0 ? 2 : 3},
            {"gifts", gifts}};
}

base::Json periodicOf(const CataloguePeriodicOffer& offer, const CatalogueItem& item, int64_t now) {
    base::Json options = base::Json::array();
    for (const CataloguePeriodicOption& option : offer.options)
        options.push_back({{"id", option.id}, {"name", option.name}, {"price", option.priceCents},
                           {"deliveryTimes", option.deliveryTimes}, {"deliveryId", option.intervalId},
                           {"deliveryUnit", option.intervalName}});
    return {{"itemList", options},
            {"payType", offer.payType},
            {"firstOrderPrice", offer.firstOrderPriceCents},
            {"fixedPrice", item.priceCents},
            {"maxPerDelivery", offer.maxPerDelivery},
            {"minPerDelivery", offer.minPerDelivery},
            {"state", 1},
            {"startTime", millis(now - 86400)},
            {"buyerAmount", offer.buyers}};
}

base::Json sellerOf(const CatalogueShop& shop) {
    // The three rating lines, each against the like shops' 4.6.
    constexpr const char* kLines[] = {"描述相符", "服务态度", "发货速度"};
    base::Json lines = base::Json::array();
    for (size_t at = 0; at < std::size(kLines); ++at) {
        const double score = std::min(5.0, shop.rating + 0.1 * static_cast<double>(at % 2));
        char scoreText[16], gapText[16];
        std::snprintf(scoreText, sizeof scoreText, "%.1f", score);
        std::snprintf(gapText, sizeof gapText, "%.2f", (score - 4.6) / 4.6 * 100);
        lines.push_back({{"title", kLines[at]}, {"score", scoreText}, {"highGap", gapText},
                         {"count", 1000 + shop.id % 9000}});
    }
    return {{"userId", shop.sellerId()}, {"nick", shop.nick}, {"shopId", shop.id}, {"shopName", shop.title},
            {"phone", ""}, {"mobile", ""}, {"level", shop.credit}, {"type", shop.brandId ? "B" : "C"},
            {"evaluateItems", lines}};
}

base::Json skuBranch(const CatalogueItem& item, const std::string& origin) {
    base::Json props = base::Json::array(), skus = base::Json::array();
    for (const CatalogueSkuProperty& property : item.skuProperties) {
        base::Json values = base::Json::array();
        for (const CatalogueSkuValue& value : property.values) {
            base::Json entry = {{"id", value.id}, {"name", value.name}};
            if (!value.alias.empty()) entry["alias"] = value.alias;
            if (!value.picture.empty()) entry["image"] = origin + value.picture;
            values.push_back(entry);
        }
        props.push_back({{"id", property.id}, {"name", property.name}, {"values", values}});
    }
    for (const CatalogueSku& sku : item.skus) skus.push_back({{"id", sku.id}, {"propPath", sku.path}});
    return {{"props", props}, {"skus", skus}};
}

base::Json itemBranch(const CatalogueItem& item, const CatalogueShop& shop, const std::string& origin, int64_t now) {
    const Catalogue& catalogue = Catalogue::shared();
    base::Json props = base::Json::array();
    if (const CatalogueCategory* category = catalogue.category(item.subCategoryId ? item.subCategoryId : item.categoryId))
        props.push_back({{"id", 20000}, {"name", "类目"}, {"values", {{{"id", category->id}, {"name", category->name}}}}});
    if (shop.brandId)
        if (const CatalogueBrand* brand = catalogue.brand(shop.brandId))
            props.push_back({{"id", 20001}, {"name", "品牌"}, {"values", {{{"id", brand->id}, {"name", brand->name}}}}});
    base::Json tagText = base::Json::array();
    if (item.postFeeCents == 0) tagText.push_back("包邮");
    if (item.groupBuy) tagText.push_back("团购");
    if (item.presale) tagText.push_back("预售");
    const bool waiting = item.groupBuy && item.groupBuy->roundAt(now).phase == -1;
    // The item's picture, then its colours' pictures, each picture once; an item of fewer
    // colours shows its goods in further colourways, so the page has three pictures or more.
    std::vector<std::string> pictures = {item.picture};
    if (!item.skuProperties.empty())
        for (const CatalogueSkuValue& value : item.skuProperties.front().values)
            if (!value.picture.empty() && pictures.size() < 4 &&
                std::find(pictures.begin(), pictures.end(), value.picture) == pictures.end())
                pictures.push_back(value.picture);
    for (const std::string& colourway : item.colourways())
        if (pictures.size() < 3 && std::find(pictures.begin(), pictures.end(), colourway) == pictures.end())
            pictures.push_back(colourway);
    base::Json images = base::Json::array();
    for (const std::string& picture : pictures) images.push_back(origin + picture);
    return {{"id", item.id},
            {"title", item.title},
            {"status", item.soldOut ? 2 : 0},
            {"statusTitle", item.soldOut ? "已售罄" : "在售"},
            {"location", deliveryOf(item, shop, defaultCity(item))["placeOfOrigin"]},
            {"images", images},
            {"isWaitForStart", waiting},
            {"props", props},
            {"hasSku", !item.skus.empty()},
            // An item waiting for its group buy goes on sale when the group buy opens.
            {"startTime", millis(waiting ? item.groupBuy->roundAt(now).start : now - 30 * 86400)},
            {"endTime", millis(now + 30 * 86400)},
            {"tagText", tagText},
            {"tags", base::Json::array()},
            {"isPostageFree", item.postFeeCents == 0}};
}

base::Json tradeOf(const CatalogueItem& item, int64_t now) {
    int64_t mask = 0;
    if (item.groupBuy) mask |= kMaskFk;
    if (item.presale) mask |= kMaskPresell;
    // Before a group buy's round opens the item waits for it; once the group buy is over the
    // item sells at its own price again.
    const bool groupWaiting = item.groupBuy && item.groupBuy->roundAt(now).phase == -1;
    const bool presaleClosed = item.presale && !item.presale->runningAt(now);
    return {{"buyEnable", !item.soldOut && !groupWaiting && !presaleClosed},
            {"cartEnable", !item.soldOut && !item.groupBuy && !item.presale && !item.periodicOffer},
            {"tradeType", item.presale ? 2 : 1},
            {"param", base::Json::object()},
            {"itemMask", mask},
            {"wapUrl", ""},
            {"useWap", false}};
}

// The item and the city a call names; a refusal in `answer` when they are not usable.
const CatalogueItem* itemOf(const Call& call, Answer& answer) {
    const base::Json& id = call.data.is_object() && call.data.contains("itemId") ? call.data["itemId"] : base::Json();
    if (!id.is_number_integer()) {
        answer = Answer::refused("缺少参数", AppServerRoad::kBadRequest);
        return nullptr;
    }
    const CatalogueItem* item = Catalogue::shared().item(id.get<int64_t>());
    if (!item || !Catalogue::shared().shop(item->shopId)) answer = Answer::refused("商品不存在");
    return item && Catalogue::shared().shop(item->shopId) ? item : nullptr;
}

// The item's review count and average score, as the rating apis count them; none without them.
void putRatings(base::Json& item, int64_t itemId, const AppServerRoad::Handler& ratings) {
    if (!ratings) return;
    Call asked;
    asked.api = "rate.dsrInfo";
    asked.data = {{"itemId", itemId}};
    const Answer answer = ratings(asked);
    if (answer.retCod != 0) return;
    const int total = base::jsonInt(answer.data, "rateTotal");
    item["commentsCount"] = total;
    if (total > 0) item["rateScore"] = base::jsonDouble(answer.data, "gradeAvg");
}

Answer query(const Call& call, const GatewayRoad& sessions, const AppServerRoad::Handler& ratings,
             const TradeStore& stock) {
    Answer answer;
    const CatalogueItem* item = itemOf(call, answer);
    if (!item) return answer;
    const CatalogueShop& shop = *Catalogue::shared().shop(item->shopId);
    const std::string nick = callerNick(call, sessions);
    const bool loggedIn = !nick.empty();
    const int64_t now = catalogueNow();
    const std::string city = locatedCity(*item, nick, stock);
    base::Json& data = answer.data;
    data["item"] = itemBranch(*item, shop, call.origin, now);
    putRatings(data["item"], item->id, ratings);
    if (!item->skus.empty()) data["sku"] = skuBranch(*item, call.origin);
    data["price"] = priceBranch(*item, city, loggedIn);
    data["salesTerritory"] = territoryOf(*item);
    data["inventory"] = inventoryOf(*item, city, stock);
    data["service"] = serviceOf(*item, city);
    data["delivery"] = deliveryOf(*item, shop, city);
    data["salesVolume"] = {{"monthlySales", item->sold / 12}};
    data["trade"] = tradeOf(*item, now);
    data["seller"] = sellerOf(shop);
    data["consumerProtection"] = {{"items", {{{"title", "7天无理由退换"}, {"icon", call.origin + "/img/tote.png"}},
                                             {{"title", "正品保障"}, {"icon", call.origin + "/img/mug.jpg"}}}}};
    if (item->groupBuy) data["fkb"] = groupBuyOf(*item->groupBuy, now);
    if (item->presale) data["presale"] = presaleOf(*item->presale, now);
    if (item->periodicOffer) data["periodicOrder"] = periodicOf(*item->periodicOffer, *item, now);
    return answer;
}

Answer locate(const Call& call, const GatewayRoad& sessions, const TradeStore& stock) {
    Answer answer;
    const CatalogueItem* item = itemOf(call, answer);
    if (!item) return answer;
    const base::Json& location = call.data.contains("locationId") ? call.data["locationId"] : base::Json();
    if (!location.is_number_integer()) return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
    const std::string city = std::to_string(location.get<int64_t>());
    if (!Catalogue::shared().city(city)) return Answer::refused("地区不存在");
    const CatalogueShop& shop = *Catalogue::shared().shop(item->shopId);
    const bool loggedIn = !callerNick(call, sessions).empty();
    answer.data["price"] = priceBranch(*item, city, loggedIn);
    answer.data["salesTerritory"] = territoryOf(*item);
    answer.data["inventory"] = inventoryOf(*item, city, stock);
    answer.data["service"] = serviceOf(*item, city);
    answer.data["delivery"] = deliveryOf(*item, shop, city);
    return answer;
}

}  // namespace detail_apis

void installDetailApis(AppServerRoad& road, const GatewayRoad& sessions, std::shared_ptr<const TradeStore> stock) {
    // The rating apis keep the reviews (theirs is the lock around them); the detail asks them
    // for the count and the score.
    road.setHandler("darevDetail.query", [&sessions, ratings = road.handler("rate.dsrInfo"), stock](const AppServerRoad::Call& call) {
        return detail_apis::query(call, sessions, ratings, *stock);
    });
    road.setHandler("darevDetail.locate", [&sessions, stock](const AppServerRoad::Call& call) {
        return detail_apis::locate(call, sessions, *stock);
    });
}

}  // namespace sandbox
