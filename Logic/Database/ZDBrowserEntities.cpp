#include "Logic/Database/ZDBrowserEntities.h"

DAREV_REGISTER(ZDBrowserContentEntity, DAREV_PROPERTY(dataId), DAREV_PROPERTY(modifyDate), DAREV_PROPERTY(version));
DAREV_REGISTER(ZDBrowserLayoutEntity, DAREV_PROPERTY(dataId), DAREV_PROPERTY(modifyDate), DAREV_PROPERTY(version));
DAREV_REGISTER(ZDBrowserLibEntity, DAREV_PROPERTY(dataId), DAREV_PROPERTY(modifyDate));
DAREV_REGISTER(ZDBrowserDataEntity, DAREV_PROPERTY(dataId), DAREV_PROPERTY(data));
