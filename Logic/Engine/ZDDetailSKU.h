// The SKU branch of the item detail tree: the sale properties with their values, the SKUs
// with their paths, and the look-up maps the branch builds for itself. A SKU path names one
// value of every sale property as "<property id>:<value id>" pairs joined by ";"; the pairs'
// order carries no meaning.
//
// Contract: plain models on the main thread, read from the detail reply by field name ("id"
// fills each class's identifier). The built maps are always present once a model has been
// read: propsMap is keyed by the unsigned decimal text of the property id, valuesMap by the
// signed decimal text of the value id; a later duplicate replaces an earlier one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class ZDDetailPropValue : public KVModel {
    DAREV_OBJECT(ZDDetailPropValue, KVModel);

    int64_t valueID = 0;  // "id"
    std::string name;
    std::string alias;  // the seller's own name, shown instead of name where present
    std::string image;

    const KeyMap* keyMapDictionary() const override;
};

class ZDDetailProperty : public KVModel {
    DAREV_OBJECT(ZDDetailProperty, KVModel);

    int64_t propID = 0;  // "id"
    std::string name;
    std::vector<std::shared_ptr<ZDDetailPropValue>> values;  // in display order
    std::string image;
    std::map<std::string, std::shared_ptr<ZDDetailPropValue>> valuesMap;  // built

    const KeyMap* keyMapDictionary() const override;
    bool initWithDictionary(const base::Json& dictionary) override;
    void buildValuesMap();
    // The value names joined by one blank; nullopt without values.
    std::optional<std::string> getValueDescription() const;
};

class ZDDetailItemSku : public KVModel {
    DAREV_OBJECT(ZDDetailItemSku, KVModel);

    int64_t skuID = 0;  // "id"; its signed text keys the per-SKU maps of the tree
    std::string propPath;

    const KeyMap* keyMapDictionary() const override;
};

// One chosen value of one sale property, described for a cart line.
class ZDDetailPropPackage : public KVModel {
    DAREV_OBJECT(ZDDetailPropPackage, KVModel);

    std::string propId;  // as written in the path
    std::string propName;
    std::string valueId;  // as written in the path
    std::string valueName;
    std::string valueAlias;
    std::string imgUrl;
};

class ZDDetailSKU : public KVModel {
    DAREV_OBJECT(ZDDetailSKU, KVModel);

    std::vector<std::shared_ptr<ZDDetailItemSku>> skus;
    std::vector<std::shared_ptr<ZDDetailProperty>> props;  // in display order
    std::map<std::string, std::shared_ptr<ZDDetailProperty>> propsMap;  // built

    bool initWithDictionary(const base::Json& dictionary) override;
    void buildPropsMap();
    // One package per "<property>:<value>" pair of the path, in the path's order; a pair
    // without ":" is skipped, an unknown property or value leaves its names empty.
    std::vector<std::shared_ptr<ZDDetailPropPackage>> getProps(const std::optional<std::string>& path) const;
};

namespace detail_sku {
// `text` cut at every `separator`, empty pieces kept.
std::vector<std::string> split(const std::string& text, char separator);
}  // namespace detail_sku
