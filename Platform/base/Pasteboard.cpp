#include "base/Pasteboard.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace base {
namespace {

constexpr const char* kGeneralName = "general";

std::mutex& fileLock() {
    static std::mutex m;
    return m;
}

std::string pathForName(const std::string& name) {
    return appendPath(appendPath(Sandbox::device(), "pasteboards"), sha256Hex(name) + ".plist");
}

// File contents: {"name", "persistent", "items": {type: string or data}}.
Json emptyContents(const std::string& name, bool persistent) {
    return Json{{"name", name}, {"persistent", persistent}, {"items", Json::object()}};
}

Json loadContents(const std::string& path, const std::string& name, bool persistentByDefault) {
    auto stored = Plist::readFile(path);
    if (!stored || !stored->is_object())
        return emptyContents(name, persistentByDefault);
    Json contents = emptyContents(name, persistentByDefault);
    if (auto it = stored->find("persistent"); it != stored->end() && it->is_boolean())
        contents["persistent"] = *it;
    if (auto it = stored->find("items"); it != stored->end() && it->is_object())
        contents["items"] = *it;
    return contents;
}

// Pasteboards this process made or made non-persistent: removed at exit when they still are.
struct ExitCleanup {
    std::mutex mutex;
    std::set<std::string> paths;
};

ExitCleanup& exitCleanup();

void removeTransientPasteboards() {
    auto& cleanup = exitCleanup();
    std::lock_guard guard(fileLock());
    std::lock_guard listGuard(cleanup.mutex);
    for (const auto& path : cleanup.paths) {
        auto stored = Plist::readFile(path);
        bool persistent = stored && stored->is_object() && stored->value("persistent", false);
        if (stored && !persistent)
            removeItem(path);
    }
    cleanup.paths.clear();
}

ExitCleanup& exitCleanup() {
    static ExitCleanup* cleanup = [] {
        auto* made = new ExitCleanup;  // lives until exit, so the handler can still use it
        std::atexit(removeTransientPasteboards);
        return made;
    }();
    return *cleanup;
}

void removeAtExit(const std::string& path) {
    auto& cleanup = exitCleanup();
    std::lock_guard guard(cleanup.mutex);
    cleanup.paths.insert(path);
}

}  // namespace

Pasteboard::Pasteboard(std::string name, std::string path, bool isGeneral)
    : name_(std::move(name)), path_(std::move(path)), general_(isGeneral) {}

std::shared_ptr<Pasteboard> Pasteboard::general() {
    return std::shared_ptr<Pasteboard>(new Pasteboard(kGeneralName, pathForName(kGeneralName), true));
}

std::shared_ptr<Pasteboard> Pasteboard::withName(const std::string& name, bool create) {
    if (name.empty())
        return nullptr;
    if (name == kGeneralName)
        return general();
    std::string path = pathForName(name);
    std::shared_ptr<Pasteboard> pasteboard(new Pasteboard(name, path, false));
    std::lock_guard guard(fileLock());
    if (fileExists(path))
        return pasteboard;
    if (!create || !Plist::writeFile(path, emptyContents(name, false)))
        return nullptr;
    removeAtExit(path);
    return pasteboard;
}

void Pasteboard::setString(const std::string& text) {
    std::lock_guard guard(fileLock());
    Json contents = loadContents(path_, name_, general_);
    contents["items"] = Json{{kTextType, text}};
    Plist::writeFile(path_, contents);
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard guard(fileLock());
    Json items = loadContents(path_, name_, general_)["items"];
    auto it = items.find(kTextType);
    if (it == items.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    if (auto data = dataFromJson(*it))
        return stringFromData(*data);
    return std::nullopt;
}

void Pasteboard::setData(const std::string& type, const Data& data) {
    std::lock_guard guard(fileLock());
    Json contents = loadContents(path_, name_, general_);
    contents["items"] = Json{{type, jsonFromData(data)}};
    Plist::writeFile(path_, contents);
}

std::optional<Data> Pasteboard::dataForType(const std::string& type) const {
    std::lock_guard guard(fileLock());
    Json items = loadContents(path_, name_, general_)["items"];
    auto it = items.find(type);
    if (it == items.end())
        return std::nullopt;
    if (it->is_string())
        return dataFromString(it->get<std::string>());
    return dataFromJson(*it);
}

void Pasteboard::setPersistent(bool persistent) {
    if (general_)
        return;
    std::lock_guard guard(fileLock());
    Json contents = loadContents(path_, name_, false);
    contents["persistent"] = persistent;
    if (Plist::writeFile(path_, contents) && !persistent)
        removeAtExit(path_);
}

bool Pasteboard::persistent() const {
    if (general_)
        return true;
    std::lock_guard guard(fileLock());
    return loadContents(path_, name_, false)["persistent"].get<bool>();
}

}  // namespace base
