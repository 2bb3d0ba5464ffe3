// The recommended new brands of the gateway ("zoze.recommend.newBrand.getBrandList"),
// answered from the shared catalogue: the brands that have recommended items, in catalogue
// order, each with its first recommended item, paged by "page" (from 1) and "needCount".
#include <algorithm>
#include <string>

#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace brand_apis {

constexpr char kPictureHost[] = "http://img.darev.example";
constexpr int64_t kMaxPageSize = 50;

int64_t wholeNumber(const base::Json& data, const char* key) {
    const std::string text = base::jsonString(data, key);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        text.size() > 9)
        return 0;
    return std::stoll(text);
}

GatewayRoad::ApiAnswer newBrands(const base::Json& data) {
    GatewayRoad::ApiAnswer answer;
    const int64_t page = wholeNumber(data, "page");
    const int64_t size = std::min(wholeNumber(data, "needCount"), kMaxPageSize);
    if (page < 1 || size < 1 || base::jsonString(data, "appId").empty()) {
        answer.code = "ERR_PARAM::参数错误";
        return answer;
    }
    const Catalogue& catalogue = Catalogue::shared();
    base::Json brands = base::Json::array();
    size_t matching = 0;
    const size_t first = static_cast<size_t>((page - 1) * size);
    for (const auto& brand : catalogue.brands) {
        if (brand.recommendedItems.empty())
            continue;
        const size_t at = matching++;
        if (at < first || at >= first + static_cast<size_t>(size))
            continue;
        const CatalogueItem* item = catalogue.item(brand.recommendedItems.front());
        brands.push_back({{"brand", std::to_string(brand.id)},
                          {"brandName", brand.name},
                          {"brandImg", kPictureHost + brand.logo},
                          {"item", item ? std::to_string(item->id) : ""},
                          {"itemImg", item ? kPictureHost + item->picture : ""}});
    }
    answer.data = {{"resultValue",
                    {{"algId", "newbrand-1"},
                     {"hasMore", first + static_cast<size_t>(size) < matching},
                     {"brandList", std::move(brands)}}}};
    return answer;
}

}  // namespace brand_apis

void installNewBrandApis(GatewayRoad& gateway) {
    gateway.handleApi("zoze.recommend.newBrand.getBrandList", brand_apis::newBrands);
}

}  // namespace sandbox
