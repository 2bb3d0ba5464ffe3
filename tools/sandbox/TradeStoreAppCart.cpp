#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "sandbox/TradeStoreSupport.h"

namespace sandbox {

using namespace trade_store;

// Named, not anonymous: the sandbox is built as one unit with the other trade store files.
namespace app_cart {

constexpr char kSupermarketTitle[] = "尊达超市";
constexpr int kSupermarketGrams = 500;  // a supermarket unit's weight

std::string idText(const base::Json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    return base::stringValue(value);
}

std::string tpIdOf(const base::Json& data) {
    return base::hasKey(data, "tpId") && !data["tpId"].is_null() ? idText(data["tpId"]) : "";
}

std::string lineTpId(const base::Json& line) { return line.is_object() && line.contains("tpId") ? std::string(line["tpId"]) : ""; }

int limitOf(const CatalogueItem& item) {
    return item.promotion.kind == CataloguePromotion::Kind::LimitDiscount ? item.promotion.limitPerBuyer : 0;
}

// What is left of the item or SKU after the orders not closed.
int stockOf(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku) {
    return stockLeftOf(taken, item, sku);
}

bool buyable(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku) {
    return !item.soldOut && stockOf(taken, item, sku) > 0;
}

// The quantity refused for the item, or nullptr.
const char* quantityRefusal(const base::Json& taken, const CatalogueItem& item, const CatalogueSku* sku, int quantity) {
    if (quantity < 1) return "购买数量错误";
    if (!buyable(taken, item, sku) || quantity > stockOf(taken, item, sku)) return "库存不足";
    const int limit = limitOf(item);
    if (limit > 0 && quantity > limit) return "超过限购数量";
    return nullptr;
}

struct Resolved {
    const CatalogueItem* item = nullptr;
    const CatalogueSku* sku = nullptr;
};

Resolved resolve(const Catalogue& catalogue, const base::Json& line) {
    Resolved out;
    out.item = catalogue.item(number(line["itemId"]));
    if (out.item && !out.item->skus.empty()) out.sku = out.item->sku(number(line["skuId"]));
    return out;
}

std::string sellerOf(const CatalogueItem& item, const std::string& tpId) {
    return tpId.empty() ? std::to_string(CatalogueShop::kSellerIdBase + item.shopId) : tpId;
}

base::Json skuInfoOf(const CatalogueItem& item, const CatalogueSku* sku) {
    base::Json info = base::Json::object();
    for (const SkuChoice& choice : skuChoices(item, sku)) info[choice.property->name] = choice.value->name;
    return info;
}

// The goods' prices of a line; its services are priced apart ("售后服务"), as the cart adds them.
base::Json pricesOf(const CatalogueItem& item, const CatalogueSku* sku, const base::Json& line) {
    const int quantity = line["quantity"].get<int>();
    const Quote quote = lineQuote(item, sku, line);
    const int64_t unit = quote.goods, original = quote.original;
    return {{"originalPrice", std::to_string(original)},
            {"unitPrice", std::to_string(unit)},
            {"descendPrice", "0"},
            {"tprice", std::to_string(unit * quantity)},
            {"save", std::to_string((original - unit) * quantity)}};
}

base::Json additionalOf(const CatalogueItem& item, const CatalogueSku* sku, const base::Json& line) {
    const std::string services = servicesText(item, sku, line);
    if (services.empty()) return base::Json::object();
    return {{"售后服务", services}};
}

base::Json lineJson(const Catalogue& catalogue, const base::Json& taken, const base::Json& line, const Resolved& r,
                    const std::string& origin) {
    const std::string tpId = lineTpId(line);
    const int quantity = line["quantity"].get<int>();
    const CatalogueShop* shop = catalogue.shop(r.item->shopId);
    const int stock = stockOf(taken, *r.item, r.sku);
    return {{"itemDisplayPart",
             {{"title", r.item->title},
              {"pic", origin + linePicture(*r.item, r.sku)},
              {"quantity", quantity},
              {"weight", tpId.empty() ? 0 : kSupermarketGrams},
              {"skuInfo", skuInfoOf(*r.item, r.sku)},
              {"serviceInfo", ""}}},
            {"price", pricesOf(*r.item, r.sku, line)},
            {"shop", {{"sellerId", sellerOf(*r.item, tpId)}, {"shopName", tpId.empty() && shop ? shop->nick : kSupermarketTitle}}},
            {"itemHiddenPart",
             {{"isMarket", !tpId.empty()},
              {"cartId", line["cartId"]},
              {"itemId", std::to_string(r.item->id)},
              {"skuId", r.sku ? std::to_string(r.sku->id) : "0"},
              {"serviceId", line.value("serviceId", "")},
              {"divisionCode", line.value("divisionId", "")},
              {"maxQuantity", std::to_string(stock)},
              {"unionId", ""},
              {"amount", {{"now", quantity}, {"max", stock}, {"multiple", 1}, {"limit", limitOf(*r.item)}}}}},
            {"additionalDisplayPart", additionalOf(*r.item, r.sku, line)}};
}

base::Json headerOf(const std::string& id, const std::string& title, const CatalogueItem* item) {
    base::Json descriptions = base::Json::array();
    if (item && item->promotion.kind == CataloguePromotion::Kind::Gift && !item->promotion.giftText.empty())
        descriptions.push_back("<li title=\"赠品\">" + item->promotion.giftText + "</li>");
    return {{"groupId", id}, {"groupTitle", title}, {"groupType", "shop"}, {"groupPromotionInfo", ""},
            {"groupDesc", descriptions}};
}

}  // namespace app_cart

void TradeStore::setCartCapacity(int lines) {
    std::lock_guard lock(mutex_);
    cartCapacity_ = lines;
}

TradeStore::CartAnswer TradeStore::queryAppCart(const std::string& user, const base::Json& data,
                                                const std::string& origin) {
    using namespace app_cart;
    std::lock_guard lock(mutex_);
    const std::string tpId = tpIdOf(data);
    base::Json groups = base::Json::array(), invalid = base::Json::array();
    for (const base::Json& line : shopperLocked(user)["cart"]) {
        if (lineTpId(line) != tpId) continue;
        const Resolved r = resolve(catalogue_, line);
        if (!r.item) continue;
        if (!buyable(state_["stockTaken"], *r.item, r.sku) || (!r.item->skus.empty() && !r.sku)) {
            invalid.push_back(lineJson(catalogue_, state_["stockTaken"], line, r, origin));
            continue;
        }
        const std::string seller = sellerOf(*r.item, tpId);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const base::Json& g) { return g["groupinfo"]["groupId"] == seller; });
        if (group == groups.end()) {
            const CatalogueShop* shop = catalogue_.shop(r.item->shopId);
            const base::Json header =
                headerOf(seller, tpId.empty() && shop ? shop->nick : kSupermarketTitle, r.item);
            groups.push_back({{"groupInfo", header}, {"groupinfo", header}, {"itemList", base::Json::array()}});
            group = groups.end() - 1;
        }
        (*group)["itemList"].push_back(lineJson(catalogue_, state_["stockTaken"], line, r, origin));
    }
    CartAnswer answer;
    answer.data["validGroupList"] = groups;
    if (!invalid.empty()) {
        const base::Json header = {{"groupId", "0"}, {"groupTitle", "失效宝贝"}};
        answer.data["invalidGroup"] = {{"groupInfo", header}, {"groupinfo", header}, {"itemList", invalid}};
    }
    return answer;
}

