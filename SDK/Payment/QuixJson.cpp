#include "SDK/Payment/QuixJson.h"

#include "base/AppLog.h"

namespace {

std::optional<std::string> write(const base::Json& object) {
    try {
        return object.dump(-1, ' ', false, nlohmann::detail::error_handler_t::strict);
    } catch (const std::exception& error) {
        base::appLog(std::string("-JSONRepresentation failed. Error trace is: ") + error.what());
        return std::nullopt;
    }
}

base::Json sorted(const base::Json& value) {
    if (value.is_array()) {
        base::Json out = base::Json::array();
        for (const auto& item : value)
            out.push_back(sorted(item));
        return out;
    }
    if (!value.is_object())
        return value;
    std::vector<std::string> keys;
    for (auto it = value.begin(); it != value.end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    base::Json out = base::Json::object();
    for (const auto& key : keys)
        out[key] = sorted(value.at(key));
    return out;
}

}  // namespace

std::optional<std::string> QuixJson::jsonRepresentation(const base::Json& object) { return write(object); }

std::optional<std::string> QuixJson::jsonSortRepresentation(const base::Json& object) {
    return write(sorted(object));
}

std::optional<base::Json> QuixJson::jsonValue(const std::string& text) {
    std::optional<base::Json> value = base::parseJson(text);
    if (!value)
        base::appLog("-JSONValue failed. Error trace is: not a JSON text");
    return value;
}
