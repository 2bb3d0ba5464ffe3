#include "Logic/Gateway/KVCollectItemData.h"

#include <cstdlib>

DAREV_REGISTER(KVCollectItemData);
DAREV_REGISTER(KVCollectResultEx);

const std::vector<std::string>& KVCollectItemData::fieldNames() {
    static const std::vector<std::string> names = {"auctionType", "collectInfoId", "collectorcount", "itemNumId",
                                                   "itemType",    "ownerNumid",    "ownernick",      "picurl",
                                                   "price",       "sellerSum",     "title"};
    return names;
}

base::Json* KVCollectItemData::field(const std::string& name) {
    return const_cast<base::Json*>(static_cast<const KVCollectItemData*>(this)->field(name));
}

const base::Json* KVCollectItemData::field(const std::string& name) const {
    const base::Json* fields[] = {&auctionType, &collectInfoId, &collectorcount, &itemNumId, &itemType, &ownerNumid,
                                  &ownernick,   &picurl,        &price,          &sellerSum, &title};
    const auto& names = fieldNames();
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return fields[k];
    return nullptr;
}

std::shared_ptr<KVCollectItemData> KVCollectItemData::withDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object()) return nullptr;
    auto record = std::make_shared<KVCollectItemData>();
    for (const auto& name : fieldNames()) {
        const auto found = dictionary.find(name);
        // Only texts and numbers are values of a record; anything else counts as missing.
        if (found != dictionary.end() && (found->is_string() || found->is_number())) *record->field(name) = *found;
    }
    return record;
}

std::string KVCollectItemData::text(const base::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) {
        std::string shown = value.dump();
        return shown;
    }
    return {};
}

int64_t KVCollectItemData::integer(const base::Json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number()) return static_cast<int64_t>(value.get<double>());
    if (value.is_string()) return std::strtoll(value.get<std::string>().c_str(), nullptr, 10);
    return 0;
}

double KVCollectItemData::number(const base::Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return std::strtod(value.get<std::string>().c_str(), nullptr);
    return 0;
}

void KVCollectItemData::encodeWithCoder(base::Coder& coder) const {
    for (const auto& name : fieldNames())
        if (const base::Json* value = field(name); value && !value->is_null()) coder.encodeJson(name, *value);
}

bool KVCollectItemData::initWithCoder(const base::Coder& coder) {
    for (const auto& name : fieldNames()) {
        if (!coder.containsValueForKey(name)) continue;
        const base::Json value = coder.decodeJson(name);
        if (value.is_string() || value.is_number()) *field(name) = value;
    }
    return true;
}

bool KVCollectResultEx::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(base::Json());
    itemList.clear();
    if (!dictionary.is_object()) return true;
    const auto collects = dictionary.find("collects");
    if (collects == dictionary.end() || !collects->is_array()) return true;
    for (const auto& entry : *collects)
        if (auto record = buildItem(entry)) itemList.push_back(std::move(record));
    return true;
}

std::shared_ptr<KVCollectItemData> KVCollectResultEx::buildItem(const base::Json& object) const {
    return KVCollectItemData::withDictionary(object);
}
