// The category tree engine against the sandbox's catalogue tree, and the conversion of its
// models into CategoryData nodes on a phone and on a tablet.
#include <memory>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDCategoryResponse.h"
#include "Logic/Engine/ZDLogicEngine_Category.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "sandbox/Catalogue.h"
#include "support/Golden.h"

namespace {

// sharedEngine() is the only way to a category engine.
static_assert(!std::is_default_constructible_v<ZDLogicEngine_Category>);
static_assert(!std::is_copy_constructible_v<ZDLogicEngine_Category>);

class CategoryEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Category> engine = ZDLogicEngine_Category::sharedEngine();
};

TEST_F(CategoryEngineTest, TheCatalogueTreeBecomesCategoryNodes) {
    engine->getCategoryWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("oss.itemCategory"), base::Json::object());
    auto reply = last<ZDCategoryResponse>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->publicCMDID, 1906);
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    ASSERT_EQ(reply->modules.size(), catalogue.categories.size());

    auto nodes = ZDLogicModel_Category::convertToOldCategoryDataWithNewCategoryLV1s(reply->modules);
    ASSERT_EQ(nodes.size(), catalogue.categories.size());
    const auto& top = nodes.front();
    EXPECT_EQ(top->name, catalogue.categories.front().name);
    EXPECT_FALSE(top->categoryId);
    ASSERT_TRUE(top->subCategories && !top->subCategories->empty());
    const auto& sub = top->subCategories->front();
    EXPECT_EQ(sub->parentCat.lock(), top);
    const sandbox::CatalogueCategory* expected = catalogue.category(std::stoll(sub->categoryId.value_or("0")));
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->parentId, catalogue.categories.front().id);
    EXPECT_EQ(sub->name, expected->name);
    EXPECT_EQ(sub->keyword, expected->name);
    EXPECT_EQ(sub->para["cat"], *sub->categoryId);
    // The cups are chosen by colour: each colour lists the sub-category's goods of that colour.
    ASSERT_TRUE(sub->subCategories && !sub->subCategories->empty());
    const auto& colour = sub->subCategories->front();
    EXPECT_EQ(colour->categoryId, sub->categoryId);
    EXPECT_EQ(colour->keyword, "");
    ASSERT_TRUE(colour->para["prop"].is_string());
    EXPECT_EQ(colour->para["prop"].get<std::string>().rfind(std::to_string(sandbox::kCatalogueColourProperty) + ":", 0), 0u);
    // The shoes end at two levels: empty lists make no children.
    ASSERT_TRUE(nodes[1]->subCategories && !nodes[1]->subCategories->empty());
    EXPECT_FALSE(nodes[1]->subCategories->front()->subCategories);
}

// The category document of the package, the pop-up's fallback before any reply was stored, is
// the marketplace's tree as the live reply gives it, with the package pictures it names but
// without the server's picture addresses (DAREV_REBASELINE=1 writes it from the reply).
TEST_F(CategoryEngineTest, ThePackageDocumentIsTheLiveTree) {
    engine->getCategoryWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto reply = last<ZDCategoryResponse>();
    ASSERT_TRUE(reply && !reply->modules.empty());
    auto leaf = [](const ZDLogicModel_CategoryLV3& node) {
        return base::Json{{"className", node.name.value_or("")}, {"classID", node.classID.value_or("")},
                          {"keyWord", node.keyWord.value_or("")}, {"para", node.para}};
    };
    auto brandsOf = [&](const std::optional<ZDCategoryBrandList>& brands) {
        base::Json list = base::Json::array();
        for (const auto& brand : brands.value_or(ZDCategoryBrandList{}))
            list.push_back(leaf(*brand));
        return list;
    };
    base::Json classes = base::Json::array();
    for (const auto& module : reply->modules) {
        base::Json children = base::Json::array();
        for (const auto& category : module->categories.value_or(decltype(module->categories)::value_type{})) {
            base::Json node = leaf(*category);
            node["children"] = base::Json::array();
            for (const auto& child : category->children.value_or(decltype(category->children)::value_type{}))
                node["children"].push_back(leaf(*child));
            node["brands"] = brandsOf(category->brands);
            children.push_back(std::move(node));
        }
        classes.push_back({{"className", module->moduleName.value_or("")},
                           {"phoneImage", module->phoneImage.value_or("")},
                           {"children", std::move(children)},
                           {"brands", brandsOf(module->brands)}});
    }
    const base::Json document = {{"data", {{"classes", classes}}}};
    const std::string package = base::Bundle::pathForResource("Info.plist");
    ASSERT_FALSE(package.empty());
    const std::string path = base::appendPath(base::deletingLastPathComponent(package), "Category.json");
    const auto compared = test::compareWithExpectedText(document.dump(2) + "\n", path);
    EXPECT_TRUE(compared.matched) << compared.message;

    // Read as the pop-up reads a stored document: the same tree.
    ASSERT_FALSE(base::Bundle::pathForResource("Category.json").empty());
    auto text = base::readTextFile(base::Bundle::pathForResource("Category.json"));
    ASSERT_TRUE(text);
    auto stored = base::parseJson(*text);
    ASSERT_TRUE(stored);
    ZDCategoryResponse fallback;
    fallback.initWithDictionary((*stored)["data"]);
    auto nodes = ZDLogicModel_Category::convertToOldCategoryDataWithNewCategoryLV1s(fallback.modules);
    ASSERT_EQ(nodes.size(), reply->modules.size());
    const auto& sub = nodes.front()->subCategories->front();
    EXPECT_EQ(sub->categoryId, reply->modules.front()->categories->front()->classID);
    EXPECT_EQ(sub->parentCat.lock(), nodes.front());
}

