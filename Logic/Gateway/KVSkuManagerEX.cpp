#include "Logic/Gateway/KVSkuManagerEX.h"

#include <algorithm>

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/KVCascadeInfo.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"

DAREV_REGISTER(KVPropValueEX);
DAREV_REGISTER(KVPropertyEX, DAREV_PROPERTY(propId), DAREV_PROPERTY(propName), DAREV_PROPERTY(values));
DAREV_REGISTER(KVSkuManagerEX, DAREV_PROPERTY(props), DAREV_PROPERTY(skus), DAREV_PROPERTY(cascadeInfo));

// --- values and properties -----------------------------------------------------------------------

void KVPropValueEX::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "valueId") valueId = detail_reading::textOf(value);
    else if (key == "name") name = detail_reading::textOf(value);
    else if (key == "valueAlias") valueAlias = detail_reading::textOf(value);
    else if (key == "imgUrl") imgUrl = detail_reading::textOf(value);
}

base::Json KVPropValueEX::valueForUndefinedKey(std::string_view key) const {
    if (key == "valueId") return detail_reading::jsonOf(valueId);
    if (key == "name") return detail_reading::jsonOf(name);
    if (key == "valueAlias") return detail_reading::jsonOf(valueAlias);
    if (key == "imgUrl") return detail_reading::jsonOf(imgUrl);
    return nullptr;
}

bool KVPropertyEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(dictionary);
    if (base::hasKey(dictionary, "values")) {
        auto& map = valueMap.emplace();
        for (const auto& value : values)
            if (value && value->valueId)
                map[*value->valueId] = value;
    }
    return true;
}

std::shared_ptr<KVPropValueEX> KVPropertyEX::getValueAccordingToId(const std::string& valueId) const {
    if (!valueMap) return nullptr;
    auto found = valueMap->find(valueId);
    return found == valueMap->end() ? nullptr : found->second;
}

std::optional<std::string> KVPropertyEX::getValueDescription() const {
    if (values.empty()) return std::nullopt;
    std::string text;
    for (size_t k = 0; k < values.size(); ++k) {
        if (k) text += " ";
        if (!values[k]) continue;
        text += values[k]->valueAlias ? *values[k]->valueAlias : values[k]->name.value_or("");
    }
    return text;
}

// --- the table -----------------------------------------------------------------------------------

bool KVSkuManagerEX::initWithDictionary(const base::Json& dictionary) {
    // The base fill reads "props", "skus" and "cascadeInfo" by name.
    KVModel::initWithDictionary(dictionary);
    if (base::hasKey(dictionary, "props") && base::hasKey(dictionary, "skus"))
        buildMappingTable();
    return true;
}

void KVSkuManagerEX::normalizePath(std::string_view path, std::string& into) {
    // Components as views, sorted, joined again: no copy of a component on the way, and the
    // list of views kept from call to call, so a look-up allocates nothing.
    thread_local std::vector<std::string_view> parts;
    parts.clear();
    size_t at = 0;
    while (true) {
        size_t next = path.find(';', at);
        parts.push_back(path.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    std::sort(parts.begin(), parts.end());
    into.clear();
    into.reserve(path.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) into += ';';
        into += parts[k];
    }
}

std::string KVSkuManagerEX::normalizedPath(const std::string& path) {
    std::string joined;
    normalizePath(path, joined);
    return joined;
}

void KVSkuManagerEX::buildMappingTable() {
    skuPathMap.emplace();
    skuIdMap.emplace();
    propsMap.emplace();
    indexedPaths_.clear();
    pathsByComponents_.clear();
    for (const auto& sku : skus) {
        if (!sku) continue;
        if (sku->skuId) (*skuIdMap)[*sku->skuId] = sku;
        if (sku->ppath) (*skuPathMap)[*sku->ppath] = sku;
    }
    for (const auto& property : props)
        if (property && !property->propId.empty())
            (*propsMap)[property->propId] = property;
}

bool KVSkuManagerEX::componentIndexIsCurrent() const {
    if (!skuPathMap || skuPathMap->size() != indexedPaths_.size()) return false;
    size_t k = 0;
    for (const auto& [path, sku] : *skuPathMap)
        if (path != indexedPaths_[k++]) return false;
    return true;
}

void KVSkuManagerEX::rebuildComponentIndex() const {
    indexedPaths_.clear();
    pathsByComponents_.clear();
    if (!skuPathMap) return;
    indexedPaths_.reserve(skuPathMap->size());
    // The first stored path (in the map's order) with given components is the one kept.
    for (const auto& [path, sku] : *skuPathMap) {
        indexedPaths_.push_back(path);
        pathsByComponents_.try_emplace(normalizedPath(path), path);
    }
}

std::shared_ptr<KVSkuEX> KVSkuManagerEX::getSkuAccordingToPath(const std::optional<std::string>& path) const {
    if (!skuPathMap || !path) return nullptr;
    // A path as stored is its own match; any other order goes through the sorted form.
    if (auto exact = skuPathMap->find(*path); exact != skuPathMap->end()) return exact->second;
    thread_local std::string key;
    normalizePath(*path, key);
    auto stored = [&]() -> std::shared_ptr<KVSkuEX> {
        auto found = pathsByComponents_.find(key);
        if (found == pathsByComponents_.end()) return nullptr;
        auto sku = skuPathMap->find(found->second);
        return sku == skuPathMap->end() ? nullptr : sku->second;
    };
    if (auto sku = stored()) return sku;
    // Not found: answer none only from an index of the map as it stands now.
    if (componentIndexIsCurrent()) return nullptr;
    rebuildComponentIndex();
    return stored();
}

std::shared_ptr<KVSkuEX> KVSkuManagerEX::getSkuAccordingToId(const std::optional<std::string>& skuId) const {
    if (!skuIdMap || !skuId) return nullptr;
    auto found = skuIdMap->find(*skuId);
    return found == skuIdMap->end() ? nullptr : found->second;
}

std::optional<KVPropPackageEX> KVSkuManagerEX::getProperty(const std::optional<std::string>& component) const {
    if (!component || !propsMap) return std::nullopt;
    const size_t colon = component->find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string propId = component->substr(0, colon);
    std::string valueId = component->substr(colon + 1);
    if (size_t more = valueId.find(':'); more != std::string::npos) valueId.resize(more);
    auto property = propsMap->find(propId);
    if (property == propsMap->end() || !property->second) return std::nullopt;
    auto value = property->second->getValueAccordingToId(valueId);
    if (!value) return std::nullopt;
    return KVPropPackageEX{property->second->propId, property->second->propName, value->valueId, value->name,
                           value->valueAlias, value->imgUrl};
}

std::vector<KVPropPackageEX> KVSkuManagerEX::getPropPackages(const std::string& path) const {
    std::vector<KVPropPackageEX> packages;
    for (const std::string& component : base::split(path, ";"))
        if (auto package = getProperty(component))
            packages.push_back(std::move(*package));
    return packages;
}

std::map<std::string, std::string> KVSkuManagerEX::getPropDictionary(const std::string& skuId) const {
    std::map<std::string, std::string> names;
    auto sku = getSkuAccordingToId(skuId);
    if (!sku || !sku->ppath) return names;
    for (const auto& package : getPropPackages(*sku->ppath))
        names[package.propName] = package.name.value_or("");
    return names;
}
