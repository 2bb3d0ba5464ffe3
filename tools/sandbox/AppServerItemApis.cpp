// "item.info" and "oss.itemCategory": what the purchase sheet asks of an item beyond its
// detail (buy mark, services per SKU, stock, sale areas with per-location prices), and the
// catalogue's category tree.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

namespace item_apis {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

// Parts of the answer a query mask asks for (0 asks for all of them).
constexpr int kMaskServices = 1;
constexpr int kMaskStock = 2;
constexpr int kMaskBuyMark = 8;

// Purchase roads the buy mark names: the gateway trade-buy form, and a refusal to buy now.
constexpr int kBuyMarkTradeBuy = -1;
constexpr int kBuyMarkRefused = -2;

// Services sold with an item: an extended warranty with two options, and a free delivery
// to the door (no options).
constexpr int kWarrantyService = CatalogueItem::kWarrantyService;
constexpr int kDoorService = CatalogueItem::kDoorService;

std::string centsText(int64_t cents) { return std::to_string(cents); }

// Items of every third shop offer services; the others have none.
bool offersServices(const CatalogueItem& item) { return item.offersServices; }

base::Json serviceOffer(const CatalogueItem& item, int location) {
    base::Json service = {{"division", location}, {"success", offersServices(item)}, {"type", "3c"}};
    service["service3c"] = base::Json::array();
    service["skuServices"] = base::Json::object();
    if (!offersServices(item)) return service;
    service["service3c"].push_back(
        {{"id", kWarrantyService}, {"multiSelect", false}, {"free", false},
         {"icon", "/img/mug.jpg"}, {"link", "http://m.darev.test/service/warranty"},
         {"spuId", 9001}, {"spuName", "延长保修"},
         {"uniqueServices", {{{"uniqueId", 1}, {"uniqueName", "延保一年"}, {"autoSelect", false}, {"free", false}},
                             {{"uniqueId", 2}, {"uniqueName", "延保两年"}, {"autoSelect", false}, {"free", false}}}}});
    service["service3c"].push_back({{"id", kDoorService}, {"multiSelect", false}, {"free", true},
                                    {"icon", "/img/tote.png"}, {"link", "http://m.darev.test/service/door"},
                                    {"spuId", 9002}, {"spuName", "送货上门"},
                                    {"uniqueServices", base::Json::array()}});
    // Priced in the city of the call, as the item page prices them.
    const std::string city = std::to_string(location);
    auto skuServices = [&](int64_t skuId) {
        const int64_t oneYear = item.servicePrice(kWarrantyService, 1, skuId, city)->cents;
        const int64_t twoYears = item.servicePrice(kWarrantyService, 2, skuId, city)->cents;
        return base::Json::array(
            {{{"id", kWarrantyService}, {"price", centsText(oneYear)}, {"viewPrice", yuanText(oneYear)},
              {"uniqueServices", {{{"uniqueId", 1}, {"price", centsText(oneYear)}, {"viewPrice", yuanText(oneYear)}},
                                  {{"uniqueId", 2}, {"price", centsText(twoYears)}, {"viewPrice", yuanText(twoYears)}}}}},
             {{"id", kDoorService}, {"price", "0"}, {"viewPrice", "0.00"}, {"uniqueServices", base::Json::array()}}});
    };
    if (item.skus.empty())
        service["skuServices"]["0"] = skuServices(0);
    for (const CatalogueSku& sku : item.skus)
        service["skuServices"][std::to_string(sku.id)] = skuServices(sku.id);
    return service;
}

// What the trade store's orders left of the item and of each SKU.
base::Json stockOf(const CatalogueItem& item, const TradeStore& left) {
    base::Json stock = {{"quantity", left.stockLeft(item, nullptr)}, {"type", "normal"}, {"skuStock", base::Json::object()}};
    for (const CatalogueSku& sku : item.skus)
        stock["skuStock"][std::to_string(sku.id)] = {{"quantity", left.stockLeft(item, &sku)}, {"type", "normal"}};
    return stock;
}

// Where the item is sold, and each SKU's price in each of those cities (as the item page has it).
base::Json salesAreaOf(const CatalogueItem& item) {
    base::Json areas = base::Json::array();
    for (const std::string& city : item.soldAreas) areas.push_back(base::int64Value(base::Json(city)));
    base::Json prices = base::Json::object();
    for (const CatalogueSku& sku : item.skus) {
        base::Json list = base::Json::array();
        for (const std::string& city : item.soldAreas)
            list.push_back({{"location", base::int64Value(base::Json(city))}, {"price", item.priceInCity(sku.id, city)}});
        prices[std::to_string(sku.id)] = list;
    }
    return {{"restriction", !item.soldAreas.empty()}, {"allAreaSales", item.soldAreas.empty()},
            {"salesArea", areas}, {"skuPrices", prices}};
}

Answer itemInfo(const Call& call, const TradeStore& stock) {
    if (!base::hasKey(call.data, "itemId") || !base::hasKey(call.data, "queryMask"))
        return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
    const CatalogueItem* item = Catalogue::shared().item(base::jsonInt64(call.data, "itemId"));
    if (!item) return Answer::refused("商品不存在");
    const int mask = base::jsonInt(call.data, "queryMask");
    const int location = base::jsonInt(call.data, "location");
    Answer answer;
    if (mask == 0 || (mask & kMaskBuyMark)) {
        answer.data["buyMark"] = item->soldOut ? kBuyMarkRefused : item->groupBuy ? kBuyMarkTradeBuy : 0;
        if (mask == 0) answer.data["salesAreaRestriction"] = salesAreaOf(*item);
    }
    if (mask == 0 || (mask & kMaskServices)) answer.data["service"] = serviceOffer(*item, location);
    if (mask == 0 || (mask & kMaskStock)) answer.data["stock"] = stockOf(*item, stock);
    return answer;
}

// The catalogue's tree: top categories with their sub-categories, and the brands whose shops
// sell in each.
Answer categoryTree(const Call& call) {
    const Catalogue& catalogue = Catalogue::shared();
    auto firstPicture = [&](int64_t categoryId, bool sub) -> std::string {
        for (const CatalogueItem& item : catalogue.items)
            if ((sub ? item.subCategoryId : item.categoryId) == categoryId) return call.origin + item.picture;
        return "";
    };
    auto brandsOf = [&](int64_t categoryId, bool sub) {
        base::Json brands = base::Json::array();
        for (const CatalogueBrand& brand : catalogue.brands) {
            bool sells = false;
            for (const CatalogueItem& item : catalogue.items)
                if ((sub ? item.subCategoryId : item.categoryId) == categoryId && item.shopId == brand.shopId)
                    sells = true;
            if (sells)
                brands.push_back({{"className", brand.name}, {"classID", std::to_string(categoryId)},
                                  {"keyWord", brand.name}, {"para", {{"brand", std::to_string(brand.id)}}}});
        }
        return brands;
    };
    // The cups and the phone cases are chosen by colour: their sub-categories branch into the
    // colours their items come in, each listing the sub-category's goods of that colour (no
    // keyword, the colour as a sale-property condition). The other tops end at two levels.
    auto splitsByColour = [&](const CatalogueCategory& top) {
        const size_t index = static_cast<size_t>(&top - catalogue.categories.data());
        return index % 2 == 0;
    };
    auto coloursOf = [&](const CatalogueCategory& sub, bool split) {
        base::Json colours = base::Json::array();
        if (!split) return colours;
        std::vector<const CatalogueSkuValue*> seen;
        for (const CatalogueItem& item : catalogue.items) {
            if (item.subCategoryId != sub.id || item.skuProperties.empty()) continue;
            const CatalogueSkuProperty& colour = item.skuProperties.front();
            if (colour.id != kCatalogueColourProperty) continue;
            for (const CatalogueSkuValue& value : colour.values)
                if (std::none_of(seen.begin(), seen.end(), [&](const CatalogueSkuValue* v) { return v->id == value.id; }))
                    seen.push_back(&value);
        }
        std::sort(seen.begin(), seen.end(), [](const CatalogueSkuValue* a, const CatalogueSkuValue* b) { return a->id < b->id; });
        for (const CatalogueSkuValue* value : seen)
            colours.push_back({{"className", value->name},
                               {"classID", std::to_string(sub.id)},
                               {"keyWord", ""},
                               {"para", {{"prop", std::to_string(kCatalogueColourProperty) + ":" + std::to_string(value->id)}}}});
        return colours;
    };
    Answer answer;
    answer.data["classes"] = base::Json::array();
    for (const CatalogueCategory& top : catalogue.categories) {
        base::Json module = {{"className", top.name},
                             {"phoneIcon", firstPicture(top.id, false)},
                             {"padIcon", firstPicture(top.id, false)},
                             {"phoneImage", "category_" + std::to_string(top.id)},
                             {"padImage", "category_" + std::to_string(top.id) + "_pad"},
                             {"children", base::Json::array()},
                             {"brands", brandsOf(top.id, false)}};
        for (const CatalogueCategory& sub : catalogue.subCategories) {
            if (sub.parentId != top.id) continue;
            module["children"].push_back({{"className", sub.name},
                                          {"classID", std::to_string(sub.id)},
                                          {"keyWord", sub.name},
                                          {"para", {{"cat", std::to_string(sub.id)}}},
                                          {"children", coloursOf(sub, splitsByColour(top))},
                                          {"brands", brandsOf(sub.id, true)}});
        }
        answer.data["classes"].push_back(std::move(module));
    }
    return answer;
}

}  // namespace item_apis

void installItemApis(AppServerRoad& road, std::shared_ptr<const TradeStore> stock) {
    road.setHandler("item.info", [stock](const AppServerRoad::Call& call) { return item_apis::itemInfo(call, *stock); });
    road.setHandler("oss.itemCategory", item_apis::categoryTree);
}

}  // namespace sandbox
