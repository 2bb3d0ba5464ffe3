#include "base/Bundle.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace base {
namespace {

const char kFallbackLanguage[] = "en";

struct BundleState {
    std::mutex lock;
    std::string language = "zh-Hans";
    // Parsed files by path; a file that could not be read maps to an empty object.
    std::map<std::string, std::shared_ptr<const Json>> files;
};

BundleState& bundleState() {
    static BundleState s;
    return s;
}

// The cached contents of a package file, read with `load` on first use. The lock is held
// while reading, so a file is read once however many threads ask for it.
template <class Load>
std::shared_ptr<const Json> cachedFile(const std::string& relative, Load load) {
    if (relative.find("..") != std::string::npos)  // stays inside the package
        return std::make_shared<const Json>(Json::object());
    std::string path = appendPath(Sandbox::bundle(), relative);
    std::lock_guard guard(bundleState().lock);
    auto& slot = bundleState().files[path];
    if (!slot) {
        std::optional<Json> value = load(path);
        slot = std::make_shared<const Json>(value && value->is_object() ? std::move(*value)
                                                                          : Json::object());
    }
    return slot;
}

std::shared_ptr<const Json> infoPlist() {
    return cachedFile("Info.plist", [](const std::string& path) { return Plist::readFile(path); });
}

std::shared_ptr<const Json> stringTable(const std::string& language, const std::string& table) {
    if (language.empty() || table.empty())
        return std::make_shared<const Json>(Json::object());
    return cachedFile(language + ".lproj/" + table + ".json",
                      [](const std::string& path) -> std::optional<Json> {
                          std::optional<std::string> text = readTextFile(path);
                          return text ? parseJson(*text) : std::nullopt;
                      });
}

std::string infoText(const char* key) {
    auto info = infoPlist();  // read in place, not copied out
    auto found = info->find(key);
    return found != info->end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

Json Bundle::infoDictionary() { return *infoPlist(); }

Json Bundle::infoValue(const std::string& key) {
    auto info = infoPlist();
    auto found = info->find(key);
    return found == info->end() ? Json() : *found;
}

std::string Bundle::identifier() { return infoText("CFBundleIdentifier"); }
std::string Bundle::version() { return infoText("CFBundleVersion"); }
std::string Bundle::shortVersion() { return infoText("CFBundleShortVersionString"); }

std::string Bundle::localizedString(const std::string& key, const std::string& table) {
    std::vector<std::string> languages{Bundle::language()};
    if (languages.front() != kFallbackLanguage)
        languages.push_back(kFallbackLanguage);
    for (const std::string& language : languages) {
        auto strings = stringTable(language, table);
        auto found = strings->find(key);
        if (found != strings->end() && found->is_string())
            return found->get<std::string>();
    }
    return key;
}

std::string Bundle::language() {
    std::lock_guard guard(bundleState().lock);
    return bundleState().language;
}

void Bundle::setLanguage(const std::string& language) {
    std::lock_guard guard(bundleState().lock);
    bundleState().language = language;
}

std::string Bundle::pathForResource(const std::string& name, const std::string& type) {
    return Sandbox::pathForResource(name, type);
}

}  // namespace base
