// The device keychain: generic-password items keyed by (service, account), each holding a
// data value. Items live in one file of the device folder, so they outlive the app's own
// data and every app on the device sees them.
//
// Contract:
// - Any thread may call any method. Every call reads the file and every change rewrites it
//   (atomically, under a process-wide mutex and a lock file shared with other processes),
//   so several instances on one folder always agree.
// - The file is sealed with AES-256-GCM under a device key kept in a separate file. A file
//   that does not open (tampered with, or sealed under another key) reads as empty; the
//   next change then starts a new, empty keychain.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"

namespace base {

class Keychain final {
public:
    // The device's keychain, in Sandbox::device().
    static std::shared_ptr<Keychain> shared();

    // A keychain kept in the given folder (created when first written).
    explicit Keychain(std::string folder);
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // Adds the item or replaces its value; false when it could not be stored.
    bool set(const std::string& service, const std::string& account, const Data& value);
    std::optional<Data> get(const std::string& service, const std::string& account) const;
    // True when the item was there and is now gone.
    bool remove(const std::string& service, const std::string& account);
    // The accounts of the service's items, in the order they were first stored.
    std::vector<std::string> allItems(const std::string& service) const;

    std::string databasePath() const;
    std::string keyPath() const;

private:
    const std::string folder_;
};

}  // namespace base
