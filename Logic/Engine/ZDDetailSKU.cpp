#include "Logic/Engine/ZDDetailSKU.h"

DAREV_REGISTER(ZDDetailPropValue, DAREV_PROPERTY(valueID), DAREV_PROPERTY(name), DAREV_PROPERTY(alias),
               DAREV_PROPERTY(image));
DAREV_REGISTER(ZDDetailProperty, DAREV_PROPERTY(propID), DAREV_PROPERTY(name), DAREV_PROPERTY(values),
               DAREV_PROPERTY(image));
DAREV_REGISTER(ZDDetailItemSku, DAREV_PROPERTY(skuID), DAREV_PROPERTY(propPath));
DAREV_REGISTER(ZDDetailPropPackage, DAREV_PROPERTY(propId), DAREV_PROPERTY(propName), DAREV_PROPERTY(valueId),
               DAREV_PROPERTY(valueName), DAREV_PROPERTY(valueAlias), DAREV_PROPERTY(imgUrl));
DAREV_REGISTER(ZDDetailSKU, DAREV_PROPERTY(skus), DAREV_PROPERTY(props));

namespace detail_sku {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return pieces;
        from = at + 1;
    }
}

}  // namespace detail_sku

const KVModel::KeyMap* ZDDetailPropValue::keyMapDictionary() const {
    static const KeyMap map = {{"id", "valueID"}};
    return &map;
}

const KVModel::KeyMap* ZDDetailProperty::keyMapDictionary() const {
    static const KeyMap map = {{"id", "propID"}};
    return &map;
}

bool ZDDetailProperty::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    buildValuesMap();
    return true;
}

void ZDDetailProperty::buildValuesMap() {
    valuesMap.clear();
    for (const auto& value : values)
        if (value) valuesMap[std::to_string(value->valueID)] = value;
}

std::optional<std::string> ZDDetailProperty::getValueDescription() const {
    if (values.empty()) return std::nullopt;
    std::string description;
    for (size_t at = 0; at < values.size(); ++at) {
        if (at > 0) description += ' ';
        if (values[at]) description += values[at]->name;
    }
    return description;
}

const KVModel::KeyMap* ZDDetailItemSku::keyMapDictionary() const {
    static const KeyMap map = {{"id", "skuID"}};
    return &map;
}

bool ZDDetailSKU::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    buildPropsMap();
    return true;
}

void ZDDetailSKU::buildPropsMap() {
    propsMap.clear();
    for (const auto& property : props)
        if (property) propsMap[std::to_string(static_cast<uint64_t>(property->propID))] = property;
}

std::vector<std::shared_ptr<ZDDetailPropPackage>> ZDDetailSKU::getProps(const std::optional<std::string>& path) const {
    std::vector<std::shared_ptr<ZDDetailPropPackage>> packages;
    if (!path) return packages;
    for (const std::string& pair : detail_sku::split(*path, ';')) {
        const std::vector<std::string> ids = detail_sku::split(pair, ':');
        if (ids.size() < 2) continue;
        auto package = KVModel::model<ZDDetailPropPackage>();
        package->propId = ids[0];
        package->valueId = ids[1];
        if (auto property = propsMap.find(ids[0]); property != propsMap.end() && property->second) {
            package->propName = property->second->name;
            const auto& values = property->second->valuesMap;
            if (auto value = values.find(ids[1]); value != values.end() && value->second) {
                package->valueName = value->second->name;
                package->valueAlias = value->second->alias;
                package->imgUrl = value->second->image;
            }
        }
        packages.push_back(std::move(package));
    }
    return packages;
}
