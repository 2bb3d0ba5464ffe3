#include "sandbox/TradeStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "sandbox/AddressBook.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/TradeStoreSupport.h"

namespace sandbox {

namespace trade_store {

constexpr double kAutoConfirm = 10 * 24 * 3600;  // the buyer's time to confirm receipt
// The carrier's steps after shipping: offset in seconds and text ("%s" the receiver's city).
struct TraceStep {
    double offset;
    const char* text;
};
constexpr TraceStep kTraceSteps[] = {
    {0, "卖家已发货，包裹已由基沃速运揽收"},
    {6 * 3600, "包裹已到达%s转运中心"},
    {20 * 3600, "包裹正在派送中，请保持电话畅通"},
    {26 * 3600, "包裹已签收，签收人：本人"},
};

std::string text(const base::Json& data, std::string_view key) { return base::jsonString(data, key); }

int64_t number(const std::string& digits) { return decimal(digits).value_or(-1); }

std::string cityOfDivision(const std::string& code) {
    if (code.size() != 6) return code;
    return code.substr(0, 4) + "00";
}

Quote quoteOf(const CatalogueItem& item, const CatalogueSku* sku, const std::string& cityId,
              const std::string& serviceIds, bool discounted) {
    Quote quote;
    const int64_t skuId = sku ? sku->id : 0;
    const std::string city = !cityId.empty() ? cityId : item.soldAreas.empty() ? std::string() : item.soldAreas.front();
    quote.original = item.priceInCity(skuId, city);
    quote.goods = item.memberPriceCents(skuId, city);
    if (item.promotion.kind == CataloguePromotion::Kind::LimitDiscount && !discounted) quote.goods = quote.original;
    // "<service>|<option>" pieces joined by "-"; each service once.
    std::set<int> seen;
    for (size_t start = 0; start < serviceIds.size();) {
        const size_t dash = std::min(serviceIds.find('-', start), serviceIds.size());
        const std::string piece = serviceIds.substr(start, dash - start);
        start = dash + 1;
        const size_t bar = piece.find('|');
        const int64_t service = number(piece.substr(0, bar));
        const int64_t option = bar == std::string::npos ? 0 : number(piece.substr(bar + 1));
        const auto price = service > 0 && service < 1000000 && option >= 0 && option < 1000 && seen.insert(static_cast<int>(service)).second
                               ? item.servicePrice(static_cast<int>(service), static_cast<int>(option), skuId, city)
                               : std::nullopt;
        if (!price) {
            quote.error = kBadService;
            return quote;
        }
        quote.services += price->cents;
        quote.serviceNames += (quote.serviceNames.empty() ? "" : ",") + price->name;
        quote.servicePrices.push_back(*price);
    }
    return quote;
}

Quote lineQuote(const CatalogueItem& item, const CatalogueSku* sku, const base::Json& line) {
    const std::string city = cityOfDivision(line.is_object() ? line.value("divisionId", "") : "");
    const std::string cityId = city == "0" ? "" : city;
    Quote quote = quoteOf(item, sku, cityId, line.is_object() ? line.value("serviceId", "") : "", true);
    if (quote.error) quote = quoteOf(item, sku, cityId, "", true);
    return quote;
}

std::string servicesText(const CatalogueItem& item, const CatalogueSku* sku, const base::Json& line) {
    std::string out;
    for (const auto& price : lineQuote(item, sku, line).servicePrices)
        out += (out.empty() ? "" : ",") + price.name + ":" + std::to_string(price.cents);
    return out;
}

std::vector<SkuChoice> skuChoices(const CatalogueItem& item, const CatalogueSku* sku) {
    std::vector<SkuChoice> choices;
    if (!sku) return choices;
    // The path's "<propId>:<valueId>" pairs, each matched whole.
    const std::string path = ";" + sku->path + ";";
    for (const auto& property : item.skuProperties)
        for (const auto& value : property.values) {
            // Appended piece by piece: gcc 12 takes a text put before a temporary for an
            // unbounded copy.
            std::string pair = ";";
            pair += std::to_string(property.id);
            pair += ':';
            pair += std::to_string(value.id);
            pair += ';';
            if (path.find(pair) != std::string::npos)
                choices.push_back({&property, &value});
        }
    return choices;
}

std::string skuText(const CatalogueItem& item, const CatalogueSku* sku) {
    std::string out;
    for (const SkuChoice& choice : skuChoices(item, sku)) {
        if (!out.empty()) out += ";";
        out += choice.property->name + ":" + choice.value->name;
    }
    return out;
}

std::string linePicture(const CatalogueItem& item, const CatalogueSku* sku) {
    for (const SkuChoice& choice : skuChoices(item, sku))
        if (!choice.value->picture.empty()) return choice.value->picture;
    return item.picture;
}

std::vector<Postage> postagesOf(int64_t postCents) {
    if (postCents <= 0) return {{"0", "卖家包邮", "free", 0}};
    return {{"2", "快递", "express", postCents},
            {"7", "EMS", "ems", postCents + 1000},
            {"1", "平邮", "post", std::max<int64_t>(postCents - 300, 100)}};
}
const Postage* postageFor(const std::vector<Postage>& choices, const std::string& mode) {
    for (const auto& choice : choices)
        if (choice.mode == mode) return &choice;
    return nullptr;
}

std::string stockKey(const std::string& itemId, const std::string& skuId) {
    return skuId.empty() || skuId == "0" ? itemId : itemId + ":" + skuId;
}

int takenOf(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku) {
    if (!sku && !item.skus.empty()) {
        int all = 0;
        for (const CatalogueSku& each : item.skus) all += takenOf(taken, item, &each);
        return all;
    }
    if (!taken.is_object()) return 0;
    const auto entry = taken.find(stockKey(std::to_string(item.id), sku ? std::to_string(sku->id) : ""));
    return entry != taken.end() && entry->is_number_integer() ? entry->get<int>() : 0;
}

int stockLeftOf(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku) {
    return std::max(0, (sku ? sku->quantity : item.stock) - takenOf(taken, item, sku));
}

Pick pick(const Catalogue& catalogue, const base::Json& taken, const std::string& itemId, const std::string& skuId,
          int quantity) {
    Pick out;
    out.item = catalogue.item(number(itemId));
    if (!out.item) return out.error = kNoItem, out;
    if (quantity < 1) return out.error = kBadQuantity, out;
    if (!out.item->skus.empty()) {
        out.sku = out.item->sku(number(skuId));
        if (!out.sku || !out.sku->sellable) return out.error = kBadSku, out;
    } else if (!skuId.empty() && skuId != "0") {
        return out.error = kBadSku, out;
    }
    const int stock = stockLeftOf(taken, *out.item, out.sku);
    if (out.item->soldOut || quantity > stock) return out.error = kNoStock, out;
    out.quantity = quantity;
    return out;
}

bool earnsGift(const CatalogueItem& item, const Quote& quote, int quantity) {
    return item.promotion.kind == CataloguePromotion::Kind::Gift && !item.promotion.giftText.empty() &&
           quote.goods * quantity >= item.promotion.giftFromCents;
}

base::Json lineOf(const Pick& p, const std::string& oid, const Quote& quote) {
    // A unit's price holds its services: what the shopper pays for each piece.
    base::Json line = {{"oid", oid},
                       {"itemId", std::to_string(p.item->id)},
                       {"skuId", p.sku ? std::to_string(p.sku->id) : ""},
                       {"title", p.item->title},
                       {"pic", linePicture(*p.item, p.sku)},
                       {"skuDesc", skuText(*p.item, p.sku)},
                       {"quantity", p.quantity},
                       {"unitCents", quote.unit()}};
    if (!quote.serviceNames.empty()) {
        line["services"] = quote.serviceNames;
        line["serviceCents"] = quote.services;
    }
    return line;
}

std::string yuanOf(const base::Json& cents) { return yuanText(base::int64Value(cents)); }

base::Json newOrder(const std::string& id, const std::string& payId, const std::string& user,
                    const CatalogueShop* shop, base::Json lines, const Postage& postage, const base::Json& address,
                    const std::string& memo, double created) {
    int64_t goods = 0;
    for (const auto& line : lines) goods += line["unitCents"].get<int64_t>() * line["quantity"].get<int>();
    return {{"bizOrderId", id},
            {"payId", payId},
            {"buyer", user},
            {"sellerNick", shop ? shop->nick : ""},
            {"sellerId", shop ? std::to_string(shop->id) : ""},
            {"status", "WAIT_BUYER_PAY"},
            {"created", created},
            {"modified", created},
            {"lines", std::move(lines)},
            {"goodsCents", goods},
            {"postCents", postage.cents},
            {"shippingType", postage.type},
            {"address", address},
            {"memo", memo},
            {"mailNo", "JW" + id}};
}

}  // namespace trade_store

using namespace trade_store;

TradeStore::TradeStore(std::string folder, const Catalogue& catalogue)
    : path_(base::appendPath(folder, "trades.json")),
      dataFolder_(std::filesystem::path(folder).parent_path().string()),
      catalogue_(catalogue) {
    base::createDirectories(folder);
    if (auto stored = readJsonFile(path_); stored && stored->is_object()) state_ = std::move(*stored);
    else state_ = {{"nextId", 1}, {"shoppers", base::Json::object()}, {"offers", base::Json::object()}};
    if (!state_.contains("stockTaken") || !state_["stockTaken"].is_object()) {
        // Data kept before the ledger: what its orders not closed hold is taken.
        state_["stockTaken"] = base::Json::object();
        for (auto& [user, shopper] : state_["shoppers"].items())
            for (const auto& order : shopper["orders"])
                if (!statusLocked(order).starts_with("TRADE_CLOSED")) takeStockLocked(order["lines"], 1);
    }
}

void TradeStore::takeStockLocked(const base::Json& lines, int sign) {
    base::Json& taken = state_["stockTaken"];
    for (const auto& line : lines) {
        const std::string key = stockKey(line["itemId"], line["skuId"]);
        const int held = taken.contains(key) ? taken[key].get<int>() : 0;
        const int holds = held + sign * line["quantity"].get<int>();
        if (holds > 0) taken[key] = holds;
        else taken.erase(key);
    }
}

int TradeStore::stockLeft(const CatalogueItem& item, const CatalogueSku* sku) const {
    std::lock_guard lock(mutex_);
    return stockLeftOf(state_["stockTaken"], item, sku);
}

int TradeStore::stockLeftInCity(const CatalogueItem& item, int64_t skuId, const std::string& cityId) const {
    std::lock_guard lock(mutex_);
    return std::max(0, item.quantityInCity(skuId, cityId) - takenOf(state_["stockTaken"], item, item.sku(skuId)));
}

int TradeStore::wholeStockLeftInCity(const CatalogueItem& item, const std::string& cityId) const {
    if (item.skus.empty()) return stockLeftInCity(item, 0, cityId);
    int total = 0;
    for (const CatalogueSku& sku : item.skus) total += stockLeftInCity(item, sku.id, cityId);
    return total;
}

void TradeStore::setClock(std::function<double()> now) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(now);
}

