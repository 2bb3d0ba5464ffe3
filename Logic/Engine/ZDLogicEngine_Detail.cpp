#include "Logic/Engine/ZDLogicEngine_Detail.h"

#include "Logic/Engine/ZDURLRequest.h"

void ZDDetailResponse::initWithDictionary(const base::Json& dictionary) {
    itemDetail = KVModel::modelWithJSON<ZDDetail>(dictionary.is_object() ? dictionary : base::Json());
}

std::shared_ptr<ZDLogicEngine_Detail> ZDLogicEngine_Detail::sharedEngine() {
    return singleton<ZDLogicEngine_Detail>();
}

void ZDLogicEngine_Detail::queryDarevDetail(int64_t itemId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("darevDetail.query", {{"itemId", itemId}}, kQueryDetail, delegate);
}

void ZDLogicEngine_Detail::queryDarevDetailLocate(int64_t itemId, int64_t locationId,
                                                  const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    sendApi("darevDetail.locate", {{"itemId", itemId}, {"locationId", locationId}}, kQueryDetailLocate, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Detail::requestSuccess(ZDURLRequest& request, const base::Json& document) {
    if (request.publicCMDID != kQueryDetail && request.publicCMDID != kQueryDetailLocate) return nullptr;
    return filledReply(std::make_shared<ZDDetailResponse>(), request, document);
}
