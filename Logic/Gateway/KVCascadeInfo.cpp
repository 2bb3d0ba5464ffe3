#include "Logic/Gateway/KVCascadeInfo.h"

DAREV_REGISTER(KVCascadeInfo, DAREV_PROPERTY(rootPropIds), DAREV_PROPERTY(casPropDepthMap),
               DAREV_PROPERTY(topSkuPVMap), DAREV_PROPERTY(skuCascadeMap));
