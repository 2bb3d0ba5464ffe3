#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "Platform/store/StoreFixture.h"
#include "store/ObjectTable.h"

using store::ManagedObject;
using store::ManagedObjectID;
using store::ObjectTable;

namespace {

// Ids of several entities put, erased in a shuffled order and put again, checked against a
// plain map after every step: each id held answers its object, no erased id answers.
TEST(ObjectTableTest, EveryHeldIdAnswersItsObjectThroughPutsAndErasesInAnyOrder) {
    auto model = storetest::chatModel();
    const store::EntityDescription* entity = model->entityForName("Message");
    ASSERT_TRUE(entity);
    std::map<ManagedObjectID, std::shared_ptr<ManagedObject>> expected;
    ObjectTable table;
    auto check = [&] {
        ASSERT_EQ(table.size(), expected.size());
        for (const auto& [id, object] : expected)
            ASSERT_EQ(table.find(id), object) << id.entityName << " " << id.pk;
    };
    // Ids that share their low bits, so that many want the same few slots: long runs of
    // taken slots, some across the table's end.
    std::vector<ManagedObjectID> ids;
    for (const char* name : {"Message", "Session", "Person"})
        for (int64_t n = 0; n < 600; ++n)
            ids.push_back({name, 1 + n % 24 + (n / 24) * (int64_t{1} << 20)});
    std::mt19937 random(7);
    std::shuffle(ids.begin(), ids.end(), random);
    for (const auto& id : ids) {
        auto object = std::make_shared<ManagedObject>(nullptr, entity, id);
        table.put(id, object);
        expected[id] = object;
    }
    check();

    std::shuffle(ids.begin(), ids.end(), random);
    for (size_t i = 0; i < ids.size(); ++i) {
        table.erase(ids[i]);
        expected.erase(ids[i]);
        if (i % 97 == 0) {
            check();
            EXPECT_EQ(table.find(ids[i]), nullptr);
        }
    }
    check();

    // Put again, and an id put twice keeps one entry with its latest object.
    for (size_t i = 0; i < 300; ++i) {
        auto object = std::make_shared<ManagedObject>(nullptr, entity, ids[i]);
        table.put(ids[i], object);
        expected[ids[i]] = object;
    }
    auto replaced = std::make_shared<ManagedObject>(nullptr, entity, ids[0]);
    table.put(ids[0], replaced);
    expected[ids[0]] = replaced;
    check();

    // Entries whose objects have gone are dropped; the held ones stay.
    for (size_t i = 0; i < 150; ++i)
        expected.erase(ids[i]);
    replaced.reset();
    ASSERT_EQ(table.find(ids[0]), nullptr);  // gone, though its entry is still there
    table.eraseExpired();
    check();
}

}  // namespace