TradeStore::CartAnswer TradeStore::addAppCart(const std::string& user, const base::Json& data) {
    using namespace app_cart;
    std::lock_guard lock(mutex_);
    const CatalogueItem* item = catalogue_.item(base::jsonInt64(data, "itemId"));
    if (!item) return {-1, "宝贝不存在"};
    const CatalogueSku* sku = nullptr;
    const int64_t skuId = base::jsonInt64(data, "skuId");
    if (!item->skus.empty()) {
        sku = item->sku(skuId);
        if (!sku) return {-1, "请选择宝贝规格"};
    } else if (skuId != 0) {
        return {-1, "请选择宝贝规格"};
    }
    const std::string tpId = tpIdOf(data);
    const std::string skuText = sku ? std::to_string(sku->id) : "0";
    base::Json& cart = shopperLocked(user)["cart"];
    base::Json* same = nullptr;
    int lines = 0;
    for (auto& line : cart) {
        if (lineTpId(line) != tpId) continue;
        ++lines;
        if (line["itemId"] == std::to_string(item->id) && line["skuId"] == skuText) same = &line;
    }
    if (!same && lines >= cartCapacity_) return {-1, "购物车已满"};
    const int quantity = base::jsonInt(data, "quantity") + (same ? (*same)["quantity"].get<int>() : 0);
    if (base::jsonInt(data, "quantity") < 1) return {-1, "购买数量错误"};
    if (const char* refusal = quantityRefusal(state_["stockTaken"], *item, sku, quantity)) return {-1, refusal};
    std::string cartId;
    if (same) {
        (*same)["quantity"] = quantity;
        cartId = (*same)["cartId"];
    } else {
        cartId = nextIdLocked(5000000000LL);
        base::Json line = {{"cartId", cartId}, {"itemId", std::to_string(item->id)}, {"skuId", skuText},
                           {"quantity", quantity}};
        if (!tpId.empty()) line["tpId"] = tpId;
        cart.push_back(std::move(line));
        same = &cart.back();
    }
    for (const char* key : {"serviceId", "divisionId"})
        if (base::hasKey(data, key)) (*same)[key] = base::jsonString(data, key);
    saveLocked();
    CartAnswer answer;
    answer.data["cartId"] = cartId;
    return answer;
}

