// Joins the group-buy of an item ("zoze.fk.group.join", version "1.0", with the session when
// logged in). The reply becomes KVFkGroupJoin: result code 1 means joined, with the group-buy
// key the order creation passes on; any other code carries the server's message.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVFkGroupJoin : public KVModel {
    DAREV_OBJECT(KVFkGroupJoin, KVModel);

    int32_t resultCode = 0;
    std::string key;
    std::string message;
    bool success = false;
    std::string url;

    std::vector<std::string> keys() const override { return {"resultCode", "key", "message", "success", "url"}; }
};

class ZOZEFkGroupJoinReqeust : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.fk.group.join";

    static std::shared_ptr<ZOZEFkGroupJoinReqeust> create();
    void setItemId(const std::optional<std::string>& id) { itemId = id; }
    // Data "itemId" (the empty text when unset).
    void sendRequest() override;
    // The reply's data as a join result; null without a reply.
    std::shared_ptr<KVFkGroupJoin> buildFkGroupJoin() const;

    std::optional<std::string> itemId;

protected:
    ZOZEFkGroupJoinReqeust() = default;
};
