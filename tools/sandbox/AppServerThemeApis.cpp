// The shell's start-up apis ("splash.current", "oss.ver"), the scan and gift apis
// ("vureroQRCode.scan", "lottery.draw", "hdc.beg") and the theme and channel apis ("fm.*";
// the topics page's category list and pages are AppServerDiscoverApis.cpp's), answered from
// the shared sample catalogue. Statistics apis ("stats.trace",
// "stats.report") are left to the road's echo: they answer retCod 0 and nothing else.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

// Sort keys of themes lie past 32 bits, so that paging by them needs 64-bit positions.
constexpr int64_t kThemeSortBase = 3000000000LL;
constexpr char kScanPrefix[] = "https://qr.pay.darev.test/item/";

const Catalogue& catalogue() { return Catalogue::shared(); }

int64_t nowSeconds() { return static_cast<int64_t>(base::Clock::now()); }

// Creation and change times as the server writes them: the catalogue's epoch day or a day on.
std::string dateText(int64_t seconds) {
    return seconds > kCatalogueEpoch ? "2024-01-02 10:00:00" : "2024-01-01 10:00:00";
}

Answer splashCurrent(const Call& call) {
    const CatalogueSplash& splash = catalogue().splash;
    const int64_t now = nowSeconds();
    Answer answer;
    answer.data = {{"id", splash.id},
                   {"imageUrl", call.origin + splash.picture},
                   {"action", splash.action},
                   {"active", splash.period.phase() == 0 ? 1 : 0},
                   {"gmtValidBegin", splash.period.start(now) * 1000},
                   {"gmtValidEnd", splash.period.end(now) * 1000},
                   {"bgColor", splash.backgroundColor},
                   {"duration", splash.duration}};
    return answer;
}

// The newest release: the catalogue's, unless the data folder publishes another in
// "release.json" ({"version", "appCode", "text", "url", "forced"}). It is read on each call,
// so a release can be published while the sandbox runs.
CatalogueUpdate newestRelease(const std::string& folder) {
    CatalogueUpdate release = catalogue().update;
    const auto published = readJsonFile(base::appendPath(folder, "release.json"));
    if (!published || !published->is_object())
        return release;
    release.version = base::jsonString(*published, "version", release.version);
    release.appCode = static_cast<int>(base::jsonInt(*published, "appCode", release.appCode));
    release.text = base::jsonString(*published, "text", release.text);
    release.url = base::jsonString(*published, "url", release.url);
    release.forced = base::jsonBool(*published, "forced", release.forced);
    return release;
}

Answer ossVer(const std::string& folder, const Call& call) {
    const CatalogueUpdate update = newestRelease(folder);
    const bool newest = base::jsonInt(call.data, "appCode") >= update.appCode;
    Answer answer;
    answer.data = {{"appCode", update.appCode},
                   {"appDeclare", update.text},
                   {"lastest", newest ? 1 : 0},
                   {"newVerUrl", update.url},
                   {"strict", update.forced ? 1 : 0},
                   {"ver", update.version}};
    return answer;
}

// A code "<kScanPrefix><item id>" stands for that catalogue item; any other is unknown.
Answer qrCodeScan(const Call& call) {
    // The payload of a payment code: the scanned address, its path after the QR host, or the
    // marker form "[vurero]:item/<id>" (any case).
    std::string code = base::jsonString(call.data, "qrcode");
    const std::string prefix = kScanPrefix;
    constexpr std::string_view kMarker = "[vurero]:";
    if (code.rfind(prefix, 0) == 0)
        code = "item/" + code.substr(prefix.size());
    else if (code.size() >= kMarker.size() && base::asciiLowercase(code.substr(0, kMarker.size())) == kMarker)
        code = code.substr(kMarker.size());
    const CatalogueItem* item = nullptr;
    if (code.rfind("item/", 0) == 0)
        item = catalogue().item(base::int64Value(base::Json(code.substr(5))));
    Answer answer;
    if (item) {
        answer.data = {{"success", true}, {"itemType", "VIRIVO_DAREV"}, {"itemId", std::to_string(item->id)}};
    } else {
        answer.data = {{"success", false},
                       {"systemErrorCode", "SYSTEM_OK"},
                       {"businessErrorCode", "QRCODE_NOT_FOUND"},
                       {"businessErrorMessage", "二维码无法识别"}};
    }
    return answer;
}

