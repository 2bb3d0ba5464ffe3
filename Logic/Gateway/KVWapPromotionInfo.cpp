#include "Logic/Gateway/KVWapPromotionInfo.h"

DAREV_REGISTER(KVWapPromotionInfo, DAREV_PROPERTY(promId), DAREV_PROPERTY(policyId),
               DAREV_PROPERTY(attributes), DAREV_PROPERTY(promPrice));
