#include "Logic/Gateway/KVSearchHistoryRequestEX.h"

#include <algorithm>

#include "Logic/Gateway/KVLocalStoreEX.h"

using namespace search_history;

namespace {

const char* listKeyOf(int searchType) {
    switch (searchType) {
        case Items: return kItemKey;
        case Shops: return kShopKey;
        default: return nullptr;
    }
}

}  // namespace

std::shared_ptr<base::DispatchQueue> KVLocalStoreRequestEX::workQueue() const {
    return KVLocalStoreEX::sharedLocalStore()->queue();
}

bool KVAddSearchHistoryRequestEX::process() {
    if (!keyword)
        return false;
    auto store = KVLocalStoreEX::sharedLocalStore();
    base::Json history = store->loadDictionary(std::string(kFileName)).value_or(base::Json::object());
    if (const char* key = listKeyOf(searchType)) {
        if (!history.contains(key) || !history[key].is_array())
            history[key] = base::Json::array();
        base::Json& list = history[key];
        auto found = std::find(list.begin(), list.end(), base::Json(*keyword));
        if (found == list.begin() && found != list.end())
            return true;  // already the newest
        if (found != list.end())
            list.erase(found);
        list.insert(list.begin(), *keyword);
        while (list.size() > kMaxKeywords)
            list.erase(list.end() - 1);
    }
    store->storeDictionary(history, std::string(kFileName));
    return true;
}

bool KVGetSearchHistoryListRequestEX::process() {
    auto history = KVLocalStoreEX::sharedLocalStore()->loadDictionary(std::string(kFileName));
    if (!history) {
        setResponseJSON(base::Json::array());
        return true;
    }
    auto listOf = [&](const char* key) -> std::optional<base::Json> {
        auto found = history->find(key);
        if (found == history->end() || !found->is_array())
            return std::nullopt;
        return *found;
    };
    switch (searchType) {
        case Both: {
            auto items = listOf(kItemKey);
            auto shops = listOf(kShopKey);
            itemTotal = items ? static_cast<int>(items->size()) : 0;
            if (itemTotal == 0) {
                setResponseJSON(shops);
            } else {
                if (shops)
                    items->insert(items->end(), shops->begin(), shops->end());
                setResponseJSON(items);
            }
            break;
        }
        case Items: {
            auto items = listOf(kItemKey);
            itemTotal = items ? static_cast<int>(items->size()) : 0;
            setResponseJSON(items);
            break;
        }
        case Shops:
            setResponseJSON(listOf(kShopKey));
            itemTotal = 0;
            break;
        default:
            break;
    }
    return true;
}

bool KVClearSearchHistoryRequestEX::process() {
    KVLocalStoreEX::sharedLocalStore()->deleteFile(std::string(kFileName));
    return true;
}
