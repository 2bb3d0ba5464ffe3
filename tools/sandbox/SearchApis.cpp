#include "sandbox/SearchApis.h"
#include "sandbox/ShopFacts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/JsonRead.h"
#include "sandbox/AddressBook.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/OpenPlatformRoad.h"
#include "sandbox/TradeStoreSupport.h"

namespace sandbox {

int64_t ListViewer::listedCents(const CatalogueItem& item) const { return item.listedPriceCents(city, member); }
int64_t ListViewer::ownCents(const CatalogueItem& item) const { return item.ownPriceCents(city); }
int64_t ListViewer::postageCents(const CatalogueItem& item) const {
    return Catalogue::shared().postageCents(item, item.pricedCity(city));
}
std::string ListViewer::listed(const CatalogueItem& item) const { return yuanText(listedCents(item)); }
std::string ListViewer::own(const CatalogueItem& item) const { return yuanText(ownCents(item)); }

// Named, not anonymous: the sandbox is built as one unit with the other apis files.
namespace search_apis {

constexpr char kPictureHost[] = "http://img.darev.example";
constexpr char kNoShop[] = "FAIL_BIZ_SHOP_NOT_EXIST::店铺不存在";
// The open platform's category that stands for the whole catalogue.
constexpr int64_t kWholeCatalogue = 2;
constexpr int kItemPageSize = 20;        // open-platform item search, when none is sent
constexpr int kShopPageSize = 10;        // open-platform shop search (no size is sent)
constexpr int kShopItemsPageSize = 15;   // open-platform shop items (no size is sent)
constexpr int kGatewayPageSize = 10;     // gateway shop item lists and showcases
constexpr int kMaxPageSize = 100;

const Catalogue& catalogue() { return Catalogue::shared(); }
std::string pictureUrl(const std::string& path) { return kPictureHost + path; }
// A picture on this sandbox's own picture road, for the answers that know the origin asked.
std::string pictureUrl(const std::string& origin, const std::string& path) {
    return (origin.empty() ? std::string(kPictureHost) : origin) + path;
}

size_t shopIndex(const CatalogueShop& shop) {
    const auto& shops = catalogue().shops;
    return static_cast<size_t>(&shop - shops.data());
}
const CatalogueShop* shopOfSeller(int64_t sellerId) {
    return catalogue().shop(sellerId - CatalogueShop::kSellerIdBase);
}

ListViewer listViewer(const std::string& nick, const std::string& dataFolder) {
    if (nick.empty()) return {};
    // A shopper without an address of their own is sent to the sample address in the first city.
    const auto address = defaultAddressJson(dataFolder, nick);
    const std::string city = address ? trade_store::cityOfDivision(base::jsonString(*address, "divisionCode")) : "";
    return {city.empty() ? kCatalogueFirstCity : city, true};
}

bool freeShipping(const CatalogueItem& item) { return item.postFeeCents == 0; }
// A fact the catalogue does not hold, derived from the id so it is the same every run.
bool cashOnDelivery(const CatalogueItem& item) { return item.id % 2 == 0; }
// Promotions a shop offers, as the search's bit set: 1 free shipping, 2 points, 4 cash back,
// 8 gifts.
int shopPromotions(const CatalogueShop& shop) { return static_cast<int>(shopIndex(shop) % 16); }
const std::string& provinceOf(const CatalogueShop& shop) { return catalogue().originOf(shop).name; }
const std::string& cityOf(const CatalogueShop& shop) { return catalogue().originCityOf(shop).name; }

bool inPlace(const CatalogueShop& shop, const std::string& place) {
    const std::string province = provinceOf(shop), city = cityOf(shop);
    if (place == province || place == province + "省" || place == city || place == city + "市") return true;
    static const std::vector<std::pair<std::string, std::vector<std::string>>> regions = {
        {"江浙沪", {"江苏", "浙江", "上海"}}, {"珠三角", {"广东"}}, {"港澳台", {}}, {"海外", {}}};
    for (const auto& [name, provinces] : regions)
        if (place == name) return std::find(provinces.begin(), provinces.end(), province) != provinces.end();
    return false;
}

// "%E5%B8%86" -> the bytes; "+" stays (the client escapes spaces as %20).
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
            out.push_back(static_cast<char>(std::strtol(text.substr(at + 1, 2).c_str(), nullptr, 16)));
            at += 2;
        } else {
            out.push_back(text[at]);
        }
    }
    return out;
}

