// The followee records of recently opened shops, by shop id, as the followee feeds and the
// shop page learnt them from the app server in this run.
//
// Contract: main thread only; process-wide (sharedInstance), kept in memory for the run.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Logic/Engine/Followee.h"

class MyFolloweeCache final {
public:
    static std::shared_ptr<MyFolloweeCache> sharedInstance();

    // The record of a shop (followee type 2); nullptr when none is kept.
    std::shared_ptr<Followee> findShopFollowee(const std::string& shopId) const;
    // Keeps a shop's record under its raw id (other followee types are not kept here).
    void addFollowee(const std::shared_ptr<Followee>& followee);
    void clear() { shops_.clear(); }

private:
    std::map<std::string, std::shared_ptr<Followee>> shops_;
};
