#include "Logic/Gateway/KVCheckCode.h"

DAREV_REGISTER(KVCheckCode, DAREV_PROPERTY(checkCodeId), DAREV_PROPERTY(checkCodeUrl),
               DAREV_PROPERTY(checkCode));
