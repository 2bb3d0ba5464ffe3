#include "SDK/Gateway/KVModel.h"

DAREV_REGISTER(KVModel);

bool KVModel::initWithDictionary(const base::Json& dictionary) {
    setup();
    setFromDictionary(dictionary);
    return true;
}

void KVModel::setFromDictionary(const base::Json&) {}
