#include "base/KeyedArchive.h"

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "ReflectionFixtures.h"

namespace base {
namespace {

using fixtures::RtAnimal;
using fixtures::RtCat;
using fixtures::RtDog;
using fixtures::RtEggStore;

std::string pathFor(const std::string& name) { return appendPath(Sandbox::documents(), name); }

std::shared_ptr<RtDog> makeDog(const std::string& name) {
    auto dog = std::make_shared<RtDog>();
    dog->name = name;
    return dog;
}

// Rex, his mother Lady, and a litter of a plain animal and a dog.
std::shared_ptr<RtDog> makeFamily() {
    auto rex = makeDog("Rex \xE5\xB0\x8F\xE7\x8B\x97");
    rex->legs = 4;
    rex->chipId = -9000000000123;
    rex->weight = 31.25;
    rex->height = 0.6f;
    rex->vaccinated = true;
    rex->photo = dataFromString(std::string_view("\x89PNG\0\x01", 6));
    rex->born = Date(1700000000.25);
    rex->extra = Json::parse(R"({"k": [1, "x", 2.5], "nested": {"a": true}})");
    rex->tags = {"brave", ""};
    rex->mother = makeDog("Lady");
    rex->mother->legs = 3;
    auto pup = std::make_shared<RtAnimal>();
    pup->name = "Pup";
    auto spot = makeDog("Spot");
    spot->tags = {"small"};
    rex->litter = {pup, spot};
    return rex;
}

// An archive file written by hand, for the shapes the archiver itself never writes.
void writeArchiveFile(const std::string& path, const Json& object, int version = 1) {
    Json archive = {{"$archiver", "KeyedArchive"}, {"$version", version}, {"$object", object}};
    ASSERT_TRUE(Plist::writeFile(path, archive));
}

TEST(Archive, RoundTripsAnObjectGraphThroughAFile) {
    auto rex = makeFamily();
    const std::string path = pathFor("family.archive");
    ASSERT_TRUE(KeyedArchive::archiveToFile(path, *rex));

    auto back = KeyedArchive::unarchiveFromFile<RtDog>(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, rex->name);
    EXPECT_EQ(back->legs, 4);
    EXPECT_EQ(back->chipId, -9000000000123);
    EXPECT_EQ(back->weight, 31.25);
    EXPECT_EQ(back->height, 0.6f);
    EXPECT_TRUE(back->vaccinated);
    EXPECT_EQ(back->photo, rex->photo);
    EXPECT_EQ(back->born, Date(1700000000.25));
    EXPECT_EQ(back->extra, rex->extra);
    EXPECT_EQ(back->tags, rex->tags);
    auto mother = std::dynamic_pointer_cast<RtDog>(back->mother);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->name, "Lady");
    EXPECT_EQ(mother->legs, 3);
    ASSERT_EQ(back->litter.size(), 2u);
    EXPECT_EQ(back->litter[0]->className(), "RtAnimal");
    EXPECT_EQ(back->litter[0]->name, "Pup");
    auto spot = std::dynamic_pointer_cast<RtDog>(back->litter[1]);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->tags, std::vector<std::string>{"small"});

    // The file is a property list: the object's class and its values by key.
    auto plist = Plist::readFile(path);
    ASSERT_TRUE(plist.has_value());
    const Json& root = (*plist)["$object"];
    EXPECT_EQ(root["$class"], "RtDog");
    EXPECT_EQ(root["legs"], 4);
    EXPECT_EQ(root["mother"]["$class"], "RtDog");
    EXPECT_EQ(root["litter"][0]["$class"], "RtAnimal");
    EXPECT_EQ(root["litter"][1]["name"], "Spot");

    // The same in memory.
    auto data = KeyedArchive::archivedData(*rex);
    ASSERT_TRUE(data.has_value());
    auto fromData = std::dynamic_pointer_cast<RtDog>(KeyedArchive::unarchive(*data));
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(fromData->chipId, rex->chipId);
}

TEST(Archive, MissingKeysKeepDefaultsAndScalarsConvert) {
    const std::string path = pathFor("solo.archive");
    writeArchiveFile(path, {{"$class", "RtDog"}, {"name", "Solo"}, {"legs", "3"}, {"vaccinated", 1}});
    auto dog = KeyedArchive::unarchiveFromFile<RtDog>(path);
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->name, "Solo");
    EXPECT_EQ(dog->legs, 3);
    EXPECT_TRUE(dog->vaccinated);
    EXPECT_EQ(dog->chipId, 0);
    EXPECT_EQ(dog->mother, nullptr);
    EXPECT_TRUE(dog->litter.empty());
}

