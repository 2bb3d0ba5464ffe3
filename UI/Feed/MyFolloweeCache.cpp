#include "UI/Feed/MyFolloweeCache.h"

#include "UI/TestingReset.h"

std::shared_ptr<MyFolloweeCache> MyFolloweeCache::sharedInstance() {
    static auto cache = std::make_shared<MyFolloweeCache>();
    return cache;
}

std::shared_ptr<Followee> MyFolloweeCache::findShopFollowee(const std::string& shopId) const {
    auto found = shops_.find(shopId);
    return found == shops_.end() ? nullptr : found->second;
}

void MyFolloweeCache::addFollowee(const std::shared_ptr<Followee>& followee) {
    if (!followee || followee->followeeType != 2 || followee->followeeRawId.empty()) return;
    shops_[followee->followeeRawId] = followee;
}

void resetMyFolloweeCacheForTesting() { MyFolloweeCache::sharedInstance()->clear(); }
