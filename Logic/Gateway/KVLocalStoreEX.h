// The store of the local requests: property-list dictionaries kept as files in the Documents
// folder, and the one serial queue on which every request that reads or writes them runs.
//
// Contract: one process-wide store (sharedLocalStore, created on first use, thread-safe).
// Its file operations may run on any thread; callers that read, change and write a file run
// on queue(), so no two such changes overlap. Files are written atomically (XML plists).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/DispatchQueue.h"
#include "base/Json.h"

class KVLocalStoreEX final {
public:
    static std::shared_ptr<KVLocalStoreEX> sharedLocalStore();

    KVLocalStoreEX(const KVLocalStoreEX&) = delete;
    KVLocalStoreEX& operator=(const KVLocalStoreEX&) = delete;

    // The Documents folder.
    std::string docPath() const;
    // The Documents folder, "/" and the name; none for no name.
    std::optional<std::string> filePath(const std::optional<std::string>& name) const;
    // The dictionary of a plist file; none when there is no name, no such file, or it does
    // not hold a dictionary.
    std::optional<base::Json> loadDictionary(const std::optional<std::string>& name) const;
    // Writes the dictionary atomically; false for no name or a failed write.
    bool storeDictionary(const base::Json& dictionary, const std::optional<std::string>& name) const;
    // Removes the file when it exists; false only for no name.
    bool deleteFile(const std::optional<std::string>& name) const;

    // The serial queue of the store's read-modify-writes.
    std::shared_ptr<base::DispatchQueue> queue() const { return queue_; }

private:
    KVLocalStoreEX();
    std::shared_ptr<base::DispatchQueue> queue_;
};
