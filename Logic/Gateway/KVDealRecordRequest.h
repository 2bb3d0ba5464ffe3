// One page of an item's deal records (its recent buyers) from the buyer-list web service, a
// plain content request outside the gateway, signed with "sbn": the MD5 of the item id, the
// service's salt and the seller id. The service's address and the salt are package settings
// ("dealRecord": "url", "salt"); the salt never leaves this file's signing step.
//
// Contract: as ZDSRequest (make<KVDealRecordRequest>() or create(), fields set, then
// sendRequest(), on the main thread). DealRecord is filled by name; KVDealRecordResponse
// reads the reply's "data" by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "SDK/Gateway/KVModel.h"

class DealRecord : public KVModel {
    DAREV_OBJECT(DealRecord, KVModel);

    std::string buyer;
    int32_t rank = 0;
    int32_t vipImg = 0;
    std::string title;
    std::string skuInfo;
    std::string price;
    std::string quantity;
    std::string time;
    std::string status;
};

class KVDealRecordResponse {
public:
    bool endPage = false;  // the last page has been reached
    // nullopt when the reply's "list" is not a list.
    std::optional<std::vector<std::shared_ptr<DealRecord>>> recordList;
};

class KVDealRecordRequest : public ZDSRequest {
public:
    static std::shared_ptr<KVDealRecordRequest> create() { return make<KVDealRecordRequest>(); }

    // The buyer-list service's address from the settings.
    void init() override;
    // The query "bid_page", "page_size", "item_type" "b", "ends" (the corrected current time
    // in seconds), "starts" (a fixed time in milliseconds), "item_id", "seller_num_id" (each
    // left out when unset), "wap" "y" and "sbn"; the header "Referer" naming the idiom.
    void sendRequest() override;
    // The reply's "data" read as a page; null when there is none.
    std::shared_ptr<KVDealRecordResponse> buildResponse();

    // "md5(itemID + salt + sellID)" in lower-case hexadecimal; unset ids count as "".
    static std::string signature(const std::string& itemID, const std::string& sellID);

    int32_t page = 0;
    int32_t pageSize = 0;
    std::optional<std::string> itemID;  // the item's numeric id
    std::optional<std::string> sellID;  // the seller's numeric id
};
