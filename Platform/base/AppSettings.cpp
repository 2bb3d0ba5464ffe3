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

}  // namespace

Json AppSettings::all() { return *settingsFile(); }

Json AppSettings::value(const std::string& key) {
    auto settings = settingsFile();
    auto found = settings->find(key);
    return found == settings->end() ? Json() : *found;
}

}  // namespace base
