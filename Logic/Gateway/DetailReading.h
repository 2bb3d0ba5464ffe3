// Reads shared by the gateway item-detail models, which read their reply keys by hand: a
// member that is present and not null, as it is or as a model of a class (its text is
// base::jsonOptionalString).
// Pure functions; call them where the model is built (the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace detail_reading