TEST(Archive, RefusesWhatIsNotARegisteredClassOfTheRightKind) {
    const Json unknown = {{"$class", "RtWolf"}, {"name", "Grey"}};
    const Json cat = {{"$class", "RtCat"}, {"name", "Tom"}};
    const std::vector<std::pair<const char*, Json>> cases = {
        {"unknown root", unknown},
        {"unknown mother", {{"$class", "RtDog"}, {"mother", unknown}}},
        {"unknown in litter", {{"$class", "RtDog"}, {"litter", {{{"$class", "RtAnimal"}}, unknown}}}},
        {"unregistered root class", {{"$class", "Object"}}},
        {"abstract class", {{"$class", "RtShape"}, {"scale", 2}}},
        {"no class", {{"name", "Rex"}}},
        {"class not a string", {{"$class", 7}}},
        {"cat as mother", {{"$class", "RtDog"}, {"mother", cat}}},
        {"cat in litter", {{"$class", "RtDog"}, {"litter", {cat}}}},
        {"mother not an object", {{"$class", "RtDog"}, {"mother", "Lady"}}},
        {"litter not an array", {{"$class", "RtDog"}, {"litter", {{"$class", "RtAnimal"}}}}},
        {"dictionary for a number", {{"$class", "RtDog"}, {"legs", {{"n", 4}}}}},
        {"custom decoder refuses", {{"$class", "RtEggStore"}, {"refuse", true}}},
        {"custom decoder gets a plain animal",
         {{"$class", "RtEggStore"}, {"eggs", {{{"$class", "RtAnimal"}}}}}},
    };
    const std::string path = pathFor("bad.archive");
    for (const auto& [what, object] : cases) {
        SCOPED_TRACE(what);
        writeArchiveFile(path, object);
        EXPECT_EQ(KeyedArchive::unarchiveFromFile(path), nullptr);
    }
}

TEST(Archive, AllowedClassesLimitTheWholeGraph) {
    const std::string path = pathFor("family.archive");
    ASSERT_TRUE(KeyedArchive::archiveToFile(path, *makeFamily()));

    EXPECT_NE(KeyedArchive::unarchiveFromFile(path), nullptr);
    // Subclasses of a listed class are allowed.
    EXPECT_NE(KeyedArchive::unarchiveFromFile(path, ClassList{"RtAnimal"}), nullptr);
    EXPECT_NE(KeyedArchive::unarchiveFromFile(path, ClassList{"RtCat", "RtAnimal"}), nullptr);
    // The litter holds a plain RtAnimal, which a list of RtDog alone refuses.
    EXPECT_EQ(KeyedArchive::unarchiveFromFile(path, ClassList{"RtDog"}), nullptr);
    EXPECT_EQ(KeyedArchive::unarchiveFromFile(path, ClassList{"RtCat"}), nullptr);
    EXPECT_EQ(KeyedArchive::unarchiveFromFile(path, ClassList{}), nullptr);
}

TEST(Archive, CorruptOrForeignFilesGiveNothing) {
    const std::string good = pathFor("good.archive");
    ASSERT_TRUE(KeyedArchive::archiveToFile(good, *makeFamily()));
    const auto read = readFile(good);
    ASSERT_TRUE(read);
    const Data goodBytes = *read;

    const std::string path = pathFor("corrupt.archive");
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"missing file", [&] { removeItem(path); }},
        {"empty file", [&] { writeFileAtomically(path, Data{}); }},
        {"text", [&] { writeFileAtomically(path, std::string_view("not an archive at all")); }},
        {"truncated", [&] {
             writeFileAtomically(path, Data(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2));
         }},
        {"broken bytes", [&] {
             Data bytes = goodBytes;
             for (size_t i = bytes.size() / 3; i < bytes.size(); i += 7)
                 bytes[i] ^= 0x5A;
             writeFileAtomically(path, bytes);
         }},
        {"other property list", [&] { Plist::writeFile(path, Json{{"$class", "RtDog"}, {"name", "Rex"}}); }},
        {"other version", [&] { writeArchiveFile(path, {{"$class", "RtDog"}}, 2); }},
        {"plain value archive", [&] { KeyedArchive::archiveValueToFile(path, Json{{"$class", "RtDog"}}); }},
        {"object array archive", [&] { KeyedArchive::archiveObjectsToFile(path, std::vector{makeDog("Rex")}); }},
    };
    for (const auto& [what, write] : cases) {
        SCOPED_TRACE(what);
        write();
        EXPECT_EQ(KeyedArchive::unarchiveFromFile(path), nullptr);
    }
    // An object archive is not a plain value nor an array.
    EXPECT_FALSE(KeyedArchive::unarchiveValueFromFile(good).has_value());
    EXPECT_FALSE(KeyedArchive::unarchiveObjectsFromFile(good).has_value());
}

