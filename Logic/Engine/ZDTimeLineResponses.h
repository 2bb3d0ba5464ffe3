// The replies of the timeline engine: a page of topics, one topic's page (rows on a phone,
// pictures on a tablet) and the filters. Each names its call by publicCMDID and is filled by
// initWithDictionary() from the reply's "data" object: missing or null members give 0, false
// and nullopt; a list member that is not a list leaves the list empty, and list elements
// that are not objects are skipped.
//
// Contract: plain values made on the main thread by ZDLogicEngine_TimeLine and handed to the
// caller, who owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/TimeLineModels.h"
#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDTimeLineListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    // One topic per object of the list, in order; empty for anything but a list.
    static std::vector<std::shared_ptr<Topic>> toTimeLineList(const base::Json& list);

    bool hasMore = false;
    int32_t count = 0;
    std::vector<std::shared_ptr<Topic>> rows;
};

class ZDTimeLineItemListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::optional<std::string> title;
    std::optional<std::string> pid;
    std::optional<std::string> vaziri;  // the topic's affiliate value
    std::vector<std::shared_ptr<TopicRow>> rows;
};

class ZDTimeLineIpadItemListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::optional<std::string> topicId;  // "id" as decimal text
    std::optional<std::string> title;
    std::optional<std::string> unionId;  // "unid"
    std::vector<std::shared_ptr<TopicIpadDetailItem>> items;
};

class ZDTimeLineFiltersResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    std::vector<std::shared_ptr<TimeLineCategoryItem>> categories;  // from "categorys"
    std::vector<std::shared_ptr<TimeLineTagItem>> tags;
};
