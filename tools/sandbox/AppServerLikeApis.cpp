// The like apis ("like.*") and the liked-item total of "user.info": each shopper's likes are
// kept in the data folder, one file per shopper named by a digest of the nick, so they
// survive a restart of the sandbox. Item like counts are a fixed number per item plus the
// shoppers who like it now.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace like_apis {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

struct Like {
    int64_t itemId = 0;
    int64_t recordId = 0;
    int64_t created = 0;   // milliseconds since 1970
    int64_t modified = 0;
    int64_t likedAt = 0;   // milliseconds since 1970; unique per shopper, the list's cursor
    std::string pid;
};

class Likes {
public:
    Likes(const GatewayRoad& sessions, std::string folder, std::string dataFolder)
        : sessions_(sessions), folder_(std::move(folder)), dataFolder_(std::move(dataFolder)) {
        base::createDirectories(folder_);
        for (const std::string& name : base::contentsOfDirectory(folder_)) load(base::appendPath(folder_, name));
    }

    Answer add(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueItem* item = itemOf(call, "iId");
        if (!item) return Answer::refused("商品不存在");
        const std::string nick = nickOf(call);
        std::vector<Like>& likes = byNick_[nick];
        if (!find(likes, item->id)) {
            Like like;
            like.itemId = item->id;
            like.recordId = ++lastRecordId_;
            like.created = like.modified = like.likedAt = nextTime(likes);
            like.pid = base::jsonString(call.data, "pid");
            likes.push_back(like);
            save(nick);
        }
        Answer answer;
        answer.data["likeCnt"] = likeCount(item->id);
        return answer;
    }
    Answer del(const Call& call) {
        std::lock_guard guard(lock_);
        if (!base::hasKey(call.data, "iId")) return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
        const std::string nick = nickOf(call);
        std::vector<Like>& likes = byNick_[nick];
        const int64_t itemId = base::jsonInt64(call.data, "iId");
        const auto before = likes.size();
        likes.erase(std::remove_if(likes.begin(), likes.end(), [&](const Like& like) { return like.itemId == itemId; }),
                    likes.end());
        const bool removed = likes.size() != before;
        if (removed) save(nick);
        Answer answer;
        answer.data["done"] = removed ? 1 : 0;
        return answer;
    }
    Answer update(const Call& call) {
        std::lock_guard guard(lock_);
        const std::string nick = nickOf(call);
        Like* like = find(byNick_[nick], base::jsonInt64(call.data, "iId"));
        if (!like) return Answer::refused("没有喜欢过该商品");
        like->modified = nextTime(byNick_[nick]);
        save(nick);
        Answer answer;
        answer.data["likeItem"] = itemJson(call, *like, search_apis::listViewer(nick, dataFolder_));
        return answer;
    }
    Answer list(const Call& call) {
        std::lock_guard guard(lock_);
        const int pageSize = base::jsonInt(call.data, "pageSize");
        if (pageSize <= 0) return Answer::refused("pageSize 无效", AppServerRoad::kBadRequest);
        return page(call, byNick_[nickOf(call)], base::jsonInt64(call.data, "timestamp"),
                    base::jsonInt(call.data, "direct"), pageSize);
    }
    // "like.sync" takes a list of ids, "like.synchronize" a dictionary from id to affiliate id;
    // both answer the first page of the shopper's likes.
    Answer sync(const Call& call) {
        std::lock_guard guard(lock_);
        const base::Json& ids = call.data.is_object() && call.data.contains("iIds") ? call.data["iIds"] : base::Json();
        std::vector<std::pair<int64_t, std::string>> uploads;
        if (call.api == "like.sync" && ids.is_array())
            for (const base::Json& id : ids) uploads.emplace_back(base::int64Value(id), "");
        else if (call.api == "like.synchronize" && ids.is_object())
            for (const auto& [id, pid] : ids.items())
                uploads.emplace_back(base::int64Value(base::Json(id)), base::stringValue(pid));
        else
            return Answer::refused("iIds 无效", AppServerRoad::kBadRequest);
        const std::string nick = nickOf(call);
        std::vector<Like>& likes = byNick_[nick];
        for (const auto& [id, pid] : uploads) {
            if (!Catalogue::shared().item(id) || find(likes, id)) continue;
            Like like;
            like.itemId = id;
            like.recordId = ++lastRecordId_;
            like.created = like.modified = like.likedAt = nextTime(likes);
            like.pid = pid;
            likes.push_back(like);
        }
        save(nick);
        return page(call, likes, 0, 1, kSyncPageSize);
    }
    Answer itemLikeCount(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueItem* item = itemOf(call, "iId");
        if (!item) return Answer::refused("商品不存在");
        Answer answer;
        answer.data["likeCnt"] = likeCount(item->id);
        return answer;
    }
    Answer isLike(const Call& call) {
        std::lock_guard guard(lock_);
        Answer answer;
        answer.data["liked"] = find(byNick_[nickOf(call)], base::jsonInt64(call.data, "iId")) ? 1 : 0;
        return answer;
    }
    // The likes of a theme's items.
    Answer themeLikeCount(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueTheme* theme = Catalogue::shared().theme(base::jsonInt64(call.data, "tId"));
        if (!theme) return Answer::refused("专题不存在");
        int64_t count = 0;
        for (int64_t id : theme->items) count += likeCount(id);
        Answer answer;
        answer.data["likeCnt"] = count;
        return answer;
    }
    Answer shopLikeCount(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueShop* shop = Catalogue::shared().shop(base::jsonInt64(call.data, "sId"));
        if (!shop) return Answer::refused("店铺不存在");
        int64_t count = 0;
        for (const CatalogueItem& item : Catalogue::shared().items)
            if (item.shopId == shop->id) count += likeCount(item.id);
        Answer answer;
        answer.data["likeCnt"] = count;
        return answer;
    }
    // A shop's items, most liked first, from "position" on, "size" of them.
    Answer rank(const Call& call) {
        std::lock_guard guard(lock_);
        const CatalogueShop* shop = Catalogue::shared().shop(base::jsonInt64(call.data, "id"));
        if (!shop) return Answer::refused("店铺不存在");
        const int size = base::jsonInt(call.data, "size");
        const int position = std::max(0, base::jsonInt(call.data, "position"));
        if (size <= 0) return Answer::refused("size 无效", AppServerRoad::kBadRequest);
        std::vector<const CatalogueItem*> items;
        for (const CatalogueItem& item : Catalogue::shared().items)
            if (item.shopId == shop->id) items.push_back(&item);
        std::stable_sort(items.begin(), items.end(), [&](const CatalogueItem* a, const CatalogueItem* b) {
            return likeCount(a->id) > likeCount(b->id);
        });
        // Counted in size_t: position + size may pass int's reach.
        const size_t end = static_cast<size_t>(position) + static_cast<size_t>(size);
        // At the prices their pages show the caller.
        const ListViewer viewer = search_apis::listViewer(nickOf(call), dataFolder_);
        Answer answer;
        answer.data["list"] = base::Json::array();
        for (size_t at = static_cast<size_t>(position); at < items.size() && at < end; ++at)
            answer.data["list"].push_back({{"iId", items[at]->id},
                                           {"itemName", items[at]->title},
                                           {"previewURL", call.origin + items[at]->picture},
                                           {"price", viewer.listed(*items[at])},
                                           {"likeCnt", likeCount(items[at]->id)}});
        answer.data["hasMore"] = items.size() > end ? 1 : 0;
        return answer;
    }
    // Value 1 asks for the number of liked items.
    std::optional<Answer> total(const Call& call) {
        if (base::jsonInt(call.data, "value") != 1) return std::nullopt;
        std::lock_guard guard(lock_);
        Answer answer;
        answer.data["itemNum"] = byNick_[nickOf(call)].size();
        return answer;
    }

private:
    static constexpr int kSyncPageSize = 20;