double TradeStore::now() const {
    if (clock_) return clock_();
    return base::Clock::now();
}

base::Json TradeStore::defaultAddressFor(const std::string& user) const {
    // Only an address the shopper gave: an order goes nowhere else.
    if (auto saved = defaultAddressJson(dataFolder_, user))
        return *saved;
    return nullptr;
}

std::string TradeStore::defaultCityFor(const std::string& user) const {
    // A shopper without an address is priced where every list prices a visitor.
    const std::string city = trade_store::cityOfDivision(trade_store::text(defaultAddressFor(user), "divisionCode"));
    return city.empty() ? kCatalogueFirstCity : city;
}

base::Json TradeStore::addressFor(const std::string& user, const std::string& deliverId) const {
    if (deliverId.empty()) return nullptr;
    for (const auto& address : AddressBook(dataFolder_).addresses(user))
        if (address.is_object() && address.value("deliverId", "") == deliverId) return address;
    return nullptr;
}

base::Json& TradeStore::shopperLocked(const std::string& user) {
    base::Json& shopper = state_["shoppers"][user];
    if (!shopper.is_object()) shopper = {{"cart", base::Json::array()}, {"orders", base::Json::array()}};
    return shopper;
}

base::Json* TradeStore::orderLocked(const std::string& user, const std::string& bizOrderId) {
    for (auto& order : shopperLocked(user)["orders"])
        if (order["bizOrderId"] == bizOrderId && !order.value("deleted", false)) return &order;
    return nullptr;
}

