#include "Logic/Gateway/ZOZEBuildConfirmOrderInfoRequest.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/OrderFormModel.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

// --- first generation ------------------------------------------------------------------------

ZOZEBuildConfirmOrderInfoResultEX::ZOZEBuildConfirmOrderInfoResultEX(std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> inner) {
    setInnerResult(std::move(inner));
}

void ZOZEBuildConfirmOrderInfoResultEX::setInnerResult(std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> inner) {
    innerResult_ = inner ? std::move(inner) : std::make_shared<ZOZEBuildConfirmOrderInfoResult>();
    const base::Json& info = innerResult_->confirmOrderInfo;
    actualTotalFee = base::jsonOptionalString(info, "auctualTotalFee");
    discountFee = base::jsonOptionalString(info, "discountFee");
    hasPromotion = base::hasKey(info, "hasPromotion") && info["hasPromotion"] == "true";
    invalidateNum = static_cast<uint32_t>(base::jsonInt64(info, "invalidateNum"));
    postFeeCent = base::jsonOptionalString(info, "postFeeCent");
    totalPoint = base::jsonOptionalString(info, "totalPoint");
    totalWeight = base::jsonOptionalString(info, "totalWeight");
    usePoint = base::jsonOptionalString(info, "usePoint");
}

std::shared_ptr<ZOZEBuildConfirmOrderInfoRequest> ZOZEBuildConfirmOrderInfoRequest::create() {
    std::shared_ptr<ZOZEBuildConfirmOrderInfoRequest> request(new ZOZEBuildConfirmOrderInfoRequest);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::string ZOZEBuildConfirmOrderInfoRequest::cartIds() const {
    std::string ids;
    for (const auto& line : cartItems) {
        if (!line) continue;
        if (!ids.empty()) ids += ",";
        ids += line->cartId;
    }
    return ids;
}

std::shared_ptr<ZOZEBuildConfirmOrderInfoResult> ZOZEBuildConfirmOrderInfoRequest::buildConfirmOrderInfoResult() const {
    auto result = std::make_shared<ZOZEBuildConfirmOrderInfoResult>();
    const base::Json data = responseJSON().value_or(base::Json());
    if (base::hasKey(data, "confirmOrderInfo")) result->confirmOrderInfo = data["confirmOrderInfo"];
    result->orderInfoString = base::jsonOptionalString(data, "orderInfoString");
    result->cartOrderItems = KVModel::modelArrayWithJSON<KVCartOrderItem>(base::jsonArray(data, "orderInfoListApi"));
    return result;
}

std::shared_ptr<ZOZEBuildConfirmOrderInfoRequestEX> ZOZEBuildConfirmOrderInfoRequestEX::create() {
    std::shared_ptr<ZOZEBuildConfirmOrderInfoRequestEX> request(new ZOZEBuildConfirmOrderInfoRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::shared_ptr<ZOZEBuildConfirmOrderInfoResultEX> ZOZEBuildConfirmOrderInfoRequestEX::buildConfirmOrderInfoResultEX() const {
    return std::make_shared<ZOZEBuildConfirmOrderInfoResultEX>(buildConfirmOrderInfoResult());
}

// --- version 2.0 confirmation ------------------------------------------------------------------

ZOZEBuildConfirmOrderInfoResultEXV2::ZOZEBuildConfirmOrderInfoResultEXV2(const base::Json& data) {
    const base::Json& info = base::jsonObject(data, "confirmOrderInfo");
    if (!info.is_object()) return;
    if (const base::Json& part = base::jsonObject(info, "addressPart"); part.is_object() && info.contains("addressPart"))
        address = KVModel::modelWithJSON<KVShippingAddress>(part);
    const base::Json& parts = base::jsonArray(info, "cartOrderManifestPartList");
    if (parts.is_array() && !parts.empty()) {
        cartSectionList.emplace();
        for (const auto& part : parts)
            cartSectionList->push_back(std::make_shared<ZOZEQueryCartListSectionEX>(part, 1));
    }
    if (base::hasKey(info, "manifestPart")) manifest = info["manifestPart"];
}

std::shared_ptr<OrderFormModel> ZOZEBuildConfirmOrderInfoResultEXV2::toFormModel() const {
    auto form = std::make_shared<OrderFormModel>();
    if (cartSectionList)
        for (const auto& section : *cartSectionList) form->elementList.push_back(section->toFormSection());
    return form;
}

void ZOZEBuildConfirmOrderInfoResultEXV2::updateFromFormModel(const OrderFormModel& form) {
    if (!cartSectionList) return;
    for (size_t k = 0; k < form.numberOfSection() && k < cartSectionList->size(); ++k)
        if (auto& post = (*cartSectionList)[k]->defaultPost; post && form.elementList[k])
            post->mode = form.elementList[k]->getShopPostageId().value_or("");
}

std::optional<std::string> ZOZEBuildConfirmOrderInfoResultEXV2::getPostFeeDes(const ZOZEQueryCartListSectionEX& section) const {
    const std::string fee = section.defaultPost ? section.defaultPost->postFee : "";
    if (base::doubleValue(base::Json(fee)) <= 0) return base::Bundle::localizedString("OrderForm_free_fee");
    if (!section.postList) return std::nullopt;
    for (const auto& mode : *section.postList) {
        if (mode->mode == section.defaultPost->mode)
            return mode->optionTitle(base::Bundle::localizedString("common_coin_type"));
    }
    return std::nullopt;
}

std::shared_ptr<ZOZEBuildConfirmOrderInfoRequestEXV2> ZOZEBuildConfirmOrderInfoRequestEXV2::create() {
    std::shared_ptr<ZOZEBuildConfirmOrderInfoRequestEXV2> request(new ZOZEBuildConfirmOrderInfoRequestEXV2);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZEBuildConfirmOrderInfoRequestEXV2::addCartId(const std::optional<std::string>& cartId) {
    if (cartId) cartIdList.push_back(*cartId);
}

void ZOZEBuildConfirmOrderInfoRequestEXV2::sendRequest() {
    if (!cartIdList.empty()) {
        std::string joined;
        for (const auto& id : cartIdList) joined += (joined.empty() ? "" : ",") + id;
        cartIds = joined;
    }
    addParam("2.0", "v");
    gateway::addDataText(*this, cartIds, "cartIds");
    gateway::addDataText(*this, addressId, "addressId");
    addDataParam(cartType, "cartType");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEBuildConfirmOrderInfoResultEXV2> ZOZEBuildConfirmOrderInfoRequestEXV2::buildConfirmOrderInfoResult() const {
    return gateway::buildResult<ZOZEBuildConfirmOrderInfoResultEXV2>(*this);
}

// --- version 2.0 creation --------------------------------------------------------------------

ZOZECreateCartOrderResultEXV2::ZOZECreateCartOrderResultEXV2(const base::Json& data) {
    const base::Json& ids = base::jsonObject(data, "orderIds");
    bizOrderIds = base::jsonOptionalString(ids, "bizOrderIds");
    vureroOrderIds = base::jsonOptionalString(ids, "vureroOrderIds");
}

std::vector<std::string> ZOZECreateCartOrderResultEXV2::getOrderIdArray(const std::optional<std::string>& ids) {
    std::vector<std::string> parts;
    if (!ids) return parts;
    for (auto& part : base::split(*ids, ","))
        if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

std::string ZOZECreateCartOrderResultEXV2::virivoTradeNoString() const {
    std::string joined;
    for (const auto& id : getBizOrderIdArray()) joined += (joined.empty() ? "" : ";") + id;
    return joined;
}

std::shared_ptr<ZOZECreateCartOrderRequestEXV2> ZOZECreateCartOrderRequestEXV2::create() {
    std::shared_ptr<ZOZECreateCartOrderRequestEXV2> request(new ZOZECreateCartOrderRequestEXV2);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZECreateCartOrderRequestEXV2::addCartOrderInfo(const base::Json& info) {
    if (!info.is_null()) cartOrderInfoList.push_back(info);
}

void ZOZECreateCartOrderRequestEXV2::addItemHiddenData(const base::Json& hidden) {
    if (!hidden.is_null()) itemHiddenDataList.push_back(hidden);
}

void ZOZECreateCartOrderRequestEXV2::addItemHiddenDataArray(const std::vector<base::Json>& hidden) {
    itemHiddenDataList.insert(itemHiddenDataList.end(), hidden.begin(), hidden.end());
}

void ZOZECreateCartOrderRequestEXV2::addHiddenAttributes(const base::Json& dictionary) {
    const base::Json& attributes = base::jsonObject(dictionary, "attributes");
    if (!attributes.is_object()) return;
    for (const auto& [key, value] : attributes.items()) addDataParam(value, key);
}

void ZOZECreateCartOrderRequestEXV2::sendRequest() {
    addParam("2.0", "v");
    gateway::addDataText(*this, addressId, "addressId");
    addDataParam(cartType, "cartType");
    for (const auto& hidden : itemHiddenDataList) addHiddenAttributes(hidden);
    for (const auto& info : cartOrderInfoList) addHiddenAttributes(info);
    if (manifestPart.is_object() && !manifestPart.empty())
        addHiddenAttributes(base::jsonObject(manifestPart, "cartAllOrderHiddenData"));
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZECreateCartOrderResultEXV2> ZOZECreateCartOrderRequestEXV2::buildResult() const {
    return gateway::buildResult<ZOZECreateCartOrderResultEXV2>(*this);
}
