#include "Logic/Gateway/KVPropList.h"

DAREV_REGISTER(KVPropValue, DAREV_PROPERTY(cid), DAREV_PROPERTY(pid), DAREV_PROPERTY(prop_name), DAREV_PROPERTY(vid),
               DAREV_PROPERTY(name), DAREV_PROPERTY(name_alias), DAREV_PROPERTY(is_parent), DAREV_PROPERTY(status),
               DAREV_PROPERTY(sort_order));
DAREV_REGISTER(KVPropList, DAREV_PROPERTY(cid), DAREV_PROPERTY(pid), DAREV_PROPERTY(name), DAREV_PROPERTY(props));
