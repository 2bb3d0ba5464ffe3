// Property kinds beyond the fixtures: unsigned 32-bit, optional numbers, and the declared
// class of object properties (including a class holding its own type).
#include <optional>

#include <gtest/gtest.h>

#include "base/KeyedArchive.h"
#include "base/Reflection.h"

namespace {

class RkNode : public base::Object {
    DAREV_OBJECT(RkNode, base::Object);
    uint32_t count = 0;
    std::optional<double> amount;
    std::vector<std::shared_ptr<RkNode>> children;
};

}  // namespace

DAREV_REGISTER(RkNode, DAREV_PROPERTY(count), DAREV_PROPERTY(amount), DAREV_PROPERTY(children));

namespace {

using base::Json;

TEST(ReflectionKindsTest, UnsignedAndOptionalNumbersConvertAndClear) {
    const base::ClassInfo& info = RkNode::staticClassInfo();
    const base::PropertyInfo& count = *info.propertyNamed("count");
    const base::PropertyInfo& amount = *info.propertyNamed("amount");
    EXPECT_EQ(count.type(), base::PropertyType::UInt32);
    EXPECT_EQ(amount.type(), base::PropertyType::Number);

    RkNode node;
    const std::pair<Json, uint32_t> counts[] = {
        {Json(7), 7}, {Json("12abc"), 12}, {Json(-1), 0}, {Json(int64_t(5000000000)), 4294967295u}, {Json(3.9), 3}};
    for (const auto& [value, expected] : counts) {
        ASSERT_TRUE(count.set(node, value)) << value;
        EXPECT_EQ(node.count, expected) << value;
    }
    EXPECT_FALSE(count.set(node, nullptr));
    EXPECT_EQ(node.count, 3u);

    EXPECT_EQ(amount.get(node), nullptr);
    ASSERT_TRUE(amount.set(node, "2.5"));
    EXPECT_EQ(node.amount, 2.5);
    EXPECT_EQ(amount.get(node), 2.5);
    EXPECT_FALSE(amount.set(node, Json::array()));
    ASSERT_TRUE(amount.set(node, nullptr));
    EXPECT_FALSE(node.amount.has_value());
}

TEST(ReflectionKindsTest, ObjectPropertiesKnowTheirClassAndArchive) {
    const base::ClassInfo& info = RkNode::staticClassInfo();
    EXPECT_EQ(info.propertyNamed("children")->elementClass(), &info);
    EXPECT_EQ(info.propertyNamed("count")->elementClass(), nullptr);

    RkNode root;
    root.count = 4000000000u;
    auto child = std::static_pointer_cast<RkNode>(info.create());
    child->amount = 0;
    root.children.push_back(child);
    auto data = base::KeyedArchive::archivedData(root);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<RkNode>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count, 4000000000u);
    EXPECT_FALSE(back->amount.has_value());
    ASSERT_EQ(back->children.size(), 1u);
    EXPECT_EQ(back->children[0]->amount, 0.0);
}

}  // namespace
