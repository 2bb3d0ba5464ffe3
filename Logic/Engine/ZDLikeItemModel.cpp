#include "Logic/Engine/ZDLikeItemModel.h"

DAREV_REGISTER(ZDLikeItemModel, DAREV_PROPERTY(iId), DAREV_PROPERTY(previewURL), DAREV_PROPERTY(price),
               DAREV_PROPERTY(itemName), DAREV_PROPERTY(vaziriPid), DAREV_PROPERTY(stock),
               DAREV_PROPERTY(likeCnt));
