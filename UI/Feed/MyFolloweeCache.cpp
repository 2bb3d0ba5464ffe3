#include "UI/Feed/MyFolloweeCache.h"

#include <algorithm>
#include <utility>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/TestingReset.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/OperationQueue.h"
#include "base/Plist.h"
#include "base/RunLoop.h"
#include "ui/IndexedCollation.h"

namespace {

// The collation's order: by section, then by name within the section; equal names keep
// their order.
void sortByCollation(std::vector<std::shared_ptr<Followee>>& followees) {
    const auto& collation = ui::IndexedCollation::currentCollation();
    std::stable_sort(followees.begin(), followees.end(), [&](const auto& a, const auto& b) {
        const int sa = collation.sectionForName(a->name);
        const int sb = collation.sectionForName(b->name);
        if (sa != sb) return sa < sb;
        return collation.less(a->name, b->name);
    });
}

std::vector<std::shared_ptr<Followee>> followeesOf(const ZDFolloweeListResponse& reply) {
    std::vector<std::shared_ptr<Followee>> followees;
    for (const auto& model : reply.followees)
        if (auto followee = std::dynamic_pointer_cast<Followee>(model)) followees.push_back(std::move(followee));
    return followees;
}

}  // namespace

std::shared_ptr<MyFolloweeCache> MyFolloweeCache::sharedInstance() {
    static auto cache = std::make_shared<MyFolloweeCache>();
    return cache;
}

MyFolloweeCache::MyFolloweeCache() : queue_(base::OperationQueue::create("followee-cache")) {
    queue_->setMaxConcurrentOperationCount(1);
    shopFollowees_.reserve(kShopFolloweeCapacity);
    shopFolloweeKeys_.reserve(kShopFolloweeCapacity);
}

MyFolloweeCache::~MyFolloweeCache() = default;

std::optional<std::string> MyFolloweeCache::localFilePath() {
    if (!ZAPI::isLoggedIn()) return std::nullopt;
    auto folder = UserDBHelperDelegate::userFolderName(ZAPI::userNick());
    if (!folder) return std::nullopt;
    return base::appendPath(base::appendPath(ZDProjectConfiguration::docDir(), *folder), kFileName);
}

void MyFolloweeCache::refresh(SuccessBlock success, ErrorBlock error, bool fromLocal) {
    if (!ZAPI::isLoggedIn()) {
        if (error) error(kNotLoggedIn);
        return;
    }
    if (success) successBlock_ = std::move(success);
    if (error) errorBlock_ = std::move(error);
    if (!fromLocal) {
        requestServerList();
        return;
    }
    // The file is read off the main thread; the records reach the list only on the main
    // thread, and not when a server list was taken after the load was queued.
    const std::optional<std::string> path = localFilePath();
    const uint64_t listsBefore = serverLists_;
    auto self = shared_from_this();
    queue_->addOperation([self, path, listsBefore] {
        std::vector<std::shared_ptr<Followee>> loaded;
        if (path) {
            auto root = base::Plist::readFile(*path);
            if (root && root->is_array()) loaded = KVModel::modelArrayWithJSON<Followee>(*root);
        }
        base::dispatchMain([self, listsBefore, loaded = std::move(loaded)]() mutable {
            if (self->serverLists_ == listsBefore) {
                self->followeeList_ = std::move(loaded);  // file order: it was saved sorted
                self->processData();
            }
            if (self->successBlock_) {
                auto success = self->successBlock_;
                success(*self, false);
            }
            self->requestServerList();
        });
    });
}

void MyFolloweeCache::requestServerList() {
    ZDLogicEngine_Feed::sharedEngine()->getFolloweeListWithDelegate(shared_from_this());
}

void MyFolloweeCache::cancelRequest() {
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
    successBlock_ = nullptr;
    errorBlock_ = nullptr;
}

