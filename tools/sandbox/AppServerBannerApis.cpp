// The activity banner, shop activity and timeline apis of the app server, answered from the
// shared sample catalogue: banners are its activities, a shop's activities those whose items
// it sells, timeline topics its themes, filtered by category (of their items) and by tag
// (their channel).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

// Named, not anonymous: the sandbox is built as one unit with the other apis files.
namespace banner_apis {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

constexpr int64_t kMaxPageSize = 50;

// Pictures are served by the image road of the server that answers.
std::string pictureUrl(const Call& call, const std::string& path) { return call.origin + path; }

int64_t pageSize(const Call& call) {
    return std::clamp<int64_t>(base::jsonInt64(call.data, "size"), 1, kMaxPageSize);
}

// "yyyy.MM.dd" of a time, on the marketplace's (China's) calendar.
std::string dayText(int64_t seconds) {
    return base::formatDate(base::Date(static_cast<double>(seconds)), "yyyy.MM.dd", base::TimeZone::fixed(8 * 3600));
}

// A page of `keys` (ascending) after `position`: forward the next larger keys, backward
// (direct -1) the next smaller ones, nearest first. `more` tells whether others remain.
std::vector<int64_t> pageOf(const std::vector<int64_t>& keys, int64_t position, int64_t direct,
                            int64_t size, bool& more) {
    std::vector<int64_t> candidates;
    if (direct < 0) {
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            if (*key < position) candidates.push_back(*key);
    } else {
        for (int64_t key : keys)
            if (key > position) candidates.push_back(key);
    }
    more = static_cast<int64_t>(candidates.size()) > size;
    if (more) candidates.resize(static_cast<size_t>(size));
    return candidates;
}

base::Json pageStyle(const Call& call, const std::string& background) {
    return {{"bgRowColor", "F4F4F4"}, {"bgCellColor", "FFFFFF"}, {"txtColor", "333333"},
            {"promoColor", "E4393C"}, {"priceColor", "999999"}, {"labelTxtColor", "FFFFFF"},
            {"labelBGColor", "E4393C"}, {"bg", pictureUrl(call, background)}};
}

// An item's cell: the price its page shows the viewer, over its own price struck through while
// a promotion runs (a cell whose two prices are equal shows the one).
base::Json itemCell(const Call& call, const CatalogueItem& item, const ListViewer& viewer) {
    return {{"itemId", item.id},
            {"image", pictureUrl(call, item.picture)},
            {"action", "item:id=" + std::to_string(item.id)},
            {"price", viewer.own(item)},
            {"promo", viewer.listed(item)},
            {"text", item.title}};
}

// --- banners -------------------------------------------------------------------------------

Answer getBannerList(const Call& call) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueBannerGroup* group = catalogue.bannerGroup("home");
    Answer answer;
    answer.data["title"] = group ? group->title : "";
    answer.data["hasMore"] = false;
    answer.data["rows"] = base::Json::array();
    if (!group) return answer;
    for (int64_t id : group->activities) {
        const CatalogueActivity* activity = catalogue.activity(id);
        if (!activity) continue;
        // A carousel banner opens its activity's page ("json:<id>"); an activity that is a
        // web page opens that page.
        const std::string action =
            activity->action.starts_with("link:") ? actionOnOrigin(activity->action, call.origin)
                                                  : "json:" + std::to_string(activity->id);
        answer.data["rows"].push_back({{"id", activity->id},
                                       {"title", activity->title},
                                       {"action", action},
                                       {"height", 280},
                                       {"proImg", pictureUrl(call, activity->banner)},
                                       {"image", pictureUrl(call, activity->banner)}});
    }
    return answer;
}

