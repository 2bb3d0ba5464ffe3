// Sends the shopper's feedback text ("com.virivo.client.user.feedback").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed;
// no version of its own. The caller checks the text's length before sending.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"

class ZOZEFeedbackRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.client.user.feedback";

    static std::shared_ptr<ZOZEFeedbackRequestEX> create();
    // Data "content" ("" when unset) and "apptype": "rered_izoz" from a tablet, else
    // "vodor_orirez".
    void sendRequest() override;

    std::optional<std::string> content;
    bool typeIsiPad = false;

protected:
    ZOZEFeedbackRequestEX() = default;
};
