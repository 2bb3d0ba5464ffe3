#include "sandbox/ContentDocuments.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

// Named, not anonymous: the sandbox builds as one unit, where anonymous helpers would meet.
namespace content_documents {

std::string itemAction(int64_t id) { return "item:id=" + std::to_string(id); }
std::string shopAction(int64_t id) { return "shop:id=" + std::to_string(id); }
// A page of the app's page registry, by its name and query.
std::string pageAction(const std::string& page) { return "internal:url=darev://zidevezazuz/page/" + page; }

// End time of an offer that ends `minutes` from now, as "yyyy-MM-dd HH:mm".
std::string endTime(int64_t minutes) {
    return base::formatDate(base::Date(base::Clock::now() + static_cast<double>(minutes) * 60), "yyyy-MM-dd HH:mm");
}

// Up to `count` of `items` (in their order) whose pictures all differ: a module never shows
// the same goods twice side by side.
std::vector<const CatalogueItem*> distinctGoods(const std::vector<const CatalogueItem*>& items, size_t count) {
    std::vector<const CatalogueItem*> chosen;
    std::set<std::string> pictures;
    for (const CatalogueItem* item : items) {
        if (chosen.size() == count) break;
        if (item && pictures.insert(item->picture).second) chosen.push_back(item);
    }
    return chosen;
}

// The first item of each top category, in category order, for goods of different kinds.
std::vector<const CatalogueItem*> oneOfEachCategory(const Catalogue& catalogue) {
    std::vector<const CatalogueItem*> firsts;
    for (const CatalogueCategory& category : catalogue.categories)
        for (const CatalogueItem& item : catalogue.items)
            if (item.categoryId == category.id) {
                firsts.push_back(&item);
                break;
            }
    return firsts;
}

// The first item of each top category, in category order, whose page shows every shopper the
// same price wherever the shopper lives (no members' price, no dearer cities): a document
// every shopper reads alike can name it.
std::vector<const CatalogueItem*> samePriceForAll(const Catalogue& catalogue) {
    std::vector<const CatalogueItem*> firsts;
    for (const CatalogueCategory& category : catalogue.categories)
        for (const CatalogueItem& item : catalogue.items) {
            if (item.categoryId != category.id) continue;
            const int64_t visitor = item.listedPriceCents("", false);
            bool same = item.listedPriceCents("", true) == visitor;
            for (const CatalogueArea& province : catalogue.areas)
                for (const CatalogueArea& city : province.cities)
                    same = same && item.listedPriceCents(city.id, true) == visitor;
            if (same) {
                firsts.push_back(&item);
                break;
            }
        }
    return firsts;
}

// Every tap of the document opens a page of the app with what the catalogue has: a category's
// item list, a theme's page, an item, a shop, an activity's goods, the channel grid, the
// activity index or a brand's goods.
std::string shopDiscountText(const Catalogue& catalogue, int64_t shopId) {
    int64_t tenths = 100;  // the deepest listed price in hundredths of its own: 折 in tenths
    for (const auto& item : catalogue.items) {
        if (item.shopId != shopId) continue;
        const int64_t own = item.ownPriceCents(""), listed = item.listedPriceCents("", false);
        if (own > 0 && listed < own) tenths = std::min(tenths, (listed * 100 + own - 1) / own);
    }
    if (tenths >= 100) return "正价好物";
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + "折起";
}

base::Json frontPage(const Catalogue& catalogue, const std::string& origin) {
    auto picture = [&](const std::string& path) { return origin + path; };
    base::Json document = base::Json::object();

    // Entry tiles (the page shows three): the first two top categories, each with its goods'
    // picture, listing the category's items under its name; then the channel grid, whose
    // channels reach every category, the weekly discoveries and the activity index.
    base::Json portal = base::Json::array();
    const std::vector<const CatalogueItem*> kinds = oneOfEachCategory(catalogue);
    for (size_t at = 0; at < catalogue.categories.size() && at < 2; ++at) {
        const CatalogueCategory& category = catalogue.categories[at];
        portal.push_back({{"title", category.name},
                          {"image", at < kinds.size() ? picture(kinds[at]->picture) : ""},
                          {"action", "search:cat=" + std::to_string(category.id) + "&title=" + category.name}});
    }
    portal.push_back({{"title", "全部频道"}, {"image", picture("/img/channels.jpg")}, {"action", pageAction("channelGrid")}});
    document["portal"] = portal;

    // The boutique: themes with their covers (the theme list adds the rest); "show all" opens
    // the topics page.
    base::Json boutique = {{"title", "精品专题"},
                           {"action", "internal:url=darev://zidevezazuz/page/promoteTopic"},
                           {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.themes.size() && at < 4; ++at) {
        const CatalogueTheme& theme = catalogue.themes[at];
        boutique["itemList"].push_back({{"name", theme.name},
                                        {"desc", theme.intro},
                                        {"image", picture(theme.cover)},
                                        {"action", themePageAction(theme.id)}});
    }
    document["boutique"] = boutique;

    // Night buys: three goods of different kinds, each at the price its page shows every
    // shopper (the document is the same for all).
    base::Json nightBuy = {{"title", "夜间购"}, {"desc", "22点后限时特价"}, {"itemList", base::Json::array()}};
    for (const CatalogueItem* item : distinctGoods(samePriceForAll(catalogue), 3))
        nightBuy["itemList"].push_back({{"name", item->title},
                                        {"discount", "¥" + yuanText(item->listedPriceCents("", false))},
                                        {"image", picture(item->picture)},
                                        {"action", itemAction(item->id)}});
    document["nightBuy"] = nightBuy;

    // The popular brand: three of its goods, each a different one; "show all" lists its goods.
    if (!catalogue.brands.empty()) {
        const CatalogueBrand& brand = catalogue.brands.front();
        std::vector<const CatalogueItem*> goods;
        for (const CatalogueItem& item : catalogue.items)
            if (item.shopId == brand.shopId) goods.push_back(&item);
        base::Json popBrand = {{"title", "人气品牌"},
                               {"action", "search:keyword=" + brand.name + "&title=" + brand.name},
                               {"name", brand.name},
                               {"desc", brand.description}};
        const std::vector<const CatalogueItem*> shown = distinctGoods(goods, 3);
        for (size_t at = 0; at < shown.size(); ++at) {
            popBrand["image" + std::to_string(at + 1)] = picture(shown[at]->picture);
            popBrand["action" + std::to_string(at + 1)] = itemAction(shown[at]->id);
        }
        document["popBrand"] = popBrand;
    }

    // Special offers: brands on sale, each opening its shop; "show all" opens the index of
    // every activity. A brand's discount is its shop's deepest: the lowest share of its own
    // price that a visitor's list quotes for one of its goods ("6.5折起"), rounded up so the
    // tile never promises more than the shop gives; a shop with nothing discounted says so.
    const int64_t offerMinutes[] = {45, 5 * 60, 3 * 24 * 60, 26 * 60};
    base::Json offers = {{"title", "特价品牌"},
                         {"action", "internal:url=darev://zidevezazuz/page/bannerIndex"},
                         {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.brands.size() && at < 4; ++at) {
        const CatalogueBrand& brand = catalogue.brands[at];
        offers["itemList"].push_back({{"name", brand.name},
                                      {"time", endTime(offerMinutes[at])},
                                      {"discount", shopDiscountText(catalogue, brand.shopId)},
                                      {"image", picture(brand.logo)},
                                      {"action", shopAction(brand.shopId)}});
    }
    document["specialOffer"] = offers;

    // The collection: activity banners, each opening the activity's goods.
    base::Json collection = {{"title", "达人合集"}, {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.activities.size() && at < 2; ++at) {
        const CatalogueActivity& activity = catalogue.activities[at];
        collection["itemList"].push_back({{"isDarevMarket", "false"},
                                          {"image", picture(activity.banner)},
                                          {"action", "banner:id=" + std::to_string(activity.id)}});
    }
    if (!catalogue.shops.empty())
        // The supermarket entry has no picture of its own: the app shows its packaged one.
        collection["itemList"].push_back({{"isDarevMarket", "true"},
                                          {"action", shopAction(catalogue.shops.front().id)}});
    // Then the campaigns, each banner opening its page: the first shop's check-in, the member
    // club, the red-packet split to send (the marketplace's seed packet) and to receive, the
    // phone top-up, the daily brand diary and everybody's hot posts.
    if (!catalogue.shops.empty()) {
        const std::pair<const char*, std::string> campaigns[] = {
            {"/img/campaign-checkin.jpg", "checkinPage?shopId=" + std::to_string(catalogue.shops.front().id)},
            {"/img/campaign-club.jpg", "vipClub"},
            {"/img/campaign-send-bonus.jpg", "sendBonus?bonusId=" + std::to_string(kSeedRedPacketId)},
            {"/img/campaign-receive-bonus.jpg", "receiveBonus"},
            {"/img/campaign-topup.jpg", "phoneRecharge"},
            {"/img/campaign-brand-diary.jpg", "dailyBrand"},
            {"/img/campaign-hot-feed.jpg", "hotFeed"},
        };
        for (const auto& [image, page] : campaigns)
            collection["itemList"].push_back(
                {{"isDarevMarket", "false"}, {"image", picture(image)}, {"action", pageAction(page)}});
    }
    document["darevCollection"] = collection;
    document["refundConfig"] = {{"refund", true}};
    return document;
}

base::Json activities(const Catalogue& catalogue, const std::string& origin) {
    base::Json list = base::Json::array();
    for (const CatalogueActivity& activity : catalogue.activities)
        list.push_back({{"id", activity.id},
                        {"name", activity.title},
                        {"image", origin + activity.banner},
                        {"action", actionOnOrigin(activity.action, origin)}});
    return {{"activities", list}};
}

base::Json schedule(const Catalogue& catalogue, const std::string& origin) {
    base::Json list = base::Json::array();
    const int64_t now = static_cast<int64_t>(base::Clock::now());
    for (const CatalogueActivity& activity : catalogue.activities)
        list.push_back(base::Json{
            {"name", activity.title},
            {"date", base::formatDate(base::Date(static_cast<double>(activity.period.start(now))), "yyyy-MM-dd")},
            {"action", actionOnOrigin(activity.action, origin)}});
    return {{"schedule", list}};
}

// The shopping calendar's activities: the same days as the schedule, under the calendar's key.
base::Json calendarActivities(const Catalogue& catalogue, const std::string& origin) {
    return {{"activity", schedule(catalogue, origin)["schedule"]}};
}

base::Json hotItem(const Catalogue& catalogue) {
    if (catalogue.items.empty()) return base::Json::object();
    const CatalogueItem* best = &catalogue.items.front();
    for (const CatalogueItem& item : catalogue.items)
        if (item.sold > best->sold) best = &item;
    return {{"name", best->title}, {"action", itemAction(best->id)}};
}

// The search tab's hot keywords: the eight best-selling kinds of goods (what the shopper reads
// is what is searched), then each international brand, shown with its Latin name and
// searched by the name its goods carry in their titles.
base::Json searchKeywords(const Catalogue& catalogue) {
    std::vector<std::pair<int64_t, const CatalogueCategory*>> kinds;
    for (const CatalogueCategory& sub : catalogue.subCategories) {
        int64_t sold = 0;
        for (const CatalogueItem& item : catalogue.items)
            if (item.subCategoryId == sub.id) sold += item.sold;
        if (sold > 0) kinds.emplace_back(sold, &sub);
    }
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    base::Json result = base::Json::array();
    for (size_t i = 0; i < kinds.size() && i < 8; ++i)
        result.push_back({{"keyword", kinds[i].second->name}, {"searchword", kinds[i].second->name}});
    for (const CatalogueBrand& brand : catalogue.brands)
        if (brand.international)
            result.push_back({{"keyword", brand.name + " " + brand.englishName}, {"searchword", brand.name}});
    return {{"result", result}};
}

}  // namespace content_documents

std::optional<base::Json> builtContentDocument(const std::string& name, const std::string& origin) {
    const Catalogue& catalogue = Catalogue::shared();
    using namespace content_documents;
    if (name == "frontpage.json") return frontPage(catalogue, origin);
    if (name == "activity.json") return activities(catalogue, origin);
    if (name == "schedule.json") return schedule(catalogue, origin);
    if (name == "calendar_activity.json") return calendarActivities(catalogue, origin);
    if (name == "hotitem.json") return hotItem(catalogue);
    if (name == "follow_recommend.json") return followRecommendDocument(origin);
    if (name == "keywords.json") return searchKeywords(catalogue);
    return std::nullopt;
}

}  // namespace sandbox
