#include "base/UserDefaults.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace base {
namespace {

struct Shared {
    std::mutex mutex;
    std::shared_ptr<UserDefaults> standard;
    std::string bundleId = "com.darev.client";
};

Shared& shared() {
    static Shared state;
    return state;
}

std::string preferencesPath(const std::string& bundleId) {
    return appendPath(appendPath(Sandbox::library(), "Preferences"), bundleId + ".plist");
}

// Leading whitespace, then an optional sign and digits, like the platform's text-to-integer.
int64_t integerFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

// The leading decimal number of the text (after whitespace), 0 when there is none; '.' is
// the point whatever the process locale.
double doubleFromText(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

// True when the text starts (after whitespace, a sign and zeros) with Y, y, T, t or 1 to 9.
bool boolFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    auto& state = shared();
    std::lock_guard guard(state.mutex);
    if (!state.standard)
        state.standard = std::make_shared<UserDefaults>(preferencesPath(state.bundleId));
    return state.standard;
}

void UserDefaults::resetStandardForTesting() {
    auto& state = shared();
    std::lock_guard guard(state.mutex);
    state.standard.reset();
}

void UserDefaults::setBundleIdentifier(const std::string& bundleId) {
    auto& state = shared();
    std::lock_guard guard(state.mutex);
    state.bundleId = bundleId;
}

std::string UserDefaults::bundleIdentifier() {
    auto& state = shared();
    std::lock_guard guard(state.mutex);
    return state.bundleId;
}

std::string UserDefaults::defaultPath() {
    return preferencesPath(bundleIdentifier());
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
    if (auto stored = Plist::readFile(path_); stored && stored->is_object())
        persistent_ = std::move(*stored);
}

void UserDefaults::registerDefaults(const Json& defaults) {
    if (!defaults.is_object())
        return;
    std::lock_guard guard(mutex_);
    for (const auto& [key, value] : defaults.items())
        registered_[key] = value;
}

Json UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard guard(mutex_);
    if (auto it = persistent_.find(key); it != persistent_.end())
        return *it;
    if (auto it = registered_.find(key); it != registered_.end())
        return *it;
    return nullptr;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    Json value = objectForKey(key);
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return std::string(value.get<bool>() ? "1" : "0");
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    Json value = objectForKey(key);
    if (value.is_number_integer())  // signed and unsigned
        return value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (!std::isfinite(number))
            return 0;
        if (number >= 9.2233720368547758e18)
            return std::numeric_limits<int64_t>::max();
        if (number <= -9.2233720368547758e18)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(number);
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return integerFromText(value.get<std::string>());
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    Json value = objectForKey(key);
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return doubleFromText(value.get<std::string>());
    return 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    Json value = objectForKey(key);
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string())
        return boolFromText(value.get<std::string>());
    return false;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    return dataFromJson(objectForKey(key));
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const {
    return dateFromJson(objectForKey(key));
}

std::optional<Json> UserDefaults::arrayForKey(const std::string& key) const {
    Json value = objectForKey(key);
    if (!value.is_array())
        return std::nullopt;
    return value;
}

std::optional<Json> UserDefaults::dictionaryForKey(const std::string& key) const {
    Json value = objectForKey(key);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

void UserDefaults::setObject(const Json& value, const std::string& key) {
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard guard(mutex_);
    // The value a key already holds leaves nothing to write: screens that store what they
    // show at each appearance do not rewrite the file for it.
    Json& stored = persistent_[key];
    if (stored.type() == value.type() && stored == value)
        return;
    stored = value;
    dirty_ = true;
}

void UserDefaults::setInteger(int64_t value, const std::string& key) { setObject(Json(value), key); }
void UserDefaults::setDouble(double value, const std::string& key) { setObject(Json(value), key); }
void UserDefaults::setBool(bool value, const std::string& key) { setObject(Json(value), key); }
void UserDefaults::setString(const std::string& value, const std::string& key) { setObject(Json(value), key); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard guard(mutex_);
    if (persistent_.erase(key) > 0)
        dirty_ = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard guard(mutex_);
    if (!dirty_)
        return true;
    if (!Plist::writeFile(path_, persistent_))
        return false;
    dirty_ = false;
    return true;
}

Json UserDefaults::dictionaryRepresentation() const {
    std::lock_guard guard(mutex_);
    Json merged = registered_;
    for (const auto& [key, value] : persistent_.items())
        merged[key] = value;
    return merged;
}

}  // namespace base