Answer lotteryDraw(const Call& call) {
    const CatalogueCoupon& prize = catalogue().coupons.front();
    Answer answer;
    answer.data = {{"lotteryId", call.data.value("lotteryId", base::Json())},
                   {"prize", std::to_string(prize.amount) + "元优惠券"},
                   {"couponId", prize.id}};
    return answer;
}

// Red-packet shares: a device is new the first time it claims.
class Shares {
public:
    Answer beg(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string device = base::jsonString(call.data, "uuid");
        const bool isNew = !device.empty() && devices_.insert(device).second;
        Answer answer;
        answer.data = {{"shareId", base::jsonString(call.data, "shareId")}, {"newDevice", isNew}};
        return answer;
    }

private:
    std::mutex lock_;
    std::set<std::string> devices_;
};

// Pictures are absolute, on the origin the call came to; the actions open the app's pages.
base::Json channelJson(const CatalogueChannel& channel, int64_t sort, const std::string& origin) {
    return {{"id", channel.id},      {"name", channel.name},
            {"intro", channel.intro}, {"image", origin + channel.picture},
            {"headImg", origin + channel.picture}, {"action", channelPageAction(channel.id)},
            {"contentType", "channel"}, {"displayType", 1},
            {"status", 1},            {"srcId", 0},
            {"srcType", 0},           {"sort", sort},
            {"count", static_cast<int64_t>(channel.themes.size())}};
}

// A channel's theme sorts by its place in the list; a theme category's by its id, which grows
// along the category's list.
int64_t themeSort(const CatalogueTheme& theme) {
    const auto& themes = catalogue().themes;
    const auto at = std::find_if(themes.begin(), themes.end(),
                                 [&](const CatalogueTheme& t) { return t.id == theme.id; });
    if (at == themes.end()) return kThemeSortBase + theme.id;
    return kThemeSortBase + (at - themes.begin()) + 1;
}

}  // namespace

base::Json themeJson(const CatalogueTheme& theme, const std::string& origin) {
    const CatalogueChannel* channel = catalogue().channel(theme.channelId);
    return {{"id", theme.id},
            {"name", theme.name},
            {"intro", theme.intro},
            {"image", origin + theme.cover},
            {"headImg", origin + theme.headPicture},
            {"action", themePageAction(theme.id)},
            {"contentType", "theme"},
            {"displayType", 1},
            {"status", 1},
            {"srcId", std::to_string(theme.channelId)},
            {"srcName", channel ? channel->name : ""},
            {"srcType", 1},
            {"sort", themeSort(theme)},
            {"likeCnt", theme.likes},
            {"count", static_cast<int64_t>(theme.items.size())},
            {"algId", "fm-" + std::to_string(theme.id % 7)}};
}

