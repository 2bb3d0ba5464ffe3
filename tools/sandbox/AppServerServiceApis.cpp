// The app server's service apis: statistics events, the barcode price look-up, push
// registration, the user's membership, dynamic pages and their component
// libraries, shop look-ups by domain, surprise eggs, and the signed pages the app's
// secure-page check fetches. Answers are drawn from the shared sample catalogue; periods
// count from base::Clock (virtual in tests). Only the push registrations change, kept per
// device behind their own lock (PushRegistry, AppServerApis.h).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sandbox/AppServerApis.h"

#include "base/Clock.h"
#include "base/JsonRead.h"
#include "base/TextEncoding.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayCodeApis.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

// Versions of the dynamic shop page: its layout changes with a redesign, its content daily.

int64_t now() { return static_cast<int64_t>(base::Clock::now()); }

std::string pictureUrl(const Call& call, const std::string& path) { return call.origin + path; }

bool isHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

Answer statsTrace(const Call& call) {
    if (!call.data.contains("action") || !call.data.contains("actionCode"))
        return Answer::refused("缺少统计参数");
    return Answer{};
}

// A short link's code ("/qr/<code>" on the mobile site) resolved into an action: "i" and an item
// id open the item, "s" and a shop id the shop; any other code has no action (data without
// one). The link's query ("params") is not needed by these codes.
Answer qrCenter(const Call& call) {
    if (!call.data.contains("code") || !call.data.contains("params"))
        return Answer::refused("缺少参数");
    const std::string code = base::jsonString(call.data, "code");
    const Catalogue& catalogue = Catalogue::shared();
    Answer answer;
    // A number too long to be an id names nothing.
    const std::optional<int64_t> number = code.size() < 2 ? std::nullopt : sandbox::decimal(code.substr(1));
    if (!number) return answer;
    const int64_t id = *number;
    if (code[0] == 'i' && std::any_of(catalogue.items.begin(), catalogue.items.end(), [&](const auto& item) { return item.id == id; }))
        answer.data["action"] = "item:id=" + std::to_string(id);
    else if (code[0] == 's' && catalogue.shop(id))
        answer.data["action"] = "shop:id=" + std::to_string(id);
    return answer;
}

