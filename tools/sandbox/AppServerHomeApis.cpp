// The app server's home-page apis: the international brands ("oss.intlBrands"), the
// supermarket entrance switch ("oss.queryShoppoStore"), the in-app advertisements of a slot
// ("oss.ad") and the configurations of "oss.config" (1 the channel grid, 2 the supermarket's
// regional shops). Answers are drawn from the
// shared sample catalogue; ad windows count from base::Clock (virtual in tests). Nothing here
// changes, so no state or lock is kept.
#include <cstdint>
#include <string>

#include "sandbox/AppServerApis.h"

#include "base/Clock.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

// Named, not anonymous: the sandbox builds as one unit, where anonymous helpers would meet.
namespace home_apis {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

// The ad slot of the followed-accounts feed; the only slot with ads.
constexpr int kFeedAdSlot = 1;
// The configuration the channel grid asks for.
constexpr int kChannelGridConfig = 1;
// The configuration of the marketplace's own supermarket shops.
constexpr int kSupermarketConfig = 2;

bool isWholeNumber(const base::Json& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

Answer intlBrands(const Call& call) {
    Answer answer;
    answer.data["intlBrands"] = base::Json::array();
    for (const CatalogueBrand& brand : Catalogue::shared().brands) {
        if (!brand.international) continue;
        // The server names a brand "<Chinese name>/<Latin name>"; the shop id goes as text.
        answer.data["intlBrands"].push_back({{"shopId", std::to_string(brand.shopId)},
                                             {"brandName", brand.name + "/" + brand.englishName},
                                             {"brandImg", call.origin + brand.logo}});
    }
    return answer;
}

Answer queryShoppoStore(const Call&) {
    Answer answer;
    answer.data["support"] = 1;
    return answer;
}

// The ads of a slot: one per running activity (a window around now), and one that has not
// begun yet, in milliseconds since 1970.
Answer advertisements(const Call& call) {
    if (!base::hasKey(call.data, "aType") || !isWholeNumber(call.data["aType"]))
        return Answer::refused("缺少广告类型");
    Answer answer;
    answer.data["ads"] = base::Json::array();
    if (base::jsonInt(call.data, "aType") != kFeedAdSlot) return answer;
    const int64_t now = static_cast<int64_t>(base::Clock::now());
    for (const CatalogueActivity& activity : Catalogue::shared().activities) {
        if (activity.period.phase() > 0) continue;
        answer.data["ads"].push_back({{"id", activity.id},
                                      {"type", kFeedAdSlot},
                                      {"state", 1},
                                      {"action", actionOnOrigin(activity.action, call.origin)},
                                      {"content", activity.title},
                                      {"imgUrl", call.origin + activity.banner},
                                      {"createDate", activity.period.start(now) * 1000},
                                      {"expireDate", activity.period.end(now) * 1000},
                                      {"modifyDate", activity.created * 1000}});
    }
    return answer;
}

// The supermarket's regional shops with their free-shipping steps ("<price>,<weight>;" per
// step). The server sends a shop id as a number or as text, depending on its source table.
Answer supermarketConfig() {
    Answer answer;
    answer.data["elements"] = base::Json::array(
        {{{"tpId", 725677994}, {"shopName", "尊达超市华东店"}, {"steps", "88,10;200,20;300,30;400,40;500,50;"}},
         {{"tpId", "1129326215"}, {"shopName", "尊达超市华南店"}, {"steps", "88,10;200,20;300,30;400,40;500,50;"}},
         {{"tpId", 2013442187}, {"shopName", "尊达超市华北店"}, {"steps", "99,10;199,20;299,30;"}}});
    return answer;
}

// A square picture for an activity's grid icon (its banner is wide): its first item's.
std::string squarePicture(const Catalogue& catalogue, const CatalogueActivity& activity) {
    const CatalogueItem* item = activity.items.empty() ? nullptr : catalogue.item(activity.items.front());
    return item ? item->picture : activity.banner;
}

// The channel grid: a style-1 cell per channel (the goods of the channel's category), the
// weekly-discovery cell, a cell for the index of every activity, and a style-2 cell for the
// first channel group's activities.
Answer channelConfig(const Call& call) {
    if (base::hasKey(call.data, "id") && base::jsonInt(call.data, "id") == kSupermarketConfig)
        return supermarketConfig();
    if (!base::hasKey(call.data, "id") || base::jsonInt(call.data, "id") != kChannelGridConfig)
        return Answer::refused("配置不存在");
    const Catalogue& catalogue = Catalogue::shared();
    Answer answer;
    answer.data["elements"] = base::Json::array();
    int32_t cellId = 203001;
    // Channel i gathers the goods of top category i.
    for (size_t i = 0; i < catalogue.channels.size() && i < catalogue.categories.size(); ++i) {
        const CatalogueChannel& channel = catalogue.channels[i];
        const std::string action =
            "search:cat=" + std::to_string(catalogue.categories[i].id) + "&title=" + channel.name;
        answer.data["elements"].push_back({{"cellId", cellId++},
                                           {"style", 1},
                                           {"icon", call.origin + channel.picture},
                                           {"bgImg", ""},
                                           {"caption", channel.name},
                                           {"action", action}});
    }
    if (!catalogue.activities.empty()) {
        // The weekly-discovery entry (its own fixed id, newer than the packaged default
        // configuration, so a fresh install shows it as new).
        const CatalogueActivity& weekly = catalogue.activities.back();
        answer.data["elements"].push_back({{"cellId", 7},
                                           {"style", 1},
                                           {"icon", call.origin + squarePicture(catalogue, weekly)},
                                           {"bgImg", ""},
                                           {"caption", "一周新发现"},
                                           {"action", actionOnOrigin(weekly.action, call.origin)}});
    }
    if (!catalogue.activities.empty())
        answer.data["elements"].push_back({{"cellId", cellId++},
                                           {"style", 1},
                                           {"icon", call.origin + squarePicture(catalogue, catalogue.activities.front())},
                                           {"bgImg", ""},
                                           {"caption", "全部活动"},
                                           {"action", "internal:url=darev://zidevezazuz/page/bannerIndex"}});
    if (!catalogue.brands.empty())
        answer.data["elements"].push_back({{"cellId", cellId++},
                                           {"style", 1},
                                           {"icon", call.origin + catalogue.brands.front().logo},
                                           {"bgImg", ""},
                                           {"caption", "品牌日记"},
                                           {"action", "internal:url=darev://zidevezazuz/page/dailyBrand"}});
    if (!catalogue.activities.empty()) {
        const CatalogueActivity& activity = catalogue.activities.front();
        answer.data["elements"].push_back({{"cellId", cellId++},
                                           {"style", 2},
                                           {"icon", call.origin + activity.banner},
                                           {"bgImg", call.origin + activity.banner},
                                           {"caption", activity.title},
                                           {"memo1", "限时活动"},
                                           {"memo2", std::to_string(activity.items.size()) + "件商品"},
                                           {"action", actionOnOrigin(activity.action, call.origin)}});
    }
    return answer;
}

}  // namespace home_apis

void installHomeApis(AppServerRoad& road) {
    road.setHandler("oss.intlBrands", &home_apis::intlBrands);
    road.setHandler("oss.queryShoppoStore", &home_apis::queryShoppoStore);
    road.setHandler("oss.ad", &home_apis::advertisements);
    road.setHandler("oss.config", &home_apis::channelConfig);
}

}  // namespace sandbox
