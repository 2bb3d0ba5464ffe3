#include "Logic/Database/ZDLocalPersonalFeedManager.h"

#include <algorithm>
#include <any>
#include <utility>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

// Entities' rowIDs (and their pictures' feed_id) are written and read only on the feed queue:
// the main thread hands entries over and never looks at those fields.

namespace {

using Feeds = ZDLocalPersonalFeedManager::Feeds;

// The cached page after `after` (newest first when null): (timestamp, rowID) keyset order.
Feeds readPage(ZDSQLiteDatabase& db, const std::shared_ptr<PersonalFeed>& after, int limit) {
    std::string sql = "SELECT * FROM PersonalFeed";
    ZDSQLiteDatabase::Params params;
    if (after && after->timestamp > 0) {
        if (after->rowID) {
            sql += " WHERE timestamp < ? OR (timestamp = ? AND rowID > ?)";
            params = {after->timestamp, after->timestamp, *after->rowID};
        } else {
            sql += " WHERE timestamp < ?";
            params = {after->timestamp};
        }
    }
    sql += " ORDER BY timestamp DESC, rowID ASC LIMIT ?";
    params.push_back(limit);
    auto rows = db.query(sql, params, PersonalFeed::staticClassInfo());
    Feeds feeds;
    if (!rows)
        return feeds;
    for (auto& row : *rows) {
        auto feed = std::dynamic_pointer_cast<PersonalFeed>(row);
        if (!feed || !feed->rowID)
            continue;
        auto pictures = db.query("SELECT * FROM PersonalFeedComponent WHERE feed_id = ? ORDER BY rowID",
                                 {*feed->rowID}, PersonalFeedComponent::staticClassInfo());
        feed->pics.clear();
        if (pictures)
            for (auto& picture : *pictures)
                if (auto component = std::dynamic_pointer_cast<PersonalFeedComponent>(picture))
                    feed->pics.push_back(std::move(component));
        feeds.push_back(std::move(feed));
    }
    return feeds;
}

// Inserts a page and its pictures in one transaction; on any failure nothing is kept.
void writePage(ZDSQLiteDatabase& db, const Feeds& rows) {
    if (!db.beginTransaction())
        return;
    bool ok = true;
    for (const auto& row : rows)
        if (!(ok = db.insert(*row)))
            break;
    for (size_t i = 0; ok && i < rows.size(); ++i)
        for (const auto& picture : rows[i]->pics) {
            picture->feed_id = static_cast<double>(*rows[i]->rowID);
            if (!(ok = db.insert(*picture)))
                break;
        }
    if (ok && db.endTransaction())
        return;
    db.rollbackTransaction();
    for (const auto& row : rows) {
        row->rowID.reset();
        for (const auto& picture : row->pics) {
            picture->rowID.reset();
            picture->feed_id.reset();
        }
    }
}

// Drops the cached rows of entries cut from memory, every older cached row and the pictures
// left without an entry, in one transaction.
void deleteCut(ZDSQLiteDatabase& db, const Feeds& removed) {
    if (removed.empty() || !db.beginTransaction())
        return;
    const auto& cut = removed.front();
    bool ok = cut->rowID ? db.update("DELETE FROM PersonalFeed WHERE timestamp < ? OR (timestamp = ? AND rowID >= ?)",
                                     {cut->timestamp, cut->timestamp, *cut->rowID})
                         : db.update("DELETE FROM PersonalFeed WHERE timestamp < ?", {cut->timestamp});
    for (const auto& entry : removed)
        if (ok && entry->rowID)
            ok = db.update("DELETE FROM PersonalFeed WHERE rowID = ?", {*entry->rowID});
    ok = ok && db.update("DELETE FROM PersonalFeedComponent WHERE feed_id IS NULL OR feed_id NOT IN "
                         "(SELECT rowID FROM PersonalFeed)");
    if (!(ok && db.endTransaction()))
        db.rollbackTransaction();
}

}  // namespace

ZDLocalPersonalFeedManager::ZDLocalPersonalFeedManager() : dbOpQueue_(base::DispatchQueue::create("feed")) {}

ZDLocalPersonalFeedManager::~ZDLocalPersonalFeedManager() {
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
}

void ZDLocalPersonalFeedManager::setDatebase(std::shared_ptr<ZDSQLiteDatabase> database) {
    db_ = std::move(database);
}

void ZDLocalPersonalFeedManager::getHistoryFeeds(ListBlock list, ErrorBlock err) {
    localReadCompleteBlock = std::move(list);
    errBlock = std::move(err);
    std::shared_ptr<PersonalFeed> last = feeds_.empty() ? nullptr : feeds_.back();
    if (!localHasMore_) {
        requestFromServer(last ? last->timestamp : 0, 1);
        return;
    }
    readLocalPage(last);
}

