#include "Logic/Gateway/ZOZEBeepoBarcodeRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZOZEBeepoBarcodeResult);

using base::jsonOptionalString;

ZOZECardAuction::ZOZECardAuction(const base::Json& d)
    : nid(jsonOptionalString(d, "nid")),
      title(jsonOptionalString(d, "title")),
      seller(jsonOptionalString(d, "seller")),
      type(jsonOptionalString(d, "type")),
      price(jsonOptionalString(d, "price")),
      link(jsonOptionalString(d, "line")),
      wap(jsonOptionalString(d, "wap")),
      gps(jsonOptionalString(d, "gps")),
      engineSrc(jsonOptionalString(d, "engineSrc")) {}

ZOZECardItem::ZOZECardItem(const base::Json& d)
    : cardNo(jsonOptionalString(d, "cardNo")),
      cardName(jsonOptionalString(d, "cardName")),
      seq(jsonOptionalString(d, "seq")),
      action(jsonOptionalString(d, "action")),
      pic(jsonOptionalString(d, "pic")),
      title(jsonOptionalString(d, "title")),
      propStr(jsonOptionalString(d, "propStr")),
      score(jsonOptionalString(d, "score")),
      count(jsonOptionalString(d, "count")) {
    for (const auto& offer : base::jsonArray(d, "auctionList"))
        auctionList.push_back(std::make_shared<ZOZECardAuction>(offer));
}

bool ZOZEBeepoBarcodeResult::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (!dictionary.is_object()) return true;
    ret = jsonOptionalString(dictionary, "ret");
    epid = jsonOptionalString(dictionary, "epid");
    keyword = jsonOptionalString(dictionary, "keyword");
    cardList.clear();
    for (const auto& card : base::jsonArray(dictionary, "cardList"))
        cardList.push_back(std::make_shared<ZOZECardItem>(card));
    return true;
}

std::shared_ptr<ZOZEBeepoBarcodeRequest> ZOZEBeepoBarcodeRequest::create() {
    std::shared_ptr<ZOZEBeepoBarcodeRequest> request(new ZOZEBeepoBarcodeRequest);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEBeepoBarcodeRequest::sendRequest() {
    gateway::addDataText(*this, content, "content");
    gateway::addDataText(*this, type, "type");
    gateway::addDataText(*this, gps, "gps");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBeepoBarcodeResult> ZOZEBeepoBarcodeRequest::buildResult() const {
    return gateway::buildModel<ZOZEBeepoBarcodeResult>(*this);
}
