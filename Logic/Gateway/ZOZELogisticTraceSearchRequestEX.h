// The shipping progress of one order ("zoze.logistic.getLogisticByOrderId", version "1.0",
// user-signed) and the plain result tree of its reply: orders, each split into packages
// (bags), each with its transit steps (the last one the newest) and the items packed in it.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). The result
// objects read their keys by hand: a missing key leaves a field unset, a missing list empty.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"

struct ZOZELogisticTraceTransit {
    explicit ZOZELogisticTraceTransit(const base::Json& dictionary);
    std::optional<std::string> time;
    std::string message;  // "物流公司未返回数据" when the reply has none
    std::optional<std::string> source;
    std::optional<std::string> operatorName;  // "operator"
};

struct ZOZELogisticTracePackageItem {
    explicit ZOZELogisticTracePackageItem(const base::Json& dictionary);
    std::optional<std::string> price, title, sku, quantity, itemPic, itemId;
};

struct ZOZELogisticTraceBag {
    explicit ZOZELogisticTraceBag(const base::Json& dictionary);
    std::optional<std::string> mailNo, partnerName, logisticType;  // logisticType: "logisType"
    std::vector<std::shared_ptr<ZOZELogisticTraceTransit>> transitList;
    std::vector<std::shared_ptr<ZOZELogisticTracePackageItem>> packageItemList;
};

struct ZOZELogisticTraceOrder {
    explicit ZOZELogisticTraceOrder(const base::Json& dictionary);
    std::optional<std::string> logisticNo, orderStatus;
    std::vector<std::shared_ptr<ZOZELogisticTraceBag>> bagList;
};

struct ZOZELogisticTraceResult {
    explicit ZOZELogisticTraceResult(const base::Json& dictionary);
    bool isHQS = false;  // "hqs"
    std::vector<std::shared_ptr<ZOZELogisticTraceOrder>> orderList;

    std::shared_ptr<ZOZELogisticTraceOrder> defaultOrder() const;
    std::shared_ptr<ZOZELogisticTraceBag> defaultBag() const;
    // The newest step of the first bag of the first order.
    std::shared_ptr<ZOZELogisticTraceTransit> defaultLastTransit() const;
};

class ZOZELogisticTraceSearchRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.logistic.getLogisticByOrderId";

    static std::shared_ptr<ZOZELogisticTraceSearchRequestEX> create();
    void sendRequest() override;
    std::shared_ptr<ZOZELogisticTraceResult> buildLogisticTraceResult() const;

    std::optional<std::string> orderId;

protected:
    ZOZELogisticTraceSearchRequestEX() = default;
};