int MyFolloweeCache::removeFollowee(int64_t followeeId) {
    followees_.erase(followeeId);
    auto found = std::find_if(followeeList_.begin(), followeeList_.end(),
                              [&](const auto& followee) { return followee->followeeId == followeeId; });
    if (found == followeeList_.end()) return -1;
    const auto position = found - followeeList_.begin();
    followeeList_.erase(found);
    if (position < static_cast<std::ptrdiff_t>(wordIndices_.size())) wordIndices_.erase(wordIndices_.begin() + position);
    return static_cast<int>(position);
}

void MyFolloweeCache::saveToLocal() {
    auto path = localFilePath();
    if (!path) return;
    base::Json list = base::Json::array();
    for (const auto& followee : followeeList_) list.push_back(followee->toDictionary());
    // The shopper's folder is shared with the per-user database; whoever writes first makes it.
    base::createDirectories(base::deletingLastPathComponent(*path));
    base::Plist::writeFile(*path, list);  // a failed write leaves the previous file
}

void MyFolloweeCache::clearCurrentFolloweeList() { followees_.clear(); }

std::shared_ptr<Followee> MyFolloweeCache::findShopFollowee(const std::string& shopRawId) const {
    auto found = shopFollowees_.find(shopRawId);
    return found == shopFollowees_.end() ? nullptr : found->second;
}

void MyFolloweeCache::addShopFollowee(const std::shared_ptr<Followee>& followee) {
    if (!followee || followee->followeeRawId.empty()) return;
    const std::string& key = followee->followeeRawId;
    if (shopFollowees_.count(key)) {
        auto last = std::find(shopFolloweeKeys_.rbegin(), shopFolloweeKeys_.rend(), key);
        if (last != shopFolloweeKeys_.rend()) shopFolloweeKeys_.erase(std::next(last).base());
    } else if (shopFolloweeKeys_.size() + 1 > kShopFolloweeCapacity) {
        shopFollowees_.erase(shopFolloweeKeys_.back());
        shopFolloweeKeys_.pop_back();
    }
    shopFolloweeKeys_.insert(shopFolloweeKeys_.begin(), key);
    shopFollowees_[key] = followee;
}

bool MyFolloweeCache::isContainedAccount(int64_t followeeId) const { return followees_.count(followeeId) > 0; }

void MyFolloweeCache::processData() {
    const auto& collation = ui::IndexedCollation::currentCollation();
    indexContent_ = collation.sectionIndexTitles();
    wordIndices_.clear();
    wordIndices_.reserve(followeeList_.size());
    for (const auto& followee : followeeList_) wordIndices_.push_back(collation.sectionForName(followee->name));
}

void MyFolloweeCache::takeServerList(std::vector<std::shared_ptr<Followee>> followees) {
    ++serverLists_;
    if (!followees.empty()) {
        queue_->cancelAllOperations();
        followees_.clear();
        for (const auto& followee : followees) followees_.insert(followee->followeeId);
        sortByCollation(followees);
        followeeList_ = std::move(followees);
        processData();
    } else {
        followeeList_.clear();
        indexContent_.clear();
        wordIndices_.clear();
        followees_.clear();
    }
    saveToLocal();
}

void MyFolloweeCache::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                           const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID != ZDLogicEngine_Feed::kFolloweeList) return;
    auto reply = std::dynamic_pointer_cast<ZDFolloweeListResponse>(data);
    takeServerList(reply ? followeesOf(*reply) : std::vector<std::shared_ptr<Followee>>{});
    auto success = std::exchange(successBlock_, nullptr);
    errorBlock_ = nullptr;
    if (success) success(*this, true);
}

void MyFolloweeCache::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    auto error = std::exchange(errorBlock_, nullptr);
    successBlock_ = nullptr;
    if (error) error(data ? data->errorString : std::string());
}

void MyFolloweeCache::resetForTesting() {
    queue_->cancelAllOperations();
    queue_->waitUntilAllOperationsAreFinished();
    followees_.clear();
    followeeList_.clear();
    indexContent_.clear();
    wordIndices_.clear();
    successBlock_ = nullptr;
    errorBlock_ = nullptr;
    serverLists_ = 0;
    shopFollowees_.clear();
    shopFolloweeKeys_.clear();
}

void resetMyFolloweeCacheForTesting() { MyFolloweeCache::sharedInstance()->resetForTesting(); }