// Both forms of the page: rows of two items for a phone, one category for a tablet.
Answer getBannerItem(const Call& call, const ListViewer& viewer) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueActivity* activity = catalogue.activity(base::jsonInt64(call.data, "id"));
    if (!activity) return Answer::refused("活动不存在");
    base::Json rows = base::Json::array();
    base::Json tabletItems = base::Json::array();
    for (size_t at = 0; at < activity->items.size(); ++at) {
        const CatalogueItem* item = catalogue.item(activity->items[at]);
        if (!item) continue;
        if (at % 2 == 0) rows.push_back({{"type", 2}, {"cells", base::Json::array()}});
        rows.back()["cells"].push_back(itemCell(call, *item, viewer));
        base::Json tablet = itemCell(call, *item, viewer);
        tablet["width"] = 310;
        tablet["height"] = 310;
        tabletItems.push_back(std::move(tablet));
    }
    Answer answer;
    answer.data["title"] = activity->title;
    answer.data["style"] = pageStyle(call, activity->banner);
    answer.data["rows"] = std::move(rows);
    answer.data["categorys"] = base::Json::array(
        {{{"name", activity->title}, {"image", pictureUrl(call, activity->banner)},
          {"items", std::move(tabletItems)}}});
    return answer;
}

Answer activeList(const Call& call) {
    const Catalogue& catalogue = Catalogue::shared();
    std::vector<int64_t> ids;
    for (const auto& activity : catalogue.activities) ids.push_back(activity.id);
    std::sort(ids.begin(), ids.end());
    bool more = false;
    const auto page = pageOf(ids, base::jsonInt64(call.data, "position"),
                             base::jsonInt64(call.data, "direct"), pageSize(call), more);
    Answer answer;
    answer.data["hasMore"] = more;
    answer.data["rows"] = base::Json::array();
    for (int64_t id : page) {
        const CatalogueActivity* activity = catalogue.activity(id);
        // The index shows each activity by its picture alone: the poster that carries its title.
        answer.data["rows"].push_back({{"id", activity->id},
                                       {"name", activity->title},
                                       {"date", dayText(activity->created)},
                                       {"proImg", pictureUrl(call, activity->poster)}});
    }
    return answer;
}

// --- shop activities -----------------------------------------------------------------------

// Activities whose first item the shop sells, by their sort key (the creation time).
Answer getActivityList(const Call& call) {
    const Catalogue& catalogue = Catalogue::shared();
    const int64_t shopId = base::jsonInt64(call.data, "id");
    const int64_t now = static_cast<int64_t>(base::Clock::now());
    std::vector<const CatalogueActivity*> activities;
    for (const auto& activity : catalogue.activities) {
        const CatalogueItem* first = catalogue.item(activity.items.front());
        if (first && first->shopId == shopId) activities.push_back(&activity);
    }
    std::sort(activities.begin(), activities.end(),
              [](auto* a, auto* b) { return a->created < b->created; });
    const int64_t position = base::jsonInt64(call.data, "position");
    const int64_t size = pageSize(call);
    Answer answer;
    answer.data["rows"] = base::Json::array();
    int64_t left = 0;
    for (const CatalogueActivity* activity : activities) {
        if (activity->created <= position) continue;
        if (static_cast<int64_t>(answer.data["rows"].size()) == size) {
            ++left;
            continue;
        }
        answer.data["rows"].push_back({{"id", activity->id},
                                       {"name", activity->title},
                                       {"image", pictureUrl(call, activity->banner)},
                                       {"action", actionOnOrigin(activity->action, call.origin)},
                                       {"startTime", activity->period.start(now) * 1000},
                                       {"endTime", activity->period.end(now) * 1000},
                                       {"sort", activity->created}});
    }
    answer.data["hasMore"] = left > 0 ? 1 : 0;
    return answer;
}

// The goods an activity's page shows: its own items, then the other goods of their
// categories (by id), at most kActivityGoodsLimit in all.
constexpr size_t kActivityGoodsLimit = 30;

