#include "Logic/Engine/ZDFeedResponses.h"

#include "base/JsonRead.h"

void ZDFolloweeOutlineResponse::buildResponseWithParams(const base::Json& sections) {
    if (!sections.is_array())
        return;
    for (const auto& section : sections) {
        if (!section.is_object())
            continue;
        const int type = base::jsonInt(section, "type");
        if (type == 1) {
            categoryList = KVModel::modelArrayWithJSON<FolloweeGroup>(base::jsonArray(section, "list"));
        } else if (type == 0) {
            std::string title = base::jsonString(section, "title");
            auto list = KVModel::modelArrayWithJSON<Followee>(base::jsonArray(section, "list"));
            if (!recommandTitle) {
                recommandTitle = std::move(title);
                recommandList = std::move(list);
            } else {
                hotTitle = std::move(title);
                hotList = std::move(list);
            }
        }
    }
}
