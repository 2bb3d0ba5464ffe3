#include "sandbox/GatewayAccountApis.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "sandbox/AccountFavouriteApis.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace account_apis {

constexpr char kUnknownItem[] = "FAIL_BIZ_ITEM_NOT_EXIST::宝贝不存在";
constexpr char kUnknownShop[] = "FAIL_BIZ_SHOP_NOT_EXIST::店铺不存在";
constexpr char kAlreadyCollected[] = "FAIL_BIZ_FAVORITE_EXIST::您已经收藏过了";
constexpr char kNotCollected[] = "FAIL_BIZ_FAVORITE_NOT_EXIST::收藏不存在";
constexpr char kAlreadyCollect[] = "ALREADY_COLLECT::您已经收藏过了";
constexpr char kFeedbackTooLong[] = "FAIL_BIZ_CONTENT_TOO_LONG::反馈内容过长";
constexpr size_t kFeedbackLimit = 500;

using ApiCall = GatewayRoad::ApiCall;
using ApiAnswer = GatewayRoad::ApiAnswer;


std::optional<int64_t> idOf(const base::Json& data, const char* key) { return decimal(base::jsonString(data, key)); }

ApiAnswer userInfo(const ApiCall& call) {
    const Catalogue& catalogue = Catalogue::shared();
    const size_t seed = std::hash<std::string>{}(call.nick);
    const CatalogueShop& face = catalogue.shops[seed % catalogue.shops.size()];
    ApiAnswer answer;
    answer.data = {{"logo", call.origin + face.logo},
                   {"nick", call.nick},
                   {"vureroId", "2088" + call.userId},
                   {"vureroEnable", "true"},
                   {"vurero",
                    {{"vureroAccount", call.nick + "@vurero.example"},
                     {"amount", yuanText(static_cast<int64_t>(seed % 100000))},
                     {"bindMobile", "138****" + std::to_string(1000 + seed % 9000)},
                     {"seesionId", base::md5Hex("vurero&" + call.userId)}}},
                   {"trade",
                    {{"hasPaid", std::to_string(seed % 3)},
                     {"refuandBiz", std::to_string(seed / 3 % 2)},
                     {"successBiz", std::to_string(seed / 7 % 20)},
                     {"toConfirmBiz", std::to_string(seed / 11 % 4)},
                     {"toPayBiz", std::to_string(seed / 13 % 5)}}}};
    return answer;
}

class Favorites {
public:
    explicit Favorites(std::string folder) : folder_(std::move(folder)) {}

    // "type" 0 a shop, 1 an item; "itemId" its id.
    ApiAnswer check(const ApiCall& call) {
        std::lock_guard guard(favouriteFilesMutex());
        const auto kind = listOfType(call.data);
        const auto id = idOf(call.data, "itemId");
        if (!kind || !id) return ApiAnswer::refused(GatewayRoad::kBadParameter);
        const base::Json store = load(call.nick);
        const base::Json& list = store[*kind];
        ApiAnswer answer;
        answer.data = {{"isCollect", std::find(list.begin(), list.end(), std::to_string(*id)) != list.end()}};
        return answer;
    }
    ApiAnswer add(const ApiCall& call) {
        std::lock_guard guard(favouriteFilesMutex());
        const auto kind = listOfType(call.data);
        const auto id = idOf(call.data, "itemId");
        if (!kind || !id) return ApiAnswer::refused(GatewayRoad::kBadParameter);
        const Catalogue& catalogue = Catalogue::shared();
        const bool item = std::string(*kind) == "auctions";
        if (item ? catalogue.item(*id) == nullptr : catalogue.shop(*id) == nullptr)
            return ApiAnswer::refused(item ? kUnknownItem : kUnknownShop);
        base::Json store = load(call.nick);
        base::Json& list = store[*kind];
        if (std::find(list.begin(), list.end(), std::to_string(*id)) != list.end())
            return ApiAnswer::refused(kAlreadyCollect);
        list.insert(list.begin(), std::to_string(*id));  // newest first
        return save(call.nick, store) ? ApiAnswer{} : ApiAnswer::refused(GatewayRoad::kBadParameter);
    }

