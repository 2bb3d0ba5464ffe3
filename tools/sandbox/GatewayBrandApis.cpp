#include "sandbox/GatewayBrandApis.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace brand_new_apis {

constexpr char kAlgorithm[] = "newbrand-hot-2";

// The brands in the order the new-brand list recommends them: one brand of each category of
// goods in turn (categories in catalogue order, brands of a category in catalogue order), so
// that neighbouring tiles show different goods.
std::vector<const CatalogueBrand*> recommendedOrder(const Catalogue& catalogue) {
    struct Ranked {
        size_t turn;      // how many brands of its category come before it
        size_t category;  // the position of its goods' category
        const CatalogueBrand* brand;
    };
    std::vector<Ranked> ranked;
    std::map<size_t, size_t> seen;
    for (const CatalogueBrand& brand : catalogue.brands) {
        const CatalogueItem* item = brand.recommendedItems.empty() ? nullptr : catalogue.item(brand.recommendedItems[0]);
        size_t category = catalogue.categories.size();
        for (size_t at = 0; item && at < catalogue.categories.size(); ++at)
            if (catalogue.categories[at].id == item->categoryId) category = at;
        ranked.push_back({seen[category]++, category, &brand});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.turn != b.turn ? a.turn < b.turn : a.category < b.category;
    });
    std::vector<const CatalogueBrand*> order;
    for (const Ranked& entry : ranked) order.push_back(entry.brand);
    return order;
}

GatewayRoad::ApiAnswer brandList(const base::Json& data, const std::string& origin) {
    const auto page = positiveField(data, "page");
    const auto size = positiveField(data, "needCount");
    GatewayRoad::ApiAnswer answer;
    if (!page || !size || base::jsonString(data, "appId") != "03089") {
        answer.code = GatewayRoad::kBadParameter;
        return answer;
    }
    const Catalogue& catalogue = Catalogue::shared();
    base::Json brands = base::Json::array();
    const std::vector<const CatalogueBrand*> order = recommendedOrder(catalogue);
    const PageSpan span = pageSpan(order.size(), *page, *size);
    for (size_t at = span.first; at < span.end; ++at) {
        const CatalogueBrand& brand = *order[at];
        const CatalogueItem* item = brand.recommendedItems.empty() ? nullptr : catalogue.item(brand.recommendedItems[0]);
        brands.push_back({{"brand", std::to_string(brand.id)},
                          {"brandName", brand.name},
                          {"brandImg", origin + brand.logo},
                          {"item", item ? base::Json(std::to_string(item->id)) : base::Json()},
                          {"itemImg", item ? base::Json(origin + item->picture) : base::Json()}});
    }
    const bool more = span.end < catalogue.brands.size();
    answer.data = {{"resultValue", {{"algId", kAlgorithm}, {"hasMore", more}, {"brandList", brands}}}};
    return answer;
}

// The recommended items of one brand (its catalogue recommendations, then the rest of its
// shop's goods, paged), with the brand's name, description and logo. The brand must be one of the catalogue's.
GatewayRoad::ApiAnswer itemList(const base::Json& data, const std::string& origin, const ListViewer& viewer) {
    const auto page = positiveField(data, "page");
    const auto size = positiveField(data, "needCount");
    const auto brandId = positiveField(data, "brandId");
    GatewayRoad::ApiAnswer answer;
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueBrand* brand = brandId ? catalogue.brand(*brandId) : nullptr;
    if (!page || !size || !brand || base::jsonString(data, "appId") != "24920") {
        answer.code = GatewayRoad::kBadParameter;
        return answer;
    }
    // The recommended items first, then the rest of the brand's own shop, each once.
    std::vector<const CatalogueItem*> goods;
    for (const int64_t id : brand->recommendedItems)
        if (const CatalogueItem* item = catalogue.item(id)) goods.push_back(item);
    for (const CatalogueItem& item : catalogue.items)
        if (item.shopId == brand->shopId && std::find(goods.begin(), goods.end(), &item) == goods.end())
            goods.push_back(&item);
    static const char* const kLocations[] = {"浙江 杭州", "广东 广州", "上海", "江苏 苏州", "福建 泉州"};
    base::Json items = base::Json::array();
    const size_t first = static_cast<size_t>((*page - 1) * *size);
    size_t at = first;
    for (; at < goods.size() && items.size() < static_cast<size_t>(*size); ++at) {
        const CatalogueItem* item = goods[at];
        items.push_back({{"id", std::to_string(item->id)},
                         {"img", origin + item->picture},
                         {"monthSellNum", std::to_string(item->sold)},
                         {"sellerLoc", kLocations[static_cast<size_t>(item->shopId) % std::size(kLocations)]},
                         // The price its page shows the viewer, beside its own.
                         {"promotionPrice", viewer.listed(*item)},
                         {"marketPrice", viewer.own(*item)},
                         {"title", item->title}});
    }
    answer.data = {{"resultValue",
                    {{"algId", kAlgorithm},
                     {"hasMore", at < goods.size()},
                     {"brandName", brand->name},
                     {"brandDesc", brand->description},
                     {"brandImg", origin + brand->logo},
                     {"itemList", items}}}};
    return answer;
}

}  // namespace brand_new_apis

void installBrandNewApis(GatewayRoad& gateway, const std::string& dataFolder) {
    gateway.handleApi("com.virivo.recommend.newbrand.getBrandList",
                      GatewayRoad::ApiHandlerWithOrigin(brand_new_apis::brandList));
    gateway.handleApiCall("zoze.virivo.zedov.service.SblRecommendService.item",
                          [dataFolder](const GatewayRoad::ApiCall& call) {
                              return brand_new_apis::itemList(call.data, call.origin,
                                                              search_apis::listViewer(call.nick, dataFolder));
                          });
}

}  // namespace sandbox
