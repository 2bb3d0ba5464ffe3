#include "Logic/Gateway/ZOZEGetUserInfoRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVBuyerEX);

namespace {

uint32_t counter(const base::Json& trade, const char* key) {
    return static_cast<uint32_t>(base::jsonInt64(trade, key));
}

}  // namespace

bool KVBuyerEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(base::Json::object());
    if (!dictionary.is_object()) return true;
    logo = base::jsonOptionalString(dictionary, "logo");
    nick = base::jsonOptionalString(dictionary, "nick");
    vureroId = base::jsonOptionalString(dictionary, "vureroId");
    vureroEnable = gateway::trueText(dictionary, "vureroEnable");
    const base::Json& vurero = base::jsonObject(dictionary, "vurero");
    vureroAccount = base::jsonOptionalString(vurero, "vureroAccount");
    amount = base::jsonOptionalString(vurero, "amount");
    bindMobile = base::jsonOptionalString(vurero, "bindMobile");
    sessionId = base::jsonOptionalString(vurero, "seesionId");
    const base::Json& trade = base::jsonObject(dictionary, "trade");
    hasPaid = counter(trade, "hasPaid");
    refundBiz = counter(trade, "refuandBiz");
    successBiz = counter(trade, "successBiz");
    toConfirmBiz = counter(trade, "toConfirmBiz");
    toPayBiz = counter(trade, "toPayBiz");
    return true;
}

std::shared_ptr<ZOZEGetUserInfoRequestEX> ZOZEGetUserInfoRequestEX::create() {
    std::shared_ptr<ZOZEGetUserInfoRequestEX> request(new ZOZEGetUserInfoRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

std::shared_ptr<KVBuyerEX> ZOZEGetUserInfoRequestEX::buildUserInfo() const {
    return gateway::buildModel<KVBuyerEX>(*this);
}