std::vector<int64_t> activityGoods(const Catalogue& catalogue, const CatalogueActivity& activity) {
    std::vector<int64_t> goods = activity.items;
    std::vector<int64_t> categories;
    for (int64_t id : activity.items)
        if (const CatalogueItem* item = catalogue.item(id)) categories.push_back(item->categoryId);
    for (const auto& item : catalogue.items) {
        if (goods.size() >= kActivityGoodsLimit) break;
        if (std::find(categories.begin(), categories.end(), item.categoryId) == categories.end()) continue;
        if (std::find(goods.begin(), goods.end(), item.id) != goods.end()) continue;
        goods.push_back(item.id);
    }
    return goods;
}

// The activity's goods two to a row; a cell's sort key is its item's place from 1, a row's
// the key of its last cell.
Answer getActivityItemList(const Call& call, const ListViewer& viewer) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueActivity* activity = catalogue.activity(base::jsonInt64(call.data, "id"));
    if (!activity) return Answer::refused("活动不存在");
    const std::vector<int64_t> goods = activityGoods(catalogue, *activity);
    const int64_t position = base::jsonInt64(call.data, "position");
    const int64_t size = pageSize(call);
    base::Json rows = base::Json::array();
    bool more = false;
    for (size_t at = 0; at < goods.size(); at += 2) {
        const int64_t rowSort = static_cast<int64_t>(std::min(at + 2, goods.size()));
        if (rowSort <= position) continue;
        if (static_cast<int64_t>(rows.size()) == size) {
            more = true;
            break;
        }
        base::Json cells = base::Json::array();
        for (size_t k = at; k < at + 2 && k < goods.size(); ++k) {
            const CatalogueItem* item = catalogue.item(goods[k]);
            if (!item) continue;
            base::Json cell = itemCell(call, *item, viewer);
            cell["sort"] = static_cast<int64_t>(k + 1);
            cells.push_back(std::move(cell));
        }
        rows.push_back({{"type", 2}, {"cells", std::move(cells)}});
    }
    Answer answer;
    answer.data["title"] = activity->title;
    answer.data["hasMore"] = more ? 1 : 0;
    answer.data["online"] = activity->period.phase() == 0 ? 1 : 0;
    answer.data["style"] = pageStyle(call, activity->banner);
    answer.data["rows"] = std::move(rows);
    return answer;
}

// --- timeline ------------------------------------------------------------------------------

base::Json topicJson(const Call& call, const Catalogue& catalogue, const CatalogueTheme& theme) {
    const CatalogueChannel* channel = catalogue.channel(theme.channelId);
    const CatalogueItem* first = theme.items.empty() ? nullptr : catalogue.item(theme.items[0]);
    base::Json tags = base::Json::array();
    if (channel) tags.push_back({{"id", channel->id}, {"name", channel->name}});
    return {{"id", theme.id},
            {"unid", "u" + std::to_string(theme.id)},
            {"vaziri", "vz" + std::to_string(theme.channelId)},
            {"name", theme.name},
            {"desc", theme.intro},
            {"categoryId", first ? first->categoryId : 0},
            {"image", pictureUrl(call, theme.picture)},
            {"itemCount", static_cast<int64_t>(theme.items.size())},
            {"likeCnt", theme.likes},
            {"sort", theme.id},
            {"action", themePageAction(theme.id)},
            {"tags", std::move(tags)}};
}

bool themeMatches(const Catalogue& catalogue, const CatalogueTheme& theme, const Call& call) {
    if (base::hasKey(call.data, "tagId") &&
        base::jsonString(call.data, "tagId") != std::to_string(theme.channelId))
        return false;
    if (base::hasKey(call.data, "categoryId")) {
        const std::string wanted = base::jsonString(call.data, "categoryId");
        return std::any_of(theme.items.begin(), theme.items.end(), [&](int64_t id) {
            const CatalogueItem* item = catalogue.item(id);
            return item && std::to_string(item->categoryId) == wanted;
        });
    }
    return true;
}

