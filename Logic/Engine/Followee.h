// The followee models of the feed engine: `Followee` (an account the shopper can follow),
// `FolloweeGroup` (a followee category) and `ZDFollowOpParam` (one follow or unfollow of a
// batch, and its result in the reply).
//
// Contract: plain KVModel values built from the app server's JSON (modelWithJSON /
// modelArrayWithJSON), no thread affinity. Account ids are held in 64 bits and go back to the
// server as JSON numbers. `Followee` archives and exports keys() (its `hash` is neither);
// `ZDFollowOpParam` exports keys(), leaving out a raw id that is empty. setIsFollow tells its
// observers on the calling thread (screens call it on the main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class Followee : public KVModel {
    DAREV_OBJECT(Followee, KVModel);

    int64_t followeeId = 0;        // "id"
    int32_t followeeType = 0;      // 2 shop, 3 brand; other values are the server's
    std::string followeeRawId;     // the shop id for type 2, the brand id for type 3
    std::string avatar;
    std::string name;
    std::string description;
    int32_t followNumber = -1;     // -1 until the server gives one
    int32_t feedNumber = -1;
    int32_t hash = 0;              // version stamp of the list the account came in
    int32_t isFollow = 0;

    // Posted by setIsFollow with the record as sender and {"new": the value} as user info, so
    // that every screen showing the record follows its follow state.
    static constexpr char kIsFollowChanged[] = "FolloweeIsFollowChanged";
    // Sets isFollow and tells the record's observers (even when the value is the same).
    void setIsFollow(int32_t value);

    void setup() override;
    const KeyMap* keyMapDictionary() const override;
    std::vector<std::string> keys() const override;
};

class FolloweeGroup : public KVModel {
    DAREV_OBJECT(FolloweeGroup, KVModel);

    int32_t groupId = 0;  // "id"
    std::string name;
    std::string avatar;

    const KeyMap* keyMapDictionary() const override;
};

class ZDFollowOpParam : public KVModel {
    DAREV_OBJECT(ZDFollowOpParam, KVModel);

    int64_t followeeId = 0;
    int32_t followeeType = 0;
    std::string followeeRawId;
    int32_t follow = 0;  // the operation; values are the server's
    int32_t code = 0;    // the result of the operation in a reply

    std::vector<std::string> keys() const override;
    // The keys' values; an operation without a raw id sends no "followeeRawId".
    base::Json toDictionary() const override;
};
