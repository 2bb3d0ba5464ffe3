#include "Logic/Engine/ZDLogicModel_Egg.h"

#include <cmath>

#include "SDK/Gateway/ZAPI.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZDLogicModel_Egg, DAREV_PROPERTY(eggId), DAREV_PROPERTY(targetType),
               DAREV_PROPERTY(targetIds), DAREV_PROPERTY(validStart), DAREV_PROPERTY(validEnd),
               DAREV_PROPERTY(eggIcon), DAREV_PROPERTY(popTitle), DAREV_PROPERTY(popContent),
               DAREV_PROPERTY(popStyle), DAREV_PROPERTY(actionBtnTitle),
               DAREV_PROPERTY(cancelBtnTitle), DAREV_PROPERTY(action),
               DAREV_PROPERTY(invalidArray));

namespace {

// A list of texts from a JSON array; anything else gives an empty list.
std::vector<std::string> stringList(const base::Json& value) {
    std::vector<std::string> list;
    if (!value.is_array())
        return list;
    for (const auto& element : value)
        list.push_back(base::stringValue(element));
    return list;
}

}  // namespace

std::shared_ptr<ZDLogicModel_Egg> ZDLogicModel_Egg::modelWithJSON(const base::Json& json) {
    auto egg = std::make_shared<ZDLogicModel_Egg>();
    egg->eggId = base::jsonInt64(json, "id");
    egg->targetType = base::jsonInt(json, "targetType");
    egg->targetIds = base::jsonString(json, "targetIds");
    egg->validStart = base::jsonInt64(json, "validStart");
    egg->validEnd = base::jsonInt64(json, "validEnd");
    egg->eggIcon = base::jsonString(json, "eggIcon");
    egg->popTitle = base::jsonString(json, "popTitle");
    egg->popContent = base::jsonString(json, "popContent");
    egg->popStyle = base::jsonInt(json, "popStyle");
    egg->actionBtnTitle = base::jsonString(json, "actionBtnTitle");
    egg->cancelBtnTitle = base::jsonString(json, "cancelBtnTitle");
    egg->action = base::jsonString(json, "action");
    egg->invalidArray = stringList(base::jsonArray(json, "invalidArray"));
    return egg;
}

std::optional<std::vector<std::string>> ZDLogicModel_Egg::targetIdArray() const {
    if (targetIds.empty())
        return std::nullopt;
    if (targetIds.find(',') == std::string::npos)
        return std::vector<std::string>{targetIds};
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= targetIds.size()) {
        size_t comma = targetIds.find(',', start);
        if (comma == std::string::npos)
            comma = targetIds.size();
        std::string piece = targetIds.substr(start, comma - start);
        if (base::int64Value(base::Json(piece)) > 0)
            ids.push_back(std::move(piece));
        start = comma + 1;
    }
    return ids;
}

bool ZDLogicModel_Egg::timeIsValid() const {
    const auto now = static_cast<int64_t>(std::trunc(ZAPI::timestamp().timeIntervalSince1970() * 1000));
    return validStart <= now && now <= validEnd;
}

void ZDLogicModel_Egg::encodeWithCoder(base::Coder& coder) const {
    coder.encodeInt64("id", eggId);
    coder.encodeInt("targetType", targetType);
    coder.encodeString("targetIds", targetIds);
    coder.encodeInt64("validStart", validStart);
    coder.encodeInt64("validEnd", validEnd);
    coder.encodeString("eggIcon", eggIcon);
    coder.encodeString("popTitle", popTitle);
    coder.encodeString("popContent", popContent);
    coder.encodeInt("popStyle", popStyle);
    coder.encodeString("actionBtnTitle", actionBtnTitle);
    coder.encodeString("cancelBtnTitle", cancelBtnTitle);
    coder.encodeString("action", action);
    coder.encodeJson("invalidArray", base::Json(invalidArray));
}

bool ZDLogicModel_Egg::initWithCoder(const base::Coder& coder) {
    eggId = coder.decodeInt64("id");
    targetType = coder.decodeInt("targetType");
    targetIds = coder.decodeString("targetIds");
    validStart = coder.decodeInt64("validStart");
    validEnd = coder.decodeInt64("validEnd");
    eggIcon = coder.decodeString("eggIcon");
    popTitle = coder.decodeString("popTitle");
    popContent = coder.decodeString("popContent");
    popStyle = coder.decodeInt("popStyle");
    actionBtnTitle = coder.decodeString("actionBtnTitle");
    cancelBtnTitle = coder.decodeString("cancelBtnTitle");
    action = coder.decodeString("action");
    invalidArray = stringList(coder.decodeJson("invalidArray"));
    return true;
}
