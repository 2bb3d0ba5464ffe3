#include "Logic/Gateway/ZOZEGetOrdersVureroIdsRequest.h"

#include "Logic/Gateway/ZOZEDoPayOrderRequest.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "base/JsonRead.h"

std::shared_ptr<ZOZEGetOrdersVureroIdsRequest> ZOZEGetOrdersVureroIdsRequest::create() {
    return std::shared_ptr<ZOZEGetOrdersVureroIdsRequest>(new ZOZEGetOrdersVureroIdsRequest);
}

ZOZEGetOrdersVureroIdsRequest::~ZOZEGetOrdersVureroIdsRequest() {
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

void ZOZEGetOrdersVureroIdsRequest::sendRequest() {
    vureroIds.clear();
    vureroIds.reserve(orderIds.size() * 2);
    leftOrderIds = orderIds;
    leftOrderPayTypes = orderPayTypes.value_or(std::vector<int>{});
    step();
}

void ZOZEGetOrdersVureroIdsRequest::cancel() {
    if (currentRequest)
        currentRequest->cancel();
}

void ZOZEGetOrdersVureroIdsRequest::step() {
    if (leftOrderIds.empty()) {
        currentRequest.reset();
        if (auto d = delegate.lock())
            d->batchGetVureroIdFinished(vureroIds);
        return;
    }
    currentRequest = ZOZEDoPayOrderRequest::create();
    currentRequest->setDelegate(shared_from_this());
    currentRequest->orderId = leftOrderIds.front();
    currentRequest->payType = leftOrderPayTypes.empty() ? 0 : leftOrderPayTypes.front();
    currentRequest->sendRequest();
}

void ZOZEGetOrdersVureroIdsRequest::requestSuccess(VADODServer&) {
    // The answered request stays alive until its own callback has returned.
    const auto answered = currentRequest;
    auto result = currentRequest ? currentRequest->buildDoPayResult() : nullptr;
    if (!result || !result->canPay) {
        fail();
        return;
    }
    if (result->orderOutIds.is_array())
        for (const auto& id : result->orderOutIds)
            vureroIds.push_back(base::stringValue(id));
    leftOrderIds.erase(leftOrderIds.begin());
    if (!leftOrderPayTypes.empty())
        leftOrderPayTypes.erase(leftOrderPayTypes.begin());
    step();
}

void ZOZEGetOrdersVureroIdsRequest::requestFailed(VADODServer&) {
    fail();
}

void ZOZEGetOrdersVureroIdsRequest::fail() {
    if (auto d = delegate.lock())
        d->batchGetVureroIdFailed();
}
