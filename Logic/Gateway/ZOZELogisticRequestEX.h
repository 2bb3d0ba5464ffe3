// The older logistics queries: the open platform's trace of one trade
// (ZAPILogisticsTraceSearchRequestEX, "virivo.logistics.trace.search"), the gateway's summary
// of bought items' logistics (ZOZELogisticRequestEX, "zoze.logistic.boughtitemlogistic",
// user-signed) with its result, a trace result of the gateway's older layout
// (KVQueryLogisticTraceResultEX) and one trade in full (ZAPISingleTradeRequestEX,
// "virivo.trade.fullinfo.get").
//
// Contract: as ZOZERequest / ZAPIRequest (create, configure and send on the main thread);
// results are plain values read by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVLogisticsTraceSearchResult.h"
#include "Logic/Gateway/KVTrade.h"
#include "SDK/Gateway/ZAPIRequest.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZAPILogisticsTraceSearchRequestEX : public ZAPIRequest {
public:
    static constexpr char kMethod[] = "virivo.logistics.trace.search";
    static std::shared_ptr<ZAPILogisticsTraceSearchRequestEX> create();
    void sendRequest() override;
    std::shared_ptr<KVLogisticsTraceSearchResult> buildTraceResult() const;

    std::optional<std::string> tid;
    std::optional<std::string> seller_nick;

protected:
    ZAPILogisticsTraceSearchRequestEX() = default;
};

class KVQueryLogisticResultEX {
public:
    explicit KVQueryLogisticResultEX(const base::Json& dictionary);

    uint32_t total = 0;
    uint32_t currentNum = 0;  // 1 when the "logistic" object lacks it
    std::optional<std::string> latestLogistic;
    uint32_t num = 0;
    std::optional<std::string> paid, payOrderId, picUrl, seller, sellerPhone, status, title, wwwUrl;
};

class ZOZELogisticRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.logistic.boughtitemlogistic";
    static std::shared_ptr<ZOZELogisticRequestEX> create();
    void sendRequest() override;
    std::shared_ptr<KVQueryLogisticResultEX> buildLogisticResult() const;

    uint32_t num = 0;

protected:
    ZOZELogisticRequestEX() = default;
};

class KVQueryLogisticTraceResultEX {
public:
    explicit KVQueryLogisticTraceResultEX(const base::Json& dictionary);

    std::optional<std::string> mailNo, logisType, orderCode, logisTypeName, name, orderStatus;
    // Made when the reply has "detail": one step per element ("statusDesc", "statusTime").
    std::optional<std::vector<std::shared_ptr<KVTransitStepInfo>>> detail;
};

class ZAPISingleTradeRequestEX : public ZAPIRequest {
public:
    static constexpr char kMethod[] = "virivo.trade.fullinfo.get";
    static const char* const kFields;
    static std::shared_ptr<ZAPISingleTradeRequestEX> create();
    void sendRequest() override;
    // The reply's "trade" as a KVTrade; null without a reply.
    std::shared_ptr<KVTrade> buildOrderFormResult() const;

    std::optional<std::string> fields;
    std::optional<std::string> tid;

protected:
    ZAPISingleTradeRequestEX() = default;
};
