// A node of the category tree the category folders and pop-ups browse: a named category with
// its icon, the search keyword and extra parameters that open its item list, its brands, its
// children and a link back to its parent. The app-server category engine fills trees from
// its own models; dataWithJSON() builds one from a JSON document. CategoryListData (a
// category-list row) and CatIdAndNameListData (an id with its name) are plain values of the
// same family.
//
// Contract: plain values on the main thread. Parents own their children (subCategories);
// parentCat is a weak back reference, so dropping the top-level list frees the whole tree.
// An absent list stays absent (nullopt), which is not the same as an empty one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class ZDLogicModel_categoryBrand;

class CategoryData {
public:
    using Text = std::optional<std::string>;
    using List = std::vector<std::shared_ptr<CategoryData>>;

    // One JSON object to a node with its subtree; null for anything that is not an object.
    static std::shared_ptr<CategoryData> dataWithJSON(const base::Json& json);
    // One node per element that makes one, in order; nullopt for anything but a list.
    static std::optional<List> dataListWithJSON(const base::Json& json);

    Text name;        // "name"
    Text imageName;   // "imageName": an icon shipped in the app package
    Text imageURL;    // "imageUrl"
    base::Json datas;  // "subClass" as sent: the raw child objects
    Text categoryId;  // "classID", the id searches use
    std::optional<List> subCategories;  // children in document order
    Text keyword;     // the search keyword (the engine's trees only)
    base::Json para;  // extra search parameters (the engine's trees only); null for none
    std::optional<std::vector<std::shared_ptr<ZDLogicModel_categoryBrand>>> brands;
    std::weak_ptr<CategoryData> parentCat;  // null at the top
};

class CategoryListData {
public:
    std::optional<std::string> name;
    std::optional<std::string> imageURL;
    int32_t soldCount = 0;
    int32_t commentCount = 0;
    int32_t price = 0;
    bool isNew = false;
};

class CatIdAndNameListData {
public:
    std::optional<std::string> cat_id;
    std::optional<std::string> cat_name;
};