TEST_F(CategoryEngineTest, ThreeLevelsOnPhoneAndTablet) {
    const base::Json document = {
        {"data",
         {{"classes",
           {{{"className", "服装"}, {"phoneIcon", "p.png"}, {"padIcon", "t.png"},
             {"phoneImage", "p"}, {"padImage", "t"},
             {"brands", {{{"className", "B1"}, {"classID", "b1"}}, 7}},
             {"children",
              {{{"className", "女装"}, {"classID", "16"}, {"keyWord", "女装"}, {"para", {{"q", "x"}}},
                {"brands", base::Json::array()},
                {"children", {{{"className", "连衣裙"}, {"classID", "1601"}, {"keyWord", "裙"},
                               {"brands", {{{"className", "ignored"}}}}}}}}}}},
            "not a module",
            {{"className", "空"}, {"children", base::Json::array({{{"k", 1}}})}}}}}}};
    for (const bool tablet : {false, true}) {
        test::setTablet(tablet);
        ZDCategoryResponse stored;
        stored.initWithDictionary(document["data"]);
        EXPECT_EQ(stored.publicCMDID, 0);
        ASSERT_EQ(stored.modules.size(), 2u);  // the text element is skipped
        auto nodes = ZDLogicModel_Category::convertToOldCategoryDataWithNewCategoryLV1s(stored.modules);
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(nodes[0]->imageURL, tablet ? "t.png" : "p.png");
        EXPECT_EQ(nodes[0]->imageName, tablet ? "t" : "p");
        ASSERT_TRUE(nodes[0]->brands);
        EXPECT_EQ(nodes[0]->brands->size(), 1u);
        ASSERT_TRUE(nodes[0]->subCategories && nodes[0]->subCategories->size() == 1);
        const auto& second = (*nodes[0]->subCategories)[0];
        ASSERT_TRUE(second->brands);
        EXPECT_TRUE(second->brands->empty());
        ASSERT_TRUE(second->subCategories && second->subCategories->size() == 1);
        const auto& third = (*second->subCategories)[0];
        EXPECT_EQ(third->categoryId, "1601");
        EXPECT_EQ(third->keyword, "裙");
        EXPECT_FALSE(third->brands);
        EXPECT_FALSE(third->subCategories);
        EXPECT_TRUE(third->para.is_null());
        EXPECT_EQ(third->parentCat.lock(), second);
        // A module whose children are present but hold nothing of its own.
        ASSERT_TRUE(nodes[1]->subCategories);
        EXPECT_FALSE((*nodes[1]->subCategories)[0]->name);
    }

    ZDCategoryResponse withoutData;
    withoutData.initWithDictionary(base::Json::object());
    EXPECT_TRUE(withoutData.modules.empty());
    ZDLogicModel_CategoryLV1 objectChildren(base::Json{{"children", {{"a", 1}}}});
    EXPECT_FALSE(objectChildren.categories);
}

}  // namespace
