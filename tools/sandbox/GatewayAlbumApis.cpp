#include "sandbox/GatewayAlbumApis.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace album_apis {

constexpr int64_t kSetIdBase = 5'000'000'000;
constexpr int64_t kBrandSiteBase = 4'000'000'000;
constexpr int64_t kAlbumIdBase = 6'000'000'000;
constexpr char kShowNicks[][16] = {"晒单小王", "lily_shop", "阿青"};

struct AlbumSet {
    int64_t id, brandSiteId, shopId;
    std::string name, memo;
};

// The second set's name: shoppers try out the new goods the shop sells, by the top category
// it is known for (in the catalogue's order: household goods, sports shoes and clothes, phone
// accessories, bags).
std::string trialSetName(const CatalogueShop& shop) {
    constexpr const char* kTrials[] = {" 新品试用", " 新品试穿", " 新品上手", " 新品试背"};
    const auto& categories = Catalogue::shared().categories;
    for (size_t at = 0; at < categories.size() && at < std::size(kTrials); ++at)
        if (categories[at].id == shop.categoryId) return kTrials[at];
    return kTrials[0];
}

// Album sets: two per brand shop of the catalogue.
std::vector<AlbumSet> albumSets() {
    std::vector<AlbumSet> sets;
    for (const auto& shop : Catalogue::shared().shops) {
        if (!shop.brandId) continue;
        for (int k = 1; k <= 2; ++k)
            sets.push_back({kSetIdBase + shop.id * 10 + k, kBrandSiteBase + shop.id, shop.id,
                            shop.title + (k == 1 ? " 晒单有礼" : trialSetName(shop)),
                            "<p>晒出你的<b>宝贝</b>，赢取优惠券</p><script>alert(1)</script>"});
    }
    return sets;
}

const AlbumSet* findSet(const std::vector<AlbumSet>& sets, int64_t id) {
    for (const auto& set : sets)
        if (set.id == id) return &set;
    return nullptr;
}

std::vector<std::string> shopPictures(int64_t shopId) {
    std::vector<std::string> pictures;
    for (const auto& item : Catalogue::shared().items)
        if (item.shopId == shopId && !item.picture.empty()) pictures.push_back(item.picture);
    return pictures;
}

class AlbumStore {
public:
    explicit AlbumStore(std::string dataFolder) : path_(base::appendPath(dataFolder, "albums.json")), sets_(albumSets()) {
        if (auto saved = readJsonFile(path_); saved && saved->is_object()) {
            state_ = *saved;
        } else {
            state_ = {{"next", kAlbumIdBase + 1000}, {"albums", seed()}};
        }
    }

