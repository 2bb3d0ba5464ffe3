#include "SDK/Gateway/VADODJSON.h"

#include "base/Digest.h"

namespace {

// The decimal text of a number on its own, as the platform's number object prints it.
std::string numberText(const base::Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    return base::dumpJson(value);
}

std::string_view textOf(const base::Data& data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace

std::string kvJSONString(const base::Json& value) {
    if (value.is_number() || value.is_boolean()) return base::dumpJson(base::Json(numberText(value)));
    return base::dumpJson(value);
}

base::Data kvJSONData(const base::Json& value) {
    const std::string text = kvJSONString(value);
    return base::Data(text.begin(), text.end());
}

std::optional<base::Json> kvObjectFromJSONString(std::string_view text) {
    return base::parseJson(text);
}

std::optional<base::Json> kvMutableObjectFromJSONString(std::string_view text) {
    return base::parseJson(text);
}

std::optional<base::Json> kvObjectFromJSONData(const base::Data& data) {
    return base::parseJson(textOf(data));
}

std::optional<base::Json> kvMutableObjectFromJSONData(const base::Data& data) {
    return base::parseJson(textOf(data));
}

std::string vadodMd5(std::string_view text) { return base::md5Hex(text, base::HexCase::Upper); }

std::string vadodMd5ForString(const base::Data& bytes) {
    return base::md5Hex(bytes, base::HexCase::Upper);
}

base::Data vadodMd5ForData(const base::Data& bytes) { return base::md5(bytes); }
