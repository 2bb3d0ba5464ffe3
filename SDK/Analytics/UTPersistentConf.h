// A dictionary mirrored into a keychain item and a UTPersistentFile
// (Documents/.UTSystemConfig/<identifier>), so it survives as long as either copy does.
// On opening, the keychain copy wins whenever it exists and parses; the file copy fills an
// empty keychain. Changes stay in memory until commit().
//
// Contract: any thread. All configurations share one re-entrant lock ("S_READ_WRITE_LOCK").
// The keychain item is the generic-password item (kKeychainService, identifier) whose
// value is the dictionary as an XML property list.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Analytics/UTPersistentFile.h"
#include "base/Json.h"

class UTPersistentConf final {
public:
    static constexpr const char* kFolderName = ".UTSystemConfig";
    static constexpr const char* kKeychainService = "UTPersistentConf";

    // A loaded configuration; nullptr for an empty identifier.
    static std::shared_ptr<UTPersistentConf> initWithIdentifier(const std::string& identifier);

    UTPersistentConf() = default;
    UTPersistentConf(const UTPersistentConf&) = delete;
    UTPersistentConf& operator=(const UTPersistentConf&) = delete;

    void create(const std::string& identifier);
    void initData();

    // A null value or an empty key does nothing.
    void setObject(const base::Json& value, const std::string& key);
    std::optional<base::Json> objectForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    void clear();
    // Writes both copies when modified or when mAlwaysSyncWhenCommit is set.
    void commit();

    void syncData();
    void syncToKC(const base::Json& dictionary);
    void syncToPF(const base::Json& dictionary);

    bool mAlwaysSyncWhenCommit() const { return alwaysSync_.load(); }
    void setMAlwaysSyncWhenCommit(bool on) { alwaysSync_.store(on); }

    const std::string& identifier() const { return mIdentifier; }

private:
    std::shared_ptr<UTPersistentFile> mPersistentFile;
    base::Json mDict = base::Json::object();
    std::string mIdentifier;
    bool mIsModified = false;
    std::atomic<bool> alwaysSync_{false};
};
