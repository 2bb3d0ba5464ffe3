// The logged-in shopper's followees: the list sorted by name with its section index, kept per
// shopper in "followeeList.plist" so the list shows at once on the next visit and refreshed
// from the app server ("feed.followeeList"), and the records of the last five shops opened
// through a followee's home, which the shop page looks up by shop id.
//
// Contract: main thread only; one process-wide instance (sharedInstance). The file lives in
// Documents/<digest of the nick>/ (UserDBHelperDelegate::userFolderName), so no nick text
// reaches a path. A refresh from the file reads it on a private serial queue and hands the
// records to the main thread, where they replace the list; a server list that arrived in
// between wins over the file. The shop records live in memory only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"

namespace base {
class OperationQueue;
}

class MyFolloweeCache final : public ZDLogicEngineDelegate, public std::enable_shared_from_this<MyFolloweeCache> {
public:
    static constexpr char kFileName[] = "followeeList.plist";
    static constexpr char kNotLoggedIn[] = "用户未登录";
    static constexpr size_t kShopFolloweeCapacity = 5;

    // fromServer is false for the list read from the file, true for the server's.
    using SuccessBlock = std::function<void(MyFolloweeCache& cache, bool fromServer)>;
    using ErrorBlock = std::function<void(const std::string& message)>;

    static std::shared_ptr<MyFolloweeCache> sharedInstance();

    // Starts a refresh: from the file first (then the server) when fromLocal, else from the
    // server. A block not given leaves the pending one in place. Logged out, the error block
    // hears kNotLoggedIn at once and nothing is asked.
    void refresh(SuccessBlock success, ErrorBlock error, bool fromLocal);
    // Drops the cache's server requests and the pending blocks.
    void cancelRequest();
    // Removes the followee from the list and the followed ids; answers its former position,
    // or -1 when it was not listed.
    int removeFollowee(int64_t followeeId);
    void saveToLocal();
    // Forgets the followed ids (on logout); the list and the shop records stay.
    void clearCurrentFolloweeList();

    std::shared_ptr<Followee> findShopFollowee(const std::string& shopRawId) const;
    // Remembers a shop's record as the most recently opened; the sixth distinct shop evicts
    // the least recently opened. A record without a raw id is not kept.
    void addShopFollowee(const std::shared_ptr<Followee>& followee);
    bool isContainedAccount(int64_t followeeId) const;
    bool isEmpty() const { return followeeList_.empty(); }

    const std::vector<std::shared_ptr<Followee>>& followeeList() const { return followeeList_; }
    // Every section title of the collation, whether a section holds followees or not.
    const std::vector<std::string>& indexContent() const { return indexContent_; }
    // The collation section of each listed followee's name, at the same position.
    const std::vector<int>& wordIndices() const { return wordIndices_; }
    const std::vector<std::string>& shopFolloweeKeys() const { return shopFolloweeKeys_; }

    // The current shopper's file; nullopt when no one is logged in.
    static std::optional<std::string> localFilePath();

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // Back to a fresh cache (tests).
    void resetForTesting();

    MyFolloweeCache();
    ~MyFolloweeCache() override;

private:
    void requestServerList();
    void processData();
    void takeServerList(std::vector<std::shared_ptr<Followee>> followees);

    std::set<int64_t> followees_;
    std::vector<std::shared_ptr<Followee>> followeeList_;
    std::vector<std::string> indexContent_;
    std::vector<int> wordIndices_;
    SuccessBlock successBlock_;
    ErrorBlock errorBlock_;
    std::shared_ptr<base::OperationQueue> queue_;
    // Counts server lists taken, so a file load that started before one is dropped.
    uint64_t serverLists_ = 0;
    std::unordered_map<std::string, std::shared_ptr<Followee>> shopFollowees_;
    std::vector<std::string> shopFolloweeKeys_;
};
