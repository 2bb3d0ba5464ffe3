// The app server's searches, answered from the shared catalogue: "darevSearch.searchItems"
// (a keyword matched against titles, narrowed by category, place, price range in yuan, the
// seller services, brands, sale properties and a promotion tag, ordered by the sort word and
// paged by page number) and "darevSearch.searchShops" (the first page of the shops a keyword
// finds). The item search lists the categories and brands of what remains, so every facet
// it offers narrows to something. Malformed values are refused with retCod -1.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

// Named, not anonymous: the sandbox builds as one unit, where anonymous helpers would meet.
namespace appserver_search {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

constexpr int64_t kWholeCatalogue = 2;
constexpr int64_t kMaxPageSize = 100;
constexpr int64_t kShopPageSize = 10;

const Catalogue& catalogue() { return Catalogue::shared(); }

// A number the client sent as a JSON number or as decimal text; `fallback` when absent;
// nullopt when malformed.
std::optional<int64_t> wholeNumber(const base::Json& data, const char* key, int64_t fallback) {
    if (!data.contains(key)) return fallback;
    const base::Json& value = data[key];
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    if (text.empty()) return fallback;
    if (text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(text);
}

std::string text(const base::Json& data, const char* key) {
    return data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : std::string();
}

// Facts of the seller services that the catalogue derives from the ids, stable across runs.
bool sellerOnline(const CatalogueShop& shop) { return shop.id % 3 != 2; }
bool manyPoints(const CatalogueItem& item) { return item.id % 5 == 0; }
bool vipPrice(const CatalogueItem& item) { return item.promotion.kind != CataloguePromotion::Kind::None; }
// An item of a running or coming activity carries the activities' promotion tag.
bool inActivity(const CatalogueItem& item) {
    for (const auto& activity : catalogue().activities)
        if (std::find(activity.items.begin(), activity.items.end(), item.id) != activity.items.end()) return true;
    return false;
}

// "pid:vid" pairs joined by ";": the item offers each of these sale property values.
std::optional<std::vector<std::pair<int64_t, int64_t>>> propertyPairs(const std::string& prop) {
    std::vector<std::pair<int64_t, int64_t>> pairs;
    for (size_t at = 0; at < prop.size();) {
        size_t end = prop.find(';', at);
        if (end == std::string::npos) end = prop.size();
        const std::string pair = prop.substr(at, end - at);
        const size_t colon = pair.find(':');
        auto digits = [](const std::string& t) {
            return !t.empty() && t.size() < 12 && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (colon == std::string::npos || !digits(pair.substr(0, colon)) || !digits(pair.substr(colon + 1)))
            return std::nullopt;
        pairs.push_back({std::stoll(pair.substr(0, colon)), std::stoll(pair.substr(colon + 1))});
        at = end + 1;
    }
    return pairs;
}

bool offers(const CatalogueItem& item, const std::pair<int64_t, int64_t>& pair) {
    for (const auto& property : item.skuProperties)
        if (property.id == pair.first)
            for (const auto& value : property.values)
                if (value.id == pair.second) return true;
    return false;
}

Answer searchItems(const Call& call, const ListViewer& viewer) {
    const base::Json& data = call.data;
    if (!data.is_object() || !data.contains("q") || !data["q"].is_string()) return Answer::refused("缺少参数q");
    const auto size = wholeNumber(data, "page_size", 10);
    if (!size || *size < 1 || *size > kMaxPageSize) return Answer::refused("参数page_size错误");
    const auto page = wholeNumber(data, "start", 1);
    if (!page || *page < 1) return Answer::refused("参数start错误");
    const auto category = wholeNumber(data, "cat", kWholeCatalogue);
    if (!category) return Answer::refused("参数cat错误");
    const auto low = wholeNumber(data, "start_price", 0), high = wholeNumber(data, "end_price", 0);
    if (!low || !high) return Answer::refused("价格参数错误");
    const auto properties = propertyPairs(text(data, "prop"));
    if (!properties) return Answer::refused("参数prop错误");
    std::vector<int64_t> brands;
    const std::string brandList = text(data, "brand");
    for (size_t at = 0; !brandList.empty() && at <= brandList.size();) {
        size_t comma = brandList.find(',', at);
        if (comma == std::string::npos) comma = brandList.size();
        const std::string id = brandList.substr(at, comma - at);
        if (id.empty() || id.size() > 12 || id.find_first_not_of("0123456789") != std::string::npos)
            return Answer::refused("参数brand错误");
        brands.push_back(std::stoll(id));
        at = comma + 1;
    }

    const std::string keyword = data["q"].get<std::string>();
    const std::string location = text(data, "loc");
    const bool online = text(data, "pzonline") == "1", points = text(data, "many_points") == "1",
               vip = text(data, "vip") == "1", flash = text(data, "miaosha") == "1",
               freePost = text(data, "post_fee") == "-1", tagged = !text(data, "auction_tag").empty();
    std::vector<const CatalogueItem*> matches;
    for (const auto& item : catalogue().items) {
        if (!keyword.empty() && item.title.find(keyword) == std::string::npos) continue;
        const CatalogueShop* shop = catalogue().shop(item.shopId);
        if (!shop) continue;
        if (*category != kWholeCatalogue && item.categoryId != *category && item.subCategoryId != *category) continue;
        if (!location.empty() && !search_apis::inPlace(*shop, location)) continue;
        const int64_t yuan = viewer.listedCents(item) / 100;
        if (*low > 0 && yuan < *low) continue;
        if (*high > 0 && yuan > *high) continue;
        if (!brands.empty() && std::find(brands.begin(), brands.end(), shop->brandId) == brands.end()) continue;
        if (online && !sellerOnline(*shop)) continue;
        if (points && !manyPoints(item)) continue;
        if (vip && !vipPrice(item)) continue;
        if (flash && !viewer.onPromotion(item)) continue;
        if (freePost && !search_apis::freeShipping(item)) continue;
        if (tagged && !inActivity(item)) continue;
        if (!std::all_of(properties->begin(), properties->end(), [&](const auto& p) { return offers(item, p); }))
            continue;
        matches.push_back(&item);
    }
    const std::string sort = text(data, "sort");
    if (sort == "s") {
        // Popularity: the best-rated shops first, the best sellers first within a shop's rating.
        std::stable_sort(matches.begin(), matches.end(), [](const CatalogueItem* a, const CatalogueItem* b) {
            const double ra = catalogue().shop(a->shopId)->rating, rb = catalogue().shop(b->shopId)->rating;
            return ra != rb ? ra > rb : a->sold > b->sold;
        });
    } else if (sort == "p" || sort == "pd") {
        const bool down = sort == "pd";
        std::stable_sort(matches.begin(), matches.end(), [down, &viewer](const CatalogueItem* a, const CatalogueItem* b) {
            const int64_t pa = viewer.listedCents(*a), pb = viewer.listedCents(*b);
            return down ? pa > pb : pa < pb;
        });
    } else {
        search_apis::sortItems(matches, sort, viewer);
    }

    const auto total = static_cast<int64_t>(matches.size());
    base::Json rows = base::Json::array();
    for (int64_t at = (*page - 1) * *size; at < total && at < *page * *size; ++at)
    {
        const CatalogueItem& item = *matches[static_cast<size_t>(at)];
        base::Json row = search_apis::searchRow(item, viewer);
        // The app server marks free postage as -1, a postage to pay as 0, and gives pictures
        // on the image road of the address it was called at.
        row["shipping"] = search_apis::freeShipping(item) ? -1 : 0;
        row["pic_path"] = call.origin + item.picture;
        rows.push_back(std::move(row));
    }
    base::Json brandRows = base::Json::array();
    for (const auto& brand : catalogue().brands) {
        const bool listed = std::any_of(matches.begin(), matches.end(), [&](const CatalogueItem* i) {
            const CatalogueShop* shop = catalogue().shop(i->shopId);
            return shop && shop->brandId == brand.id;
        });
        if (listed) brandRows.push_back({{"brand_id", std::to_string(brand.id)}, {"brand_name", brand.name}});
    }
    Answer answer;
    answer.data = {{"total_results", total},
                   {"total_page", (total + *size - 1) / *size},
                   {"page_size", *size},
                   {"page", *page},
                   {"param_value", search_apis::percentEncoded(keyword)},
                   {"item_list", {{"darev_search_item", rows}}},
                   {"cat_list", {{"darev_cat", search_apis::categoryRows(matches)}}},
                   {"brand_list", {{"darev_brand", brandRows}}}};
    return answer;
}

Answer searchShops(const Call& call) {
    const base::Json& data = call.data;
    if (!data.is_object() || !data.contains("q") || !data["q"].is_string()) return Answer::refused("缺少参数q");
    const std::string keyword = data["q"].get<std::string>();
    int64_t total = 0;
    base::Json rows = search_apis::shopRows(keyword, 0, kShopPageSize, total);
    Answer answer;
    answer.data = {{"total_results", total},
                   {"total_page", (total + kShopPageSize - 1) / kShopPageSize},
                   {"page_size", kShopPageSize},
                   {"page", 1},
                   {"param_value", search_apis::percentEncoded(keyword)},
                   {"shop_list", {{"darev_shop", rows}}}};
    return answer;
}

}  // namespace appserver_search

void installSearchApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    // Rows quote the prices the item pages show the caller.
    road.setHandler("darevSearch.searchItems", [&sessions, dataFolder](const AppServerRoad::Call& call) {
        return appserver_search::searchItems(call, search_apis::listViewer(callerNick(call, sessions), dataFolder));
    });
    road.setHandler("darevSearch.searchShops", &appserver_search::searchShops);
}

}  // namespace sandbox
