// The reply objects of the followee-feed engine (ZDLogicEngine_Feed): a feed page, a list of
// followees (or categories, or batch results), a follow check and the followee outline.
//
// Contract: plain values made on the main thread by the engine from the reply's "data" and
// handed to the caller; each carries the command id of its call (`publicCMDID`).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Database/PersonalFeed.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDResponse.h"

class ZDFeedListResponse : public ZDResponse {
public:
    std::vector<std::shared_ptr<PersonalFeed>> rows;
    int32_t hasMore = 0;  // non-zero when more pages exist; -1 marks a gap before this page
};

class ZDFolloweeListResponse : public ZDResponse {
public:
    // `Followee`, `FolloweeGroup` or `ZDFollowOpParam` models, by command.
    std::vector<std::shared_ptr<KVModel>> followees;
};

class ZDCheckFollowResponse : public ZDResponse {
public:
    int32_t result = 0;  // the server's follow state
};

class ZDFolloweeOutlineResponse : public ZDResponse {
public:
    // Fills the blocks from the outline's sections: the first section of type 0 is the
    // recommendation block, a later one the hot block (the last such wins), type 1 the
    // categories; other types are skipped.
    void buildResponseWithParams(const base::Json& sections);

    std::optional<std::string> recommandTitle;
    std::vector<std::shared_ptr<Followee>> recommandList;
    std::optional<std::string> hotTitle;
    std::vector<std::shared_ptr<Followee>> hotList;
    std::vector<std::shared_ptr<FolloweeGroup>> categoryList;
};