Answer timelineList(const Call& call) {
    const Catalogue& catalogue = Catalogue::shared();
    std::vector<int64_t> ids;
    for (const auto& theme : catalogue.themes)
        if (themeMatches(catalogue, theme, call)) ids.push_back(theme.id);
    std::sort(ids.begin(), ids.end());
    bool more = false;
    const auto page = pageOf(ids, base::jsonInt64(call.data, "position"),
                             base::jsonInt64(call.data, "direct"), pageSize(call), more);
    Answer answer;
    answer.data["hasMore"] = more;
    answer.data["count"] = static_cast<int64_t>(ids.size());
    answer.data["rows"] = base::Json::array();
    for (int64_t id : page) answer.data["rows"].push_back(topicJson(call, catalogue, *catalogue.theme(id)));
    return answer;
}

// Both forms of a topic's page: rows of two items for a phone, pictures for a tablet.
Answer timelineItemList(const Call& call, const ListViewer& viewer) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueTheme* theme = catalogue.theme(base::jsonInt64(call.data, "id"));
    if (!theme) return Answer::refused("专题不存在");
    base::Json rows = base::Json::array();
    base::Json pictures = base::Json::array();
    for (size_t at = 0; at < theme->items.size(); ++at) {
        const CatalogueItem* item = catalogue.item(theme->items[at]);
        if (!item) continue;
        if (at % 2 == 0) rows.push_back({{"height", 400}, {"cells", base::Json::array()}});
        // Two 310-pixel squares side by side, in the server's pixels.
        base::Json cell = itemCell(call, *item, viewer);
        cell.update({{"top", 10}, {"left", at % 2 == 0 ? 0 : 330}, {"width", 310}, {"height", 310},
                     {"likeCnt", item->sold}, {"status", 0},
                     {"unid", "u" + std::to_string(item->id)}});
        rows.back()["cells"].push_back(std::move(cell));
        pictures.push_back({{"unid", "u" + std::to_string(item->id)},
                            {"image", pictureUrl(call, item->picture)},
                            {"action", "item:id=" + std::to_string(item->id)},
                            {"likeCnt", item->sold},
                            {"status", 1},
                            {"width", 310},
                            {"price", viewer.listed(*item)},
                            {"height", 310}});
    }
    Answer answer;
    answer.data["id"] = theme->id;
    answer.data["title"] = theme->name;
    answer.data["unid"] = "u" + std::to_string(theme->id);
    answer.data["pid"] = "p" + std::to_string(theme->channelId);
    answer.data["vaziri"] = "vz" + std::to_string(theme->channelId);
    answer.data["rows"] = std::move(rows);
    answer.data["items"] = std::move(pictures);
    return answer;
}

Answer timelineFilters(const Call&) {
    const Catalogue& catalogue = Catalogue::shared();
    Answer answer;
    answer.data["categorys"] = base::Json::array();
    for (const auto& category : catalogue.categories)
        answer.data["categorys"].push_back({{"id", category.id}, {"name", category.name}});
    answer.data["tags"] = base::Json::array();
    for (const auto& channel : catalogue.channels)
        answer.data["tags"].push_back({{"id", channel.id}, {"name", channel.name}});
    return answer;
}

}  // namespace banner_apis

void installBannerApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    using namespace banner_apis;
    const std::pair<const char*, Answer (*)(const Call&)> apis[] = {
        {"banner.getBannerList", &getBannerList},
        {"banner.activeList", &activeList},
        {"activity.getActivityList", &getActivityList},
        {"timeline.getList", &timelineList},
        {"timeline.getFilters", &timelineFilters},
    };
    for (const auto& [api, handler] : apis) road.setHandler(api, handler);
    // The item lists quote the prices the item pages show the caller.
    const std::pair<const char*, Answer (*)(const Call&, const ListViewer&)> lists[] = {
        {"banner.getBannerItem", &getBannerItem},
        {"activity.getActivityItemList", &getActivityItemList},
        {"timeline.getItemList", &timelineItemList},
    };
    for (const auto& [api, handler] : lists)
        road.setHandler(api, [&sessions, dataFolder, handler](const Call& call) {
            return handler(call, search_apis::listViewer(callerNick(call, sessions), dataFolder));
        });
}

}  // namespace sandbox
