#include "Logic/Gateway/KVSellerEX.h"

#include "Logic/Gateway/KVUser.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVEvaluateEX, DAREV_PROPERTY(title), DAREV_PROPERTY(score), DAREV_PROPERTY(highGap),
               DAREV_PROPERTY(evaluatorCount));
DAREV_REGISTER(KVSellerEX, DAREV_PROPERTY(location), DAREV_PROPERTY(nick), DAREV_PROPERTY(shopTitle),
               DAREV_PROPERTY(type), DAREV_PROPERTY(phone), DAREV_PROPERTY(mobile), DAREV_PROPERTY(certify),
               DAREV_PROPERTY(credit), DAREV_PROPERTY(userRegDate));
DAREV_REGISTER(KVGuaranteeEX, DAREV_PROPERTY(title), DAREV_PROPERTY(icon));
DAREV_REGISTER(KVFkbInfoEX, DAREV_PROPERTY(activityPrice), DAREV_PROPERTY(discount), DAREV_PROPERTY(groupId),
               DAREV_PROPERTY(soldCount), DAREV_PROPERTY(limitNum), DAREV_PROPERTY(onlineStartTime),
               DAREV_PROPERTY(onlineEndTime), DAREV_PROPERTY(fkbItemStatus));
DAREV_REGISTER(KVMassBuyEX, DAREV_PROPERTY(remainTime), DAREV_PROPERTY(status), DAREV_PROPERTY(maxAmount),
               DAREV_PROPERTY(purchasedAmount));

bool KVSellerEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    userNumId = base::jsonOptionalString(dictionary, "userNumId");
    goodRatePercent = base::jsonString(dictionary, "goodRatePercentage");
    if (base::hasKey(dictionary, "evaluateInfo"))
        evaluateinfo = KVModel::modelArrayWithJSON<KVEvaluateEX>(base::jsonArray(dictionary, "evaluateInfo"));
    return true;
}

std::shared_ptr<KVUser> KVSellerEX::toKVUser() const {
    auto user = KVModel::model<KVUser>();
    if (userNumId)
        user->user_id = base::int64Value(base::Json(*userNumId));
    user->nick = nick;
    user->type = type;
    user->seller_credit = credit;
    user->created = userRegDate;
    return user;
}

bool KVMassBuyEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    deposit = base::jsonInt(dictionary, "price");
    groupCount = base::jsonString(dictionary, "groupUC");
    if (dictionary.is_object()) {
        if (auto prices = dictionary.find("msbLevelFinalPrices"); prices != dictionary.end()) priceSteps = *prices;
        if (auto counts = dictionary.find("msbLevelNeedCounts"); counts != dictionary.end()) buyerSteps = *counts;
    }
    fullPayment = base::jsonOptionalString(dictionary, "fullPayment");
    return true;
}
