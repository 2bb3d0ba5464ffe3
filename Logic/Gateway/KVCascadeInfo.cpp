#include "Logic/Gateway/KVCascadeInfo.h"

#include "base/JsonRead.h"

DAREV_REGISTER(KVCascadePropertyEX, DAREV_PROPERTY(valueId), DAREV_PROPERTY(propertyValueId),
               DAREV_PROPERTY(propertyText), DAREV_PROPERTY(actualValueText));
DAREV_REGISTER(KVCascadeInfo, DAREV_PROPERTY(rootPropIds), DAREV_PROPERTY(casPropDepthMap));

namespace cascade_info {

KVCascadeInfo::Levels levelsOf(const base::Json& member) {
    KVCascadeInfo::Levels levels;
    if (!member.is_object()) return levels;
    for (const auto& [key, list] : member.items())
        if (!list.is_null()) levels[key] = KVModel::modelArrayWithJSON<KVCascadePropertyEX>(list);
    return levels;
}

}  // namespace cascade_info

bool KVCascadeInfo::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    topSkuPVMap = cascade_info::levelsOf(base::jsonObject(dictionary, "topSkuPVMap"));
    skuCascadeMap = cascade_info::levelsOf(base::jsonObject(dictionary, "skuCascadeMap"));
    return true;
}

bool KVCascadeInfo::isRootProperty(const std::string& propertyId) const {
    if (propertyId.empty() || !rootPropIds.is_array()) return false;
    for (const base::Json& id : rootPropIds)
        if (id.is_string() && id.get_ref<const std::string&>() == propertyId) return true;
    return false;
}
