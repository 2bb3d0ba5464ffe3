#include "Logic/Gateway/ZDDetailRestriction.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDDetailAmountRestriction, DAREV_PROPERTY(remainAmount), DAREV_PROPERTY(limitAmount),
               DAREV_PROPERTY(type), DAREV_PROPERTY(limitTimes), DAREV_PROPERTY(remainTimes));
DAREV_REGISTER(ZDDetailRestriction);

bool ZDDetailRestriction::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    skuRestrictionMap.clear();
    for (const auto& [key, value] : base::jsonObject(dictionary, "skuRestrictionMap").items())
        if (auto restriction = KVModel::modelWithJSON<ZDDetailAmountRestriction>(value))
            skuRestrictionMap[key] = std::move(restriction);
    return true;
}

std::shared_ptr<ZDDetailAmountRestriction> ZDDetailRestriction::getDefaultAmoutRestrction() const {
    auto found = skuRestrictionMap.find(kDefaultKey);
    return found == skuRestrictionMap.end() ? nullptr : found->second;
}