std::string TradeStore::nextIdLocked(int64_t base) {
    int64_t next = state_["nextId"].get<int64_t>();
    state_["nextId"] = next + 1;
    return std::to_string(base + next);
}

void TradeStore::pruneOffersLocked() {
    base::Json& offers = state_["offers"];
    for (auto offer = offers.begin(); offer != offers.end();)
        offer = now() > (*offer)["expires"].get<double>() ? offers.erase(offer) : std::next(offer);
}

void TradeStore::saveLocked() {
    writeJsonFile(path_, state_);
}

std::string TradeStore::statusLocked(const base::Json& order) const {
    std::string status = order["status"];
    if (status == "WAIT_SELLER_SEND_GOODS" || status == "WAIT_BUYER_CONFIRM_GOODS") {
        double paid = order["paidAt"].get<double>();
        if (now() >= paid + kShipDelay + kAutoConfirm) return "TRADE_FINISHED";
        if (now() >= paid + kShipDelay) return "WAIT_BUYER_CONFIRM_GOODS";
    }
    return status;
}

bool TradeStore::withinLimitLocked(const std::string& user, const CatalogueItem& item, int quantity) {
    if (item.promotion.kind != CataloguePromotion::Kind::LimitDiscount || item.promotion.limitPerBuyer <= 0)
        return true;
    const std::string itemId = std::to_string(item.id);
    int held = 0;
    for (const auto& order : shopperLocked(user)["orders"]) {
        if (statusLocked(order).starts_with("TRADE_CLOSED"))
            continue;
        for (const auto& line : order["lines"])
            if (line["itemId"] == itemId)
                held += line["quantity"].get<int>();
    }
    return held + quantity <= item.promotion.limitPerBuyer;
}

const char* TradeStore::groupBuyRefusalLocked(const std::string& user, const CatalogueItem& item,
                                              const std::string& key, int quantity) {
    if (key.empty()) return nullptr;
    const auto& group = item.groupBuy;
    if (!group || key != group->key() || !group->runningAt(catalogueNow())) return kBadGroupBuy;
    if (group->limitNum <= 0) return nullptr;
    int held = 0;
    for (const auto& order : shopperLocked(user)["orders"]) {
        if (base::jsonInt64(order, "groupBuyId") != group->groupId || statusLocked(order).starts_with("TRADE_CLOSED"))
            continue;
        for (const auto& line : order["lines"]) held += line["quantity"].get<int>();
    }
    return held + quantity > group->limitNum ? kOverLimit : nullptr;
}

// --- buy now -----------------------------------------------------------------------------