std::string percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// A whole decimal number, or nullopt for anything else ("", "12a", "-").
std::optional<int64_t> wholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return std::nullopt;
    for (size_t k = at; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
    return std::stoll(text);
}

// The comma-separated parts of a list parameter; none for "".
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    for (size_t at = 0; !list.empty();) {
        size_t comma = list.find(',', at);
        parts.push_back(list.substr(at, comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return parts;
}

std::string text(const base::Json& params, const char* key) { return base::jsonString(params, key); }

// A numeric parameter: its value, the fallback when absent or empty, nullopt when malformed.
// The gateway client writes a number given as a value (not as text) as a JSON string, so
// "\"15\"" is read as 15.
std::optional<int64_t> number(const base::Json& params, const char* key, int64_t fallback) {
    std::string value = text(params, key);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return fallback;
    return wholeNumber(value);
}

bool titleHas(const CatalogueItem& item, const std::string& keyword) {
    return keyword.empty() || item.title.find(keyword) != std::string::npos;
}

int64_t yuan(int64_t cents) { return cents / 100; }

// Orders items by one of the search's sort words (unknown words keep catalogue order).
void sortItems(std::vector<const CatalogueItem*>& items, const std::string& sort, const ListViewer& viewer) {
    auto by = [&](auto key, bool descending) {
        std::stable_sort(items.begin(), items.end(), [&](const CatalogueItem* a, const CatalogueItem* b) {
            return descending ? key(*a) > key(*b) : key(*a) < key(*b);
        });
    };
    auto price = [&viewer](const CatalogueItem& i) { return viewer.listedCents(i); };
    auto sold = [](const CatalogueItem& i) { return i.sold; };
    auto id = [](const CatalogueItem& i) { return i.id; };
    if (sort == "bid" || sort == "price-asc" || sort == "p") by(price, false);
    else if (sort == "_bid" || sort == "price-desc" || sort == "pd") by(price, true);
    else if (sort == "hotsell" || sort == "s" || sort == "sale-desc" || sort == "d") by(sold, true);
    else if (sort == "oldstarts" || sort == "td" || sort == "pt") by(id, true);
}

struct Page {
    std::vector<const CatalogueItem*> items;  // the page's
    int64_t total = 0;
};
template <class T>
std::vector<const T*> pageOf(const std::vector<const T*>& all, int64_t start, int64_t size) {
    std::vector<const T*> page;
    for (int64_t at = std::max<int64_t>(start, 0); at < static_cast<int64_t>(all.size()) && at < start + size; ++at)
        page.push_back(all[static_cast<size_t>(at)]);
    return page;
}
int64_t pagesFor(int64_t total, int64_t size) { return size > 0 ? (total + size - 1) / size : 0; }

using MethodAnswer = OpenPlatformRoad::MethodAnswer;

// An item as the open platform's search rows give it: its own price, and the viewer's lower one
// while a promotion runs.
base::Json searchRow(const CatalogueItem& item, const ListViewer& viewer) {
    const CatalogueShop* shop = catalogue().shop(item.shopId);
    base::Json row = {{"title", item.title},
                      {"sold", std::to_string(item.sold)},
                      {"url", "http://item.darev.example/item.htm?id=" + std::to_string(item.id)},
                      {"pic_path", pictureUrl(item.picture)},
                      {"price", viewer.own(item)},
                      {"item_id", item.id},
                      {"nick", shop ? shop->nick : ""},
                      {"location", shop ? provinceOf(*shop) + " " + cityOf(*shop) : ""},
                      {"seller_loc", shop ? cityOf(*shop) : ""},
                      {"shipping", freeShipping(item) ? 1 : 2},
                      {"spu_id", std::to_string(item.categoryId * 100 + item.id % 100)},
                      {"is_cod", cashOnDelivery(item) ? 1 : 0},
                      {"fast_post_fee", yuanText(viewer.postageCents(item))},
                      {"user_id", shop ? shop->sellerId() : 0},
                      {"is_promotion", viewer.onPromotion(item) ? "true" : "false"},
                      {"price_with_rate", viewer.onPromotion(item) ? viewer.listed(item) : ""}};
    return row;
}

// Categories of a set of items, in catalogue order, as {"cat_id", "cat_name"} rows.
base::Json categoryRows(const std::vector<const CatalogueItem*>& items) {
    base::Json rows = base::Json::array();
    for (const auto& category : catalogue().categories)
        if (std::any_of(items.begin(), items.end(), [&](const CatalogueItem* i) { return i->categoryId == category.id; }))
            rows.push_back({{"cat_id", category.id}, {"cat_name", category.name}});
    return rows;
}

// "darev.items.search": keyword, category, location, price range in yuan, filters, brands,
// sort and paging.
// The open platform's calls carry no shopper: they list prices as a visitor sees them.
OpenPlatformRoad::MethodAnswer itemsSearch(const base::Json& params) {
    const ListViewer visitor;
    auto size = number(params, "page_size", kItemPageSize);
    if (!size || *size < 1 || *size > kMaxPageSize) return MethodAnswer::invalidArgument("page_size");
    auto start = number(params, "start", 0);
    if (!start || *start < 0) return MethodAnswer::invalidArgument("start");
    auto category = number(params, "cat", kWholeCatalogue);
    if (!category) return MethodAnswer::invalidArgument("cat");
    auto low = number(params, "start_price", 0), high = number(params, "end_price", 0);
    if (!low || !high) return MethodAnswer::invalidArgument(!low ? "start_price" : "end_price");
    const std::string keyword = percentDecoded(text(params, "q"));
    const std::string location = text(params, "loc");
    std::vector<int64_t> brands;
    for (const std::string& id : split(text(params, "brand")))
        if (auto number = wholeNumber(id)) brands.push_back(*number);
    std::vector<const CatalogueItem*> keywordMatches, matches;
    for (const auto& item : catalogue().items) {
        if (!titleHas(item, keyword)) continue;
        const CatalogueShop* shop = catalogue().shop(item.shopId);
        if (!location.empty() && (!shop || !inPlace(*shop, location))) continue;
        if (!brands.empty() && (!shop || std::find(brands.begin(), brands.end(), shop->brandId) == brands.end())) continue;
        keywordMatches.push_back(&item);
        if (*category != kWholeCatalogue && item.categoryId != *category) continue;
        if (*low > 0 && yuan(visitor.listedCents(item)) < *low) continue;
        if (*high > 0 && yuan(visitor.listedCents(item)) > *high) continue;
        if (text(params, "post_fee") == "-1" && !freeShipping(item)) continue;
        if (text(params, "support_cod") == "1" && !cashOnDelivery(item)) continue;
        if (text(params, "miaosha") == "1" && !visitor.onPromotion(item)) continue;
        matches.push_back(&item);
    }
    sortItems(matches, text(params, "sort"), visitor);
    base::Json rows = base::Json::array();
    for (const CatalogueItem* item : pageOf(matches, *start, *size)) rows.push_back(searchRow(*item, visitor));

    base::Json brandRows = base::Json::array();
    for (const auto& brand : catalogue().brands) {
        bool listed = std::any_of(keywordMatches.begin(), keywordMatches.end(), [&](const CatalogueItem* i) {
            const CatalogueShop* shop = catalogue().shop(i->shopId);
            return shop && shop->brandId == brand.id;
        });
        if (listed) brandRows.push_back({{"brand_id", std::to_string(brand.id)}, {"brand_name", brand.name}});
    }
    const auto total = static_cast<int64_t>(matches.size());
    OpenPlatformRoad::MethodAnswer answer;
    answer.result = {{"total_results", total},
                     {"total_page", pagesFor(total, *size)},
                     {"page_size", *size},
                     {"page", *start / *size + 1},
                     {"param_value", percentEncoded(keyword)},
                     {"item_list", {{"darev_search_item", rows}}},
                     {"cat_list", {{"darev_cat", categoryRows(keywordMatches)}}},
                     {"brand_list", {{"darev_brand", brandRows}}}};
    return answer;
}

std::vector<const CatalogueItem*> itemsOfShop(const CatalogueShop& shop) {
    std::vector<const CatalogueItem*> items;
    for (const auto& item : catalogue().items)
        if (item.shopId == shop.id) items.push_back(&item);
    return items;
}

// A shop as the shop searches list it, with the number of its items that matched; its logo
// on `pictureHost`.
base::Json shopRow(const CatalogueShop& shop, int64_t count, const std::string& pictureHost = kPictureHost) {
    const CatalogueBrand* brand = shop.brandId ? catalogue().brand(shop.brandId) : nullptr;
    std::string promotions;
    const char* names[] = {"包邮", "送积分", "返现金", "送礼品"};
    for (int k = 0; k < 4; ++k)
        if (shopPromotions(shop) & (1 << k)) promotions += (promotions.empty() ? "" : "|") + std::string(names[k]);
    return {{"title", shop.title},
            {"pic", pictureHost + shop.logo + "_80x80.jpg"},
            {"url", "http://shop.darev.example/shop/view_shop.htm?shop_id=" + std::to_string(shop.id)},
            {"type", brand ? 1 : 3},
            {"grant_brand", brand ? brand->name : ""},
            {"promotions", promotions},
            {"count", std::to_string(count)},
            {"uid", shop.sellerId()}};
}

// The shops a search finds: those offering every wanted promotion, in the place, that have
// items matching the keyword and category or whose title holds the keyword; each with its
// matching items' count.
std::vector<std::pair<const CatalogueShop*, int64_t>> shopMatches(const std::string& keyword, int64_t category,
                                                                  const std::string& location, int wanted) {
    std::vector<std::pair<const CatalogueShop*, int64_t>> found;
    for (const auto& shop : catalogue().shops) {
        if ((shopPromotions(shop) & wanted) != wanted) continue;
        if (!location.empty() && !inPlace(shop, location)) continue;
        int64_t count = 0;
        for (const CatalogueItem* item : itemsOfShop(shop))
            if (titleHas(*item, keyword) && (category == kWholeCatalogue || item->categoryId == category)) ++count;
        bool named = !keyword.empty() && shop.title.find(keyword) != std::string::npos;
        if (count == 0 && !named) continue;
        found.push_back({&shop, count});
    }
    return found;
}

base::Json shopRows(const std::string& keyword, int64_t first, int64_t count, int64_t& total) {
    const auto found = shopMatches(keyword, kWholeCatalogue, "", 0);
    total = static_cast<int64_t>(found.size());
    base::Json rows = base::Json::array();
    for (int64_t at = std::max<int64_t>(first, 0); at < total && at < first + count; ++at)
        rows.push_back(shopRow(*found[static_cast<size_t>(at)].first, found[static_cast<size_t>(at)].second));
    return rows;
}

// "darev.shops.search": keyword, promotion filters, category, location, paging; the logos on
// this server's picture road.
OpenPlatformRoad::MethodAnswer shopsSearch(const base::Json& params, const std::string& origin) {
    auto start = number(params, "start", 0);
    if (!start || *start < 0) return MethodAnswer::invalidArgument("start");
    auto category = number(params, "cat", kWholeCatalogue);
    if (!category) return MethodAnswer::invalidArgument("cat");
    const std::string keyword = percentDecoded(text(params, "q"));
    const std::string location = text(params, "loc");
    int wanted = 0;
    const std::pair<const char*, int> filters[] = {{"filter_promotion_4", 1}, {"filter_promotion_1", 2},
                                                   {"filter_promotion_2", 4}, {"filter_promotion_3", 8}};
    for (const auto& [key, bit] : filters)
        if (!text(params, key).empty()) wanted |= bit;

    base::Json rows = base::Json::array();
    const auto found = shopMatches(keyword, *category, location, wanted);
    const auto total = static_cast<int64_t>(found.size());
    for (int64_t at = *start; at < total && at < *start + kShopPageSize; ++at)
        rows.push_back(shopRow(*found[static_cast<size_t>(at)].first, found[static_cast<size_t>(at)].second, origin));
    OpenPlatformRoad::MethodAnswer answer;
    answer.result = {{"total_results", total},
                     {"total_page", pagesFor(total, kShopPageSize)},
                     {"page_size", kShopPageSize},
                     {"page", *start / kShopPageSize + 1},
                     {"param_value", percentEncoded(keyword)},
                     {"shop_list", {{"darev_shop", rows}}}};
    return answer;
}

// "virivo.shop.get": a shop by its seller's nick, with the fields asked for.
OpenPlatformRoad::MethodAnswer shopGet(const base::Json& params) {
    const std::string nick = text(params, "nick");
    if (nick.empty()) return MethodAnswer::missingArgument("nick");
    const std::string fields = text(params, "fields");
    if (fields.empty()) return MethodAnswer::missingArgument("fields");
    const CatalogueShop* shop = catalogue().shopByNick(nick);
    if (!shop)
        return MethodAnswer::refused(560, "Remote service error", "isv.invalid-parameter:user-without-shop",
                                     "the user has no shop");
    const double score = shop->rating;
    const base::Json all = {{"sid", shop->id},
                            {"cid", catalogue().items.empty() ? 0 : itemsOfShop(*shop).front()->categoryId},
                            {"title", shop->title},
                            {"nick", shop->nick},
                            {"desc", shop->title + "，正品保证"},
                            {"bulletin", "全场满99包邮"},
                            {"pic_path", shop->logo},
                            {"created", "2024-01-01 10:00:00"},
                            {"modified", "2024-03-01 10:00:00"},
                            {"remain_count", 5},
                            {"shop_score",
                             {{"item_score", std::to_string(score)},
                              {"service_score", std::to_string(score - 0.1)},
                              {"delivery_score", std::to_string(score - 0.2)}}}};
    base::Json picked = base::Json::object();
    for (const std::string& field : split(fields))
        if (all.contains(field)) picked[field] = all[field];
    OpenPlatformRoad::MethodAnswer answer;
    answer.result = {{"shop", picked}};
    return answer;
}

// The shop a gateway call names by "shopId", "sellerId"/"uid" or "userNick"; null when it
// names none or one that does not exist.
const CatalogueShop* namedShop(const base::Json& data, bool& named) {
    named = false;
    if (auto id = wholeNumber(text(data, "shopId")); id) {
        named = true;
        return catalogue().shop(*id);
    }
    for (const char* key : {"sellerId", "uid"})
        if (auto id = wholeNumber(text(data, key)); id) {
            named = true;
            return shopOfSeller(*id);
        }
    if (std::string nick = text(data, "userNick"); !nick.empty()) {
        named = true;
        return catalogue().shopByNick(nick);
    }
    return nullptr;
}

// "zoze.shop.getWapShopInfo": a shop's profile with its detailed scores.
GatewayRoad::ApiAnswer wapShopInfo(const base::Json& data, const std::string& origin) {
    bool named = false;
    const CatalogueShop* shop = namedShop(data, named);
    if (!named) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    if (!shop) return GatewayRoad::ApiAnswer::refused(kNoShop);
    const auto items = itemsOfShop(*shop);
    int64_t collectors = 0;
    for (const CatalogueItem* item : items) collectors += item->sold / 7;
    auto scoreText = [](double value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return std::string(buffer);
    };
    const ShopFacts& facts = shopFacts(*shop);
    GatewayRoad::ApiAnswer answer;
    answer.data = {{"id", std::to_string(shop->id)},
                   {"title", shop->title},
                   {"isMall", shop->brandId ? "true" : "false"},
                   {"nick", shop->nick},
                   {"sellerId", std::to_string(shop->sellerId())},
                   {"wapIcon", pictureUrl(origin, shop->logo)},
                   {"picUrl", shop->brandId ? pictureUrl(origin, shop->logo) : ""},
                   {"rankType", shop->brandId ? "mall" : "seller"},
                   {"rankNum", std::to_string(shop->credit)},
                   {"prov", provinceOf(*shop)},
                   {"city", cityOf(*shop)},
                   {"phone", catalogue().originCityOf(*shop).phoneCode + "-8800" + std::to_string(1000 + shopIndex(*shop))},
                   {"phoneExt", facts.phoneExt},
                   {"collectorCount", std::to_string(collectors)},
                   {"starts", facts.opened},
                   {"productCount", std::to_string(items.size())},
                   {"shopDSRScore",
                    {{"merchandisScore", scoreText(facts.goodsScore)},
                     {"mg", facts.goodsGap},
                     {"serviceScore", scoreText(facts.serviceScore)},
                     {"sg", facts.serviceGap},
                     {"consignmentScore", scoreText(facts.deliveryScore)},
                     {"cg", facts.deliveryGap},
                     {"sellerGoodPercent", "99.2%"}}}};
    return answer;
}

// A shop's own categories: the catalogue categories of its items, each split into its best
// sellers and the rest.
struct ShopCategory {
    int64_t id;
    std::string name;
    int64_t parent;  // 0 for a top-level one
};
std::vector<ShopCategory> shopCategories(const CatalogueShop& shop) {
    std::vector<ShopCategory> categories;
    const auto items = itemsOfShop(shop);
    for (const auto& category : catalogue().categories) {
        if (std::none_of(items.begin(), items.end(), [&](const CatalogueItem* i) { return i->categoryId == category.id; }))
            continue;
        categories.push_back({category.id, category.name, 0});
        categories.push_back({category.id * 10 + 1, category.name + "热卖", category.id});
        categories.push_back({category.id * 10 + 2, category.name + "其他", category.id});
    }
    return categories;
}
bool inShopCategory(const CatalogueItem& item, int64_t category) {
    if (category == 0 || item.categoryId == category) return true;
    if (category / 10 != item.categoryId) return false;
    bool best = item.sold >= 10000;
    return category % 10 == 1 ? best : !best;
}

// "com.virivo.search.api.getCatInfoInShop": the shop's category tree, or one branch of it.
GatewayRoad::ApiAnswer catInfoInShop(const base::Json& data, const std::string& origin) {
    bool named = false;
    const CatalogueShop* shop = namedShop(data, named);
    if (!named) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    if (!shop) return GatewayRoad::ApiAnswer::refused(kNoShop);
    auto root = wholeNumber(text(data, "catId"));
    if (!root) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    const auto categories = shopCategories(*shop);
    std::function<base::Json(int64_t)> children = [&](int64_t parent) {
        base::Json list = base::Json::array();
        for (const auto& category : categories) {
            if (category.parent != parent) continue;
            base::Json node = {{"id", std::to_string(category.id)},
                               {"name", category.name},
                               {"imagePath", pictureUrl(origin, "/img/category-" + std::to_string(category.id) + ".png")}};
            base::Json sub = children(category.id);
            if (!sub.empty()) node["subCats"] = sub;
            list.push_back(std::move(node));
        }
        return list;
    };
    GatewayRoad::ApiAnswer answer;
    answer.data = {{"cats", children(*root)}};
    return answer;
}

// A search over one shop's items as the gateway's shop item list gives it: titles with the
// keyword in bold.
base::Json shopItemRow(const CatalogueItem& item, const std::string& keyword, const std::string& origin,
                       const ListViewer& viewer) {
    std::string title = item.title;
    if (size_t at = keyword.empty() ? std::string::npos : title.find(keyword); at != std::string::npos)
        title = title.substr(0, at) + "<b>" + keyword + "</b>" + title.substr(at + keyword.size());
    return {{"title", title},
            {"picUrl", pictureUrl(origin, item.picture)},
            {"auctionId", std::to_string(item.id)},
            {"sold", std::to_string(item.sold)},
            {"reservePrice", viewer.own(item)},
            {"salePrice", viewer.listed(item)},
            {"auctionType", "b"},
            {"hdfk", cashOnDelivery(item) ? "true" : "false"},
            {"quantity", std::to_string(100 + item.id % 400)},
            {"leftTime", std::to_string(86400 * (1 + item.id % 13))},
            {"totalSoldQuantity", std::to_string(item.sold)}};
}

// "com.virivo.search.api.getShopItemList": a shop's items by category, keyword, price range
// in yuan and sort, page by page (1-based).
GatewayRoad::ApiAnswer shopItemList(const base::Json& data, const std::string& origin, const ListViewer& viewer) {
    bool named = false;
    const CatalogueShop* shop = namedShop(data, named);
    if (!named) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    if (!shop) return GatewayRoad::ApiAnswer::refused(kNoShop);
    auto category = number(data, "catId", 0), page = number(data, "currentPage", 1);
    auto size = number(data, "pageSize", kGatewayPageSize);
    auto low = number(data, "startPrice", 0), high = number(data, "endPrice", 0);
    auto days = number(data, "newDays", 0);
    if (!category || !page || !size || !low || !high || !days || *size < 1 || *size > kMaxPageSize)
        return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    const int64_t current = std::max<int64_t>(*page, 1);
    const std::string keyword = text(data, "q");
    std::vector<const CatalogueItem*> matches;
    const auto items = itemsOfShop(*shop);
    for (size_t k = 0; k < items.size(); ++k) {
        const CatalogueItem& item = *items[k];
        if (!titleHas(item, keyword) || !inShopCategory(item, *category)) continue;
        if (*low > 0 && yuan(viewer.listedCents(item)) < *low) continue;
        if (*high > 0 && yuan(viewer.listedCents(item)) > *high) continue;
        // Listing ages: the shop's last items are the newest, one day apart.
        if (*days > 0 && static_cast<int64_t>(items.size() - k) > *days) continue;
        matches.push_back(&item);
    }
    const std::string sort = text(data, "sort");
    sortItems(matches, sort, viewer);
    base::Json rows = base::Json::array();
    for (const CatalogueItem* item : pageOf(matches, (current - 1) * *size, *size))
        rows.push_back(shopItemRow(*item, keyword, origin, viewer));
    GatewayRoad::ApiAnswer answer;
    answer.data = {{"shopId", std::to_string(shop->id)},
                   {"shopTitle", shop->title},
                   {"currentSort", sort},
                   {"currentPage", std::to_string(current)},
                   {"totalResults", std::to_string(matches.size())},
                   {"pageSize", std::to_string(*size)},
                   {"itemsArray", rows}};
    return answer;
}

// "darev.shop.items.search": one seller's items on the open platform.
OpenPlatformRoad::MethodAnswer shopItemsSearch(const base::Json& params) {
    const ListViewer visitor;
    auto seller = wholeNumber(text(params, "user_id"));
    if (!seller) return text(params, "user_id").empty() ? MethodAnswer::missingArgument("user_id")
                                                     : MethodAnswer::invalidArgument("user_id");
    const CatalogueShop* shop = shopOfSeller(*seller);
    auto start = number(params, "start", 0);
    if (!start || *start < 0) return MethodAnswer::invalidArgument("start");
    auto category = number(params, "cat", kWholeCatalogue);
    auto low = number(params, "start_price", 0), high = number(params, "end_price", 0);
    if (!category || !low || !high) return MethodAnswer::invalidArgument(!category ? "cat" : "start_price");
    const std::string keyword = percentDecoded(text(params, "q"));
    std::vector<const CatalogueItem*> mine, matches;
    if (shop) mine = itemsOfShop(*shop);
    for (const CatalogueItem* item : mine) {
        if (!titleHas(*item, keyword)) continue;
        if (*category != kWholeCatalogue && item->categoryId != *category) continue;
        if (*low > 0 && yuan(visitor.listedCents(*item)) < *low) continue;
        if (*high > 0 && yuan(visitor.listedCents(*item)) > *high) continue;
        matches.push_back(item);
    }
    sortItems(matches, text(params, "sort"), visitor);
    base::Json rows = base::Json::array();
    for (const CatalogueItem* item : pageOf(matches, *start, kShopItemsPageSize)) {
        base::Json row = searchRow(*item, visitor);
        // The platform gives relative picture paths for a shop's own listing: "i<host>/<file>".
        row["pic_path"] = "i" + std::to_string(1 + item->id % 4) + item->picture;
        rows.push_back(std::move(row));
    }
    const auto total = static_cast<int64_t>(matches.size());
    OpenPlatformRoad::MethodAnswer answer;
    answer.result = {{"total_results", total},
                     {"total_page", pagesFor(total, kShopItemsPageSize)},
                     {"page_size", kShopItemsPageSize},
                     {"page", *start / kShopItemsPageSize + 1},
                     {"param_value", percentEncoded(keyword)},
                     {"user_id", *seller},
                     {"item_list", {{"darev_search_item", rows}}},
                     {"cat_list", {{"darev_cat", categoryRows(mine)}}}};
    return answer;
}

// "zoze.shop.getShopShowCaseItem": showcase 1 holds the shop's newest items, 2 its best
// sellers; any other showcase is empty.
GatewayRoad::ApiAnswer showCaseItems(const base::Json& data, const std::string& origin, const ListViewer& viewer) {
    bool named = false;
    const CatalogueShop* shop = namedShop(data, named);
    if (!named) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    if (!shop) return GatewayRoad::ApiAnswer::refused(kNoShop);
    auto showcase = wholeNumber(text(data, "showcaseId"));
    auto page = number(data, "cPage", 1), size = number(data, "pageSize", kGatewayPageSize);
    if (!showcase || !page || !size || *size < 1 || *size > kMaxPageSize)
        return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    std::vector<const CatalogueItem*> items;
    if (*showcase == 1 || *showcase == 2) items = itemsOfShop(*shop);
    sortItems(items, *showcase == 1 ? "oldstarts" : "hotsell", viewer);
    const int64_t current = std::max<int64_t>(*page, 1);
    base::Json rows = base::Json::array();
    for (const CatalogueItem* item : pageOf(items, (current - 1) * *size, *size)) rows.push_back(shopItemRow(*item, "", origin, viewer));
    GatewayRoad::ApiAnswer answer;
    answer.data = {{"totalResults", std::to_string(items.size())},
                   {"pageSize", std::to_string(*size)},
                   {"showcaseId", std::to_string(*showcase)},
                   {"currentPage", std::to_string(current)},
                   {"showcaseTitle", *showcase == 1 ? "新品上架" : *showcase == 2 ? "热卖推荐" : ""},
                   {"itemsArray", rows}};
    return answer;
}

// "com.virivo.search.api.getSuggest": up to ten title words that contain the key, with the
// number of items whose title has them, most items first.
GatewayRoad::ApiAnswer suggest(const base::Json& data) {
    const std::string key = text(data, "key");
    if (key.empty()) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
    std::vector<std::pair<std::string, int64_t>> words;
    for (const auto& item : catalogue().items) {
        for (size_t at = 0;;) {
            size_t space = item.title.find(' ', at);
            std::string word = item.title.substr(at, space - at);
            if (word.find(key) != std::string::npos) {
                auto found = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.first == word; });
                if (found == words.end()) words.push_back({word, 1});
                else ++found->second;
            }
            if (space == std::string::npos) break;
            at = space + 1;
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    base::Json result = base::Json::array();
    for (size_t k = 0; k < words.size() && k < 10; ++k)
        result.push_back({{"keyword", words[k].first}, {"count", std::to_string(words[k].second)}});
    GatewayRoad::ApiAnswer answer;
    answer.data = {{"result", result}};
    return answer;
}

}  // namespace search_apis

void installSearchApis(GatewayRoad& gateway, OpenPlatformRoad& openPlatform, const std::string& dataFolder) {
    using namespace search_apis;
    openPlatform.handleMethod("darev.items.search", itemsSearch);
    openPlatform.handleMethod("darev.shops.search", shopsSearch);
    openPlatform.handleMethod("darev.shop.items.search", shopItemsSearch);
    openPlatform.handleMethod("virivo.shop.get", shopGet);
    gateway.handleApi("zoze.shop.getWapShopInfo", wapShopInfo);
    // A shop's item lists quote the prices its item pages show the caller.
    gateway.handleApiCall("zoze.shop.getShopShowCaseItem", [dataFolder](const GatewayRoad::ApiCall& call) {
        return showCaseItems(call.data, call.origin, listViewer(call.nick, dataFolder));
    });
    gateway.handleApiCall("com.virivo.search.api.getShopItemList", [dataFolder](const GatewayRoad::ApiCall& call) {
        return shopItemList(call.data, call.origin, listViewer(call.nick, dataFolder));
    });
    gateway.handleApi("com.virivo.search.api.getCatInfoInShop", catInfoInShop);
    gateway.handleApi("com.virivo.search.api.getSuggest", suggest);
}

}  // namespace sandbox
