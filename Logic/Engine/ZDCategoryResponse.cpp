#include "Logic/Engine/ZDCategoryResponse.h"

#include "base/Device.h"
#include "base/JsonRead.h"

namespace category_response {

// One model per object of the member's list; absent when the member is not a list.
template <class Model>
std::optional<std::vector<std::shared_ptr<Model>>> listOf(const base::Json& dictionary, const char* key) {
    const base::Json& list = replyMember(dictionary, key);
    if (!list.is_array()) return std::nullopt;
    std::vector<std::shared_ptr<Model>> models;
    for (const base::Json& element : list)
        if (element.is_object()) models.push_back(std::make_shared<Model>(element));
    return models;
}

// A node with the fields a second- or third-level model shares.
std::shared_ptr<CategoryData> nodeOf(const ZDLogicModel_CategoryLV3& model,
                                     const std::shared_ptr<CategoryData>& parent) {
    auto node = std::make_shared<CategoryData>();
    node->name = model.name;
    node->categoryId = model.classID;
    node->keyword = model.keyWord;
    node->para = model.para;
    node->parentCat = parent;
    return node;
}

}  // namespace category_response

ZDLogicModel_CategoryLV3::ZDLogicModel_CategoryLV3(const base::Json& dictionary)
    : name(base::jsonOptionalString(dictionary, "className")),
      classID(base::jsonOptionalString(dictionary, "classID")),
      keyWord(base::jsonOptionalString(dictionary, "keyWord")),
      para(replyMember(dictionary, "para")) {}

ZDLogicModel_CategoryLV2::ZDLogicModel_CategoryLV2(const base::Json& dictionary)
    : ZDLogicModel_CategoryLV3(dictionary),
      children(category_response::listOf<ZDLogicModel_CategoryLV3>(dictionary, "children")),
      brands(category_response::listOf<ZDLogicModel_categoryBrand>(dictionary, "brands")) {}

ZDLogicModel_CategoryLV1::ZDLogicModel_CategoryLV1(const base::Json& dictionary)
    : moduleName(base::jsonOptionalString(dictionary, "className")),
      phoneIcon(base::jsonOptionalString(dictionary, "phoneIcon")),
      padIcon(base::jsonOptionalString(dictionary, "padIcon")),
      phoneImage(base::jsonOptionalString(dictionary, "phoneImage")),
      padImage(base::jsonOptionalString(dictionary, "padImage")),
      categories(category_response::listOf<ZDLogicModel_CategoryLV2>(dictionary, "children")),
      brands(category_response::listOf<ZDLogicModel_categoryBrand>(dictionary, "brands")) {}

void ZDCategoryResponse::initWithDictionary(const base::Json& dictionary) {
    ZDResponse::initWithDictionary(dictionary);
    modules = category_response::listOf<ZDLogicModel_CategoryLV1>(dictionary, "classes").value_or(
        std::vector<std::shared_ptr<ZDLogicModel_CategoryLV1>>{});
}

std::vector<std::shared_ptr<CategoryData>> ZDLogicModel_Category::convertToOldCategoryDataWithNewCategoryLV1s(
    const std::vector<std::shared_ptr<ZDLogicModel_CategoryLV1>>& modules) {
    using category_response::nodeOf;
    const bool tablet = base::Device::isTablet();
    std::vector<std::shared_ptr<CategoryData>> nodes;
    for (const auto& module : modules) {
        if (!module) continue;
        auto top = std::make_shared<CategoryData>();
        top->name = module->moduleName;
        top->imageURL = tablet ? module->padIcon : module->phoneIcon;
        top->imageName = tablet ? module->padImage : module->phoneImage;
        top->brands = module->brands;
        if (module->categories && !module->categories->empty()) {
            CategoryData::List seconds;
            for (const auto& category : *module->categories) {
                auto second = nodeOf(*category, top);
                second->brands = category->brands;
                if (category->children && !category->children->empty()) {
                    CategoryData::List thirds;
                    for (const auto& child : *category->children)
                        thirds.push_back(nodeOf(*child, second));
                    second->subCategories = std::move(thirds);
                }
                seconds.push_back(std::move(second));
            }
            top->subCategories = std::move(seconds);
        }
        nodes.push_back(std::move(top));
    }
    return nodes;
}