// The offers of a scanned barcode: the product is the catalogue item the code falls on, the
// offers its own and the goods of its kind (Catalogue::offersLike), each at the price and postage
// its page shows the viewer, from the city its seller ships from.
Answer barcodeScan(const Call& call, const ListViewer& viewer) {
    const std::string gtin = base::jsonString(call.data, "gtin");
    if (gtin.empty() || gtin.size() > 14 ||
        !std::all_of(gtin.begin(), gtin.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Answer::refused("无法识别的条码");
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueItem& product =
        catalogue.items[barcodeItemIndex(gtin)];
    const std::vector<const CatalogueItem*> offers = catalogue.offersLike(product);
    const int64_t page = std::max<int64_t>(1, base::jsonInt64(call.data, "page", 1));
    const int64_t size = std::clamp<int64_t>(base::jsonInt64(call.data, "size", 10), 1, 50);
    Answer answer;
    answer.data["title"] = product.title;
    answer.data["majorImage"] = pictureUrl(call, product.picture);
    base::Json items = base::Json::array();
    const PageSpan span = pageSpan(offers.size(), page, size);
    for (size_t at = span.first; at < span.end; ++at) {
        const CatalogueItem& item = *offers[at];
        const CatalogueShop* shop = catalogue.shop(item.shopId);
        items.push_back({{"itemId", item.id},
                         {"name", item.title},
                         {"itemImage", pictureUrl(call, item.picture)},
                         {"sellerNick", shop ? shop->nick : ""},
                         {"selledNum", item.sold},
                         {"addr", shop ? catalogue.originOf(*shop).cities.front().name : ""},
                         {"sellerPay", viewer.postageCents(item) == 0 ? 1 : 0},
                         {"price", static_cast<double>(viewer.listedCents(item)) / 100}});
    }
    answer.data["hasMore"] = span.end < offers.size();
    answer.data["items"] = std::move(items);
    return answer;
}

Answer uiGetMenuState(const Call& call) {
    const CatalogueShop* shop =
        Catalogue::shared().shop(idValue(call.data.value("shopId", base::Json())));
    if (!shop) return Answer::refused("店铺不存在");
    Answer answer;
    answer.data = {{"favorite", 1}, {"category", 1}, {"coupon", shop->brandId ? 1 : 0},
                   {"brand", shop->brandId}};
    return answer;
}

// A shop address is "shop<id>.<domain>" or "<nick>.<domain>".
Answer shopByDomain(const Call& call) {
    const std::string domain = base::jsonString(call.data, "domainName");
    const std::string label = domain.substr(0, domain.find('.'));
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueShop* found = nullptr;
    if (label.rfind("shop", 0) == 0) found = catalogue.shop(idValue(base::Json(label.substr(4))));
    for (const auto& shop : catalogue.shops)
        if (!found && !label.empty() && shop.nick == label) found = &shop;
    if (!found) return Answer::refused("店铺不存在");
    Answer answer;
    answer.data["shopId"] = found->id;
    answer.data["shopName"] = found->title;
    return answer;
}

Answer ossEgg(const Call& call) {
    const int64_t at = now();
    base::Json eggs = base::Json::array();
    for (const auto& egg : Catalogue::shared().eggs) {
        if (egg.period.end(at) < at) continue;  // over: the app need not keep it
        std::string targets;
        for (int64_t target : egg.targets) {
            if (!targets.empty()) targets += ',';
            targets += std::to_string(target);
        }
        eggs.push_back({{"id", egg.id},
                        {"targetType", egg.targetType},
                        {"targetIds", targets},
                        {"validStart", egg.period.start(at) * 1000},
                        {"validEnd", egg.period.end(at) * 1000 + 999},
                        {"eggIcon", pictureUrl(call, egg.icon)},
                        {"popTitle", egg.popTitle},
                        {"popContent", egg.popContent},
                        {"popStyle", egg.popStyle},
                        {"actionBtnTitle", egg.actionTitle},
                        {"cancelBtnTitle", egg.cancelTitle},
                        {"action", egg.action}});
    }
    Answer answer;
    answer.data["eggs"] = std::move(eggs);
    return answer;
}

// The app's own web page: the current activities, linked to their pages.
std::string activitiesPage(const Call& call) {
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>活动</title></head><body><ul>";
    for (const auto& activity : Catalogue::shared().activities) {
        if (activity.period.phase() != 0) continue;
        html += "<li><a href=\"darev://" + actionOnOrigin(activity.action, call.origin) + "\"><img src=\"" +
                pictureUrl(call, activity.banner) + "\">" + activity.title + "</a></li>";
    }
    return html + "</ul></body></html>";
}

// An address that calls the app's bridge from the page it is on: the query
// "<api>:<arguments as percent-escaped JSON>:<success function>:<fail function>".
std::string appBridgeAddress(const std::string& api, const base::Json& arguments) {
    return "?" + api + ":" + base::percentEncode(base::dumpJson(arguments)) + ":onShared:onShareFailed";
}

// A catalogue item offered for sharing: its title and picture, and a link per microblog that
// asks the app to share it (type 2 the second service, 1 the first). The item is the query's
// "itemId" (in the signed form's data, or the address of a plain fetch).
std::string itemSharePage(const Call& call) {
    std::string id = base::jsonString(call.data, "itemId");
    if (auto field = call.fields.find("itemId"); id.empty() && field != call.fields.end()) id = field->second;
    const CatalogueItem* item = Catalogue::shared().item(idValue(base::Json(id)));
    if (!item)
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>宝贝不存在</title></head>"
               "<body><p>宝贝不存在</p></body></html>";
    const std::string picture = pictureUrl(call, item->picture);
    const std::string target = "http://item.darev.example/item.htm?id=" + std::to_string(item->id);
    const std::string text = "分享一件好宝贝：" + item->title;
    auto link = [&](const char* id, int type, const char* label) {
        return std::string("<a id=\"") + id + "\" href=\"" +
               escapeHtml(appBridgeAddress("Share.share", {text, picture, type, target})) + "\">" + label + "</a>";
    };
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>分享宝贝</title></head><body>"
           "<h1>" + escapeHtml(item->title) + "</h1><img src=\"" + escapeHtml(picture) + "\">" +
           "<p>¥" + yuanText(item->listedPriceCents("", false)) + "</p><p>" + link("shareTencent", 2, "分享到腾讯微博") + "</p><p>" +
           link("shareSina", 1, "分享到新浪微博") + "</p></body></html>";
}

}  // namespace

Answer PushRegistry::collect(const Call& call) {
    const std::string oldToken = base::jsonString(call.data, "oldToken");
    const std::string newToken = base::jsonString(call.data, "newToken");
    const std::string uuid = base::jsonString(call.data, "uuid");
    if (!isHex(oldToken) || !isHex(newToken) || (oldToken.empty() && newToken.empty()))
        return Answer::refused("推送令牌格式错误");
    const int allow = base::jsonInt(call.data, "allow");
    if ((allow != 1 && allow != -1) || uuid.empty()) return Answer::refused("参数错误");
    const std::string nick = callerNick(call, sessions_);
    std::lock_guard guard(lock_);
    devices_[uuid] = {newToken.empty() ? oldToken : newToken, allow == 1, base::jsonInt(call.data, "start", 0),
                      base::jsonInt(call.data, "end", 23), nick};
    return Answer{};
}

std::vector<std::string> PushRegistry::tokensFor(const std::string& nick, int hour) const {
    std::vector<std::string> tokens;
    if (nick.empty()) return tokens;
    std::lock_guard guard(lock_);
    for (const auto& [uuid, device] : devices_) {
        const bool inWindow = device.start <= device.end ? device.start <= hour && hour <= device.end
                                                         : hour >= device.start || hour <= device.end;
        // One phone may have been listed under two ids: its token is sent to once.
        if (device.nick == nick && device.allowed && inWindow &&
            std::find(tokens.begin(), tokens.end(), device.token) == tokens.end())
            tokens.push_back(device.token);
    }
    return tokens;
}

std::shared_ptr<PushRegistry> installServiceApis(AppServerRoad& road, const GatewayRoad& sessions,
                                                const std::string& dataFolder) {
    const std::pair<const char*, AppServerRoad::Handler> open[] = {
        {"stats.trace", statsTrace},
        {"oss.qrCenter", qrCenter},
        {"ui.getMenuState", uiGetMenuState},
        {"shop.getShopInfoByDomain", shopByDomain},
        {"oss.egg", ossEgg},
    };
    for (const auto& [api, handler] : open) road.setHandler(api, handler);
    road.setHandler("barcode.scan", [&sessions, dataFolder](const Call& call) {
        return barcodeScan(call, search_apis::listViewer(callerNick(call, sessions), dataFolder));
    });

    auto push = std::make_shared<PushRegistry>(sessions);
    road.setHandler("push.collect", [push](const Call& call) { return push->collect(call); });

    // The membership of the caller's account (its points are the member club's).
    auto nickOf = [&sessions](const Call& call) {
        return callerNick(call, sessions);
    };
    road.requireSession("user.member");
    road.setHandler("user.member", [nickOf](const Call& call) {
        Answer answer;
        answer.data["activeStatus"] = std::hash<std::string>{}(nickOf(call)) % 3 == 0 ? 0 : 1;
        return answer;
    });

    road.setPage("activities", activitiesPage);
    road.setPage("itemShare", itemSharePage);
    return push;
}

}  // namespace sandbox
