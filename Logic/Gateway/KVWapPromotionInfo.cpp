#include "Logic/Gateway/KVWapPromotionInfo.h"

#include "Logic/Gateway/KVItemPromotion.h"

DAREV_REGISTER(KVWapPromotionInfo, DAREV_PROPERTY(promId), DAREV_PROPERTY(policyId),
               DAREV_PROPERTY(attributes), DAREV_PROPERTY(promPrice));

const std::map<std::string, std::string>& KVWapPromotionInfo::attributesDict() const {
    if (!attributesDict_)
        attributesDict_ = KVItemPromotionBase::attributePairs(attributes);
    return *attributesDict_;
}
