#include "Logic/Engine/ZDBrowserResponses.h"

#include "base/JsonRead.h"

namespace {

// A dictionary member, or null when it is absent or not a dictionary.
base::Json dictionaryMember(const base::Json& data, const char* key) {
    if (!base::hasKey(data, key) || !data[key].is_object()) return base::Json();
    return data[key];
}

uint64_t versionMember(const base::Json& data, const char* key) {
    if (!base::hasKey(data, key)) return 0;
    const base::Json& value = data[key];
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    return static_cast<uint64_t>(base::int64Value(value));
}

}  // namespace

void ZDGetPageResponse::initWithDictionary(const base::Json& data) {
    shopId = base::jsonInt64(data, "shopId");
    content = dictionaryMember(data, "content");
    layout = dictionaryMember(data, "layout");
    cversion = versionMember(data, "cversion");
    lversion = versionMember(data, "lversion");
    params = dictionaryMember(data, "params");
    ui = base::jsonString(data, "type");
}

void ZDGetLibsResponse::initWithDictionary(const base::Json& data) {
    const base::Json& list = base::jsonArray(data, "libs");
    libs = list.is_array() ? list : base::Json::array();
}

void ZDGetMenuStateResponse::initWithDictionary(const base::Json& data) {
    stateMap = data.is_object() ? data : base::Json::object();
}

void ZDShopGetIdByDomainResponse::initWithDictionary(const base::Json& data) {
    if (!base::hasKey(data, "shopId")) {
        shopId.clear();
        return;
    }
    const base::Json& value = data["shopId"];
    shopId = value.is_string() ? value.get<std::string>()
             : value.is_number() ? base::dumpJson(value)
                                 : std::string();
}
