// One entry of the page registry (app_config.json): the screen class of a page name, whether
// it is a registered long-lived screen, its navigation flags, and how each query parameter
// maps onto a property of the screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

// Value types of the registry's "type" texts.
enum ZDPageValueType : int32_t {
    ZDPageValueTypeUnknown = -1,
    ZDPageValueTypeString = 0,
    ZDPageValueTypeInt = 1,
    ZDPageValueTypeLong = 2,
    ZDPageValueTypeFloat = 3,
    ZDPageValueTypeDouble = 4,
    ZDPageValueTypeJSONArray = 5,
    ZDPageValueTypeJSONObject = 6,
};

class ZDPageParamConfig {
public:
    std::string propertyName;
    int32_t valueType = ZDPageValueTypeUnknown;
    bool required = false;
    // Absent when the entry gives no "default".
    std::optional<base::Json> defaultValue;

    // The text value converted by the value type: a string as it is, numbers from the
    // text's leading number (0 when there is none), JSON parsed (null when it is not JSON);
    // nullopt for an unknown type (the parameter is then not applied).
    std::optional<base::Json> convert(const std::string& text) const;
};

class ZDPageConfig {
public:
    std::string className;
    std::map<std::string, std::shared_ptr<ZDPageParamConfig>> attributes;
    int32_t requiredPropertyNumber = 0;
    bool isSingleton = false;
    std::vector<std::string> flags;
};
