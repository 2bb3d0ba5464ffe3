// The user-defaults store: a persistent domain kept as an XML property list in
// Library/Preferences/<bundle id>.plist, and a registration domain (in memory only) that
// answers for keys the persistent domain lacks.
//
// Contract:
// - Any thread may call any method; one mutex guards each instance.
// - Changes live in memory until synchronize() writes the file (atomically). A process
//   that ends without synchronizing loses them; nothing is written at exit.
// - Two instances on one file do not see each other's changes; a new instance reads the
//   file as it was last synchronized.
// - Typed getters coerce like the platform: numbers, booleans and numeric text convert into
//   each other; a missing key reads as 0, false or nullopt.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"

namespace base {

class UserDefaults final {
public:
    // The process's store, on the default path, made on first use.
    static std::shared_ptr<UserDefaults> standard();
    // Drops the shared store, so the next standard() reads the file again (a restart).
    static void resetStandardForTesting();
    // The bundle id naming the default file ("com.darev.client" unless set); read when
    // standard() makes its store.
    static void setBundleIdentifier(const std::string& bundleId);
    static std::string bundleIdentifier();
    static std::string defaultPath();

    // A store on the given plist file, loaded from it now when it exists.
    explicit UserDefaults(std::string path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Adds the keys of a Json object to the registration domain (other values are ignored).
    void registerDefaults(const Json& defaults);

    // The value for the key, from the persistent domain, else the registration domain;
    // null when neither has it.
    Json objectForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<Data> dataForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<Json> arrayForKey(const std::string& key) const;
    std::optional<Json> dictionaryForKey(const std::string& key) const;

    // A null value removes the key.
    void setObject(const Json& value, const std::string& key);
    void setInteger(int64_t value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setString(const std::string& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Writes the persistent domain when it changed; false when the write failed.
    bool synchronize();

    // Registration domain overlaid with the persistent domain.
    Json dictionaryRepresentation() const;

    const std::string& path() const { return path_; }

private:
    const std::string path_;
    mutable std::mutex mutex_;
    Json persistent_ = Json::object();
    Json registered_ = Json::object();
    bool dirty_ = false;
};

}  // namespace base
