// The shared helpers of the gateway and open-platform request classes, so that each class
// only names its API, adds its parameters in the forms its API takes and reads its reply.
//
// Sending:
// - addDataText: a text parameter of the "data" object; an unset one is sent as "" so that
//   the key is present (the rule for every class unless its API omits unset keys).
// - addDataTextWhenSet: the same key left out when unset (keys sent only when set, and the
//   classes that do not substitute "").
// - addFormText: an open-platform form field; an unset one is sent as "".
// - addSessionId: the signed-in session's id as the protocol parameter "sid", left out when
//   there is no session.
// - boolText / intText: the text forms "true"/"false" and "%d" of APIs that take booleans and
//   integers as texts. APIs that take JSON booleans or numbers get the value itself
//   (addDataParam(flag, key)); the two forms are not interchangeable on the wire.
//
// Reading (every reader answers null / nullopt when the request's responseJSON() has none):
// - buildResult<T>: a plain result object made with T(const base::Json&) from responseJSON;
// - buildModel<T>: KVModel::modelWithJSON<T> of responseJSON or of a nested member (a missing
//   or non-object member is "no dictionary": the model keeps its setup() values);
// - buildModelList<T>: KVModel::modelArrayWithJSON<T> of a nested list (none when absent);
// - nestedValue: one nested member as it is (nullopt when absent or null);
// - trueText: a boolean read by hand, true only for the exact text "true" (or JSON true).
//
// A path names nested members from responseJSON inward: {"result", "list"}.
// Pure functions of their arguments; call them where the request lives (the main thread).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/KVSDKZAPIServer.h"
#include "base/Json.h"

namespace gateway {

using KeyPath = std::initializer_list<std::string_view>;

// --- sending ---------------------------------------------------------------------------------
void addDataText(KVSDKGWAPServer& request, const std::optional<std::string>& value,
                 const std::string& key);
void addDataTextWhenSet(KVSDKGWAPServer& request, const std::optional<std::string>& value,
                        const std::string& key);
void addFormText(KVSDKZAPIServer& request, const std::optional<std::string>& value,
                 const std::string& key);
void addSessionId(KVSDKGWAPServer& request);

std::string boolText(bool value);
std::string intText(std::int64_t value);

// --- reading ---------------------------------------------------------------------------------
// The member at `path` inside `json`; null when a step is missing or not an object.
const base::Json* memberAt(const base::Json& json, KeyPath path);

// True for JSON true and for the exact text "true"; false for anything else.
bool trueText(const base::Json& object, std::string_view key);

template <class T, class Request>
std::shared_ptr<T> buildResult(const Request& request) {
    const auto json = request.responseJSON();
    if (!json) return nullptr;
    return std::make_shared<T>(*json);
}

template <class T, class Request>
std::shared_ptr<T> buildModel(const Request& request, KeyPath path = {}) {
    const auto json = request.responseJSON();
    if (!json) return nullptr;
    const base::Json* member = memberAt(*json, path);
    if (!member || !member->is_object()) return KVModel::modelWithJSON<T>(nullptr);
    return KVModel::modelWithJSON<T>(*member);
}

template <class T, class Request>
std::optional<std::vector<std::shared_ptr<T>>> buildModelList(const Request& request,
                                                              KeyPath path) {
    const auto json = request.responseJSON();
    if (!json) return std::nullopt;
    const base::Json* member = memberAt(*json, path);
    if (!member) return std::vector<std::shared_ptr<T>>{};
    return KVModel::modelArrayWithJSON<T>(*member);
}

template <class Request>
std::optional<base::Json> nestedValue(const Request& request, KeyPath path) {
    const auto json = request.responseJSON();
    if (!json) return std::nullopt;
    const base::Json* member = memberAt(*json, path);
    if (!member || member->is_null()) return std::nullopt;
    return *member;
}

}  // namespace gateway
