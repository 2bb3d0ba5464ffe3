#include "Logic/Engine/ZDActivityResponses.h"

#include "Logic/Engine/FrontPageJson.h"
#include "base/JsonRead.h"

void ZDActivityModel::initWithDictionary(const base::Json& dictionary) {
    activityId = FrontPageJson::jsonUInt64(dictionary, "id");
    name = FrontPageJson::jsonText(dictionary, "name");
    image = FrontPageJson::jsonText(dictionary, "image");
    action = FrontPageJson::jsonText(dictionary, "action");
    startTime = FrontPageJson::jsonUInt64(dictionary, "startTime");
    endTime = FrontPageJson::jsonUInt64(dictionary, "endTime");
    sort = FrontPageJson::jsonUInt64(dictionary, "sort");
}

void ZDActivityListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    hasMore = base::jsonInt(data, "hasMore");
    rows.clear();
    for (const base::Json& row : base::jsonArray(data, "rows"))
        if (row.is_object()) rows.push_back(std::make_shared<ZDActivityModel>(row));
}

void ZDActivityItemListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    title = FrontPageJson::jsonText(data, "title");
    hasMore = base::jsonInt(data, "hasMore");
    online = base::jsonInt(data, "online");
    const base::Json& styleJson = replyMember(data, "style");
    auto style = std::make_shared<const ZDShopActivityStyle>(styleJson);
    rows.clear();
    for (const base::Json& row : base::jsonArray(data, "rows"))
        if (row.is_object()) rows.push_back(ZDShopActivityRow::shopActivityRowWithJSONObject(row, style));
}
