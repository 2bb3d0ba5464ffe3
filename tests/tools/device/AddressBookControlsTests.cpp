// The phone's address book as the device page edits it: people added with a mobile number,
// removed by id, the samples put back, and the app's permission taken away and given back.
#include "device/Controls.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AddressBook.h"
#include "support/TestEnvironment.h"

namespace {

TEST(AddressBookControls, AddRemoveSamplesAndPermission) {
    test::TestEnvironment env;
    std::vector<std::string> lines;
    device::Controls controls{[&](const std::string& line) { lines.push_back(line); }, nullptr};
    const auto samples = base::AddressBook::allPeople();
    ASSERT_EQ(samples.size(), base::AddressBook::samplePeople().size());
    EXPECT_EQ(base::AddressBook::compositeName(samples[0]), "张伟");
    EXPECT_EQ(base::AddressBook::compositeName(samples[1]), "Na Li");
    EXPECT_EQ(base::AddressBook::compositeName(samples[4]), "顺风快递");

    std::string error;
    ASSERT_TRUE(controls.apply({{"type", "contacts"}, {"contacts", "add"}, {"first", "敏"}, {"last", "陈"},
                                {"phone", "+86 135 0000 0001"}, {"email", "chen@example.com"}},
                               &error))
        << error;
    auto people = base::AddressBook::allPeople();
    ASSERT_EQ(people.size(), samples.size() + 1);
    const auto added = people.back();
    EXPECT_EQ(base::AddressBook::compositeName(added), "陈敏");
    ASSERT_EQ(added.phones.size(), 1u);
    EXPECT_EQ(base::AddressBook::localizedLabel(added.phones[0].label), "手机");
    EXPECT_EQ(added.phones[0].value, "+86 135 0000 0001");
    EXPECT_NE(device::Controls::contactsListing().find("陈敏  +86 135 0000 0001"), std::string::npos);

    // A nameless person, an unknown id and an unknown action are refused.
    EXPECT_FALSE(controls.apply({{"type", "contacts"}, {"contacts", "add"}, {"phone", "13500000002"}}, &error));
    EXPECT_FALSE(controls.apply({{"type", "contacts"}, {"contacts", "remove"}, {"id", 999}}, &error));
    EXPECT_FALSE(controls.apply({{"type", "contacts"}, {"contacts", "burn"}}, &error));

    ASSERT_TRUE(controls.apply({{"type", "contacts"}, {"contacts", "remove"}, {"id", samples[0].recordId}}, &error));
    EXPECT_EQ(base::AddressBook::allPeople().size(), samples.size());
    EXPECT_FALSE(base::AddressBook::person(samples[0].recordId));

    // Closed to the app: nothing to read, nothing to add, until allowed again.
    ASSERT_TRUE(controls.apply({{"type", "contacts"}, {"contacts", "deny"}}, &error));
    EXPECT_TRUE(base::AddressBook::allPeople().empty());
    EXPECT_FALSE(controls.apply({{"type", "contacts"}, {"contacts", "add"}, {"first", "X"}}, &error));
    EXPECT_EQ(device::Controls::contactsListing(), "(the app may not read the address book)\n");
    ASSERT_TRUE(controls.apply({{"type", "contacts"}, {"contacts", "allow"}}, &error));

    // The samples again, with new ids: an old id names nobody.
    ASSERT_TRUE(controls.apply({{"type", "contacts"}, {"contacts", "samples"}}, &error));
    people = base::AddressBook::allPeople();
    ASSERT_EQ(people.size(), samples.size());
    EXPECT_GT(people[0].recordId, added.recordId);
    EXPECT_FALSE(base::AddressBook::person(added.recordId));
    EXPECT_FALSE(lines.empty());
}

}  // namespace
