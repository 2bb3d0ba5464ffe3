#include "Assist/CollectionEX.h"

#include "base/JsonRead.h"

namespace NSArrayEX {

base::Json safeObjectAtIndex(const base::Json& self, std::size_t index) {
    if (!self.is_array() || index >= self.size())
        return nullptr;
    return self[index];
}

base::Json safeValueForKey(const base::Json&, const std::string&) { return nullptr; }

}  // namespace NSArrayEX

namespace NSDictionaryEX {

base::Json safeValueForKey(const base::Json& self, const std::string& key) {
    if (!self.is_object())
        return nullptr;
    auto found = self.find(key);
    return found == self.end() ? base::Json() : *found;
}

base::Json safeObjectAtIndex(const base::Json&, std::size_t) { return nullptr; }

base::Json dictionaryWithArray(const std::vector<std::string>& keys) {
    base::Json set = base::Json::object();
    for (const std::string& key : keys)
        set[key] = true;
    return set;
}

bool arrayIsKeys(const base::Json& self, const std::vector<std::string>& keys) {
    // A null value is a value (the platform's null object): only a missing key fails.
    for (const std::string& key : keys) {
        if (!self.is_object() || !self.contains(key))
            return false;
    }
    return true;
}

std::string skuDictionaryToDescription(const base::Json& self) {
    std::string line;
    if (!self.is_object())
        return line;
    for (const auto& [key, value] : self.items()) {
        if (!line.empty())
            line += "\uFF0C";
        line += key;
        line += "\uFF1A";
        line += value.is_object() || value.is_array() ? base::dumpJson(value) : base::stringValue(value);
    }
    return line;
}

}  // namespace NSDictionaryEX
