#include "base/AppSettings.h"

#include <map>
#include <memory>
#include <mutex>

#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace base {

namespace {

std::shared_ptr<const Json> settingsFile() {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const Json>> files;  // by path
    std::string path = appendPath(Sandbox::bundle(), "app_config.json");
    std::lock_guard guard(lock);
    auto& slot = files[path];
    if (!slot) {
        std::optional<std::string> text = readTextFile(path);
        std::optional<Json> parsed = text ? parseJson(*text) : std::nullopt;
        slot = std::make_shared<const Json>(parsed && parsed->is_object() ? std::move(*parsed)
                                                                         : Json::object());
    }
    return slot;
}

struct Overrides {
    std::mutex lock;
    Json values = Json::object();
};

Overrides& overrides() {
    static Overrides state;
    return state;
}

// The file's settings with the overrides applied: objects merge one level deep, anything
// else replaces.
Json withOverrides(Json settings) {
    Overrides& state = overrides();
    std::lock_guard guard(state.lock);
    for (auto& [key, value] : state.values.items()) {
        auto found = settings.find(key);
        if (found != settings.end() && found->is_object() && value.is_object()) {
            for (auto& [inner, innerValue] : value.items())
                (*found)[inner] = innerValue;
        } else {
            settings[key] = value;
        }
    }
    return settings;
}

}  // namespace

Json AppSettings::all() { return withOverrides(*settingsFile()); }

Json AppSettings::value(const std::string& key) {
    auto settings = settingsFile();
    auto found = settings->find(key);
    Json result = found == settings->end() ? Json() : *found;
    Overrides& state = overrides();
    std::lock_guard guard(state.lock);
    auto overridden = state.values.find(key);
    if (overridden == state.values.end())
        return result;
    if (!result.is_object() || !overridden->is_object())
        return *overridden;
    for (auto& [inner, innerValue] : overridden->items())
        result[inner] = innerValue;
    return result;
}

void AppSettings::setOverrides(const base::Json& values) {
    Overrides& state = overrides();
    std::lock_guard guard(state.lock);
    state.values = values.is_object() ? values : Json::object();
}

}  // namespace base