    Answer page(const Call& call, const std::vector<Like>& likes, int64_t cursor, int direct, int pageSize) const {
        std::vector<const Like*> ordered;  // newest first
        for (const Like& like : likes) ordered.push_back(&like);
        std::sort(ordered.begin(), ordered.end(), [](const Like* a, const Like* b) { return a->likedAt > b->likedAt; });
        std::vector<const Like*> chosen;
        for (const Like* like : ordered) {
            // Direct 1 pages towards older likes, any other value towards newer ones.
            if (cursor != 0 && (direct == 1 ? like->likedAt >= cursor : like->likedAt <= cursor)) continue;
            chosen.push_back(like);
        }
        Answer answer;
        answer.data["likeItems"] = base::Json::array();
        const ListViewer viewer = search_apis::listViewer(nickOf(call), dataFolder_);
        for (size_t at = 0; at < chosen.size() && at < static_cast<size_t>(pageSize); ++at)
            answer.data["likeItems"].push_back(itemJson(call, *chosen[at], viewer));
        answer.data["nMore"] = chosen.size() > static_cast<size_t>(pageSize) ? 1 : 0;
        return answer;
    }
    // A liked item at the price its page shows the viewer.
    base::Json itemJson(const Call& call, const Like& like, const ListViewer& viewer) const {
        const CatalogueItem* item = Catalogue::shared().item(like.itemId);
        base::Json json = {{"iId", like.itemId}, {"mId", like.recordId}, {"createDate", like.created},
                           {"modifyDate", like.modified}, {"likeTimestamp", like.likedAt}};
        if (!item) return json;
        json["itemName"] = item->title;
        json["itemDesc"] = item->title;
        json["previewURL"] = call.origin + item->picture;
        json["url"] = "http://m.darev.test/item/" + std::to_string(item->id);
        json["price"] = static_cast<double>(viewer.listedCents(*item)) / 100;  // yuan, as a number
        json["promPrice"] = viewer.listed(*item);
        json["stock"] = item->stock;
        json["likeCnt"] = likeCount(item->id);
        json["pid"] = like.pid;
        return json;
    }
    int64_t likeCount(int64_t itemId) const {
        int64_t count = itemId % 97;
        for (const auto& [nick, likes] : byNick_)
            for (const Like& like : likes)
                if (like.itemId == itemId) ++count;
        return count;
    }
    static Like* find(std::vector<Like>& likes, int64_t itemId) {
        for (Like& like : likes)
            if (like.itemId == itemId) return &like;
        return nullptr;
    }
    // Now in milliseconds, past every time the shopper's likes already hold.
    static int64_t nextTime(const std::vector<Like>& likes) {
        int64_t now = static_cast<int64_t>(base::Clock::now() * 1000);
        for (const Like& like : likes) now = std::max({now, like.likedAt + 1, like.modified + 1});
        return now;
    }
    static const CatalogueItem* itemOf(const Call& call, const char* key) {
        return Catalogue::shared().item(base::jsonInt64(call.data, key));
    }
    std::string nickOf(const Call& call) const {
        return callerNick(call, sessions_);
    }
    void save(const std::string& nick) {
        base::Json document = {{"nick", nick}, {"likes", base::Json::array()}};
        for (const Like& like : byNick_[nick])
            document["likes"].push_back({{"iId", like.itemId}, {"mId", like.recordId}, {"createDate", like.created},
                                         {"modifyDate", like.modified}, {"likeTimestamp", like.likedAt},
                                         {"pid", like.pid}});
        writeJsonFile(shopperFile(folder_, nick), document);
    }
    void load(const std::string& path) {
        std::optional<base::Json> document = readJsonFile(path);
        if (!document || !document->is_object()) return;
        std::vector<Like>& likes = byNick_[base::jsonString(*document, "nick")];
        for (const base::Json& entry : base::jsonArray(*document, "likes")) {
            Like like{base::jsonInt64(entry, "iId"),          base::jsonInt64(entry, "mId"),
                      base::jsonInt64(entry, "createDate"),   base::jsonInt64(entry, "modifyDate"),
                      base::jsonInt64(entry, "likeTimestamp"), base::jsonString(entry, "pid")};
            lastRecordId_ = std::max(lastRecordId_, like.recordId);
            likes.push_back(like);
        }
    }

