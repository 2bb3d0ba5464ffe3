#include "Logic/Engine/ZDTimeLineResponses.h"

#include "Logic/Engine/FrontPageJson.h"
#include "base/JsonRead.h"

namespace {

// One model per object of data[key], in order.
template <class Model>
std::vector<std::shared_ptr<Model>> modelsOf(const base::Json& data, const char* key) {
    std::vector<std::shared_ptr<Model>> models;
    for (const base::Json& element : base::jsonArray(data, key))
        if (element.is_object()) models.push_back(std::make_shared<Model>(element));
    return models;
}

}  // namespace

void ZDTimeLineListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    hasMore = base::jsonBool(data, "hasMore");
    rows = toTimeLineList(base::jsonArray(data, "rows"));
    count = base::jsonInt(data, "count");
}

std::vector<std::shared_ptr<Topic>> ZDTimeLineListResponse::toTimeLineList(const base::Json& list) {
    std::vector<std::shared_ptr<Topic>> topics;
    if (!list.is_array()) return topics;
    for (const base::Json& element : list)
        if (auto topic = Topic::create(element)) topics.push_back(std::move(topic));
    return topics;
}

void ZDTimeLineItemListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    rows = modelsOf<TopicRow>(data, "rows");
    pid = FrontPageJson::jsonText(data, "pid");
    vaziri = FrontPageJson::jsonText(data, "vaziri");
    title = FrontPageJson::jsonText(data, "title");
}

void ZDTimeLineIpadItemListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    topicId = FrontPageJson::jsonText(data, "id");
    title = FrontPageJson::jsonText(data, "title");
    unionId = FrontPageJson::jsonText(data, "unid");
    items = modelsOf<TopicIpadDetailItem>(data, "items");
}

void ZDTimeLineFiltersResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    categories = modelsOf<TimeLineCategoryItem>(data, "categorys");
    tags = modelsOf<TimeLineTagItem>(data, "tags");
}
