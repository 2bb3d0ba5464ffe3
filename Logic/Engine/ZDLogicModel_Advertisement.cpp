#include "Logic/Engine/ZDLogicModel_Advertisement.h"

#include <cmath>

#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZDLogicModel_Advertisement, DAREV_PROPERTY(advId), DAREV_PROPERTY(type), DAREV_PROPERTY(state),
               DAREV_PROPERTY(createDate), DAREV_PROPERTY(expireDate), DAREV_PROPERTY(modifyDate),
               DAREV_PROPERTY(invalid));

namespace {

void adEncodeText(base::Coder& coder, const char* key, const std::optional<std::string>& text) {
    if (text) coder.encodeString(key, *text);
}

std::optional<std::string> adDecodeText(const base::Coder& coder, const char* key) {
    const base::Json value = coder.decodeJson(key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

}  // namespace

std::shared_ptr<ZDLogicModel_Advertisement> ZDLogicModel_Advertisement::modelWithDictionary(
    const base::Json& dictionary) {
    auto ad = std::make_shared<ZDLogicModel_Advertisement>();
    ad->advId = base::jsonInt64(dictionary, "id");
    ad->type = base::jsonInt(dictionary, "type");
    ad->state = base::jsonInt(dictionary, "state");
    ad->action = base::jsonOptionalString(dictionary, "action");
    ad->content = base::jsonOptionalString(dictionary, "content");
    ad->imgUrl = base::jsonOptionalString(dictionary, "imgUrl");
    ad->createDate = base::jsonInt64(dictionary, "createDate");
    ad->expireDate = base::jsonInt64(dictionary, "expireDate");
    ad->modifyDate = base::jsonInt64(dictionary, "modifyDate");
    ad->invalid = 0;
    return ad;
}

bool ZDLogicModel_Advertisement::isInvalid() const {
    const auto now = static_cast<int64_t>(std::trunc(ZAPI::timestamp().timeIntervalSince1970() * 1000));
    if (now < createDate) return true;
    if (now > expireDate) return true;
    return invalid != 0;
}

void ZDLogicModel_Advertisement::setInvalid(int32_t mark) {
    invalid = mark;
    ZDLocalAdvertisementManager::sharedManager()->writeToFile();
}

void ZDLogicModel_Advertisement::encodeWithCoder(base::Coder& coder) const {
    coder.encodeInt64("id", advId);
    coder.encodeInt("type", type);
    coder.encodeInt("state", state);
    adEncodeText(coder, "action", action);
    adEncodeText(coder, "content", content);
    adEncodeText(coder, "imgUrl", imgUrl);
    coder.encodeInt64("createDate", createDate);
    coder.encodeInt64("expireDate", expireDate);
    coder.encodeInt64("modifyDate", modifyDate);
    coder.encodeInt("invalid", invalid);
}

bool ZDLogicModel_Advertisement::initWithCoder(const base::Coder& coder) {
    advId = coder.decodeInt64("id");
    type = coder.decodeInt("type");
    state = coder.decodeInt("state");
    action = adDecodeText(coder, "action");
    content = adDecodeText(coder, "content");
    imgUrl = adDecodeText(coder, "imgUrl");
    createDate = coder.decodeInt64("createDate");
    expireDate = coder.decodeInt64("expireDate");
    modifyDate = coder.decodeInt64("modifyDate");
    invalid = coder.decodeInt("invalid");
    return true;
}

void ZDGetAdvertisementResponse::initWithDictionary(const base::Json& data) {
    advertisements.clear();
    for (const base::Json& element : base::jsonArray(data, "ads"))
        advertisements.push_back(ZDLogicModel_Advertisement::modelWithDictionary(element));
}
