// The SKU table of the gateway item detail: the sale properties (KVPropertyEX) with their
// values (KVPropValueEX), the SKUs (KVSkuEX) and the optional cascade (KVCascadeInfo), with
// three indexes: SKUs by property path and by id, properties by id. It answers which SKU a
// set of chosen values means (by path, in any component order), which SKU has an id, and
// which property and value names a SKU's path stands for (KVPropPackageEX).
//
// Contract: plain models on the main thread. The indexes exist exactly when the reply held
// both "props" and "skus"; they are not rebuilt when props or skus change later. Look-ups read
// the public indexes as they stand, so entries added, replaced or removed there are what they
// answer. A path matches a stored path with the same components, each as many times (order
// free).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Logic/Gateway/KVSkuEX.h"
#include "SDK/Gateway/KVModel.h"

class KVCascadeInfo;

class KVPropValueEX : public KVModel {
    DAREV_OBJECT(KVPropValueEX, KVModel);

    std::optional<std::string> valueId;
    std::optional<std::string> name;
    std::optional<std::string> valueAlias;
    std::optional<std::string> imgUrl;

    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;
};

class KVPropertyEX : public KVModel {
    DAREV_OBJECT(KVPropertyEX, KVModel);

    std::string propId;
    std::string propName;
    std::vector<std::shared_ptr<KVPropValueEX>> values;
    std::optional<std::map<std::string, std::shared_ptr<KVPropValueEX>>> valueMap;  // by value id

    bool initWithDictionary(const base::Json& dictionary) override;
    std::shared_ptr<KVPropValueEX> getValueAccordingToId(const std::string& valueId) const;
    // Each value's alias, else its name, else "", joined by " "; none without values.
    std::optional<std::string> getValueDescription() const;
};

// A property joined with one chosen value.
struct KVPropPackageEX {
    std::string propId;
    std::string propName;
    std::optional<std::string> valueId;
    std::optional<std::string> name;
    std::optional<std::string> valueAlias;
    std::optional<std::string> imgUrl;
};

class KVSkuManagerEX : public KVModel {
    DAREV_OBJECT(KVSkuManagerEX, KVModel);

    using SkuMap = std::map<std::string, std::shared_ptr<KVSkuEX>>;

    std::vector<std::shared_ptr<KVPropertyEX>> props;
    std::vector<std::shared_ptr<KVSkuEX>> skus;
    std::shared_ptr<KVCascadeInfo> cascadeInfo;
    std::optional<SkuMap> skuPathMap;
    std::optional<SkuMap> skuIdMap;
    std::optional<std::map<std::string, std::shared_ptr<KVPropertyEX>>> propsMap;

    bool initWithDictionary(const base::Json& dictionary) override;
    void buildMappingTable();

    std::shared_ptr<KVSkuEX> getSkuAccordingToPath(const std::optional<std::string>& path) const;
    std::shared_ptr<KVSkuEX> getSkuAccordingToId(const std::optional<std::string>& skuId) const;
    // One "pid:vid" component; none when it lacks a value id or the table lacks either.
    std::optional<KVPropPackageEX> getProperty(const std::optional<std::string>& component) const;
    std::vector<KVPropPackageEX> getPropPackages(const std::string& path) const;
    // Property name to value name for the SKU of that id; empty when there is none.
    std::map<std::string, std::string> getPropDictionary(const std::string& skuId) const;
    bool isSupportCascade() const { return cascadeInfo != nullptr; }

    // The components of a path sorted, joined by ";": equal for the same multiset.
    static std::string normalizedPath(const std::string& path);

private:
    static void normalizePath(std::string_view path, std::string& into);
    // Whether the index by components was made from skuPathMap's present keys.
    bool componentIndexIsCurrent() const;
    void rebuildComponentIndex() const;

    // The stored paths by their sorted form, made from skuPathMap when a look-up needs it and
    // made again when the map's keys have changed since; the SKU itself is always read from
    // skuPathMap, so a change there is what a look-up answers.
    mutable std::vector<std::string> indexedPaths_;  // skuPathMap's keys the index was made from
    mutable std::unordered_map<std::string, std::string> pathsByComponents_;
};
