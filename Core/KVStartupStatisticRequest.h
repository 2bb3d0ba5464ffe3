// The start-up ping: a GET of the mobile site's start-up check page that tells the server a
// client started, with the device ids, the channel, the device model and the kind of start.
//
// Contract: a ZDSRequest (main thread; see Assist/ZDSRequest.h for callbacks and lifetime).
// The page is "<mobile site>/syscheck.htm"; a host that plays the servers (the sandbox's
// "mobile" road in the settings' "sandboxEndpoints") takes the site's place.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Assist/ZDSRequest.h"

class KVStartupStatisticRequest : public ZDSRequest {
public:
    static std::shared_ptr<KVStartupStatisticRequest> create() { return make<KVStartupStatisticRequest>(); }
    // The address of the start-up check page.
    static std::string pageURL();

    void init() override;
    // Adds "ttid", "imei", "imsi", "clt_pmodel" and "clt_act" (the empty text for a missing
    // field), then sends.
    void sendRequest() override;

    std::optional<std::string> ttid;
    std::optional<std::string> imei;
    std::optional<std::string> imsi;
    std::optional<std::string> clt_pmodel;
    std::optional<std::string> clt_act;
};
