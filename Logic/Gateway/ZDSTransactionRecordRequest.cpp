#include "Logic/Gateway/ZDSTransactionRecordRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZDSTransactionRecordData, DAREV_PROPERTY(buyerNick), DAREV_PROPERTY(payTime), DAREV_PROPERTY(price),
               DAREV_PROPERTY(quantity), DAREV_PROPERTY(vipCode));

std::shared_ptr<ZDSTransactionRecordRequest> ZDSTransactionRecordRequest::create() {
    std::shared_ptr<ZDSTransactionRecordRequest> request(new ZDSTransactionRecordRequest);
    request->initWithMethod(kApiName);
    return request;
}

void ZDSTransactionRecordRequest::sendRequest() {
    addParam(ZAPI::wapSID(), "sid");
    addParam("1.0", "v");
    addDataParam(gateway::intText(page), "page");
    addDataParam(itemID, "itemId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZDSTransactionRecordResponse> ZDSTransactionRecordRequest::buildResponse() const {
    const auto data = responseJSON();
    if (!data) return nullptr;
    auto response = std::make_shared<ZDSTransactionRecordResponse>();
    response->auctionType = base::jsonOptionalString(*data, "auctionType");
    response->bidRecord = KVModel::modelArrayWithJSON<ZDSTransactionRecordData>(base::jsonArray(*data, "bidRecord"));
    return response;
}
