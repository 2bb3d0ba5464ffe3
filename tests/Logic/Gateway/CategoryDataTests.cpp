// Category trees built straight from a JSON document.
#include <memory>

#include <gtest/gtest.h>

#include "Logic/Gateway/CategoryData.h"

namespace {

TEST(CategoryDataTest, ChildrenAreBuiltFromObjectsOnlyAndPointBackToTheirParent) {
    auto root = CategoryData::dataWithJSON(
        {{"name", "数码"}, {"classID", nullptr}, {"imageUrl", "http://i/x.png"}, {"imageName", "digital"},
         {"subClass",
          {{{"name", "手机"}, {"classID", "1512"}, {"subClass", {{{"name", "配件"}, {"classID", 7}}}}},
           42,
           {{"name", "相机"}}}}});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "数码");
    EXPECT_FALSE(root->categoryId);
    EXPECT_EQ(root->imageURL, "http://i/x.png");
    EXPECT_EQ(root->imageName, "digital");
    EXPECT_EQ(root->datas.size(), 3u);
    EXPECT_FALSE(root->parentCat.lock());
    EXPECT_FALSE(root->keyword);
    ASSERT_TRUE(root->subCategories);
    ASSERT_EQ(root->subCategories->size(), 2u);
    for (const auto& child : *root->subCategories) EXPECT_EQ(child->parentCat.lock(), root);
    const auto& phones = (*root->subCategories)[0];
    EXPECT_EQ(phones->categoryId, "1512");
    ASSERT_TRUE(phones->subCategories && phones->subCategories->size() == 1);
    EXPECT_EQ((*phones->subCategories)[0]->categoryId, "7");
    EXPECT_EQ((*phones->subCategories)[0]->parentCat.lock(), phones);
    EXPECT_FALSE((*root->subCategories)[1]->subCategories);  // no "subClass": none, not empty

    // The tree is owned top-down: dropping the root frees its children.
    std::weak_ptr<CategoryData> child = phones;
    root.reset();
    EXPECT_TRUE(child.expired());
}

TEST(CategoryDataTest, ListsAreBuiltFromListsOnly) {
    EXPECT_FALSE(CategoryData::dataListWithJSON({{"name", "x"}}));
    auto empty = CategoryData::dataListWithJSON(base::Json::array());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto two = CategoryData::dataListWithJSON({{{"name", "a"}}, "b", {{"name", "c"}, {"subClass", "x"}}});
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_FALSE((*two)[1]->subCategories);
    EXPECT_EQ((*two)[1]->datas, "x");
    EXPECT_FALSE(CategoryData::dataWithJSON("text"));
}

}  // namespace
