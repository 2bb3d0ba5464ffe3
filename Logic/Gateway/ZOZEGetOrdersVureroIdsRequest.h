// Gathers the payment service's trade ids of several unpaid orders by paying them one after
// another through ZOZEDoPayOrderRequest, and reports once: every id in fetch order, or a
// failure as soon as one order cannot be paid (the rest are then not asked for).
//
// Contract: main thread only. The delegate is not retained, so a gone delegate is not told;
// the caller keeps the fetcher alive while it runs. cancel() (and destruction) ends the pay
// request in flight with no report. Never logs orders or payment ids.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Json.h"

class ZOZEDoPayOrderRequest;

class ZOZEGetOrdersVureroIdsRequestDelegate {
public:
    virtual ~ZOZEGetOrdersVureroIdsRequestDelegate() = default;
    virtual void batchGetVureroIdFinished(const std::vector<std::string>&) {}
    virtual void batchGetVureroIdFailed() {}
};

class ZOZEGetOrdersVureroIdsRequest : public VADODServerDelegate,
                                      public std::enable_shared_from_this<ZOZEGetOrdersVureroIdsRequest> {
public:
    static std::shared_ptr<ZOZEGetOrdersVureroIdsRequest> create();
    ~ZOZEGetOrdersVureroIdsRequest() override;

    void setOrderIds(std::vector<std::string> ids) { orderIds = std::move(ids); }
    void setOrderPayTypes(std::optional<std::vector<int>> types) { orderPayTypes = std::move(types); }
    void setDelegate(const std::shared_ptr<ZOZEGetOrdersVureroIdsRequestDelegate>& d) { delegate = d; }
    void setUserData(base::Json data) { userData = std::move(data); }

    void sendRequest();
    void cancel();

    std::vector<std::string> orderIds;
    std::optional<std::vector<int>> orderPayTypes;
    std::weak_ptr<ZOZEGetOrdersVureroIdsRequestDelegate> delegate;
    base::Json userData;

    void requestSuccess(VADODServer& request) override;  // doPurchaseSuccess
    void requestFailed(VADODServer& request) override;   // doPurchaseFail

private:
    ZOZEGetOrdersVureroIdsRequest() = default;
    void step();
    void fail();

    std::vector<std::string> vureroIds;
    std::vector<std::string> leftOrderIds;
    std::vector<int> leftOrderPayTypes;
    std::shared_ptr<ZOZEDoPayOrderRequest> currentRequest;
};
