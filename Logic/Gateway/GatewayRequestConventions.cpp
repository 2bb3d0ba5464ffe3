#include "Logic/Gateway/GatewayRequestConventions.h"

#include "SDK/Gateway/ZAPI.h"

namespace gateway {

void addDataText(KVSDKGWAPServer& request, const std::optional<std::string>& value,
                 const std::string& key) {
    request.addDataParam(value.value_or(std::string()), key);
}

void addDataTextWhenSet(KVSDKGWAPServer& request, const std::optional<std::string>& value,
                        const std::string& key) {
    if (value) request.addDataParam(*value, key);
}

void addFormText(KVSDKZAPIServer& request, const std::optional<std::string>& value,
                 const std::string& key) {
    request.addParam(value.value_or(std::string()), key);
}

void addSessionId(KVSDKGWAPServer& request) {
    if (const std::string sid = ZAPI::wapSID(); !sid.empty()) request.addParam(sid, "sid");
}

std::string boolText(bool value) { return value ? "true" : "false"; }

std::string intText(std::int64_t value) { return std::to_string(value); }

const base::Json* memberAt(const base::Json& json, KeyPath path) {
    const base::Json* at = &json;
    for (std::string_view key : path) {
        if (!at->is_object()) return nullptr;
        auto it = at->find(std::string(key));
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}

bool trueText(const base::Json& object, std::string_view key) {
    if (!object.is_object()) return false;
    auto it = object.find(std::string(key));
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    return it->is_string() && it->get_ref<const std::string&>() == "true";
}

}  // namespace gateway