    const GatewayRoad& sessions_;
    const std::string folder_;
    const std::string dataFolder_;  // the sandbox's: the address book there locates a shopper's prices
    std::mutex lock_;
    std::map<std::string, std::vector<Like>> byNick_;
    int64_t lastRecordId_ = 7000000000LL;  // record ids past 32 bits
};

}  // namespace like_apis

void installLikeApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    using like_apis::Likes;
    auto likes = std::make_shared<Likes>(sessions, base::appendPath(dataFolder, "appserver/likes"), dataFolder);
    using Method = AppServerRoad::Answer (Likes::*)(const AppServerRoad::Call&);
    struct Api {
        const char* name;
        Method method;
        bool needsSession;
    };
    const Api table[] = {
        {"like.add", &Likes::add, true},
        {"like.del", &Likes::del, true},
        {"like.update", &Likes::update, true},
        {"like.list", &Likes::list, true},
        {"like.itemlikecnt", &Likes::itemLikeCount, false},
        {"like.islike", &Likes::isLike, true},
        {"like.sublikecnt", &Likes::themeLikeCount, false},
        {"like.sync", &Likes::sync, true},
        {"like.synchronize", &Likes::sync, true},
        {"like.shoplikecnt", &Likes::shopLikeCount, false},
        {"like.rank", &Likes::rank, false},
    };
    for (const Api& api : table) {
        if (api.needsSession) road.requireSession(api.name);
        road.setHandler(api.name, [likes, method = api.method](const AppServerRoad::Call& call) {
            return ((*likes).*method)(call);
        });
    }
    // "user.info" serves other families too: value 1 is ours, the rest goes to the handler
    // installed before.
    road.setHandler("user.info", [likes, earlier = road.handler("user.info")](const AppServerRoad::Call& call) {
        if (auto answer = likes->total(call)) return *answer;
        return earlier ? earlier(call) : AppServerRoad::Answer{};
    });
}

}  // namespace sandbox
