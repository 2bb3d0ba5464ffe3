#include "Logic/Database/ZDLocalLikeManager.h"

#include <cinttypes>
#include <cstdio>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Engine/ZDLikeItemModel.h"
#include "Logic/TestingReset.h"
#include "SDK/Gateway/KVModel.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Plist.h"
#include "base/SharedInstance.h"

namespace {

constexpr char kFileName[] = "localLike.plist";
constexpr char kFullMessage[] = "对不起，你最多可以喜欢200个商品";

std::string folderFor(const std::string& nick) {
    const std::string& library = ZDProjectConfiguration::libDir();
    auto folder = UserDBHelperDelegate::userFolderName(nick);
    return folder ? base::appendPath(library, *folder) : library;
}

// The stored entries; a missing or unreadable file gives none.
base::Json readList(const std::string& path) {
    std::optional<base::Json> stored = base::Plist::readFile(path);
    if (!stored) return base::Json::array();
    const base::Json& list = base::jsonArray(*stored, "data");
    return list.is_array() ? list : base::Json::array();
}

bool writeList(const std::string& path, const base::Json& list) {
    base::Json document = base::Json::object();
    document["data"] = list;
    return base::Plist::writeFile(path, document);
}

base::Json entryFor(const ZDLikeItemModel& item) {
    char id[32];
    std::snprintf(id, sizeof id, "%" PRId64, item.iId);
    base::Json entry = base::Json::object();
    entry["num_iid"] = id;
    entry["pic_url"] = item.previewURL;
    entry["price"] = item.price;
    entry["quantity"] = std::to_string(item.stock);
    entry["title"] = item.itemName;
    entry["vaziriPid"] = item.vaziriPid;
    return entry;
}

// The index of the first entry whose id reads as the same 64-bit number; -1 for none.
long indexOf(const base::Json& list, int64_t id) {
    for (size_t at = 0; at < list.size(); ++at)
        if (base::jsonInt64(list[at], "num_iid") == id) return static_cast<long>(at);
    return -1;
}

}  // namespace

namespace {
base::SharedInstance<ZDLocalLikeManager>& sharedZDLocalLikeManager() {
    static auto* slot = new base::SharedInstance<ZDLocalLikeManager>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDLocalLikeManager> ZDLocalLikeManager::sharedManager() {
    return sharedZDLocalLikeManager().get([] { return std::make_shared<ZDLocalLikeManager>(); });
}

void resetZDLocalLikeManagerForTesting() { sharedZDLocalLikeManager().resetForTesting(); }

std::string ZDLocalLikeManager::likeFilePath(const std::string& nick) {
    return base::appendPath(folderFor(nick), kFileName);
}

std::optional<std::string> ZDLocalLikeManager::add2Like(const ZDLikeItemModel& item,
                                                        const std::string& nick) {
    const std::string path = likeFilePath(nick);
    base::Json list = readList(path);
    if (list.size() >= kMostLikes) return std::string(kFullMessage);
    list.insert(list.begin(), entryFor(item));
    const std::string folder = folderFor(nick);
    if ((!base::isDirectory(folder) && !base::createDirectories(folder)) || !writeList(path, list))
        return base::Bundle::localizedString("local_like_save_failed");
    return std::nullopt;
}

bool ZDLocalLikeManager::removeLike(const base::Json& itemId, const std::string& nick) {
    const std::string path = likeFilePath(nick);
    base::Json list = readList(path);
    const long at = indexOf(list, base::int64Value(itemId));
    if (at < 0) return true;
    list.erase(list.begin() + at);
    if (list.empty()) return base::removeItem(path);
    return writeList(path, list);
}

bool ZDLocalLikeManager::updateLike(const ZDLikeItemModel& item, const std::string& nick) {
    const std::string path = likeFilePath(nick);
    base::Json list = readList(path);
    const long at = indexOf(list, item.iId);
    if (at < 0) return true;
    list.erase(list.begin() + at);
    list.insert(list.begin(), entryFor(item));
    return writeList(path, list);
}

bool ZDLocalLikeManager::removeAllLike(const std::string& nick) {
    const std::string path = likeFilePath(nick);
    if (!base::fileExists(path)) return true;
    return base::removeItem(path);
}

std::optional<std::vector<std::shared_ptr<ZDLikeItemModel>>> ZDLocalLikeManager::getLikeListUser(
    const std::string& nick) {
    const base::Json list = readList(likeFilePath(nick));
    if (list.empty()) return std::nullopt;
    std::vector<std::shared_ptr<ZDLikeItemModel>> items;
    for (const base::Json& entry : list) {
        auto item = KVModel::modelWithJSON<ZDLikeItemModel>(entry);
        if (!item) continue;
        item->iId = base::jsonInt64(entry, "num_iid");
        item->previewURL = base::jsonString(entry, "pic_url");
        item->price = base::jsonString(entry, "price");
        item->stock = base::jsonInt(entry, "quantity");
        item->itemName = base::jsonString(entry, "title");
        item->vaziriPid = base::jsonString(entry, "vaziriPid");
        item->likeCnt = 1;
        items.push_back(std::move(item));
    }
    return items;
}

bool ZDLocalLikeManager::queryLikeStatus(const base::Json& itemId, const std::string& nick) {
    return indexOf(readList(likeFilePath(nick)), base::int64Value(itemId)) >= 0;
}
