// The category tree as the app server sends it ("oss.itemCategory"): top-level modules
// (ZDLogicModel_CategoryLV1) with their second-level categories, each with its third-level
// ones, and brand shortcuts on the first two levels. ZDLogicModel_Category turns the models
// into the CategoryData tree the category screens browse.
//
// Contract: plain values on the main thread. A missing or null text stays absent; a list is
// filled only from a JSON list (absent otherwise), one model per element that is an object.
// A stored reply document rebuilds the same response: initWithDictionary() of its "data".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "Logic/Gateway/CategoryData.h"
#include "base/Json.h"

// A third-level category, and (with the same fields) a brand shortcut.
class ZDLogicModel_CategoryLV3 {
public:
    ZDLogicModel_CategoryLV3() = default;
    explicit ZDLogicModel_CategoryLV3(const base::Json& dictionary);

    std::optional<std::string> name;     // "className"
    std::optional<std::string> classID;  // the id searches use
    std::optional<std::string> keyWord;  // the search keyword
    base::Json para;                     // extra search parameters, as sent; null for none
};

class ZDLogicModel_categoryBrand : public ZDLogicModel_CategoryLV3 {
public:
    using ZDLogicModel_CategoryLV3::ZDLogicModel_CategoryLV3;
};

using ZDCategoryBrandList = std::vector<std::shared_ptr<ZDLogicModel_categoryBrand>>;

class ZDLogicModel_CategoryLV2 : public ZDLogicModel_CategoryLV3 {
public:
    ZDLogicModel_CategoryLV2() = default;
    explicit ZDLogicModel_CategoryLV2(const base::Json& dictionary);

    std::optional<std::vector<std::shared_ptr<ZDLogicModel_CategoryLV3>>> children;
    std::optional<ZDCategoryBrandList> brands;
};

class ZDLogicModel_CategoryLV1 {
public:
    ZDLogicModel_CategoryLV1() = default;
    explicit ZDLogicModel_CategoryLV1(const base::Json& dictionary);

    std::optional<std::string> moduleName;  // "className"
    std::optional<std::string> phoneIcon;   // icon URLs
    std::optional<std::string> padIcon;
    std::optional<std::string> phoneImage;  // local image names
    std::optional<std::string> padImage;
    std::optional<std::vector<std::shared_ptr<ZDLogicModel_CategoryLV2>>> categories;  // "children"
    std::optional<ZDCategoryBrandList> brands;
};

class ZDCategoryResponse : public ZDResponse {
public:
    // Reads "classes" of a reply's "data"; none there gives no modules.
    void initWithDictionary(const base::Json& dictionary) override;

    std::vector<std::shared_ptr<ZDLogicModel_CategoryLV1>> modules;
};

class ZDLogicModel_Category {
public:
    // One CategoryData per module, in order, with its levels below it. Tablets take the pad
    // icon and image, phones the phone ones. Top nodes have no id, keyword or parameters;
    // third-level nodes no brands; a node without children has no subCategories at all.
    static std::vector<std::shared_ptr<CategoryData>> convertToOldCategoryDataWithNewCategoryLV1s(
        const std::vector<std::shared_ptr<ZDLogicModel_CategoryLV1>>& modules);
};