void ZDLocalPersonalFeedManager::readLocalPage(const std::shared_ptr<PersonalFeed>& after) {
    std::weak_ptr<ZDLocalPersonalFeedManager> weakSelf = weak_from_this();
    std::weak_ptr<ZDSQLiteDatabase> weakDb = db_;
    dbOpQueue_->async([weakSelf, weakDb, after] {
        Feeds rows;
        if (auto db = weakDb.lock())
            rows = readPage(*db, after, kPageSize);
        base::dispatchMain([weakSelf, rows = std::move(rows)]() mutable {
            if (auto self = weakSelf.lock())
                self->localPageRead(std::move(rows));
        });
    });
}

void ZDLocalPersonalFeedManager::localPageRead(Feeds rows) {
    if (rows.empty()) {
        localHasMore_ = false;
        requestFromServer(feeds_.empty() ? 0 : feeds_.back()->timestamp, 1);
        return;
    }
    localHasMore_ = rows.size() == static_cast<size_t>(kPageSize);
    feeds_.insert(feeds_.end(), rows.begin(), rows.end());
    if (auto block = localReadCompleteBlock)
        block(feeds_);
}

void ZDLocalPersonalFeedManager::getLatestFeeds(UpdateBlock update, ErrorBlock err) {
    updateBlock = std::move(update);
    errBlock = std::move(err);
    requestFromServer(feeds_.empty() ? 0 : feeds_.front()->timestamp, -1);
}

void ZDLocalPersonalFeedManager::requestFromServer(int64_t position, int direction) {
    if (ZDLogicEngine_Feed::sharedEngine()->getFeedListFrom(position, kPageSize, direction, shared_from_this()))
        return;
    // No request could be made (no server configured): the screen must not wait for ever.
    std::weak_ptr<ZDLocalPersonalFeedManager> weakSelf = weak_from_this();
    base::dispatchMain([weakSelf] {
        if (auto self = weakSelf.lock())
            if (auto block = self->errBlock)
                block();
    });
}

void ZDLocalPersonalFeedManager::removeAllFeedsWithComplete(std::function<void()> complete) {
    feeds_.clear();
    if (complete) {
        if (base::RunLoop::isMainThread())
            complete();
        else
            base::dispatchMain(std::move(complete));
    }
    std::weak_ptr<ZDSQLiteDatabase> weakDb = db_;
    dbOpQueue_->async([weakDb] {
        if (auto db = weakDb.lock()) {
            db->clearTable("PersonalFeed");
            db->clearTable("PersonalFeedComponent");
        }
    });
}

void ZDLocalPersonalFeedManager::addFeeds(const Feeds& rows, int direction, bool updateDB) {
    std::weak_ptr<ZDSQLiteDatabase> weakDb = db_;
    if (direction == 1) {
        feeds_.insert(feeds_.end(), rows.begin(), rows.end());
    } else {
        if (feeds_.size() + rows.size() > kMemoryCap) {
            const size_t keep = rows.size() >= kMemoryCap ? 0 : kMemoryCap - rows.size();
            Feeds removed(feeds_.begin() + static_cast<std::ptrdiff_t>(std::min(keep, feeds_.size())),
                          feeds_.end());
            feeds_.resize(std::min(keep, feeds_.size()));
            if (updateDB)
                dbOpQueue_->async([weakDb, removed = std::move(removed)] {
                    if (auto db = weakDb.lock())
                        deleteCut(*db, removed);
                });
        }
        feeds_.insert(feeds_.begin(), rows.begin(), rows.end());
    }
    if (updateDB && !rows.empty())
        dbOpQueue_->async([weakDb, rows] {
            if (auto db = weakDb.lock())
                writePage(*db, rows);
        });
}

void ZDLocalPersonalFeedManager::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                      const std::shared_ptr<ZDResponse>& data) {
    auto page = std::dynamic_pointer_cast<ZDFeedListResponse>(data);
    if (!page || page->publicCMDID != ZDLogicEngine_Feed::kFeedList)
        return;
    const int32_t* directionInfo = std::any_cast<int32_t>(&request.userInfo);
    const int direction = directionInfo ? *directionInfo : 1;

    if (page->hasMore >= 1)
        hasMore = true;
    else if (page->hasMore < 0 || direction == 1)
        hasMore = false;

    bool stored = true;
    if (page->hasMore == -1) {
        feeds_.clear();
        localHasMore_ = true;
        stored = false;
    }
    if (!page->rows.empty()) {
        if (direction == -1 && page->hasMore >= 0)
            removeAllFeedsWithComplete(nullptr);
        addFeeds(page->rows, direction, stored);
    }
    if (direction == -1) {
        if (auto block = updateBlock)
            block(feeds_, stored);
    } else if (direction == 1) {
        if (auto block = localReadCompleteBlock)
            block(feeds_);
    }
}

void ZDLocalPersonalFeedManager::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                   const std::shared_ptr<ZDResponseError>& data) {
    if (data)
        ZDTipsManager::sharedManager()->postError(data->errorString);
    if (auto block = errBlock)
        block();
}
