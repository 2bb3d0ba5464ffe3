#include "Logic/Gateway/ZOZELogisticTraceSearchRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

namespace logistic_trace {

template <class T>
std::vector<std::shared_ptr<T>> listOf(const base::Json& d, std::string_view key) {
    std::vector<std::shared_ptr<T>> list;
    const base::Json& array = base::jsonArray(d, key);
    if (array.is_array())
        for (const auto& element : array)
            list.push_back(std::make_shared<T>(element));
    return list;
}

}  // namespace logistic_trace

ZOZELogisticTraceTransit::ZOZELogisticTraceTransit(const base::Json& d)
    : time(base::jsonOptionalString(d, "time")),
      message(base::jsonString(d, "message")),
      source(base::jsonOptionalString(d, "source")),
      operatorName(base::jsonOptionalString(d, "operator")) {
    if (message.empty())
        message = "物流公司未返回数据";
}

ZOZELogisticTracePackageItem::ZOZELogisticTracePackageItem(const base::Json& d)
    : price(base::jsonOptionalString(d, "price")), title(base::jsonOptionalString(d, "title")),
      sku(base::jsonOptionalString(d, "sku")), quantity(base::jsonOptionalString(d, "quantity")),
      itemPic(base::jsonOptionalString(d, "itemPic")), itemId(base::jsonOptionalString(d, "itemId")) {}

ZOZELogisticTraceBag::ZOZELogisticTraceBag(const base::Json& d)
    : mailNo(base::jsonOptionalString(d, "mailNo")), partnerName(base::jsonOptionalString(d, "partnerName")),
      logisticType(base::jsonOptionalString(d, "logisType")),
      transitList(logistic_trace::listOf<ZOZELogisticTraceTransit>(d, "transitList")),
      packageItemList(logistic_trace::listOf<ZOZELogisticTracePackageItem>(d, "packageItemList")) {}

ZOZELogisticTraceOrder::ZOZELogisticTraceOrder(const base::Json& d)
    : logisticNo(base::jsonOptionalString(d, "logisticNo")),
      orderStatus(base::jsonOptionalString(d, "orderStatus")),
      bagList(logistic_trace::listOf<ZOZELogisticTraceBag>(d, "bagList")) {}

ZOZELogisticTraceResult::ZOZELogisticTraceResult(const base::Json& d)
    : isHQS(base::jsonBool(d, "hqs")), orderList(logistic_trace::listOf<ZOZELogisticTraceOrder>(d, "orderList")) {}

std::shared_ptr<ZOZELogisticTraceOrder> ZOZELogisticTraceResult::defaultOrder() const {
    return orderList.empty() ? nullptr : orderList.front();
}

std::shared_ptr<ZOZELogisticTraceBag> ZOZELogisticTraceResult::defaultBag() const {
    auto order = defaultOrder();
    return order && !order->bagList.empty() ? order->bagList.front() : nullptr;
}

std::shared_ptr<ZOZELogisticTraceTransit> ZOZELogisticTraceResult::defaultLastTransit() const {
    auto bag = defaultBag();
    return bag && !bag->transitList.empty() ? bag->transitList.back() : nullptr;
}

std::shared_ptr<ZOZELogisticTraceSearchRequestEX> ZOZELogisticTraceSearchRequestEX::create() {
    std::shared_ptr<ZOZELogisticTraceSearchRequestEX> request(new ZOZELogisticTraceSearchRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZELogisticTraceSearchRequestEX::sendRequest() {
    addParam("1.0", "v");
    gateway::addDataText(*this, orderId, "orderId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZELogisticTraceResult> ZOZELogisticTraceSearchRequestEX::buildLogisticTraceResult() const {
    return gateway::buildResult<ZOZELogisticTraceResult>(*this);
}
