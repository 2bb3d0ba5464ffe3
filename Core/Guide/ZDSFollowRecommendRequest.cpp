#include "Core/Guide/ZDSFollowRecommendRequest.h"

#include "Logic/Engine/ZDSFrontPageItem.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDSFollowRecommendCategory> ZDSFollowRecommendCategory::categoryWithJSON(const base::Json& dictionary) {
    if (!dictionary.is_object()) return nullptr;
    auto category = std::make_shared<ZDSFollowRecommendCategory>();
    category->categoryName = base::jsonString(dictionary, "name");
    category->categoryUrl = base::jsonString(dictionary, "pic");
    category->selected = base::jsonBool(dictionary, "selected");
    for (const base::Json& account : base::jsonArray(dictionary, "content"))
        if (auto followee = KVModel::modelWithJSON<Followee>(account)) category->accounts.push_back(followee);
    return category;
}

void ZDSFollowRecommendRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_FOLLOW_RECOMMEND_URL")); }

std::optional<FollowRecommendList> ZDSFollowRecommendRequest::getFollowRecommendList() {
    const std::optional<base::Json>& reply = responseJSON();
    if (!reply) return std::nullopt;
    FollowRecommendList list;
    for (const base::Json& group : base::jsonArray(*reply, "groups"))
        if (auto category = ZDSFollowRecommendCategory::categoryWithJSON(group)) list.push_back(category);
    return list;
}
