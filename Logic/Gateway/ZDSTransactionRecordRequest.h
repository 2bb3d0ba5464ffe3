// One page of an item's transaction records from the gateway ("zoze.order.queryBidList",
// version "1.0"): who bought the item, when, at what price and how many.
//
// Contract: as ZOZERequest (create, set the fields, delegate and selectors, send, on the main
// thread; buildResponse in the success handler). The API is one the gateway client always
// signs with the shopper's ecode when there is a session; "sid" is the session id, "" when
// logged out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZDSTransactionRecordData : public KVModel {
    DAREV_OBJECT(ZDSTransactionRecordData, KVModel);

    std::string buyerNick;
    std::string payTime;
    std::string price;
    std::string quantity;
    std::string vipCode;
};

class ZDSTransactionRecordResponse {
public:
    std::optional<std::string> auctionType;  // as sent; nullopt when absent
    std::vector<std::shared_ptr<ZDSTransactionRecordData>> bidRecord;  // in reply order
};

class ZDSTransactionRecordRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.order.queryBidList";

    static std::shared_ptr<ZDSTransactionRecordRequest> create();
    // "sid" and "v" "1.0"; data "page" as decimal text and "itemId" as set.
    void sendRequest() override;
    // The page read from the reply's "data"; null without a reply.
    std::shared_ptr<ZDSTransactionRecordResponse> buildResponse() const;

    int32_t page = 0;
    std::string itemID;

protected:
    ZDSTransactionRecordRequest() = default;
};