TradeStore::Answer TradeStore::queryTradeBuy(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    Pick p = pick(catalogue_, state_["stockTaken"], text(data, "itemId"), text(data, "skuId"), base::jsonInt(data, "quantity"));
    if (p.error) return {p.error};
    if (!withinLimitLocked(user, *p.item, p.quantity)) return {kOverLimit};
    // A group buy joined: the key the join handed out, while a round of the group buy sells,
    // for at most its pieces per buyer over all the buyer's orders of it.
    const std::string groupKey = text(data, "tgKey");
    if (const char* refusal = groupBuyRefusalLocked(user, *p.item, groupKey, p.quantity)) return {refusal};
    // The address the order goes to: the one asked for; else, for a delivery area chosen on the
    // purchase sheet, the shopper's default address when it lies there, or the first one there;
    // else the default address. The price is the one of that address's city.
    const std::string wanted = text(data, "address");
    const std::string area = cityOfDivision(text(data, "divisionCode"));
    base::Json address;
    if (!wanted.empty() && wanted != "default" && wanted != "all") {
        address = addressFor(user, wanted);
        if (address.is_null()) return {kNoAddress};
    } else {
        address = defaultAddressFor(user);
        const bool areaChosen = !area.empty() && area != "0";
        if (address.is_null() && !areaChosen) return {kNoAddresses};
        if (areaChosen && cityOfDivision(text(address, "divisionCode")) != area) {
            address = nullptr;
            for (const auto& saved : AddressBook(dataFolder_).addresses(user))
                if (address.is_null() && cityOfDivision(text(saved, "divisionCode")) == area) address = saved;
            if (address.is_null()) return {kNoAddressThere};
        }
    }
    const std::string city = cityOfDivision(text(address, "divisionCode"));
    if (!p.item->soldIn(city)) return {kNotSoldThere};
    const bool discounted = p.item->promotion.kind == CataloguePromotion::Kind::LimitDiscount;
    Quote quote = quoteOf(*p.item, p.sku, city, text(data, "serviceId"), true);
    if (quote.error) return {quote.error};
    // Only a buyer who joined the group buy pays its price; anyone else the item's own.
    if (!groupKey.empty()) quote.goods = p.item->groupBuy->activityPriceCents;
    // A periodic plan: each delivery brings the quantity, and the plan is paid at once at its
    // own price (only the first delivery's, for an offer paid delivery by delivery).
    base::Json plan;
    if (const int64_t cycles = number(text(data, "cycleCount")); cycles > 0) {
        const auto& offer = p.item->periodicOffer;
        const CataloguePeriodicOption* option = nullptr;
        if (offer)
            for (const auto& each : offer->options)
                if (each.id == cycles && (text(data, "cycleInterval").empty() ||
                                          number(text(data, "cycleInterval")) == each.intervalId))
                    option = &each;
        if (!option || quote.services > 0) return {kBadPlan};
        if (p.quantity < offer->minPerDelivery || p.quantity > offer->maxPerDelivery) return {kBadQuantity};
        quote.original = quote.goods = offer->payType == 1 ? offer->firstOrderPriceCents
                                                           : option->priceCents * option->deliveryTimes;
        plan = {{"id", option->id}, {"deliveries", option->deliveryTimes}, {"intervalId", option->intervalId},
                {"interval", option->intervalName}, {"name", option->name}};
    }

    const std::string token = randomHex(12);
    base::Json offer = {{"user", user},
                        {"itemId", std::to_string(p.item->id)},
                        {"skuId", p.sku ? std::to_string(p.sku->id) : "0"},
                        {"quantity", std::to_string(p.quantity)},
                        {"city", city},
                        {"serviceId", text(data, "serviceId")},
                        {"preorder", text(data, "preorder") == "true"},
                        {"tgKey", groupKey},
                        {"expires", now() + kOfferLifetime}};
    if (!plan.is_null()) offer["plan"] = plan;
    Answer answer{kOk};
    base::Json& out = answer.data;
    out["needAddress"] = "false";
    out["hidden"] = {{"itemId", offer["itemId"]}, {"skuId", offer["skuId"]}, {"quantity", offer["quantity"]},
                     {"outOrderId", token}};
    out["itemId"] = offer["itemId"];
    out["skuId"] = offer["skuId"];
    const CatalogueShop* shop = catalogue_.shop(p.item->shopId);
    out["itemInfo"] = {{"picUrl", linePicture(*p.item, p.sku)},
                       {"price", yuanText(quote.original)},
                       {"promPrice", yuanText(quote.goods)},
                       {"unitPrice", yuanText(quote.goods)},
                       {"quantity", std::to_string(p.quantity)},
                       {"skuDesc", skuText(*p.item, p.sku)},
                       {"title", p.item->title},
                       {"sellerNick", shop ? shop->nick : ""}};
    if (!quote.serviceNames.empty()) {
        out["itemInfo"]["serviceDesc"] = quote.serviceNames;
        out["itemInfo"]["servicePrice"] = yuanText(quote.services);
    }
    if (!plan.is_null())
        out["itemInfo"]["periodicDesc"] = plan["name"].get<std::string>() + "，" + plan["interval"].get<std::string>() +
                                          "配送一次，每次" + std::to_string(p.quantity) + "件";
    if (offer["preorder"].get<bool>()) out["itemInfo"]["preorder"] = "true";
    out["promInfo"] = base::Json::array();
    if (discounted && plan.is_null()) {
        const auto& promotion = p.item->promotion;
        out["promInfo"].push_back({{"name", "限时打折"},
                                   {"type", "LIMIT"},
                                   {"description", "限时" + std::to_string(promotion.rateThousandths / 100) + "折"},
                                   {"price", yuanText(quote.goods)},
                                   {"key", "umpItemPromId"},
                                   {"value", std::to_string(promotion.id)},
                                   {"ext", {{"remaining", std::to_string(stockLeftOf(state_["stockTaken"], *p.item, p.sku))},
                                            {"limit_count", std::to_string(promotion.limitPerBuyer)},
                                            {"itemId", offer["itemId"]}}}});
    } else if (p.item->promotion.kind == CataloguePromotion::Kind::Directional && plan.is_null()) {
        // The members' price is the shopper's own: nothing to choose, only shown.
        out["promInfo"].push_back({{"name", "店铺vip"}, {"type", "SHOPVIP"}, {"description", "会员专享价"},
                                   {"price", yuanText(quote.goods)}, {"key", "shopVip"},
                                   {"value", std::to_string(p.item->promotion.id)}});
    } else if (earnsGift(*p.item, quote, p.quantity) && plan.is_null()) {
        // The shop's spend-and-get promotion, once the order's goods reach its sum.
        out["promInfo"].push_back({{"name", "满就送"}, {"type", "MJS"}, {"description", p.item->promotion.giftText},
                                   {"price", yuanText(quote.goods)}, {"key", "umpShopPromId"},
                                   {"value", std::to_string(p.item->promotion.id)}});
    }
    if (text(data, "includeDeliver") == "true") {
        base::Json postages = base::Json::array();
        for (const auto& choice : postagesOf(catalogue_.postageCents(*p.item, city)))
            postages.push_back({{"desc", choice.name}, {"price", yuanText(choice.cents)}, {"shipping", choice.mode}});
        out["deliverList"] = base::Json::array({{{"address", address}, {"postage", postages}}});
    }
    if (text(data, "includeCheckCode") == "true") {
        offer["checkCode"] = std::to_string(1000 + std::stoi(randomHex(2), nullptr, 16) % 9000);
        out["extInfo"] = {{"checkCode", offer["checkCode"]}};
    }
    pruneOffersLocked();
    state_["offers"][token] = offer;
    saveLocked();
    return answer;
}

