#include "Assist/ZDSCalendarActivityRequest.h"

#include "base/JsonRead.h"

std::shared_ptr<ZDSCalendarActivityRequest> ZDSCalendarActivityRequest::create() {
    return make<ZDSCalendarActivityRequest>();
}

void ZDSCalendarActivityRequest::init() {
    initWithMethod(contentDocumentURL("ZC_URL_ZDS_CALENDAR"));
}

std::optional<std::vector<ZDSCalendarActivityItem>> ZDSCalendarActivityRequest::buildActivityList() {
    const std::optional<base::Json>& json = responseJSON();
    if (!json)
        return std::nullopt;
    std::vector<ZDSCalendarActivityItem> items;
    for (const base::Json& element : base::jsonArray(*json, "activity")) {
        ZDSCalendarActivityItem item{base::jsonString(element, "name"),
                                     base::jsonString(element, "date"),
                                     base::jsonString(element, "action")};
        if (!item.action.empty())
            items.push_back(std::move(item));
    }
    return items;
}
