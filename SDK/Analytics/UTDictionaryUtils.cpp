#include "SDK/Analytics/UTDictionaryUtils.h"

#include "SDK/Analytics/UTUtils.h"

base::Json UTDictionaryUtils::convertUrlEncodeFormat(const base::Json& dict) {
    if (!dict.is_object()) return nullptr;
    base::Json out = base::Json::object();
    for (const auto& [key, value] : dict.items()) {
        if (value.is_string())
            out[UTURLUtils::encodeURL(key)] = UTURLUtils::encodeURL(value.get<std::string>());
        else
            out[key] = value;
    }
    return out;
}

base::Json UTDictionaryUtils::mergeDictionary(const base::Json& base, const base::Json& newDict) {
    const bool hasBase = base.is_object();
    const bool hasNew = newDict.is_object();
    if (hasBase && hasNew) {
        base::Json out = base;
        for (const auto& [key, value] : newDict.items()) {
            if (!key.empty() && !value.is_null()) out[key] = value;
        }
        return out;
    }
    if (hasBase) return base;
    if (hasNew) return newDict;
    return nullptr;
}