TradeStore::Answer TradeStore::createTradeOrder(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    const std::string token = text(data, "outOrderId");
    base::Json& offers = state_["offers"];
    if (token.empty() || !offers.contains(token)) return {kOfferGone};
    const base::Json offer = offers[token];
    if (offer["user"] != user || now() > offer["expires"].get<double>()) return {kOfferGone};
    if (text(data, "itemId") != offer["itemId"] || text(data, "skuId") != offer["skuId"] ||
        text(data, "quantity") != offer["quantity"])
        return {GatewayRoad::kBadParameter};
    if (offer.contains("checkCode") && text(data, "checkCode") != offer["checkCode"]) return {kBadCheckCode};
    // The order of a group buy names the group buy its offer was made for, and only it, while
    // a round of it still sells and the buyer's orders of it keep to its limit.
    const std::string groupKey = offer.value("tgKey", "");
    if (text(data, "fkbKey") != groupKey) return {kBadGroupBuy};
    Pick p = pick(catalogue_, state_["stockTaken"], offer["itemId"], offer["skuId"], std::stoi(offer["quantity"].get<std::string>()));
    if (p.error) return {p.error};
    if (const char* refusal = groupBuyRefusalLocked(user, *p.item, groupKey, p.quantity)) return {refusal};
    // The postage to the city the offer was priced for, as the offer quoted it.
    const auto choices = postagesOf(catalogue_.postageCents(*p.item, offer.value("city", "")));
    const Postage* postage = postageFor(choices, text(data, "shipping"));
    if (!postage) return {kBadShipping};
    const std::string itemPromotion = text(data, "umpItemPromId");
    const bool discounted = !itemPromotion.empty();
    if (discounted && (p.item->promotion.kind != CataloguePromotion::Kind::LimitDiscount ||
                       itemPromotion != std::to_string(p.item->promotion.id)))
        return {kBadPromotion};
    if (discounted && !withinLimitLocked(user, *p.item, p.quantity)) return {kOverLimit};
    if (base::jsonInt64(data, "point") > 0) return {kNoPoint};
    // Any of the shopper's own addresses in the city the offer was priced for receives the order.
    const base::Json address = addressFor(user, text(data, "addressId"));
    if (address.is_null()) return {kNoAddress};
    const std::string city = offer.value("city", "");
    if (!city.empty() && cityOfDivision(text(address, "divisionCode")) != city) return {kOfferGone};
    Quote quote = quoteOf(*p.item, p.sku, city, offer.value("serviceId", ""), discounted);
    if (quote.error) return {quote.error};
    if (!groupKey.empty()) quote.goods = p.item->groupBuy->activityPriceCents;
    // A shop promotion only as the offer named it: the item's gift, on goods that reach its sum.
    const std::string shopPromotion = text(data, "umpShopPromId");
    if (!shopPromotion.empty() && (offer.contains("plan") || !earnsGift(*p.item, quote, p.quantity) ||
                                   shopPromotion != std::to_string(p.item->promotion.id)))
        return {kBadPromotion};
    if (offer.contains("plan")) {
        // The plan's price, as the offer quoted it.
        const auto& periodic = *p.item->periodicOffer;
        for (const auto& option : periodic.options)
            if (option.id == offer["plan"]["id"].get<int>())
                quote.original = quote.goods = periodic.payType == 1 ? periodic.firstOrderPriceCents
                                                                     : option.priceCents * option.deliveryTimes;
    }

    const std::string id = nextIdLocked(3100000000000000LL);
    const std::string payId = "2026" + nextIdLocked(1000000000000LL);
    const CatalogueShop* shop = catalogue_.shop(p.item->shopId);
    base::Json lines = base::Json::array({lineOf(p, nextIdLocked(3200000000000000LL), quote)});
    shopperLocked(user)["orders"].push_back(
        newOrder(id, payId, user, shop, std::move(lines), *postage, address, text(data, "memo"), now()));
    if (offer.contains("plan")) shopperLocked(user)["orders"].back()["plan"] = offer["plan"];
    if (offer.value("preorder", false)) shopperLocked(user)["orders"].back()["preorder"] = true;
    if (!groupKey.empty()) shopperLocked(user)["orders"].back()["groupBuyId"] = p.item->groupBuy->groupId;
    takeStockLocked(shopperLocked(user)["orders"].back()["lines"], 1);
    offers.erase(token);
    saveLocked();
    return {kOk,
            {{"bizOrderId", id},
             {"vureroOrderId", payId},
             {"buyerNumId", std::to_string(std::hash<std::string>{}(user) % 1000000000)},
             {"buyerNick", user},
             {"sellerNick", shop ? shop->nick : ""},
             {"nextUrl", text(data, "helpPay") == "1" ? "/trade/helpPay?o=" + id : ""},
             {"secritPay", "false"}}};
}

// --- orders --------------------------------------------------------------------------------

TradeStore::Answer TradeStore::orderOperate(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json* order = orderLocked(user, text(data, "bizOrderId"));
    if (!order) return {kNoOrder};
    if (text(data, "type") != "0") return {kUnknownOperation};
    if (statusLocked(*order) != "WAIT_BUYER_PAY") return {kCannotCancel};
    (*order)["status"] = "TRADE_CLOSED_BY_VIRIVO";
    takeStockLocked((*order)["lines"], -1);  // a closed order gives its stock back
    (*order)["closeReason"] = text(data, "reasonId");
    (*order)["modified"] = now();
    (*order)["endAt"] = now();
    saveLocked();
    return {kOk, {{"bizOrderId", (*order)["bizOrderId"]}}};
}

