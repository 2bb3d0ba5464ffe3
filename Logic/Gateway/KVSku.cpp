#include "Logic/Gateway/KVSku.h"

DAREV_REGISTER(KVSku, DAREV_PROPERTY(sku_id), DAREV_PROPERTY(iid), DAREV_PROPERTY(num_iid),
               DAREV_PROPERTY(properties), DAREV_PROPERTY(quantity), DAREV_PROPERTY(price),
               DAREV_PROPERTY(outer_id), DAREV_PROPERTY(created), DAREV_PROPERTY(modified),
               DAREV_PROPERTY(status));
DAREV_REGISTER(KVItemImg, DAREV_PROPERTY(id), DAREV_PROPERTY(url), DAREV_PROPERTY(position),
               DAREV_PROPERTY(created));
DAREV_REGISTER(KVItemCategory, DAREV_PROPERTY(category_id), DAREV_PROPERTY(count));
