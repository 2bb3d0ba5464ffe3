#include "Assist/ZDConfig.h"

#include <mutex>

#include "base/AppLog.h"
#include "base/Exception.h"
#include "base/JsonRead.h"

namespace {

struct Store {
    std::mutex lock;
    std::optional<base::Json> values;  // nullopt until the first value is stored

    base::Json& created() {
        if (!values)
            values = base::Json::object();
        return *values;
    }
};

Store& store() {
    static Store* s = new Store;  // never destroyed: readers may run during exit
    return *s;
}

// A copy of the value under `key`; nullopt when the store is missing, null when the key is.
std::optional<base::Json> lookup(const std::string& key) {
    Store& s = store();
    std::lock_guard guard(s.lock);
    if (!s.values)
        return std::nullopt;
    auto found = s.values->find(key);
    return found == s.values->end() ? base::Json() : *found;
}

base::Json valueOrNull(const std::string& key) {
    std::optional<base::Json> value = lookup(key);
    return value ? std::move(*value) : base::Json();
}

}  // namespace

base::Json ZDConfig::get(const std::string& key) {
    std::optional<base::Json> value = lookup(key);
    if (!value)
        throw base::Exception("ConfigNotInitialize", "config not initialize");
    if (value->is_null())
        base::appLogf("InvaildKeyValue %s is nil", key.c_str());
    return std::move(*value);
}

std::optional<std::string> ZDConfig::stringValue(const std::string& key) {
    base::Json value = valueOrNull(key);
    if (value.is_null() || value.is_object() || value.is_array() || value.is_binary())
        return std::nullopt;
    return base::stringValue(value);
}

std::optional<base::Json> ZDConfig::dictionaryValue(const std::string& key) {
    base::Json value = valueOrNull(key);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

std::optional<base::Json> ZDConfig::arrayValue(const std::string& key) {
    base::Json value = valueOrNull(key);
    if (!value.is_array())
        return std::nullopt;
    return value;
}

int64_t ZDConfig::integerValue(const std::string& key) { return base::int64Value(valueOrNull(key)); }

double ZDConfig::floatValue(const std::string& key) { return base::doubleValue(valueOrNull(key)); }

bool ZDConfig::boolValue(const std::string& key) { return base::boolValue(valueOrNull(key)); }

bool ZDConfig::has(const std::string& key) { return !valueOrNull(key).is_null(); }

void ZDConfig::setValue(const std::string& key, const base::Json& value) {
    Store& s = store();
    std::lock_guard guard(s.lock);
    base::Json& values = s.created();
    if (value.is_null())
        values.erase(key);
    else
        values[key] = value;
}

void ZDConfig::setBoolValue(const std::string& key, bool flag) { setValue(key, base::Json(flag)); }

void ZDConfig::setIntegerValue(const std::string& key, int64_t value) { setValue(key, base::Json(value)); }

void ZDConfig::add(const base::Json& dictionary) {
    Store& s = store();
    std::lock_guard guard(s.lock);
    base::Json& values = s.created();
    if (!dictionary.is_object())
        return;
    for (const auto& [key, value] : dictionary.items()) {
        if (value.is_null())
            values.erase(key);
        else
            values[key] = value;
    }
}

std::optional<base::Json> ZDConfig::getAll() {
    Store& s = store();
    std::lock_guard guard(s.lock);
    return s.values;
}

void ZDConfig::clear() {
    Store& s = store();
    std::lock_guard guard(s.lock);
    if (s.values)
        *s.values = base::Json::object();
}
