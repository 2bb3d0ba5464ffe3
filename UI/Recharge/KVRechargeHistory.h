// The phone top-up number history: per shopper (by user id) the last five numbers topped up,
// the most recent first, each {"name" (may be absent), "phone" (11 digits), "tag" (the face
// value's button, 1 to 6)}, kept in the user defaults under "rechargeHistory.plist" as
// archived data of one dictionary from user id to list. Two entries are the same number when
// their "phone" texts are equal. Every change is written through to disk at once.
//
// Contract: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Data.h"
#include "base/Json.h"

inline constexpr char kRechargeHistoryKey[] = "rechargeHistory.plist";

class KVRechargeHistory final {
public:
    static constexpr size_t kMaxItems = 5;

    static std::shared_ptr<KVRechargeHistory> getInstance();

    std::optional<base::Data> load() const;
    void save(const std::optional<base::Data>& data);
    // nullopt when nothing is stored or the user has no list.
    std::optional<base::Json> loadListForUser(const std::string& userId) const;
    void putItem(const base::Json& item, const std::string& userId);
    void removeItem(const base::Json& item, const std::string& userId);

private:
    base::Json loadDictionary() const;
};
