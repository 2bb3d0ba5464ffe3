// Performs an operation on an existing trade order ("zoze.trade.orderOperate", version "2.0",
// user-signed): callers cancel an unpaid order ("type" "0") with the number of a reason. Its
// failure message may ask the buyer to contact the seller, so getRetMsg gives the server's
// message text.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"

class ZOZEOrderOperateRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.trade.orderOperate";

    static std::shared_ptr<ZOZEOrderOperateRequestEx> create();

    void sendRequest() override;
    // The message part (after the last ":") of the reply's first "ret" entry, or the whole
    // entry when that part is empty; nullopt without a "ret" list.
    std::optional<std::string> getRetMsg() const;

    std::optional<std::string> type;
    std::optional<std::string> bizOrderId;
    std::optional<std::string> reasonId;

protected:
    ZOZEOrderOperateRequestEx() = default;
};
