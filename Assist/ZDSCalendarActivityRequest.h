// The content request for the shopping calendar's marketplace activities, at the URL
// configured under "ZC_URL_ZDS_CALENDAR". The document is {"activity": [{"name", "date",
// "action"}, ...]}.
//
// Contract: create() reads the configuration (it throws base::Exception "ConfigNotInitialize"
// before the configuration was set up). A missing key, or a URL that is neither https nor
// http to the loopback host, makes a request whose send fails.
// buildActivityList() reads the kept reply: nullopt when it had no JSON; activities without
// an action are left out, the others kept in document order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"

// One activity of the calendar.
struct ZDSCalendarActivityItem {
    std::string name;
    std::string date;    // year-month-day text
    std::string action;  // the action string the activity opens
};

class ZDSCalendarActivityRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSCalendarActivityRequest> create();

    void init() override;
    std::optional<std::vector<ZDSCalendarActivityItem>> buildActivityList();
};
