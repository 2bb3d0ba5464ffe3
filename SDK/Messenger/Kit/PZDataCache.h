// The messenger's keyed cache of media bytes: what a chat message's picture or voice clip is,
// under the key its message names (a fresh UUID before the upload, the server's URL after).
//
// Contract: any thread, one lock. Bytes are kept in memory and written (atomically) to a file of
// the caches folder named by the SHA-1 of the key, so no key, whatever a server sent, becomes a
// path. dataForKey reads memory first, then the file. moveData renames the bytes of one key to
// another and fails, changing nothing, when the source has no file.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Data.h"

namespace messenger {

class PZDataCache final {
public:
    static PZDataCache& sharedCache();

    void storeData(const std::string& key, const base::Data& bytes);
    std::optional<base::Data> dataForKey(const std::string& key);
    bool hasDataForKey(const std::string& key);
    bool moveData(const std::string& fromKey, const std::string& toKey);
    void removeDataForKey(const std::string& key);
    // Forgets what is in memory (the files stay).
    void clearMemory();

    static std::string pathForKey(const std::string& key);

private:
    PZDataCache() = default;
    std::mutex mutex_;
    std::map<std::string, base::Data> memory_;
};

}  // namespace messenger

// Test-only: an empty memory cache on next use.
void resetPZDataCacheForTesting();
