#include "Logic/Gateway/CategoryData.h"

#include "base/JsonRead.h"

std::shared_ptr<CategoryData> CategoryData::dataWithJSON(const base::Json& json) {
    if (!json.is_object()) return nullptr;
    auto node = std::make_shared<CategoryData>();
    node->categoryId = base::jsonOptionalString(json, "classID");
    node->name = base::jsonOptionalString(json, "name");
    node->imageName = base::jsonOptionalString(json, "imageName");
    node->imageURL = base::jsonOptionalString(json, "imageUrl");
    if (auto found = json.find("subClass"); found != json.end()) node->datas = *found;
    if (node->datas.is_array()) {
        List children;
        for (const base::Json& element : node->datas) {
            if (!element.is_object()) continue;
            auto child = dataWithJSON(element);
            child->parentCat = node;
            children.push_back(std::move(child));
        }
        node->subCategories = std::move(children);
    }
    return node;
}

std::optional<CategoryData::List> CategoryData::dataListWithJSON(const base::Json& json) {
    if (!json.is_array()) return std::nullopt;
    List nodes;
    for (const base::Json& element : json)
        if (auto node = dataWithJSON(element)) nodes.push_back(std::move(node));
    return nodes;
}