TEST(Archive, CustomCoderWritesItsOwnKeys) {
    RtEggStore store;
    store.eggs = {makeDog("Egg one"), makeDog("Egg two")};
    store.timeStamp = 1700000000.75;
    const std::string path = pathFor("eggLocalFile");
    ASSERT_TRUE(KeyedArchive::archiveToFile(path, store));

    auto plist = Plist::readFile(path);
    ASSERT_TRUE(plist.has_value());
    const Json& root = (*plist)["$object"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : root.items())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"$class", "eggs", "timeStamp"}));
    EXPECT_TRUE(root["timeStamp"].is_number_integer());
    EXPECT_EQ(root["timeStamp"], 1700000000);
    EXPECT_EQ(root["eggs"][1]["$class"], "RtDog");

    auto back = KeyedArchive::unarchiveFromFile<RtEggStore>(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->timeStamp, 1700000000.0);
    ASSERT_EQ(back->eggs.size(), 2u);
    EXPECT_EQ(back->eggs[0]->name, "Egg one");
    EXPECT_EQ(back->eggs[1]->name, "Egg two");
    // Typed reading refuses a root of another class.
    EXPECT_EQ(KeyedArchive::unarchiveFromFile<RtDog>(path), nullptr);
}

TEST(Archive, PlainValuesAndObjectArrays) {
    const std::string valuePath = pathFor("history.archive");
    const Json history = Json::parse(R"([{"id": "1", "n": 2, "tags": ["a"]}, "x", 3.5, true, -7])");
    ASSERT_TRUE(KeyedArchive::archiveValueToFile(valuePath, history));
    EXPECT_EQ(KeyedArchive::unarchiveValueFromFile(valuePath), history);
    EXPECT_FALSE(KeyedArchive::archiveValueToFile(pathFor("null.archive"), nullptr));
    EXPECT_FALSE(fileExists(pathFor("null.archive")));

    const std::string listPath = pathFor("dogs.archive");
    std::vector<std::shared_ptr<RtDog>> dogs = {makeDog("A"), nullptr, makeDog("B")};
    ASSERT_TRUE(KeyedArchive::archiveObjectsToFile(listPath, dogs));
    auto back = KeyedArchive::unarchiveObjectsFromFile<RtDog>(listPath);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);  // the null element is left out
    EXPECT_EQ((*back)[0]->name, "A");
    EXPECT_EQ((*back)[1]->name, "B");
    EXPECT_FALSE(KeyedArchive::unarchiveObjectsFromFile<RtCat>(listPath).has_value());
    EXPECT_FALSE(KeyedArchive::unarchiveObjectsFromFile(listPath, ClassList{"RtCat"}).has_value());
    EXPECT_EQ(KeyedArchive::unarchiveFromFile(listPath), nullptr);
}

TEST(Archive, CyclesAndRunawayDepthAreRefused) {
    const std::string path = pathFor("loop.archive");
    ASSERT_TRUE(KeyedArchive::archiveToFile(path, *makeDog("Before")));

    auto rex = makeDog("Rex");
    rex->litter = {makeDog("Pup")};
    std::static_pointer_cast<RtDog>(rex->litter[0])->mother = rex;
    EXPECT_FALSE(KeyedArchive::archiveToFile(path, *rex));
    EXPECT_FALSE(KeyedArchive::archivedData(*rex).has_value());
    std::static_pointer_cast<RtDog>(rex->litter[0])->mother = nullptr;  // break the cycle
    // A failed write leaves the previous file alone.
    auto before = KeyedArchive::unarchiveFromFile<RtDog>(path);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->name, "Before");

    // An object shared by two owners is written twice and read back as two objects.
    auto lady = makeDog("Lady");
    rex->mother = lady;
    rex->litter = {lady};
    ASSERT_TRUE(KeyedArchive::archiveToFile(path, *rex));
    auto back = KeyedArchive::unarchiveFromFile<RtDog>(path);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->mother, back->litter[0]);
    EXPECT_EQ(back->litter[0]->name, "Lady");

    // Deep but reasonable lineages pass; runaway ones fail both ways.
    auto lineage = [](int generations) {
        auto dog = makeDog("0");
        for (int i = 1; i < generations; ++i) {
            auto child = makeDog(std::to_string(i));
            child->mother = dog;
            dog = child;
        }
        return dog;
    };
    EXPECT_TRUE(KeyedArchive::archiveToFile(path, *lineage(150)));
    EXPECT_NE(KeyedArchive::unarchiveFromFile(path), nullptr);
    EXPECT_FALSE(KeyedArchive::archivedData(*lineage(300)).has_value());
    Json deep = {{"$class", "RtDog"}};
    for (int i = 0; i < 300; ++i)
        deep = {{"$class", "RtDog"}, {"mother", std::move(deep)}};
    writeArchiveFile(path, deep);
    ASSERT_TRUE(Plist::readFile(path).has_value());  // a readable list, refused by depth
    EXPECT_EQ(KeyedArchive::unarchiveFromFile(path), nullptr);
}

}  // namespace
}  // namespace base