namespace {

// What the theme's editor writes under one of its goods: the goods' own words, not the
// theme's.
std::string itemIntro(const CatalogueItem& item, const CatalogueShop* shop) {
    std::string intro = item.title;
    if (shop) intro += "，来自" + shop->title;
    intro += "，已售" + std::to_string(item.sold) + "件";
    if (item.postFeeCents == 0) intro += "，包邮";
    return intro + "。";
}

// The prices of the item's goods its page shows the viewer, as a range "low-high" of its SKUs
// (the low end the item's own quote), or the one price when they are all alike.
std::string priceRange(const CatalogueItem& item, const ListViewer& viewer) {
    const int64_t low = viewer.listedCents(item);
    int64_t high = low;
    for (const CatalogueSku& sku : item.skus)
        if (sku.sellable) high = std::max(high, item.listedPriceCents(viewer.city, viewer.member, sku.id));
    return high == low ? yuanText(low) : yuanText(low) + "-" + yuanText(high);
}

// One of a theme's goods, at the prices its page shows the viewer.
base::Json itemJson(const CatalogueItem& item, const CatalogueTheme& theme, int64_t sort, const std::string& origin,
                    const ListViewer& viewer) {
    const CatalogueShop* shop = catalogue().shop(item.shopId);
    const CatalogueBrand* brand = shop ? catalogue().brand(shop->brandId) : nullptr;
    return {{"id", theme.id * 100 + sort},
            {"itemId", item.id},
            {"title", item.title},
            {"intro", itemIntro(item, shop)},
            {"image", origin + item.picture},
            {"imgWidth", 640},
            {"imgHeight", 853},
            {"price", priceRange(item, viewer)},
            {"brand", brand ? brand->name : ""},
            {"categoryId", item.categoryId},
            {"tags", theme.name},
            {"themeId", theme.id},
            {"themeName", theme.name},
            {"status", 1},
            {"likeCnt", item.sold / 3},
            {"isLiked", false},
            {"sort", sort},
            {"srcId", std::to_string(item.shopId)},
            {"srcName", shop ? shop->title : ""},
            {"srcType", 2},
            {"gmtCreate", dateText(kCatalogueEpoch)},
            {"gmtModified", dateText(kCatalogueEpoch + 86400)}};
}

// The entries of `all` whose sort key lies past `position`, at most `size`, and whether more
// follow.
base::Json page(const std::vector<base::Json>& all, int64_t position, int64_t size,
                bool* hasMore) {
    base::Json rows = base::Json::array();
    *hasMore = false;
    for (const base::Json& entry : all) {
        if (base::jsonInt64(entry, "sort") <= position) continue;
        if (static_cast<int64_t>(rows.size()) == std::max<int64_t>(size, 0)) {
            *hasMore = true;
            break;
        }
        rows.push_back(entry);
    }
    return rows;
}

Answer fmIndex(const Call& call) {
    Answer answer;
    const Catalogue& c = catalogue();
    if (base::hasKey(call.data, "count")) {  // the discover page's found themes and banners
        const int64_t count = base::jsonInt64(call.data, "count");
        base::Json find = base::Json::array(), banners = base::Json::array();
        for (const CatalogueTheme& theme : c.themes)
            if (static_cast<int64_t>(find.size()) < count) find.push_back(themeJson(theme, call.origin));
        for (const CatalogueChannel& channel : c.channels)
            for (int64_t id : channel.activities)
                if (const CatalogueActivity* activity = c.activity(id))
                    banners.push_back({{"id", activity->id},
                                       {"name", activity->title},
                                       {"image", activity->banner},
                                       {"bannerImage", activity->banner},
                                       {"action", actionOnOrigin(activity->action, call.origin)},
                                       {"contentType", "activity"},
                                       {"likeCnt", 0},
                                       {"displayType", 1}});
        answer.data = {{"find", find}, {"banner", banners}};
        return answer;
    }
    base::Json rows = base::Json::array();
    std::vector<std::string> groups;
    for (const CatalogueChannel& channel : c.channels)
        if (std::find(groups.begin(), groups.end(), channel.group) == groups.end())
            groups.push_back(channel.group);
    for (const std::string& group : groups) {
        base::Json content = base::Json::array();
        for (size_t i = 0; i < c.channels.size(); ++i)
            if (c.channels[i].group == group)
                content.push_back(channelJson(c.channels[i], static_cast<int64_t>(i) + 1, call.origin));
        rows.push_back({{"groupName", group},
                        {"gmtCreate", dateText(kCatalogueEpoch)},
                        {"gmtModified", dateText(kCatalogueEpoch)},
                        {"content", content}});
    }
    answer.data = {{"rows", rows}};
    return answer;
}

Answer fmChannelItem(const Call& call, const ListViewer& viewer) {
    const CatalogueChannel* channel = catalogue().channel(base::jsonInt64(call.data, "channelId"));
    if (!channel) return Answer::refused("频道不存在");
    Answer answer;
    std::vector<base::Json> all;
    for (int64_t themeId : channel->themes)
        if (const CatalogueTheme* theme = catalogue().theme(themeId))
            for (int64_t itemId : theme->items)
                if (const CatalogueItem* item = catalogue().item(itemId))
                    all.push_back(itemJson(*item, *theme, static_cast<int64_t>(all.size()) + 1, call.origin, viewer));
    bool hasMore = false;
    base::Json items = page(all, base::jsonInt64(call.data, "position"),
                            base::jsonInt64(call.data, "size"), &hasMore);
    answer.data = {{"channelId", channel->id},
                   {"name", channel->name},
                   {"intro", channel->intro},
                   {"image", channel->picture},
                   {"headImg", channel->picture},
                   {"type", 1},
                   {"displayType", 1},
                   {"srcId", std::to_string(channel->id)},
                   {"srcName", channel->name},
                   {"srcType", 1},
                   {"gmtCreate", dateText(kCatalogueEpoch)},
                   {"gmtModified", dateText(kCatalogueEpoch)},
                   {"hasMore", hasMore},
                   {"itemList", items}};
    return answer;
}

Answer fmTheme(const Call& call, const ListViewer& viewer) {
    const CatalogueTheme* theme = catalogue().theme(base::jsonInt64(call.data, "id"));
    if (!theme) return Answer::refused("专题不存在");
    Answer answer;
    base::Json album = themeJson(*theme, call.origin);
    album.erase("contentType");
    album.erase("displayType");
    album.erase("algId");
    album["categoryId"] = theme->channelId;
    album["gmtCreate"] = dateText(kCatalogueEpoch);
    album["gmtModified"] = dateText(kCatalogueEpoch);
    base::Json items = base::Json::array(), related = base::Json::array();
    for (int64_t itemId : theme->items)
        if (const CatalogueItem* item = catalogue().item(itemId))
            items.push_back(itemJson(*item, *theme, static_cast<int64_t>(items.size()) + 1, call.origin, viewer));
    for (const CatalogueTheme& other : catalogue().themes)
        if (other.channelId == theme->channelId && other.id != theme->id)
            related.push_back(themeJson(other, call.origin));
    album["itemList"] = items;
    album["recommendThemeList"] = related;
    answer.data = album;
    return answer;
}

Answer themesOfChannel(int64_t channelId, const Call& call) {
    std::vector<base::Json> all;
    for (const CatalogueTheme& theme : catalogue().themes)
        if (theme.channelId == channelId) all.push_back(themeJson(theme, call.origin));
    bool hasMore = false;
    base::Json rows = page(all, base::jsonInt64(call.data, "position"),
                           base::jsonInt64(call.data, "size"), &hasMore);
    Answer answer;
    answer.data = {{"hasMore", hasMore}, {"rows", rows}};
    return answer;
}

// Sources of type 1 are channels; no other kind has themes here.
Answer fmSourceTheme(const Call& call) {
    const int64_t source = base::jsonInt(call.data, "srcType") == 1
                               ? base::int64Value(call.data.value("srcId", base::Json()))
                               : -1;
    return themesOfChannel(source, call);
}

Answer fmFindDetail(const Call& call) {
    base::Json rows = base::Json::array();
    for (const base::Json& wanted : base::jsonArray(call.data, "param"))
        if (const CatalogueTheme* theme = catalogue().theme(base::jsonInt64(wanted, "id")))
            rows.push_back(themeJson(*theme, call.origin));
    Answer answer;
    answer.data = {{"rows", rows}};
    return answer;
}

Answer fmHotTheme(const Call& call) {
    std::vector<const CatalogueTheme*> themes;
    for (const CatalogueTheme& theme : catalogue().themes) themes.push_back(&theme);
    std::stable_sort(themes.begin(), themes.end(),
                     [](const CatalogueTheme* a, const CatalogueTheme* b) { return a->likes > b->likes; });
    base::Json rows = base::Json::array();
    const int64_t count = base::jsonInt64(call.data, "count");
    for (const CatalogueTheme* theme : themes)
        if (static_cast<int64_t>(rows.size()) < count) rows.push_back(themeJson(*theme, call.origin));
    Answer answer;
    answer.data = {{"rows", rows}};
    return answer;
}

Answer fmBrand(const Call&) {
    base::Json rows = base::Json::array();
    for (const CatalogueBrand& brand : catalogue().brands)
        rows.push_back({{"id", brand.id},
                        {"name", brand.name},
                        {"icon", brand.logo},
                        {"action", "brand:id=" + std::to_string(brand.id)},
                        {"displayType", 1},
                        {"flag", brand.international ? 1 : 0}});
    Answer answer;
    answer.data = {{"rows", rows}};
    return answer;
}

}  // namespace

void installThemeApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    const std::pair<const char*, Answer (*)(const Call&)> apis[] = {
        {"splash.current", splashCurrent},
        {"vureroQRCode.scan", qrCodeScan},   {"lottery.draw", lotteryDraw},
        {"fm.index", fmIndex},
        {"fm.sourceTheme", fmSourceTheme},
        {"fm.findDetail", fmFindDetail},     {"fm.hotTheme", fmHotTheme},
        {"fm.brand", fmBrand},
    };
    for (const auto& [api, answer] : apis) road.setHandler(api, answer);
    // The themes' goods at the prices their pages show the caller.
    const std::pair<const char*, Answer (*)(const Call&, const ListViewer&)> lists[] = {
        {"fm.channelItem", fmChannelItem},
        {"fm.theme", fmTheme},
    };
    for (const auto& [api, answer] : lists)
        road.setHandler(api, [&sessions, dataFolder, answer](const Call& call) {
            return answer(call, search_apis::listViewer(callerNick(call, sessions), dataFolder));
        });
    road.setHandler("oss.ver", [folder = road.folder()](const Call& call) { return ossVer(folder, call); });
    // Liking needs a shopper; the like itself is not kept.
    road.requireSession("fm.likeItem");
    road.setHandler("fm.likeItem", [](const Call&) { return Answer(); });
    auto shares = std::make_shared<Shares>();
    road.requireSession("hdc.beg");
    road.setHandler("hdc.beg", [shares](const Call& call) { return shares->beg(call); });
}

void linkThemeLikes(AppServerRoad& road) {
    const AppServerRoad::Handler theme = road.handler("fm.theme");
    const AppServerRoad::Handler isLike = road.handler("like.islike");
    const AppServerRoad::Handler likeCount = road.handler("like.itemlikecnt");
    if (!theme || !isLike || !likeCount) return;
    // A theme's items tell whether the caller likes them and how many like them, as the like
    // apis keep it.
    road.setHandler("fm.theme", [theme, isLike, likeCount](const Call& call) {
        Answer answer = theme(call);
        if (!answer.data.contains("itemList")) return answer;
        for (base::Json& item : answer.data["itemList"]) {
            Call asked = call;
            asked.data = {{"iId", base::jsonInt64(item, "itemId")}};
            item["isLiked"] = base::jsonInt(isLike(asked).data, "liked") == 1;
            if (const Answer count = likeCount(asked); count.retCod == 0)
                item["likeCnt"] = base::jsonInt64(count.data, "likeCnt");
        }
        return answer;
    });
}

}  // namespace sandbox
