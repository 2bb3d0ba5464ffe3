// The follow recommendations of the first-run guide: the content document at
// "ZC_URL_ZDS_FOLLOW_RECOMMEND_URL", {"groups": [{"name", "pic", "selected", "content": [account
// ...]}]}, read into interest categories that each list the accounts they recommend.
//
// Contract: main thread, as ZDSRequest. The categories are plain values owned by whoever holds
// them; an account listed in two categories is two separate Followee objects.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "Logic/Engine/Followee.h"
#include "base/Json.h"

class ZDSFollowRecommendCategory {
public:
    // From one element of "groups"; "selected" is false when missing.
    static std::shared_ptr<ZDSFollowRecommendCategory> categoryWithJSON(const base::Json& dictionary);

    std::string categoryName;  // "name"
    std::string categoryUrl;   // "pic"
    bool selected = false;     // "selected"
    std::vector<std::shared_ptr<Followee>> accounts;  // "content"
};

using FollowRecommendList = std::vector<std::shared_ptr<ZDSFollowRecommendCategory>>;

class ZDSFollowRecommendRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSFollowRecommendRequest> create() { return make<ZDSFollowRecommendRequest>(); }
    void init() override;
    // The categories in document order; nullopt when the reply is not a JSON document.
    std::optional<FollowRecommendList> getFollowRecommendList();
};
