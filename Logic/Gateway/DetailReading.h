// Reads shared by the gateway item-detail models, which read their reply keys by hand: a
// member that is present and not null, as it is or as a model of a class (its text is
// base::jsonOptionalString); the optional text fields they keep outside their declared
// properties, read from and written back to JSON; and their price texts.
// Pure functions; call them where the model is built (the main thread).
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/JsonRead.h"

namespace detail_reading {

// The member under `key`; null when absent, null, or when `object` is not an object.
inline const base::Json* presentMember(const base::Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A model of T from the member, only when it is present (an object).
template <class T>
std::shared_ptr<T> modelWhenPresent(const base::Json& object, std::string_view key) {
    const base::Json* value = presentMember(object, key);
    return value && value->is_object() ? KVModel::modelWithJSON<T>(*value) : nullptr;
}

// An optional text field's value from JSON: none for null, else its text.
inline std::optional<std::string> textOf(const base::Json& value) {
    if (value.is_null()) return std::nullopt;
    return base::stringValue(value);
}

// The JSON of an optional text field: null for none.
inline base::Json jsonOf(const std::optional<std::string>& text) { return text ? base::Json(*text) : base::Json(); }

// An amount as a price text, "%0.2f".
inline std::string priceText(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", amount);
    return text;
}

// A price range's texts joined with "~"; "" for none.
inline std::string joinedPriceRange(const std::optional<std::vector<std::string>>& range) {
    std::string joined;
    if (range)
        for (size_t k = 0; k < range->size(); ++k)
            joined += (k ? "~" : "") + (*range)[k];
    return joined;
}

}  // namespace detail_reading