    GatewayRoad::ApiAnswer querySets(const base::Json& data, const std::string& origin) {
        const auto shopId = idValue(data.value("shopId", base::Json()));
        const auto page = positiveField(data, "currentPage");
        const auto size = positiveField(data, "pageSize");
        if (!shopId || !page || !size) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        std::vector<const AlbumSet*> mine;
        for (const auto& set : sets_)
            if (set.shopId == shopId) mine.push_back(&set);
        const auto span = pageSpan(mine.size(), *page, *size);
        base::Json result = base::Json::array();
        for (size_t at = span.first; at < span.end; ++at) {
            const AlbumSet& set = *mine[at];
            base::Json pictures = base::Json::array();
            int photos = 0, loves = 0;
            std::vector<std::string> users;
            for (const auto& album : state_["albums"]) {
                if (album["albumSetId"] != set.id) continue;
                for (const auto& url : album["photos"]) {
                    ++photos;
                    if (pictures.size() < 3) pictures.push_back(origin + url.get<std::string>());
                }
                loves += static_cast<int>(album["lovers"].size());
                if (std::find(users.begin(), users.end(), album["userNick"]) == users.end())
                    users.push_back(album["userNick"].get<std::string>());
            }
            result.push_back({{"id", set.id}, {"brandSiteId", set.brandSiteId}, {"name", set.name},
                              {"memo", set.memo}, {"startTime", "2024-01-01 00:00:00"}, {"endTime", "2030-12-31 23:59:59"},
                              {"showCasePhoto", pictures.empty() ? base::Json("") : pictures[0]},
                              {"photoNum", photos}, {"userNum", users.size()}, {"loveNum", loves},
                              {"firstThreePic", pictures}});
        }
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"total", mine.size()}, {"result", result}};
        return answer;
    }

    GatewayRoad::ApiAnswer queryAlbums(const GatewayRoad::ApiCall& call) {
        const auto setId = idValue(call.data.value("albumSetId", base::Json()));
        const auto page = positiveField(call.data, "currentPage");
        const auto size = positiveField(call.data, "pageSize");
        const AlbumSet* set = findSet(sets_, setId);
        if (!set || !page || !size) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        std::vector<const base::Json*> albums;
        // Newest first.
        for (auto it = state_["albums"].rbegin(); it != state_["albums"].rend(); ++it)
            if ((*it)["albumSetId"] == setId) albums.push_back(&*it);
        const auto span = pageSpan(albums.size(), *page, *size);
        base::Json result = base::Json::array();
        for (size_t at = span.first; at < span.end; ++at) result.push_back(albumJson(*albums[at], call));
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"extraInfo", {{"shopName", shopName(set->shopId)}}}, {"total", albums.size()}, {"result", result}};
        return answer;
    }

    GatewayRoad::ApiAnswer getAlbum(const GatewayRoad::ApiCall& call) {
        const base::Json* album = find(call.data.value("id", base::Json()));
        if (!album) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        const AlbumSet* set = findSet(sets_, (*album)["albumSetId"].get<int64_t>());
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"extraInfo", {{"shopName", set ? shopName(set->shopId) : ""}}}, {"result", albumJson(*album, call)}};
        return answer;
    }

    GatewayRoad::ApiAnswer getAlbumSet(const base::Json& data) {
        const AlbumSet* set = findSet(sets_, idValue(data.value("albumSetId", base::Json())));
        if (!set) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        int loves = 0;
        for (const auto& album : state_["albums"])
            if (album["albumSetId"] == set->id) loves += static_cast<int>(album["lovers"].size());
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"loveNum", loves}};
        return answer;
    }

    GatewayRoad::ApiAnswer love(const GatewayRoad::ApiCall& call) {
        base::Json* album = find(call.data.value("albumId", base::Json()));
        if (!album || idValue(call.data.value("albumSetId", base::Json())) != (*album)["albumSetId"].get<int64_t>())
            return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        auto& lovers = (*album)["lovers"];
        GatewayRoad::ApiAnswer answer;
        // 1: liked now; -6: the shopper had liked the post before.
        if (std::find(lovers.begin(), lovers.end(), call.nick) != lovers.end()) {
            answer.data = {{"result", -6}};
            return answer;
        }
        lovers.push_back(call.nick);
        save();
        answer.data = {{"result", 1}};
        return answer;
    }

    GatewayRoad::ApiAnswer comments(const base::Json& data) {
        const base::Json* album = find(data.value("albumId", base::Json()));
        const auto page = positiveField(data, "currentPage");
        const auto size = positiveField(data, "pageSize");
        if (!album || !page || !size) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        const auto& all = (*album)["comments"];
        const auto span = pageSpan(all.size(), *page, *size);
        base::Json result = base::Json::array();
        for (size_t at = span.first; at < span.end; ++at) result.push_back(all[at]);
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"total", all.size()}, {"result", result}};
        return answer;
    }

    GatewayRoad::ApiAnswer addComment(const GatewayRoad::ApiCall& call) {
        base::Json* album = find(call.data.value("albumId", base::Json()));
        const std::string text = base::jsonString(call.data, "comment");
        if (!album) return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        GatewayRoad::ApiAnswer answer;
        // An empty or overlong comment is refused in the reply's result, as the service does.
        if (text.empty() || text.size() > 420) {
            answer.data = {{"result", false}};
            return answer;
        }
        // Dated now, as "MM-dd HH:mm" of the marketplace's time.
        (*album)["comments"].push_back(
            {{"comment", text}, {"nick", call.nick}, {"date", marketTime(base::Clock::now()).substr(5, 11)}});
        save();
        answer.data = {{"result", true}};
        return answer;
    }

    GatewayRoad::ApiAnswer create(const GatewayRoad::ApiCall& call) {
        const AlbumSet* set = findSet(sets_, idValue(call.data.value("albumSetId", base::Json())));
        const std::string content = base::jsonString(call.data, "content");
        base::Json photos = base::Json::array();
        for (const char* key : {"photoUrl1", "photoUrl2", "photoUrl3"}) {
            std::string url = base::jsonString(call.data, key);
            if (url.empty()) continue;
            // Pictures of this sandbox are kept by their path, as uploads answer them.
            if (auto at = url.find("://"); at != std::string::npos)
                if (auto slash = url.find('/', at + 3); slash != std::string::npos) url = url.substr(slash);
            photos.push_back(url);
        }
        if (!set || photos.empty() || content.empty() ||
            idValue(call.data.value("brandSiteId", base::Json())) != set->brandSiteId)
            return GatewayRoad::ApiAnswer::refused(GatewayRoad::kBadParameter);
        const int64_t id = state_["next"].get<int64_t>();
        state_["next"] = id + 1;
        auto created = album(id, set->id, set->brandSiteId, call.nick, content, photos);
        created["gmtCreate"] = marketTime(base::Clock::now());  // a new post is dated now
        state_["albums"].push_back(std::move(created));
        save();
        GatewayRoad::ApiAnswer answer;
        answer.data = {{"result", {{"albumId", std::to_string(id)}, {"couponPrice", "500"}}}};
        return answer;
    }

