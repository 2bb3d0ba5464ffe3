#include "Logic/Database/UserTrackRecordEntity.h"

DAREV_REGISTER(UserTrackRecordEntity, DAREV_PROPERTY(itemID), DAREV_PROPERTY(skuID), DAREV_PROPERTY(listType),
               DAREV_PROPERTY(listParam), DAREV_PROPERTY(midParam), DAREV_PROPERTY(otherParam));
