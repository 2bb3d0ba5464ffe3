#include "base/Sandbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "base/FileManager.h"

namespace base {
namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

std::string& rootSlot() {
    static std::string root;
    return root;
}

std::string& bundleSlot() {
    static std::string bundle;
    return bundle;
}

std::string defaultRoot() {
    if (const char* home = std::getenv("DAREV_HOME"); home && *home)
        return home;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.darev";
    return std::filesystem::temp_directory_path().string() + "/darev";
}

std::string folder(const std::string& relative) {
    std::string path = Sandbox::root() + "/" + relative;
    createDirectories(path);
    return path;
}

}  // namespace

std::string Sandbox::root() {
    std::lock_guard guard(lock());
    if (rootSlot().empty())
        rootSlot() = defaultRoot();
    return rootSlot();
}

void Sandbox::setRoot(const std::string& root) {
    std::lock_guard guard(lock());
    rootSlot() = root;
}

std::optional<std::string> Sandbox::claimRoot() {
    const std::string path = root();
    // A folder where anyone may make names (the temporary folder without a home) may hold a
    // folder or a link of that name that someone else made first.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT)
            return "cannot look at the data folder " + path + ": " + std::strerror(errno);
        if (!createDirectories(path))
            return "cannot make the data folder " + path;
        if (::lstat(path.c_str(), &link) != 0)
            return "cannot look at the data folder " + path + ": " + std::strerror(errno);
    }
    const uid_t user = ::geteuid();
    if (S_ISLNK(link.st_mode) && link.st_uid != user)
        return "the data folder " + path + " is a link another user made";
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return "cannot look at the data folder " + path + ": " + std::strerror(errno);
    if (!S_ISDIR(target.st_mode))
        return "the data folder " + path + " is not a folder";
    if (target.st_uid != user)
        return "the data folder " + path + " belongs to another user";
    // A folder an earlier run left open to others is closed to them.
    if ((target.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return "cannot close the data folder " + path + " to others: " + std::strerror(errno);
    return std::nullopt;
}

std::string Sandbox::documents() { return folder("app/Documents"); }
std::string Sandbox::library() { return folder("app/Library"); }
std::string Sandbox::caches() { return folder("app/Library/Caches"); }
std::string Sandbox::tmp() { return folder("app/tmp"); }
std::string Sandbox::device() { return folder("device"); }

std::string Sandbox::bundle() {
    std::lock_guard guard(lock());
    if (bundleSlot().empty()) {
        const char* env = std::getenv("DAREV_BUNDLE");
        bundleSlot() = env && *env ? env : DAREV_RESOURCES_DIR;
    }
    return bundleSlot();
}

void Sandbox::setBundle(const std::string& path) {
    std::lock_guard guard(lock());
    bundleSlot() = path;
}

std::string Sandbox::pathForResource(const std::string& name, const std::string& type) {
    if (name.empty() || name.find("..") != std::string::npos)
        return "";
    std::string file = type.empty() ? name : name + "." + type;
    std::string path = bundle() + "/" + file;
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : "";
}

}  // namespace base
