// The replies of the shop activity engine and the activity model. Each reply names its call
// by publicCMDID and is filled by initWithDictionary() from the reply's "data" object:
// missing or null members give 0 and nullopt; a list member that is not a list leaves the
// list empty, and list elements that are not objects are skipped.
//
// Contract: plain values made on the main thread by ZDLogicEngine_Activity and handed to the
// caller, who owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDShopActivityRow.h"
#include "base/Json.h"

class ZDActivityModel {
public:
    ZDActivityModel() = default;
    explicit ZDActivityModel(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    uint64_t activityId = 0;  // kept whole past 32 bits; sent back as the server gave it
    std::optional<std::string> name;
    std::optional<std::string> image;
    std::optional<std::string> action;  // run when the activity is tapped
    uint64_t startTime = 0;  // as the server gives it
    uint64_t endTime = 0;
    uint64_t sort = 0;  // the paging position of the next page
};

class ZDActivityListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    int32_t hasMore = 0;  // 1 when a further page exists
    std::vector<std::shared_ptr<ZDActivityModel>> rows;
};

// One page of an activity: every row shares one style built from "style" (the defaults
// without it).
class ZDActivityItemListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::optional<std::string> title;
    int32_t hasMore = 0;
    int32_t online = 0;
    std::vector<std::shared_ptr<ZDShopActivityRow>> rows;
};