TradeStore::Answer TradeStore::doPay(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json* order = orderLocked(user, text(data, "orderId"));
    if (!order) return {kNoOrder};
    const bool canPay = statusLocked(*order) == "WAIT_BUYER_PAY";
    const int64_t total = (*order)["goodsCents"].get<int64_t>() + (*order)["postCents"].get<int64_t>();
    base::Json answer = {{"canPay", canPay ? "true" : "false"},
                         {"price", yuanText(total)},
                         {"orderIds", base::Json::array({(*order)["bizOrderId"]})},
                         {"orderOutIds", canPay ? base::Json::array({(*order)["payId"]}) : base::Json::array()},
                         {"payPhaseIds", base::Json::array()},
                         {"securityPay", "true"}};
    return {kOk, answer};
}

bool TradeStore::markPaid(const std::string& payId) {
    std::lock_guard lock(mutex_);
    for (auto& [user, shopper] : state_["shoppers"].items())
        for (auto& order : shopper["orders"])
            if (order["payId"] == payId && statusLocked(order) == "WAIT_BUYER_PAY") {
                order["status"] = "WAIT_SELLER_SEND_GOODS";
                order["paidAt"] = now();
                order["modified"] = now();
                saveLocked();
                return true;
            }
    return false;
}

namespace trade_store {

int daysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string dayText(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace trade_store

base::Json TradeStore::periodicDeliveries(const std::string& user) const {
    std::lock_guard lock(mutex_);
    base::Json deliveries = base::Json::array();
    const auto shopper = state_["shoppers"].find(user);
    if (shopper == state_["shoppers"].end() || !shopper->contains("orders")) return deliveries;
    for (const auto& order : (*shopper)["orders"]) {
        if (!order.contains("plan") || !order.contains("paidAt") || statusLocked(order).starts_with("TRADE_CLOSED"))
            continue;
        const base::DateFields paid = base::calendarFields(base::Date(order["paidAt"].get<double>()));
        const int firstDay = std::min(paid.day + 1, daysInMonth(paid.year, paid.month));
        const int months = std::max(1, order["plan"].value("intervalId", 1));
        const int count = std::clamp(order["plan"].value("deliveries", 1), 1, 36);
        const base::Json& line = order["lines"][0];
        const std::string mainId = order["bizOrderId"];
        for (int cycle = 1; cycle <= count; ++cycle) {
            const int step = (cycle - 1) * months;
            const int year = paid.year + (paid.month - 1 + step) / 12;
            const int month = (paid.month - 1 + step) % 12 + 1;
            const int day = cycle == 1 ? firstDay : std::min(firstDay, daysInMonth(year, month));
            deliveries.push_back({{"mainOrderId", mainId},
                                  {"orderInfo",
                                   {{"bizOrderId", mainId + "0" + std::to_string(cycle)},
                                    {"cycleIndex", cycle},
                                    {"arrivalDate", dayText(year, month, day)},
                                    {"orderCells", {{{"title", line["title"]}, {"itemId", line["itemId"]}}}}}}});
        }
    }
    return deliveries;
}

base::Json TradeStore::orderOfPayment(const std::string& payId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [user, shopper] : state_["shoppers"].items())
        for (const auto& order : shopper["orders"])
            if (order["payId"] == payId) {
                base::Json copy = order;
                copy["status"] = statusLocked(order);
                return copy;
            }
    return nullptr;
}

base::Json TradeStore::order(const std::string& bizOrderId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [user, shopper] : state_["shoppers"].items())
        for (const auto& order : shopper["orders"])
            if (order["bizOrderId"] == bizOrderId) {
                base::Json copy = order;
                copy["status"] = statusLocked(order);
                return copy;
            }
    return nullptr;
}

TradeStore::Answer TradeStore::logisticByOrderId(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json* order = orderLocked(user, text(data, "orderId"));
    if (!order) return {kNoOrder};
    if (!order->contains("paidAt") || now() < (*order)["paidAt"].get<double>() + kShipDelay) return {kNoLogistic};
    const double shipped = (*order)["paidAt"].get<double>() + kShipDelay;
    base::Json steps = base::Json::array();
    for (const auto& step : kTraceSteps) {
        if (now() < shipped + step.offset) break;
        std::string message = step.text;
        if (auto at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, (*order)["address"].value("city", ""));
        steps.push_back({{"time", marketTime(shipped + step.offset)}, {"message", message}, {"source", "基沃速运"},
                         {"operator", "快递员"}});
    }
    base::Json items = base::Json::array();
    for (const auto& line : (*order)["lines"])
        items.push_back({{"price", yuanOf(line["unitCents"])}, {"title", line["title"]}, {"sku", line["skuDesc"]},
                         {"quantity", std::to_string(line["quantity"].get<int>())}, {"itemPic", line["pic"]},
                         {"itemId", line["itemId"]}});
    base::Json bag = {{"mailNo", (*order)["mailNo"]}, {"partnerName", "基沃速运"}, {"logisType", "EXPRESS"},
                      {"transitList", steps}, {"packageItemList", items}};
    return {kOk, {{"hqs", "false"},
                  {"orderList", base::Json::array({{{"logisticNo", (*order)["mailNo"]},
                                                    {"orderStatus", statusLocked(*order)},
                                                    {"bagList", base::Json::array({bag})}}})}}};
}

// --- ratings -------------------------------------------------------------------------------

