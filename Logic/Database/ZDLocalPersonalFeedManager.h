// The followee feed's store: the entries in memory for the feed screen (newest first), their
// cache in the per-user database and paging of older and newer entries from the app server
// in pages of 25.
//
// Contract:
// - Main thread: every method, the memory list, the flags and the callbacks (which always run
//   on the main queue). Database work runs only on the store's serial "feed" queue, in the
//   order it was queued; it holds the database weakly, so work queued for a database that has
//   since gone is skipped. Database failures are not reported: a failed read counts as empty
//   (the store asks the server), a page whose writes fail is rolled back.
// - Older entries come first from the cache, then from the server; newer entries only from
//   the server. A refresh answer with new rows and a hasMore of 0 or more replaces the list and
//   the cache with its page; one with hasMore -1 (a gap) is shown but not cached.
// - Cache pages are keyed on (timestamp, rowID), so entries sharing a timestamp are not skipped.
// - Make it with std::make_shared (it hands itself to the engine as the caller). Destroying
//   it cancels its outstanding engine requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Logic/Database/PersonalFeed.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"

namespace base {
class DispatchQueue;
}
class ZDSQLiteDatabase;

class ZDLocalPersonalFeedManager final : public ZDLogicEngineDelegate,
                                         public std::enable_shared_from_this<ZDLocalPersonalFeedManager> {
public:
    using Feeds = std::vector<std::shared_ptr<PersonalFeed>>;
    using UpdateBlock = std::function<void(const Feeds& feeds, bool stored)>;
    using ListBlock = std::function<void(const Feeds& feeds)>;
    using ErrorBlock = std::function<void()>;

    static constexpr int kPageSize = 25;
    static constexpr size_t kMemoryCap = 100;

    ZDLocalPersonalFeedManager();
    ~ZDLocalPersonalFeedManager() override;
    ZDLocalPersonalFeedManager(const ZDLocalPersonalFeedManager&) = delete;
    ZDLocalPersonalFeedManager& operator=(const ZDLocalPersonalFeedManager&) = delete;

    void setDatebase(std::shared_ptr<ZDSQLiteDatabase> database);

    // Older entries: from the cache while it may hold some, else from the server.
    void getHistoryFeeds(ListBlock list, ErrorBlock err);
    // Entries newer than the newest held, from the server.
    void getLatestFeeds(UpdateBlock update, ErrorBlock err);
    // Empties the memory list at once and both cache tables on the feed queue; `complete`
    // runs on the main queue (at once when called there).
    void removeAllFeedsWithComplete(std::function<void()> complete);
    void clearCurrentFeeds() { feeds_.clear(); }
    // Merges a page: direction 1 appends older rows; any other puts newer rows in front and
    // keeps at most kMemoryCap entries, dropping the oldest (and their cache rows).
    void addFeeds(const Feeds& rows, int direction, bool updateDB);

    const Feeds& feeds() const { return feeds_; }
    bool localHasMore() const { return localHasMore_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    bool hasMore = true;  // whether the server has older entries
    UpdateBlock updateBlock;
    ListBlock localReadCompleteBlock;
    ErrorBlock errBlock;

private:
    void requestFromServer(int64_t position, int direction);
    void readLocalPage(const std::shared_ptr<PersonalFeed>& after);
    void localPageRead(Feeds rows);

    std::shared_ptr<base::DispatchQueue> dbOpQueue_;
    Feeds feeds_;
    bool localHasMore_ = true;
    std::shared_ptr<ZDSQLiteDatabase> db_;
};
