// One node of the three-level tree of administrative divisions (province, city, district)
// that shipping addresses are located in: its code, its name, whether it is a leaf, and its
// sub-divisions.
//
// From JSON it reads only "divisionCode", "divisionName" and "isLeaf" (a leaf only when the
// value reads as the integer 1); children are never read from JSON: the address manager
// fills them. Archived under "code", "name", "leaf" and "children".
//
// Contract: a plain model; no thread affinity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVAreaEX : public KVModel {
    DAREV_OBJECT(KVAreaEX, KVModel);

    std::string divisionCode;
    std::string divisionName;
    bool isLeaf = false;
    std::vector<std::shared_ptr<KVAreaEX>> children;

    bool initWithDictionary(const base::Json& dictionary) override;
    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

    bool hasChildren() const { return !children.empty(); }
    // The child at `index`; null when there is none there.
    std::shared_ptr<KVAreaEX> getChildAreaAtIndex(size_t index) const;
};