namespace trade_store {

base::Json scoreItem(const char* type, const char* showName) {
    return {{"type", type}, {"typeDesc", "评分"}, {"showName", showName}, {"nullable", 0},
            {"choiceValueEnum", base::Json::array({"5", "4", "3", "2", "1"})},
            {"choiceNameEnum", base::Json::array({"非常满意", "满意", "一般", "不满意", "非常不满意"})}};
}

constexpr const char* kMainScores[] = {"orderMerchandiseScore", "serviceQualityScore", "saleConsignmentScore",
                                       "logisticsServiceScore"};
constexpr size_t kFeedbackLimit = 500;

bool validScore(const base::Json& value, std::initializer_list<const char*> choices) {
    const std::string chosen = base::stringValue(value);
    for (const char* choice : choices)
        if (chosen == choice) return true;
    return false;
}

}  // namespace trade_store

TradeStore::Answer TradeStore::orderRateInfo(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json* order = orderLocked(user, text(data, "orderId"));
    if (!order) return {kNoOrder};
    if (statusLocked(*order) != "TRADE_FINISHED" || order->value("rated", false)) return {kCannotRate};
    base::Json main = {{"orderMerchandiseScore", scoreItem("score", "宝贝与描述相符")},
                       {"serviceQualityScore", scoreItem("score", "卖家的服务态度")},
                       {"saleConsignmentScore", scoreItem("score", "卖家的发货速度")},
                       {"logisticsServiceScore", scoreItem("score", "物流公司的服务")}};
    base::Json subs = base::Json::array();
    for (const auto& line : (*order)["lines"])
        subs.push_back({{"key", line["oid"]},
                        {"auctionInfo", {{"auctionId", number(line["itemId"])}, {"auctionTitle", line["title"]},
                                         {"auctionPicUrl", line["pic"]}, {"auctionPrice", yuanOf(line["unitCents"])},
                                         {"skuInfo", line["skuDesc"]}}},
                        {"rateAnnoy", {{"type", "checkbox"}, {"typeDesc", "匿名"}, {"showName", "匿名评价"},
                                       {"checked", 0}, {"disabled", 0}}},
                        {"feedback", {{"type", "text"}, {"typeDesc", "评价内容"}, {"showName", "评价"},
                                      {"nullable", 1}, {"maxLength", kFeedbackLimit}}},
                        {"rateResult", {{"type", "rate"}, {"typeDesc", "评价"}, {"showName", "好评/中评/差评"},
                                        {"nullable", 0}, {"choiceValueEnum", base::Json::array({"1", "0", "-1"})},
                                        {"choiceNameEnum", base::Json::array({"好评", "中评", "差评"})}}}});
    return {kOk, {{"orderType", 0}, {"mainOrderRateInfo", main}, {"subOrderRateInfos", subs}}};
}

TradeStore::Answer TradeStore::doRate(const std::string& user, const base::Json& data) {
    std::lock_guard lock(mutex_);
    base::Json* order = orderLocked(user, text(data, "orderId"));
    if (!order) return {kNoOrder};
    if (statusLocked(*order) != "TRADE_FINISHED" || order->value("rated", false)) return {kCannotRate};
    const base::Json main = base::parseJson(text(data, "mainOrderRateInfo")).value_or(base::Json());
    const base::Json subs = base::parseJson(text(data, "subOrderRateInfo")).value_or(base::Json());
    if (!main.is_object() || !subs.is_array()) return {kBadRate};
    for (const char* score : kMainScores)
        if (!main.contains(score) || !validScore(main[score], {"1", "2", "3", "4", "5"})) return {kBadRate};
    std::set<std::string> rated;
    for (const auto& sub : subs) {
        if (!sub.is_object() || !validScore(sub.value("rateResult", base::Json()), {"1", "0", "-1"})) return {kBadRate};
        if (base::utf16Length(base::jsonString(sub, "feedback")) > kFeedbackLimit) return {kBadRate};
        rated.insert(base::jsonString(sub, "key"));
    }
    for (const auto& line : (*order)["lines"])
        if (!rated.count(line["oid"])) return {kBadRate};
    if (rated.size() != (*order)["lines"].size()) return {kBadRate};
    (*order)["rated"] = true;
    (*order)["rates"] = {{"main", main}, {"subs", subs}};
    saveLocked();
    return {kOk};
}

// --- the open platform's bought trades -------------------------------------------------------

