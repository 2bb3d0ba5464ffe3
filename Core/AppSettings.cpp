#include "Core/AppSettings.h"

#include <map>
#include <memory>
#include <mutex>

#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

std::shared_ptr<const base::Json> settingsFile() {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const base::Json>> files;  // by path
    std::string path = base::appendPath(base::Sandbox::bundle(), "app_config.json");
    std::lock_guard guard(lock);
    auto& slot = files[path];
    if (!slot) {
        std::optional<std::string> text = base::readTextFile(path);
        std::optional<base::Json> parsed = text ? base::parseJson(*text) : std::nullopt;
        slot = std::make_shared<const base::Json>(parsed && parsed->is_object() ? std::move(*parsed)
                                                                               : base::Json::object());
    }
    return slot;
}

}  // namespace

base::Json AppSettings::all() { return *settingsFile(); }

base::Json AppSettings::value(const std::string& key) {
    auto settings = settingsFile();
    auto found = settings->find(key);
    return found == settings->end() ? base::Json() : *found;
}
