#include "UI/Recharge/KVRechargeHistory.h"

#include "base/JsonRead.h"
#include "base/KeyedArchive.h"
#include "base/UserDefaults.h"

namespace {

// Removes the first entry of the list with the item's number; true when one was.
bool removeSameNumber(base::Json& list, const base::Json& item) {
    const std::string phone = base::jsonString(item, "phone");
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (base::jsonString(*it, "phone") == phone) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<KVRechargeHistory> KVRechargeHistory::getInstance() {
    static const auto instance = std::make_shared<KVRechargeHistory>();
    return instance;
}

std::optional<base::Data> KVRechargeHistory::load() const {
    return base::UserDefaults::standard()->dataForKey(kRechargeHistoryKey);
}

void KVRechargeHistory::save(const std::optional<base::Data>& data) {
    auto defaults = base::UserDefaults::standard();
    if (data) defaults->setObject(base::jsonFromData(*data), kRechargeHistoryKey);
    defaults->synchronize();
}

base::Json KVRechargeHistory::loadDictionary() const {
    const auto data = load();
    auto dictionary = data ? base::KeyedArchive::unarchiveValue(*data) : std::nullopt;
    return dictionary && dictionary->is_object() ? *dictionary : base::Json::object();
}

std::optional<base::Json> KVRechargeHistory::loadListForUser(const std::string& userId) const {
    if (!load()) return std::nullopt;
    const base::Json dictionary = loadDictionary();
    auto found = dictionary.find(userId);
    if (found == dictionary.end() || !found->is_array()) return std::nullopt;
    return *found;
}

void KVRechargeHistory::putItem(const base::Json& item, const std::string& userId) {
    base::Json dictionary = loadDictionary();
    base::Json& list = dictionary[userId];
    if (!list.is_array()) list = base::Json::array();
    removeSameNumber(list, item);
    list.insert(list.begin(), item);
    if (list.size() > kMaxItems) list.erase(list.end() - 1);
    save(base::KeyedArchive::archivedValueData(dictionary));
}

void KVRechargeHistory::removeItem(const base::Json& item, const std::string& userId) {
    base::Json dictionary = loadDictionary();
    base::Json& list = dictionary[userId];
    if (!list.is_array()) list = base::Json::array();
    removeSameNumber(list, item);
    save(base::KeyedArchive::archivedValueData(dictionary));
}