    ApiAnswer manage(const ApiCall& call) {
        std::lock_guard guard(favouriteFilesMutex());
        const std::string func = base::jsonString(call.data, "func");
        base::Json store = load(call.nick);
        if (func == "addAuction" || func == "addShop") {
            const bool item = func == "addAuction";
            const auto id = idOf(call.data, item ? "itemNumId" : "shopId");
            if (!id) return ApiAnswer::refused(GatewayRoad::kBadParameter);
            const Catalogue& catalogue = Catalogue::shared();
            if (item ? catalogue.item(*id) == nullptr : catalogue.shop(*id) == nullptr)
                return ApiAnswer::refused(item ? kUnknownItem : kUnknownShop);
            base::Json& list = store[item ? "auctions" : "shops"];
            if (std::find(list.begin(), list.end(), std::to_string(*id)) != list.end())
                return ApiAnswer::refused(kAlreadyCollected);
            list.insert(list.begin(), std::to_string(*id));  // newest first
            return save(call.nick, store) ? ApiAnswer{} : ApiAnswer::refused(GatewayRoad::kBadParameter);
        }
        if (func == "delAuction" || func == "delShop") {
            const auto id = idOf(call.data, "infoId");
            if (!id) return ApiAnswer::refused(GatewayRoad::kBadParameter);
            base::Json& list = store[func == "delAuction" ? "auctions" : "shops"];
            auto found = std::find(list.begin(), list.end(), std::to_string(*id));
            if (found == list.end()) return ApiAnswer::refused(kNotCollected);
            list.erase(found);
            return save(call.nick, store) ? ApiAnswer{} : ApiAnswer::refused(GatewayRoad::kBadParameter);
        }
        if (func == "getAuctions" || func == "getShops") {
            const auto page = positiveField(call.data, "page");
            const auto size = positiveField(call.data, "pageSize");
            if (!page || !size) return ApiAnswer::refused(GatewayRoad::kBadParameter);
            const base::Json& list = store[func == "getAuctions" ? "auctions" : "shops"];
            base::Json ids = base::Json::array();
            const PageSpan span = pageSpan(list.size(), *page, *size);
            for (size_t at = span.first; at < span.end; ++at) ids.push_back(list[at]);
            ApiAnswer answer;
            answer.data = {{"totalResults", std::to_string(list.size())},
                           {"page", std::to_string(*page)},
                           {"list", ids}};
            return answer;
        }
        return ApiAnswer::refused(GatewayRoad::kBadParameter);
    }

private:
    static std::optional<const char*> listOfType(const base::Json& data) {
        const std::string type = base::jsonString(data, "type");
        if (type == "0") return "shops";
        if (type == "1") return "auctions";
        return std::nullopt;
    }
    base::Json load(const std::string& nick) const {
        base::Json store = {{"auctions", base::Json::array()}, {"shops", base::Json::array()}};
        const auto kept = readJsonFile(shopperFile(folder_, nick));
        if (!kept || !kept->is_object()) return store;
        for (const char* key : {"auctions", "shops"})
            if (kept->contains(key) && (*kept)[key].is_array()) store[key] = (*kept)[key];
        return store;
    }
    bool save(const std::string& nick, const base::Json& store) const {
        return writeJsonFile(shopperFile(folder_, nick), store);
    }

    std::string folder_;
};

class FeedbackBox {
public:
    explicit FeedbackBox(std::string path) : path_(std::move(path)) {}

    ApiAnswer take(const ApiCall& call) {
        const std::string content = base::jsonString(call.data, "content");
        const std::string apptype = base::jsonString(call.data, "apptype");
        if (content.empty() || (apptype != "vodor_orirez" && apptype != "rered_izoz"))
            return ApiAnswer::refused(GatewayRoad::kBadParameter);
        if (base::utf16Length(content) > kFeedbackLimit) return ApiAnswer::refused(kFeedbackTooLong);
        auto box = readJsonFile(path_);
        if (!box || !box->is_array()) box = base::Json::array();
        box->push_back({{"nick", call.nick}, {"apptype", apptype}, {"content", content}});
        if (!writeJsonFile(path_, *box))
            return ApiAnswer::refused(GatewayRoad::kBadParameter);
        ApiAnswer answer;
        answer.data = {{"result", "true"}};
        return answer;
    }

private:
    std::string path_;
};

}  // namespace account_apis

void installAccountApis(GatewayRoad& gateway, const std::string& dataFolder) {
    const std::string folder = base::appendPath(dataFolder, "gateway");
    auto favorites = std::make_shared<account_apis::Favorites>(base::appendPath(folder, "favorites"));
    auto feedback = std::make_shared<account_apis::FeedbackBox>(base::appendPath(folder, "feedback.json"));
    for (const char* api : {"com.virivo.client.user.getUserInfo", "com.virivo.client.favorite.manage",
                            "com.virivo.client.user.feedback", "zoze.favorite.checkUserCollect",
                            "com.virivo.favorite.api.addCollect"})
        gateway.requireSession(api, /*ecodeSigned=*/true);
    gateway.handleApiCall("com.virivo.client.user.getUserInfo", account_apis::userInfo);
    gateway.handleApiCall("com.virivo.client.favorite.manage",
                          [favorites](const GatewayRoad::ApiCall& call) { return favorites->manage(call); });
    gateway.handleApiCall("zoze.favorite.checkUserCollect",
                          [favorites](const GatewayRoad::ApiCall& call) { return favorites->check(call); });
    gateway.handleApiCall("com.virivo.favorite.api.addCollect",
                          [favorites](const GatewayRoad::ApiCall& call) { return favorites->add(call); });
    gateway.handleApiCall("com.virivo.client.user.feedback",
                          [feedback](const GatewayRoad::ApiCall& call) { return feedback->take(call); });
}

}  // namespace sandbox
