// The gateway call that turns a long address into a short one for sharing:
// "com.virivo.client.sys.getTinyUrl", API version "2.0", not session signed.
//
// Contract: as ZOZERequest (create, configure and send on the main thread; the delegate's
// selectors run on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"

class ZOZEGetTinyUrlRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.client.sys.getTinyUrl";

    static std::shared_ptr<ZOZEGetTinyUrlRequestEx> create();

    // Data "turl" = url ("" when unset), then protocol "v" = "2.0", and sends.
    void sendRequest() override;
    // The reply data's "qurl"; nullopt when there is no data (or no such text).
    std::optional<std::string> getTinyUrl() const;

    std::optional<std::string> url;

protected:
    ZOZEGetTinyUrlRequestEx() = default;
};
