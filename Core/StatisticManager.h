// The start-up statistic: tells the mobile site at launch that the client started, marking
// the very first start ("startup1") until the site has acknowledged it with "success"; the
// acknowledged device id is kept in the Documents plist "statistic.plist" under "uuid".
//
// Contract: main thread only. The statistic goes out once per launch of the app: a second
// processStartupStatistic in the same launch (from another manager too) sends nothing; a
// launch after the app terminated sends again. A first-start ping holds its manager until the
// ping completes, so a caller may let the manager go at once.
#pragma once

#include <memory>

#include "Assist/ZDSRequest.h"

class StatisticManager final : public ZDSRequestDelegate, public std::enable_shared_from_this<StatisticManager> {
public:
    static constexpr char kStoreName[] = "statistic.plist";

    static std::shared_ptr<StatisticManager> create() { return std::make_shared<StatisticManager>(); }

    void processStartupStatistic();
    // Completion of the first-start ping: a reply of "success" (white space aside) stores
    // the ping's device id.
    void startupSuccess(ZDSRequest& request);
    void startupFail(ZDSRequest& request);
};
