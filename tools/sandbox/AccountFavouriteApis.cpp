#include "sandbox/AccountFavouriteApis.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace favourite_apis {

constexpr char kNotCollected[] = "FAIL_BIZ_FAVORITE_NOT_EXIST::收藏不存在";
constexpr char kStoreFault[] = "FAIL_SYS_SERVICE_FAULT::服务暂不可用";

using ApiCall = GatewayRoad::ApiCall;
using ApiAnswer = GatewayRoad::ApiAnswer;

// A picture path of the catalogue ("/img/mug.jpg") as a path below the upload folder.
std::string uploadPath(const std::string& picture) {
    const std::string prefix = "/img";
    return picture.rfind(prefix, 0) == 0 ? picture.substr(prefix.size()) : picture;
}

// How many shoppers keep a thing: a steady figure drawn from its id.
int64_t popularity(int64_t id) { return 20 + static_cast<int64_t>(std::hash<int64_t>{}(id * 7919) % 3000); }

// A kept item at the price its page shows the shopper.
base::Json itemRecord(const CatalogueItem& item, const ListViewer& viewer) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueShop* shop = catalogue.shop(item.shopId);
    return {{"auctionType", "b"},
            {"collectInfoId", std::to_string(item.id) + "1"},
            {"collectorcount", popularity(item.id)},
            {"itemNumId", std::to_string(item.id)},
            {"itemType", "1"},
            {"ownerNumid", shop ? std::to_string(shop->sellerId()) : ""},
            {"ownernick", shop ? shop->nick : ""},
            {"picurl", uploadPath(item.picture)},
            {"price", viewer.listed(item)},
            {"sellerSum", item.sold},
            {"title", item.title}};
}

base::Json shopRecord(const CatalogueShop& shop) {
    return {{"auctionType", ""},
            {"collectInfoId", std::to_string(shop.id) + "0"},
            {"collectorcount", popularity(shop.id + 100000)},
            {"itemNumId", ""},
            {"itemType", "0"},
            {"ownerNumid", std::to_string(shop.sellerId())},
            {"ownernick", shop.nick},
            {"picurl", uploadPath(shop.logo)},
            {"price", "0.00"},
            {"sellerSum", shop.credit},
            {"title", shop.title}};
}

class FavouriteLists {
public:
    FavouriteLists(std::string folder, std::string dataFolder)
        : folder_(std::move(folder)), dataFolder_(std::move(dataFolder)) {}

    ApiAnswer list(const ApiCall& call) {
        const std::string type = base::jsonString(call.data, "type");
        // Page 0 is the first page too: the account tab's shops preview asks it so.
        const auto page = decimal(base::jsonString(call.data, "page"), 6);
        const auto size = positiveField(call.data, "pageSize");
        if ((type != "0" && type != "1") || !page || !size) return ApiAnswer::refused(GatewayRoad::kBadParameter);
        const bool items = type == "1";
        base::Json ids;
        {
            std::lock_guard guard(favouriteFilesMutex());
            ids = idsOf(load(call.nick), items);
        }
        const Catalogue& catalogue = Catalogue::shared();
        const ListViewer viewer = search_apis::listViewer(call.nick, dataFolder_);
        // Things gone from the catalogue are left out of the pages.
        base::Json records = base::Json::array();
        for (const auto& id : ids) {
            const auto number = decimal(id.is_string() ? id.get<std::string>() : std::string());
            if (!number) continue;
            if (items) {
                if (const CatalogueItem* item = catalogue.item(*number)) records.push_back(itemRecord(*item, viewer));
            } else if (const CatalogueShop* shop = catalogue.shop(*number)) {
                records.push_back(shopRecord(*shop));
            }
        }
        base::Json collects = base::Json::array();
        const PageSpan span = pageSpan(records.size(), std::max<int64_t>(*page, 1), *size);
        for (size_t at = span.first; at < span.end; ++at) collects.push_back(records[at]);
        ApiAnswer answer;
        answer.data = {{"collects", collects}, {"totalCount", records.size()}};
        return answer;
    }

    ApiAnswer remove(const ApiCall& call) {
        const std::string infoId = base::jsonString(call.data, "infoId");
        if (infoId.size() < 2 || (infoId.back() != '0' && infoId.back() != '1'))
            return ApiAnswer::refused(GatewayRoad::kBadParameter);
        const auto id = decimal(infoId.substr(0, infoId.size() - 1));
        if (!id) return ApiAnswer::refused(GatewayRoad::kBadParameter);
        std::lock_guard guard(favouriteFilesMutex());
        base::Json store = load(call.nick);
        base::Json& list = store[infoId.back() == '1' ? "auctions" : "shops"];
        auto found = std::find(list.begin(), list.end(), std::to_string(*id));
        if (found == list.end()) return ApiAnswer::refused(kNotCollected);
        list.erase(found);
        return writeJsonFile(shopperFile(folder_, call.nick), store) ? ApiAnswer{} : ApiAnswer::refused(kStoreFault);
    }

private:
    static base::Json idsOf(const base::Json& store, bool items) { return store[items ? "auctions" : "shops"]; }

    base::Json load(const std::string& nick) const {
        base::Json store = {{"auctions", base::Json::array()}, {"shops", base::Json::array()}};
        const auto kept = readJsonFile(shopperFile(folder_, nick));
        if (!kept || !kept->is_object()) return store;
        for (const char* key : {"auctions", "shops"})
            if (kept->contains(key) && (*kept)[key].is_array()) store[key] = (*kept)[key];
        return store;
    }

    std::string folder_;
    std::string dataFolder_;  // the sandbox's: the address book there locates a shopper's prices
};

}  // namespace favourite_apis

std::mutex& favouriteFilesMutex() {
    static std::mutex mutex;
    return mutex;
}

void installFavouriteApis(GatewayRoad& gateway, const std::string& dataFolder) {
    auto lists = std::make_shared<favourite_apis::FavouriteLists>(
        base::appendPath(base::appendPath(dataFolder, "gateway"), "favorites"), dataFolder);
    const char* list = "com.virivo.favorite.api.getCollects";
    const char* remove = "com.virivo.favorite.api.deleteCollect";
    for (const char* api : {list, remove}) gateway.requireSession(api, /*ecodeSigned=*/true);
    gateway.handleApiCall(list, [lists](const GatewayRoad::ApiCall& call) { return lists->list(call); });
    gateway.handleApiCall(remove, [lists](const GatewayRoad::ApiCall& call) { return lists->remove(call); });
}

}  // namespace sandbox