base::Json TradeStore::tradeOfLocked(const base::Json& order) const {
    const std::string status = statusLocked(order);
    const base::Json& address = order["address"];
    const int64_t total = order["goodsCents"].get<int64_t>() + order["postCents"].get<int64_t>();
    base::Json lines = base::Json::array();
    int num = 0;
    for (const auto& line : order["lines"]) {
        const int64_t lineTotal = line["unitCents"].get<int64_t>() * line["quantity"].get<int>();
        num += line["quantity"].get<int>();
        lines.push_back({{"oid", number(line["oid"])}, {"num_iid", number(line["itemId"])}, {"iid", line["itemId"]},
                         {"sku_id", line["skuId"]}, {"sku_properties_name", line["skuDesc"]}, {"title", line["title"]},
                         {"pic_path", line["pic"]}, {"price", yuanOf(line["unitCents"])}, {"num", line["quantity"]},
                         {"total_fee", yuanText(lineTotal)}, {"payment", yuanText(lineTotal)}, {"discount_fee", "0.00"},
                         {"adjust_fee", "0.00"}, {"status", status}, {"refund_status", "NO_REFUND"},
                         {"buyer_rate", order.value("rated", false)}, {"seller_rate", false}, {"seller_type", "C"}});
    }
    const base::Json& first = order["lines"][0];
    base::Json trade = {{"tid", number(order["bizOrderId"])}, {"status", status},
                        {"title", first["title"]}, {"type", "fixed"}, {"created", marketTime(order["created"])},
                        {"modified", marketTime(order["modified"])}, {"seller_nick", order["sellerNick"]},
                        {"buyer_nick", order["buyer"]}, {"pic_path", first["pic"]}, {"num_iid", number(first["itemId"])},
                        {"num", num}, {"price", yuanOf(first["unitCents"])}, {"payment", yuanText(total)},
                        {"total_fee", yuanOf(order["goodsCents"])}, {"post_fee", yuanOf(order["postCents"])},
                        {"discount_fee", "0.00"}, {"adjust_fee", "0.00"}, {"shipping_type", order["shippingType"]},
                        {"vurero_no", order["payId"]}, {"seller_rate", false}, {"buyer_rate", order.value("rated", false)},
                        {"receiver_name", address["fullName"]}, {"receiver_state", address["province"]},
                        {"receiver_city", address["city"]}, {"receiver_district", ""},
                        {"receiver_address", address["addressDetail"]}, {"receiver_zip", address["post"]},
                        {"receiver_mobile", address["mobile"]}, {"receiver_phone", ""}, {"has_yfx", false},
                        {"cod_fee", "0.00"}, {"cod_status", "NEW_CREATED"}, {"orders", {{"order", lines}}}};
    if (order.contains("paidAt")) {
        const double paid = order["paidAt"].get<double>();
        trade["pay_time"] = marketTime(paid);
        if (now() >= paid + kShipDelay) {
            trade["consign_time"] = marketTime(paid + kShipDelay);
            trade["timeout_action_time"] = marketTime(paid + kShipDelay + kAutoConfirm);
        }
        if (status == "TRADE_FINISHED") trade["end_time"] = marketTime(paid + kShipDelay + kAutoConfirm);
    }
    if (order.contains("endAt")) trade["end_time"] = marketTime(order["endAt"]);
    return trade;
}

std::optional<base::Json> TradeStore::tradesBought(const std::string& user, const base::Json& params,
                                                   std::string& error) {
    std::lock_guard lock(mutex_);
    const std::string wanted = text(params, "status");
    static const std::set<std::string> kKnown = {"", "TRADE_NO_CREATE_PAY", "WAIT_BUYER_PAY", "WAIT_SELLER_SEND_GOODS",
                                                 "WAIT_BUYER_CONFIRM_GOODS", "TRADE_BUYER_SIGNED", "TRADE_FINISHED",
                                                 "TRADE_CLOSED", "TRADE_CLOSED_BY_VIRIVO", "ALL_WAIT_PAY", "ALL_CLOSED"};
    if (!kKnown.count(wanted)) return error = "Invalid arguments:status", std::nullopt;
    const int64_t pageNo = text(params, "page_no").empty() ? 1 : number(text(params, "page_no"));
    const int64_t pageSize = text(params, "page_size").empty() ? 40 : number(text(params, "page_size"));
    if (pageNo < 1 || pageSize < 1 || pageSize > 100) return error = "Invalid arguments:page", std::nullopt;
    const std::string fieldList = text(params, "fields");
    if (fieldList.empty()) return error = "Missing required arguments:fields", std::nullopt;
    std::set<std::string> fields, orderFields;
    for (size_t start = 0; start <= fieldList.size();) {
        size_t comma = std::min(fieldList.find(',', start), fieldList.size());
        std::string field = fieldList.substr(start, comma - start);
        if (field.rfind("orders.", 0) == 0) orderFields.insert(field.substr(7));
        else if (!field.empty()) fields.insert(field);
        start = comma + 1;
    }

    auto matches = [&](const std::string& status) {
        if (wanted.empty()) return true;
        if (wanted == "ALL_WAIT_PAY") return status == "WAIT_BUYER_PAY" || status == "TRADE_NO_CREATE_PAY";
        if (wanted == "ALL_CLOSED") return status == "TRADE_CLOSED" || status == "TRADE_CLOSED_BY_VIRIVO";
        return status == wanted;
    };
    std::vector<base::Json> found;
    for (const auto& order : shopperLocked(user)["orders"])
        if (!order.value("deleted", false) && matches(statusLocked(order))) found.push_back(order);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a["created"].template get<double>() > b["created"].template get<double>(); });

    base::Json page = base::Json::array();
    const PageSpan span = pageSpan(found.size(), pageNo, pageSize);
    for (size_t k = span.first; k < span.end; ++k) {
        base::Json full = tradeOfLocked(found[k]), trade = base::Json::object();
        for (const auto& [key, value] : full.items())
            if (fields.count(key)) trade[key] = value;
        if (!orderFields.empty() || fields.count("orders")) {
            base::Json lines = base::Json::array();
            for (const auto& line : full["orders"]["order"]) {
                base::Json kept = base::Json::object();
                for (const auto& [key, value] : line.items())
                    if (fields.count("orders") || orderFields.count(key)) kept[key] = value;
                lines.push_back(kept);
            }
            trade["orders"] = {{"order", lines}};
        }
        page.push_back(trade);
    }
    base::Json reply = {{"total_results", found.size()}};
    if (!found.empty()) reply["trades"] = {{"trade", page}};
    return reply;
}

void TradeStore::bindPlatformSession(const std::string& session, const std::string& user) {
    std::lock_guard lock(mutex_);
    platformSessions_[session] = user;
}

std::string TradeStore::userOfPlatformSession(const std::string& session) const {
    std::lock_guard lock(mutex_);
    auto found = platformSessions_.find(session);
    return found == platformSessions_.end() ? std::string() : found->second;
}

std::shared_ptr<TradeStore> TradeStore::shared(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<TradeStore>> stores;
    std::lock_guard lock(mutex);
    auto& store = stores[folder];
    if (!store) store = std::make_shared<TradeStore>(folder, Catalogue::shared());
    return store;
}

}  // namespace sandbox