TradeStore::CartAnswer TradeStore::modifyAppCart(const std::string& user, const base::Json& data) {
    using namespace app_cart;
    std::lock_guard lock(mutex_);
    const int type = base::jsonInt(data, "operateType");
    const base::Json& operations = base::jsonArray(data, "operateList");
    if (type < 1 || type > 3 || operations.empty()) return {-1, "参数错误"};
    const std::string tpId = tpIdOf(data);
    base::Json cart = shopperLocked(user)["cart"];  // changed as a whole or not at all
    for (const base::Json& operation : operations) {
        const std::string cartId = operation.is_object() && operation.contains("cartId") ? idText(operation["cartId"]) : std::string();
        auto line = std::find_if(cart.begin(), cart.end(), [&](const base::Json& l) {
            return l["cartId"] == cartId && lineTpId(l) == tpId;
        });
        if (line == cart.end()) return {-1, "购物车宝贝不存在"};
        if (type != 1) {
            cart.erase(line);
            continue;
        }
        const Resolved r = resolve(catalogue_, *line);
        if (!r.item) return {-1, "宝贝不存在"};
        const int quantity = base::jsonInt(operation, "quantity");
        if (const char* refusal = quantityRefusal(state_["stockTaken"], *r.item, r.sku, quantity)) return {-1, refusal};
        (*line)["quantity"] = quantity;
    }
    shopperLocked(user)["cart"] = cart;
    saveLocked();

    // The related lines that remain, priced again, by group.
    base::Json groups = base::Json::array();
    for (const base::Json& related : base::jsonArray(data, "relationCartId")) {
        const std::string cartId = idText(related);
        auto line = std::find_if(cart.begin(), cart.end(), [&](const base::Json& l) { return l["cartId"] == cartId; });
        if (line == cart.end()) continue;
        const Resolved r = resolve(catalogue_, *line);
        if (!r.item) continue;
        const std::string seller = sellerOf(*r.item, lineTpId(*line));
        auto group = std::find_if(groups.begin(), groups.end(), [&](const base::Json& g) { return g["groupId"] == seller; });
        if (group == groups.end()) {
            groups.push_back({{"groupId", seller}, {"darevPromoInfo", ""}, {"itemList", base::Json::array()}});
            group = groups.end() - 1;
        }
        base::Json prices = pricesOf(*r.item, r.sku, *line);
        prices.erase("save");
        prices["cartId"] = cartId;
        (*group)["itemList"].push_back(prices);
    }
    CartAnswer answer;
    answer.data["cartRes"] = groups;
    return answer;
}

TradeStore::Answer TradeStore::queryBagList(const std::string& user, const base::Json&) {
    CartAnswer cart = queryAppCart(user, base::Json::object(), "");
    return {kOk, {{"bagList", cart.data}}};
}

TradeStore::Answer TradeStore::queryBagQuantity(const std::string& user, const base::Json&) {
    CartAnswer cart = queryAppCart(user, base::Json::object(), "");
    int valid = 0;
    for (const auto& group : cart.data["validGroupList"]) valid += static_cast<int>(group["itemList"].size());
    const int invalid =
        cart.data.contains("invalidGroup") ? static_cast<int>(cart.data["invalidGroup"]["itemList"].size()) : 0;
    return {kOk, {{"vaild", valid}, {"invalid", invalid}}};
}

TradeStore::Answer TradeStore::batchDelBag(const std::string& user, const base::Json& data) {
    const base::Json lines = base::Json::parse(text(data, "delList"), nullptr, false);
    if (!lines.is_array() || lines.empty()) return {kNoCart};
    base::Json operations = base::Json::array(), related = base::Json::array();
    for (const auto& line : lines) {
        operations.push_back({{"cartId", text(line, "cartId")}});
        const std::string ids = text(line, "relatedCartIds");
        for (size_t start = 0; start <= ids.size();) {
            const size_t comma = std::min(ids.find(',', start), ids.size());
            if (comma > start) related.push_back(ids.substr(start, comma - start));
            start = comma + 1;
        }
    }
    CartAnswer cart = modifyAppCart(user, {{"operateType", 3}, {"operateList", operations}, {"relationCartId", related}});
    if (cart.code != 0) return {kNoCart};
    return {kOk, {{"relatedGroupList", cart.data["cartRes"]}}};
}

}  // namespace sandbox
