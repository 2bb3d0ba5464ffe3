// The list of items a shopper liked while logged out (or, for a nick, that user's own list),
// kept as a property list {"data": [entry, ...]}, newest first. The empty nick selects the
// shared logged-out list, Library/localLike.plist; a user's list lives in a folder named by a
// digest of the nick (UserDBHelperDelegate::userFolderName), so no nick can reach outside
// Library. Every write is atomic.
//
// Contract: main thread; no state besides the files. An unreadable file counts as an empty
// list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class ZDLikeItemModel;

class ZDLocalLikeManager final {
public:
    static constexpr size_t kMostLikes = 200;

    static std::shared_ptr<ZDLocalLikeManager> sharedManager();

    // Puts the item at the front (an item already liked is added again). nullopt on
    // success; otherwise the message to show: the list is full, or it could not be saved.
    std::optional<std::string> add2Like(const ZDLikeItemModel& item, const std::string& nick);
    // Removes the first entry with the id (given as text or number; both read as 64-bit
    // integers, so "00123" is 123). The file is deleted with its last entry. True when
    // nothing matched; else whether the change was stored.
    bool removeLike(const base::Json& itemId, const std::string& nick);
    // Replaces the first entry with the item's id by a fresh one at the front. True when
    // nothing matched; else whether the change was stored.
    bool updateLike(const ZDLikeItemModel& item, const std::string& nick);
    // Deletes the list; true when there is none afterwards.
    bool removeAllLike(const std::string& nick);
    // The entries in file order, each with likeCnt 1; nullopt when there are none.
    std::optional<std::vector<std::shared_ptr<ZDLikeItemModel>>> getLikeListUser(
        const std::string& nick);
    bool queryLikeStatus(const base::Json& itemId, const std::string& nick);

    // The list's file for a nick.
    static std::string likeFilePath(const std::string& nick);
};
