#include "Logic/Gateway/ZOZEBagRequests.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVDeleteBagItem, DAREV_PROPERTY(originalPrice), DAREV_PROPERTY(unitPrice),
               DAREV_PROPERTY(descendPrice), DAREV_PROPERTY(tprice));
DAREV_REGISTER(KVDeleteBagCartItem, DAREV_PROPERTY(cartId));

std::shared_ptr<ZOZEAddBagRequest> ZOZEAddBagRequest::create() {
    std::shared_ptr<ZOZEAddBagRequest> request(new ZOZEAddBagRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEAddBagRequest::sendRequest() {
    using gateway::addDataTextWhenSet;
    addDataTextWhenSet(*this, itemNumId, "itemNumId");
    addDataTextWhenSet(*this, quantity, "quantity");
    addDataTextWhenSet(*this, skuId, "skuId");
    addDataTextWhenSet(*this, divisionId, "divisionId");
    addDataTextWhenSet(*this, serviceId, "serviceId");
    addDataTextWhenSet(*this, campaignId, "campaignId");
    addDataTextWhenSet(*this, sellerId, "sellerId");
    addDataTextWhenSet(*this, appKey, "appKey");
    addDataTextWhenSet(*this, pid, "pid");
    addDataTextWhenSet(*this, strPid, "strPid");
    addDataTextWhenSet(*this, unionId, "unionId");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEDeleteBagRequest> ZOZEDeleteBagRequest::create() {
    std::shared_ptr<ZOZEDeleteBagRequest> request(new ZOZEDeleteBagRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEDeleteBagRequest::sendRequest() {
    gateway::addDataTextWhenSet(*this, cartId, "cartId");
    gateway::addDataTextWhenSet(*this, groupId, "groupId");
    gateway::addDataTextWhenSet(*this, relatedCartIds, "relatedCartIds");
    ZOZERequest::sendRequest();
}

ZOZEQueryBagListResult::ZOZEQueryBagListResult(const base::Json& data) {
    const base::Json& list = base::jsonObject(data, "bagList");
    validGroupList = KVModel::modelArrayWithJSON<KVBagGroup>(base::jsonArray(list, "validGroupList"));
    if (list.contains("invalidGroup") && list["invalidGroup"].is_object())
        invalidGroup = KVModel::modelWithJSON<KVBagGroup>(list["invalidGroup"]);
}

std::shared_ptr<ZOZEQueryBagListRequest> ZOZEQueryBagListRequest::create() {
    std::shared_ptr<ZOZEQueryBagListRequest> request(new ZOZEQueryBagListRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEQueryBagListRequest::sendRequest() {
    addDataParam(gateway::boolText(filterCItem), "filterCItem");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEQueryBagListResult> ZOZEQueryBagListRequest::buildQueryBagListResult() const {
    return gateway::buildResult<ZOZEQueryBagListResult>(*this);
}

ZOZEQueryBagQuantityResult::ZOZEQueryBagQuantityResult(const base::Json& data)
    : vaild(base::jsonInt(data, "vaild")), invalid(base::jsonInt(data, "invalid")) {}

std::shared_ptr<ZOZEQueryBagQuantityRequest> ZOZEQueryBagQuantityRequest::create() {
    std::shared_ptr<ZOZEQueryBagQuantityRequest> request(new ZOZEQueryBagQuantityRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEQueryBagQuantityRequest::sendRequest() {
    addDataParam(gateway::boolText(filterCItem), "filterCItem");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEQueryBagQuantityResult> ZOZEQueryBagQuantityRequest::buildQueryBagQuantityResult() const {
    return gateway::buildResult<ZOZEQueryBagQuantityResult>(*this);
}

ZOZEUpdateBagCountResult::ZOZEUpdateBagCountResult(const base::Json& data)
    : relatedGroup(KVModel::modelWithJSON<KVUpdateBagGroup>(base::jsonObject(data, "relatedGroup"))) {}

std::shared_ptr<ZOZEUpdateBagCountRequest> ZOZEUpdateBagCountRequest::create() {
    std::shared_ptr<ZOZEUpdateBagCountRequest> request(new ZOZEUpdateBagCountRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEUpdateBagCountRequest::sendRequest() {
    gateway::addDataTextWhenSet(*this, groupId, "groupId");
    gateway::addDataTextWhenSet(*this, cartId, "cartId");
    gateway::addDataTextWhenSet(*this, quantity, "quantity");
    gateway::addDataTextWhenSet(*this, relatedCartIds, "relatedCartIds");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEUpdateBagCountResult> ZOZEUpdateBagCountRequest::buildUpdateBagCountResult() const {
    return gateway::buildResult<ZOZEUpdateBagCountResult>(*this);
}

base::Json ZOZEBatchDelRequestModel::proxyForJson() const {
    return {{"groupId", groupId.value_or("")},
            {"cartId", cartId.value_or("")},
            {"relatedCartIds", relatedCartIds.value_or("")}};
}

ZOZEBatchDelBagResult::ZOZEBatchDelBagResult(const base::Json& data)
    : relatedGroupList(KVModel::modelArrayWithJSON<KVUpdateBagGroup>(base::jsonArray(data, "relatedGroupList"))) {}

std::shared_ptr<ZOZEBatchDelBagRequest> ZOZEBatchDelBagRequest::create() {
    std::shared_ptr<ZOZEBatchDelBagRequest> request(new ZOZEBatchDelBagRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEBatchDelBagRequest::sendRequest() {
    addParam("1.0", "v");
    base::Json lines = base::Json::array();
    for (const auto& line : delList) lines.push_back(line.proxyForJson());
    if (!lines.empty()) addDataParam(base::dumpJson(lines), "delList");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBatchDelBagResult> ZOZEBatchDelBagRequest::buildBatchDelBagResult() const {
    return gateway::buildResult<ZOZEBatchDelBagResult>(*this);
}

bool KVDeleteBagCartItem::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    itemInfoDic.clear();
    if (dictionary.is_object())
        for (const auto& [key, value] : dictionary.items())
            if (value.is_object()) itemInfoDic[key] = KVModel::modelWithJSON<KVDeleteBagItem>(value);
    return true;
}

ZOZEDeleteBagResult::ZOZEDeleteBagResult(const base::Json& data) {
    const base::Json& cart = base::jsonObject(data, "cart");
    for (const auto& [key, value] : cart.items())
        if (value.is_object()) cartInfoDic[key] = KVModel::modelWithJSON<KVDeleteBagCartItem>(value);
}
