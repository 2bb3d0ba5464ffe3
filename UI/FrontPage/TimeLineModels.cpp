#include "UI/FrontPage/TimeLineModels.h"

#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/FrontPage/BannerModels.h"
#include "UI/FrontPage/FrontPageJson.h"
#include "base/JsonRead.h"

void TimeLineTagItem::initWithDictionary(const base::Json& dictionary) {
    tid = FrontPageJson::jsonText(dictionary, "id");
    name = FrontPageJson::jsonText(dictionary, "name");
}

void TimeLineCategoryItem::initWithDictionary(const base::Json& dictionary) {
    cid = FrontPageJson::jsonText(dictionary, "id");
    name = FrontPageJson::jsonText(dictionary, "name");
}

std::shared_ptr<Topic> Topic::create(const base::Json& dictionary) {
    if (!dictionary.is_object()) return nullptr;
    auto topic = std::make_shared<Topic>();
    topic->initWithDictionary(dictionary);
    return topic;
}

void Topic::initWithDictionary(const base::Json& dictionary) {
    topicId = FrontPageJson::jsonUInt64(dictionary, "id");
    if (!dictionary.is_object() || dictionary.size() == 1) return;  // a bare reference
    unid = FrontPageJson::jsonText(dictionary, "unid");
    vaziri = FrontPageJson::jsonText(dictionary, "vaziri");
    name = FrontPageJson::jsonText(dictionary, "name");
    desc = FrontPageJson::jsonText(dictionary, "desc");
    categoryId = FrontPageJson::jsonText(dictionary, "categoryId");
    image = FrontPageJson::jsonText(dictionary, "image");
    if (!image) {
        if (auto url = FrontPageJson::jsonText(dictionary, "imageUrl"))
            image = KVImageUtilEX::getImageUrl310(*url);
    }
    itemCount = base::jsonInt(dictionary, "itemCount");
    likeCnt = base::jsonInt(dictionary, "likeCnt");
    sort = FrontPageJson::jsonUInt64(dictionary, "sort");
    json = dictionary.contains("json") ? dictionary["json"] : base::Json();
    action = FrontPageJson::jsonText(dictionary, "action");
    tags.clear();
    for (const base::Json& tag : base::jsonArray(dictionary, "tags"))
        if (tag.is_object()) tags.push_back(std::make_shared<TimeLineTagItem>(tag));
}

void TopicRow::initWithDictionary(const base::Json& dictionary) {
    height = base::jsonInt(dictionary, "height") / 2;
    cells.clear();
    for (const base::Json& cell : base::jsonArray(dictionary, "cells"))
        cells.push_back(std::make_shared<TopicCell>(cell));
}

void TopicIpadDetailItem::initWithDictionary(const base::Json& dictionary) {
    unid = FrontPageJson::jsonText(dictionary, "unid");
    image = FrontPageJson::jsonText(dictionary, "image");
    action = FrontPageJson::jsonText(dictionary, "action");
    likeCnt = base::jsonInt(dictionary, "likeCnt");
    status = base::jsonInt(dictionary, "status");
    width = base::jsonInt(dictionary, "width");
    price = FrontPageJson::jsonText(dictionary, "price");
    height = base::jsonInt(dictionary, "height");
    if (width == 0 || height == 0) width = height = defaultTabletPictureSide();
}
