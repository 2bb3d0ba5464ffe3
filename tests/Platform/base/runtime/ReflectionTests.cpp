#include "base/Reflection.h"

#include <limits>

#include <gtest/gtest.h>

#include "ReflectionFixtures.h"

namespace base {
namespace {

using fixtures::RtAnimal;
using fixtures::RtCat;
using fixtures::RtDog;
using fixtures::RtShape;

std::vector<std::string> names(const std::vector<const PropertyInfo*>& properties) {
    std::vector<std::string> result;
    for (const auto* property : properties)
        result.push_back(property->name());
    return result;
}

TEST(Reflection, PropertiesInDeclarationOrderSuperclassFirst) {
    const ClassInfo& dog = RtDog::staticClassInfo();
    EXPECT_EQ(dog.name(), "RtDog");
    ASSERT_EQ(dog.superclass(), &RtAnimal::staticClassInfo());
    EXPECT_EQ(dog.superclass()->superclass(), &Object::staticClassInfo());

    EXPECT_EQ(names(dog.allProperties()),
              (std::vector<std::string>{"name", "legs", "chipId", "weight", "height", "vaccinated", "photo",
                                        "born", "extra", "tags", "mother", "litter"}));
    ASSERT_EQ(dog.properties().size(), 10u);
    EXPECT_EQ(dog.properties().front().name(), "chipId");

    const std::vector<std::pair<std::string, PropertyType>> types = {
        {"name", PropertyType::String},   {"legs", PropertyType::Int32},     {"chipId", PropertyType::Int64},
        {"weight", PropertyType::Double}, {"height", PropertyType::Float},   {"vaccinated", PropertyType::Bool},
        {"photo", PropertyType::Data},    {"born", PropertyType::Date},      {"extra", PropertyType::Json},
        {"tags", PropertyType::StringArray}, {"mother", PropertyType::Object}, {"litter", PropertyType::ObjectArray},
    };
    for (const auto& [name, type] : types) {
        const PropertyInfo* property = dog.propertyNamed(name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(property->type(), type) << name;
    }
    EXPECT_EQ(dog.propertyNamed("mother")->className(), "RtAnimal");
    EXPECT_EQ(dog.propertyNamed("litter")->className(), "RtAnimal");
    EXPECT_EQ(dog.propertyNamed("name")->className(), "");
    EXPECT_EQ(dog.propertyNamed("nothing"), nullptr);
    // The superclass does not see its subclass's properties.
    EXPECT_EQ(RtAnimal::staticClassInfo().propertyNamed("chipId"), nullptr);

    EXPECT_TRUE(dog.isSubclassOf(dog));
    EXPECT_TRUE(dog.isSubclassOf(RtAnimal::staticClassInfo()));
    EXPECT_TRUE(dog.isSubclassOf(Object::staticClassInfo()));
    EXPECT_FALSE(RtAnimal::staticClassInfo().isSubclassOf(dog));
    EXPECT_FALSE(dog.isSubclassOf(RtCat::staticClassInfo()));
}

TEST(Reflection, CreatesRegisteredClassesByName) {
    std::shared_ptr<Object> dog = ClassRegistry::create("RtDog");
    ASSERT_NE(dog, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RtDog>(dog), nullptr);
    EXPECT_EQ(dog->className(), "RtDog");  // through the root's interface
    EXPECT_EQ(ClassRegistry::classNamed("RtDog"), &RtDog::staticClassInfo());
    EXPECT_EQ(dog->shared_from_this(), dog);

    // A private constructor is reachable through the class's registration.
    auto cat = ClassRegistry::create("RtCat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->className(), "RtCat");

    // Known but abstract: listed, never created.
    EXPECT_EQ(ClassRegistry::classNamed("RtShape"), &RtShape::staticClassInfo());
    EXPECT_FALSE(RtShape::staticClassInfo().canCreate());
    EXPECT_EQ(ClassRegistry::create("RtShape"), nullptr);

    // The root is not registered; unknown names give nothing.
    for (const char* name : {"Object", "RtUnknown", "", "rtdog"}) {
        EXPECT_EQ(ClassRegistry::classNamed(name), nullptr) << name;
        EXPECT_EQ(ClassRegistry::create(name), nullptr) << name;
    }
}

TEST(Reflection, AnotherClassCannotTakeARegisteredName) {
    const ClassInfo impostor("RtDog", &Object::staticClassInfo(), {}, nullptr);
    EXPECT_FALSE(ClassRegistry::registerClass(impostor));
    EXPECT_EQ(ClassRegistry::classNamed("RtDog"), &RtDog::staticClassInfo());
    EXPECT_TRUE(ClassRegistry::registerClass(RtDog::staticClassInfo()));  // again: harmless
}

struct SetCase {
    const char* property;
    Json input;
    bool accepted;
    Json expected;  // the property's value afterwards, as get() answers it
};

TEST(Reflection, SetByNameConvertsTolerantly) {
    constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
    const Json kBefore = nullptr;  // marker: the value must be unchanged
    const Json kBytes = jsonFromData(dataFromString(std::string_view("ab\0c", 4)));
    const std::vector<SetCase> cases = {
        {"legs", 4, true, 4},
        {"legs", "12abc", true, 12},
        {"legs", " -3", true, -3},
        {"legs", "abc", true, 0},
        {"legs", 3.9, true, 3},
        {"legs", -3.9, true, -3},
        {"legs", true, true, 1},
        {"legs", 1e12, true, std::numeric_limits<int>::max()},
        {"legs", nullptr, false, kBefore},
        {"legs", Json::array({1}), false, kBefore},
        {"legs", Json::object(), false, kBefore},
        {"chipId", "9223372036854775808", true, kMaxInt64},
        {"chipId", "-42", true, -42},
        {"weight", " -2.5e1kg", true, -25.0},
        {"weight", ".5", true, 0.5},
        {"weight", false, true, 0.0},
        {"height", "1.5", true, 1.5},
        {"vaccinated", "yes", true, true},
        {"vaccinated", "TRUE", true, true},
        {"vaccinated", "007", true, true},
        {"vaccinated", "0", true, false},
        {"vaccinated", "no", true, false},
        {"vaccinated", 2, true, true},
        {"vaccinated", 0.0, true, false},
        {"name", "Rex", true, "Rex"},
        {"name", 42, true, "42"},
        {"name", 2.5, true, "2.5"},
        {"name", true, true, "1"},
        {"name", nullptr, true, ""},
        {"name", Json::object(), false, kBefore},
        {"photo", kBytes, true, kBytes},
        {"photo", "text", false, kBefore},
        {"photo", jsonFromDate(Date(5)), false, kBefore},
        {"photo", nullptr, true, jsonFromData({})},
        {"born", 1700000000.5, true, jsonFromDate(Date(1700000000.5))},
        {"born", jsonFromDate(Date(-86400)), true, jsonFromDate(Date(-86400))},
        {"born", "2024-01-01", false, kBefore},
        {"born", nullptr, false, kBefore},
        {"extra", Json::parse(R"({"k":[1,"x",null]})"), true, Json::parse(R"({"k":[1,"x",null]})")},
        {"extra", nullptr, true, nullptr},
        {"tags", Json::array({"a", 1, true}), true, Json::array({"a", "1", "1"})},
        {"tags", Json::array({"a", Json::object()}), false, kBefore},
        {"tags", "a", false, kBefore},
        {"tags", nullptr, true, Json::array()},
        {"mother", nullptr, true, nullptr},
        {"mother", Json::object({{"name", "Lady"}}), false, nullptr},
        {"litter", Json::array(), true, nullptr},
        {"litter", Json::array({Json::object()}), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " <- " + c.input.dump());
        RtDog dog;
        dog.name = "before";
        dog.legs = 9;
        dog.chipId = 9;
        dog.born = Date(9);
        dog.photo = dataFromString("before");
        dog.tags = {"before"};
        const PropertyInfo* property = RtDog::staticClassInfo().propertyNamed(c.property);
        ASSERT_NE(property, nullptr);
        const Json before = property->get(dog);

        EXPECT_EQ(property->set(dog, c.input), c.accepted);
        const Json after = property->get(dog);
        if (c.accepted || !c.expected.is_null())
            EXPECT_EQ(after, c.expected);
        else
            EXPECT_EQ(after, before);
    }
}

TEST(Reflection, ObjectPropertiesAreTypedAndChecked) {
    const ClassInfo& info = RtDog::staticClassInfo();
    const PropertyInfo& mother = *info.propertyNamed("mother");
    const PropertyInfo& litter = *info.propertyNamed("litter");
    RtDog dog;

    // A subclass instance fits a slot of its superclass.
    auto lady = std::make_shared<RtDog>();
    lady->name = "Lady";
    EXPECT_TRUE(mother.setObject(dog, lady));
    EXPECT_EQ(dog.mother, lady);
    EXPECT_EQ(mother.getObject(dog), lady);
    EXPECT_TRUE(mother.get(dog).is_null());

    // Another class does not, and leaves the slot alone.
    EXPECT_FALSE(mother.setObject(dog, RtCat::create("Tom")));
    EXPECT_EQ(dog.mother, lady);
    EXPECT_TRUE(mother.setObject(dog, nullptr));
    EXPECT_EQ(dog.mother, nullptr);

    auto pup = std::make_shared<RtAnimal>();
    EXPECT_TRUE(litter.setObjects(dog, {pup, lady}));
    ASSERT_EQ(dog.litter.size(), 2u);
    EXPECT_EQ(dog.litter[0], pup);
    EXPECT_EQ(dog.litter[1], lady);
    EXPECT_EQ(litter.getObjects(dog), (std::vector<std::shared_ptr<Object>>{pup, lady}));
    // One element of another class refuses the whole array.
    EXPECT_FALSE(litter.setObjects(dog, {pup, RtCat::create("Tom")}));
    EXPECT_EQ(dog.litter.size(), 2u);

    // Scalar properties have no object side.
    EXPECT_EQ(info.propertyNamed("name")->getObject(dog), nullptr);
    EXPECT_FALSE(info.propertyNamed("name")->setObject(dog, lady));
}

TEST(Reflection, PropertyOfOneClassIgnoresObjectsOfAnother) {
    const PropertyInfo* legsInfo = RtDog::staticClassInfo().propertyNamed("legs");
    const PropertyInfo* chipIdInfo = RtDog::staticClassInfo().propertyNamed("chipId");
    ASSERT_TRUE(legsInfo && chipIdInfo);
    const PropertyInfo& legs = *legsInfo;
    const PropertyInfo& chipId = *chipIdInfo;
    auto cat = RtCat::create("Tom");
    RtAnimal animal;

    // "legs" is declared by RtAnimal: it works on any animal, not on a cat.
    EXPECT_TRUE(legs.set(animal, 4));
    EXPECT_EQ(animal.legs, 4);
    EXPECT_FALSE(legs.set(*cat, 4));
    EXPECT_TRUE(legs.get(*cat).is_null());
    // "chipId" is a dog's: a plain animal does not have it.
    EXPECT_FALSE(chipId.set(animal, 7));
    EXPECT_TRUE(chipId.get(animal).is_null());
}

}  // namespace
}  // namespace base
