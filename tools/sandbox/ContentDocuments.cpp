#include "sandbox/ContentDocuments.h"

#include <cstdint>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/Catalogue.h"

namespace sandbox {

// Named, not anonymous: the sandbox builds as one unit, where anonymous helpers would meet.
namespace content_documents {

std::string itemAction(int64_t id) { return "item:id=" + std::to_string(id); }
std::string shopAction(int64_t id) { return "shop:id=" + std::to_string(id); }

// End time of an offer that ends `minutes` from now, as "yyyy-MM-dd HH:mm".
std::string endTime(int64_t minutes) {
    return base::formatDate(base::Date(base::Clock::now() + static_cast<double>(minutes) * 60), "yyyy-MM-dd HH:mm");
}

base::Json frontPage(const Catalogue& catalogue, const std::string& origin) {
    auto picture = [&](const std::string& path) { return origin + path; };
    base::Json document = base::Json::object();

    base::Json portal = base::Json::array();
    for (size_t at = 0; at < catalogue.categories.size() && at < 8; ++at) {
        const CatalogueCategory& category = catalogue.categories[at];
        const std::string logo = catalogue.brands.empty() ? "" : catalogue.brands[at % catalogue.brands.size()].logo;
        portal.push_back({{"title", category.name},
                          {"image", picture(logo)},
                          {"action", "search:keyword=" + category.name}});
    }
    document["portal"] = portal;

    base::Json boutique = {{"title", "精品专题"}, {"action", "jump:page=themes"}, {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.themes.size() && at < 4; ++at) {
        const CatalogueTheme& theme = catalogue.themes[at];
        boutique["itemList"].push_back({{"name", theme.name},
                                        {"desc", theme.intro},
                                        {"image", picture(theme.picture)},
                                        {"action", "banner:id=" + std::to_string(theme.id)}});
    }
    document["boutique"] = boutique;

    // Night buys and special offers take items and brands in catalogue order.
    base::Json nightBuy = {{"title", "夜间购"}, {"desc", "22点后限时特价"}, {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.items.size() && at < 3; ++at) {
        const CatalogueItem& item = catalogue.items[at];
        nightBuy["itemList"].push_back({{"name", item.title},
                                        {"discount", "¥" + item.promotionPrice},
                                        {"image", picture(item.picture)},
                                        {"action", itemAction(item.id)}});
    }
    document["nightBuy"] = nightBuy;

    if (!catalogue.brands.empty()) {
        const CatalogueBrand& brand = catalogue.brands.front();
        base::Json popBrand = {{"title", "人气品牌"}, {"action", "jump:page=brands"},
                               {"name", brand.name}, {"desc", brand.description}};
        for (int at = 1; at <= 3; ++at) {
            const CatalogueBrand& shown = catalogue.brands[static_cast<size_t>(at - 1) % catalogue.brands.size()];
            popBrand["image" + std::to_string(at)] = picture(shown.logo);
            popBrand["action" + std::to_string(at)] = shopAction(shown.shopId);
        }
        document["popBrand"] = popBrand;
    }

    const int64_t offerMinutes[] = {45, 5 * 60, 3 * 24 * 60, 26 * 60};
    base::Json offers = {{"title", "特价品牌"}, {"action", "jump:page=specialOffer"}, {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.brands.size() && at < 4; ++at) {
        const CatalogueBrand& brand = catalogue.brands[at];
        offers["itemList"].push_back({{"name", brand.name},
                                      {"time", endTime(offerMinutes[at])},
                                      {"discount", std::to_string(3 + static_cast<int>(at)) + "折起"},
                                      {"image", picture(brand.logo)},
                                      {"action", shopAction(brand.shopId)}});
    }
    document["specialOffer"] = offers;

    base::Json collection = {{"title", "达人合集"}, {"itemList", base::Json::array()}};
    for (size_t at = 0; at < catalogue.activities.size() && at < 2; ++at) {
        const CatalogueActivity& activity = catalogue.activities[at];
        collection["itemList"].push_back({{"isDarevMarket", "false"},
                                          {"image", picture(activity.banner)},
                                          {"action", activity.action}});
    }
    if (!catalogue.shops.empty())
        // The supermarket entry has no picture of its own: the app shows its packaged one.
        collection["itemList"].push_back({{"isDarevMarket", "true"},
                                          {"action", shopAction(catalogue.shops.front().id)}});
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
                        {"action", activity.action}});
    return {{"activities", list}};
}

base::Json schedule(const Catalogue& catalogue) {
    base::Json list = base::Json::array();
    const int64_t now = static_cast<int64_t>(base::Clock::now());
    for (const CatalogueActivity& activity : catalogue.activities)
        list.push_back(base::Json{
            {"name", activity.title},
            {"date", base::formatDate(base::Date(static_cast<double>(activity.period.start(now))), "yyyy-MM-dd")},
            {"action", activity.action}});
    return {{"schedule", list}};
}

base::Json hotItem(const Catalogue& catalogue) {
    if (catalogue.items.empty()) return base::Json::object();
    const CatalogueItem* best = &catalogue.items.front();
    for (const CatalogueItem& item : catalogue.items)
        if (item.sold > best->sold) best = &item;
    return {{"name", best->title}, {"action", itemAction(best->id)}};
}

}  // namespace content_documents

std::optional<base::Json> builtContentDocument(const std::string& name, const std::string& origin) {
    const Catalogue& catalogue = Catalogue::shared();
    using namespace content_documents;
    if (name == "frontpage.json") return frontPage(catalogue, origin);
    if (name == "activity.json") return activities(catalogue, origin);
    if (name == "schedule.json") return schedule(catalogue);
    if (name == "hotitem.json") return hotItem(catalogue);
    if (name == "follow_recommend.json") return followRecommendDocument(origin);
    return std::nullopt;
}

}  // namespace sandbox
