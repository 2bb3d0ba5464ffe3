#include "net/HttpTypes.h"

#include <algorithm>

#include "base/StringUtil.h"

namespace net {

namespace {

bool sameName(std::string_view a, std::string_view b) { return base::equalsIgnoringAsciiCase(a, b); }

}  // namespace

void Headers::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void Headers::set(const std::string& name, std::string value) {
    remove(name);
    fields_.emplace_back(name, std::move(value));
}

void Headers::remove(const std::string& name) {
    std::erase_if(fields_, [&](const auto& field) { return sameName(field.first, name); });
}

std::string Headers::get(const std::string& name) const {
    const std::string* value = find(name);
    return value ? *value : std::string();
}

const std::string* Headers::find(std::string_view name) const {
    for (const auto& [fieldName, value] : fields_)
        if (sameName(fieldName, name))
            return &value;
    return nullptr;
}

bool Headers::has(const std::string& name) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const auto& field) { return sameName(field.first, name); });
}

std::vector<std::string> Headers::getAll(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [fieldName, value] : fields_)
        if (sameName(fieldName, name))
            values.push_back(value);
    return values;
}

}  // namespace net