private:
    static base::Json album(int64_t id, int64_t setId, int64_t siteId, const std::string& nick,
                            const std::string& content, base::Json photos) {
        return {{"id", id},          {"albumSetId", setId},          {"brandSiteId", siteId},
                {"userNick", nick},  {"extraInfo", content},         {"photos", std::move(photos)},
                {"lovers", base::Json::array()}, {"comments", base::Json::array()},
                {"gmtCreate", "2024-06-01 12:00:00"}};  // the seed's date; a new post's is set on creation
    }

    base::Json seed() const {
        base::Json albums = base::Json::array();
        int64_t next = kAlbumIdBase + 1;
        for (const auto& set : sets_) {
            const auto pictures = shopPictures(set.shopId);
            for (int k = 0; k < 3 && !pictures.empty(); ++k) {
                base::Json photos = base::Json::array();
                for (int p = 0; p <= k && p < 3; ++p) photos.push_back(pictures[(k + p) % pictures.size()]);
                auto entry = album(next++, set.id, set.brandSiteId, kShowNicks[k], "收到了，做工很好，颜色正，推荐！", photos);
                if (k == 0)
                    entry["comments"] = base::Json::array({{{"comment", "好看！"}, {"nick", "lily_shop"}, {"date", "06-02 09:00"}},
                                                           {{"comment", "求链接"}, {"nick", "阿青"}, {"date", "06-02 10:30"}}});
                albums.push_back(entry);
            }
        }
        return albums;
    }

    std::string shopName(int64_t shopId) const {
        const auto* shop = Catalogue::shared().shop(shopId);
        return shop ? shop->title : "";
    }

    base::Json* find(const base::Json& idJson) {
        const int64_t id = idValue(idJson);
        for (auto& album : state_["albums"])
            if (album["id"] == id) return &album;
        return nullptr;
    }

    base::Json albumJson(const base::Json& album, const GatewayRoad::ApiCall& call) const {
        base::Json photos = base::Json::array();
        for (const auto& url : album["photos"]) photos.push_back(call.origin + url.get<std::string>());
        const auto& lovers = album["lovers"];
        return {{"id", std::to_string(album["id"].get<int64_t>())},
                {"albumSetId", album["albumSetId"]},
                {"brandSiteId", album["brandSiteId"]},
                {"userNick", album["userNick"]},
                {"extraInfo", album["extraInfo"]},
                {"facePhotoPath", ""},
                {"loveNums", lovers.size()},
                {"commentNums", album["comments"].size()},
                {"gmtCreate", album["gmtCreate"]},
                {"isLoved", !call.nick.empty() && std::find(lovers.begin(), lovers.end(), call.nick) != lovers.end()},
                {"photoUrlList", photos},
                {"detailUrl", call.origin + "/m/album/" + std::to_string(album["id"].get<int64_t>())}};
    }

    void save() { writeJsonFile(path_, state_); }

    std::string path_;
    std::vector<AlbumSet> sets_;
    base::Json state_;
};

}  // namespace album_apis

void installAlbumApis(GatewayRoad& gateway, const std::string& dataFolder) {
    auto albums = std::make_shared<album_apis::AlbumStore>(dataFolder);
    gateway.handleApi("com.darev.brand.service.queryAlbumSets",
                      GatewayRoad::ApiHandlerWithOrigin([albums](const base::Json& d, const std::string& o) {
                          return albums->querySets(d, o);
                      }));
    gateway.handleApi("com.darev.brand.service.getAlbumSet",
                      GatewayRoad::ApiHandler([albums](const base::Json& d) { return albums->getAlbumSet(d); }));
    gateway.handleApiCall("com.darev.brand.service.queryAlbums",
                          [albums](const GatewayRoad::ApiCall& c) { return albums->queryAlbums(c); });
    gateway.handleApiCall("com.darev.brand.service.getAlbum",
                          [albums](const GatewayRoad::ApiCall& c) { return albums->getAlbum(c); });
    gateway.handleApi("com.darev.brand.service.queryAlbumComments",
                      GatewayRoad::ApiHandler([albums](const base::Json& d) { return albums->comments(d); }));
    for (const char* api : {"com.darev.brand.service.setLovedAlbum", "com.darev.brand.service.addAlbumComments",
                            "com.darev.brand.service.createAlbum"})
        gateway.requireSession(api, true);
    gateway.handleApiCall("com.darev.brand.service.setLovedAlbum",
                          [albums](const GatewayRoad::ApiCall& c) { return albums->love(c); });
    gateway.handleApiCall("com.darev.brand.service.addAlbumComments",
                          [albums](const GatewayRoad::ApiCall& c) { return albums->addComment(c); });
    gateway.handleApiCall("com.darev.brand.service.createAlbum",
                          [albums](const GatewayRoad::ApiCall& c) { return albums->create(c); });
}

}  // namespace sandbox
