// The phone's address book matched against contacts: numbers reduced to 11 digits, hashed as the
// server hashes them, the phone's people listed, the hash-to-name map (a later person wins),
// remark names filled only when the user allows it, the snapshot kept in the keychain, and a
// friend from the sandbox's list named as the phone's address book names its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Core/AddressBookUtils.h"
#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/AddressBook.h"
#include "base/AppSettings.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "base/OperationQueue.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

std::string expectedHash(const std::string& number) {
    const std::string salt = base::jsonString(base::AppSettings::value("messenger"), "phoneHashSalt");
    const std::string hex = base::md5Hex(number + salt);
    return "<" + hex.substr(0, 8) + " " + hex.substr(8, 8) + " " + hex.substr(16, 8) + " " + hex.substr(24, 8) + ">";
}

TEST(AddressBookUtilsTest, NumbersAreElevenDigitsWithAMobilePrefix) {
    struct Case {
        const char* written;
        std::optional<std::string> number;
    };
    for (const auto& c : std::vector<Case>{
             {"+86 138-0571-1234", "13805711234"},
             {"(150) 2222-3333", "15022223333"},
             {"\uFF08186\uFF09\u30000000\uFF0D1111", "18600001111"},  // full-width brackets, space, hyphen
             {"86013812345678", "13812345678"},                        // 14 digits: the last 11
             {"14712345678", "14712345678"},
             {"(0571) 8815-7858", std::nullopt},   // a landline
             {"15412345678", std::nullopt},        // 154 is no mobile prefix
             {"1381234567", std::nullopt},         // 10 digits
             {"15x12345678", std::nullopt},        // not digits
             {"14412345678", std::nullopt},
             {"", std::nullopt}}) {
        EXPECT_EQ(AddressBookUtils::getRightNum(std::string(c.written)), c.number) << c.written;
    }
    EXPECT_EQ(AddressBookUtils::getRightNum(std::nullopt), std::nullopt);

    const std::string hash = AddressBookUtils::getPhoneNumMD5("13805711234");
    EXPECT_EQ(hash.size(), 37u);
    EXPECT_EQ(hash.front(), '<');
    EXPECT_EQ(std::count(hash.begin(), hash.end(), ' '), 3);
    EXPECT_EQ(hash, expectedHash("13805711234"));
}

TEST(AddressBookUtilsTest, PeopleWithAMobileNumberAreListedAndTheLaterNameWins) {
    test::TestEnvironment env;
    // The samples: a landline before a mobile number, numbers written with separators, a
    // company with only a landline.
    const auto contacts = AddressBookUtils::getAllContacts();
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_EQ(contacts[0]["name"], "\u5F20\u4F1F");
    EXPECT_EQ(contacts[0]["phone"], expectedHash("13805711234"));
    EXPECT_EQ(contacts[1]["mail"], "li.na@example.com");
    EXPECT_EQ(contacts[2]["mail"], "");
    // Sorted by name in the user's order: Bob Smith before Na Li by first name, after by last.
    auto position = [](const std::vector<base::Json>& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e["name"] == name; }) - list.begin();
    };
    const auto withPhone = AddressBookUtils::getAllContactsWithPhone();
    ASSERT_EQ(withPhone.size(), 4u);
    EXPECT_LT(position(withPhone, "Bob Smith"), position(withPhone, "Na Li"));
    EXPECT_EQ(withPhone[position(withPhone, "Bob Smith")]["rawphone"], "18600001111");
    base::AddressBook::setSortOrdering(base::AddressBookSortOrdering::ByLastName);
    const auto byLast = AddressBookUtils::getAllContactsWithPhone();
    EXPECT_GT(position(byLast, "Bob Smith"), position(byLast, "Na Li"));
    const auto people = base::AddressBook::allPeople();
    EXPECT_EQ(AddressBookUtils::getPhoneLabel(people[0], 0), "住宅");
    EXPECT_EQ(AddressBookUtils::getShortName(people[0]), "\u5F20 \u4F1F");  // the phone is Chinese
    EXPECT_EQ(AddressBookUtils::getPersonNameByPhone(std::string("139 1234 5678")), "Na Li");
    EXPECT_EQ(AddressBookUtils::getLastUpdateTime().seconds, 1356998400);

    base::AddressBookPerson nana;
    nana.firstName = "Nana";
    nana.phones = {{base::AddressBook::kLabelMobile, "13912345678"}};
    ASSERT_NE(base::AddressBook::addPerson(nana), 0);
    auto operation = reloadAddressBookOperation::InitWithDE(DataEnvironment::sharedDataEnvironment());
    const auto names = operation->exec();
    EXPECT_EQ(names.at(expectedHash("13912345678")), "Nana");
    EXPECT_EQ(names.size(), 4u);

    // Run as an operation: the map reaches the environment on the main thread.
    auto queue = base::OperationQueue::create("addressbook-test");
    queue->addOperation(operation);
    ASSERT_TRUE(env.runUntil([] {
        return DataEnvironment::sharedDataEnvironment().getNameByPhoneFromAddrbook(expectedHash("13912345678")) ==
               std::optional<std::string>("Nana");
    }));

    base::AddressBook::setAuthorization(base::AddressBookAuthorization::Denied);
    EXPECT_TRUE(AddressBookUtils::getAllContacts().empty());
    DataEnvironment::sharedDataEnvironment().reset();
}

class AddressBookRemarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
        DataEnvironment::sharedDataEnvironment().updateUserInfo();
    }
    void TearDown() override {
        Messenger::resetShared();
        DataEnvironment::sharedDataEnvironment().reset();
    }
    test::TestEnvironment env_;
};

TEST_F(AddressBookRemarkTest, RemarksComeFromTheAddressBookOncePerUserAndOnlyWhenAllowed) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    BuddyBizHelper::addFriend("rorivorubob", "bob", expectedHash("18600001111"));
    BuddyBizHelper::addFriend("rorivorucarol", "carol", expectedHash("13000000000"));
    const auto names = reloadAddressBookOperation::InitWithDE(environment)->exec();

    // Not allowed (and no phone bound): the map is kept, no remark changes.
    environment.reloadAddressbookWithData(names);
    env_.runUntilIdle();
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorubob")->stringForKey("comments"), "");
    EXPECT_EQ(environment.getNameByPhoneFromAddrbook(expectedHash("18600001111")), "Bob Smith");

    auto info = environment.getUserInfo();
    info->setValueForKey("enable_addrbook", true);
    environment.reloadAddressbookWithData(names);
    env_.runUntilIdle();
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorubob")->stringForKey("comments"), "");
    info->setValueForKey("phone_num", "13700000000");
    ASSERT_TRUE(environment.saveCoreData());
    environment.reloadAddressbookWithData(names);
    ASSERT_TRUE(env_.runUntil(
        [] { return BuddyBizHelper::getDoderedPersonById("rorivorubob")->stringForKey("comments") == "Bob Smith"; }));
    auto bob = BuddyBizHelper::getDoderedPersonById("rorivorubob");
    EXPECT_EQ(bob->stringForKey("sortKey"), "BBBob Smith");
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorucarol")->stringForKey("comments"), "");

    // Once per user: a new name waits until the address book was uploaded again.
    auto renamed = names;
    renamed[expectedHash("18600001111")] = "Robert";
    environment.reloadAddressbookWithData(renamed);
    env_.runUntilIdle();
    EXPECT_EQ(bob->stringForKey("comments"), "Bob Smith");
    environment.reloadAddressbookAfterAddressBookDidUpload();
    environment.reloadAddressbookWithData(renamed);
    ASSERT_TRUE(env_.runUntil([&] { return bob->stringForKey("comments") == "Robert"; }));
}

TEST_F(AddressBookRemarkTest, TheFriendListPutsKnownStrangersFirstThenTheUnknownThenFriends) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    // The samples' four mobile numbers: Bob Smith a friend, Na Li a known non-friend.
    BuddyBizHelper::addFriend("rorivorubob", "bob", expectedHash("18600001111"));
    auto na = BuddyBizHelper::addDoderedPerson("rorivoruna", 0, "na", false, false);
    ASSERT_NE(na, nullptr);
    na->setValueForKey("md5_phone", expectedHash("13912345678"));
    ASSERT_TRUE(environment.saveCoreData());

    const auto book = AddressBookUtils::getAllContactsWithPhone();
    ASSERT_EQ(book.size(), 4u);
    EXPECT_EQ(environment.getAllAddressbookFriendsNumber(), 4u);
    std::vector<base::Json> unknown;
    for (const auto& contact : book)
        if (contact["name"] != "Bob Smith" && contact["name"] != "Na Li")
            unknown.push_back({{"name", contact["name"]}, {"md5phone", contact["phone"]}, {"rawphone", contact["rawphone"]}});
    ASSERT_EQ(unknown.size(), 2u);
    const base::Json expected = base::Json::array(
        {{{"name", "Na Li"}, {"md5phone", expectedHash("13912345678")}, {"rawphone", "13912345678"}, {"user_id", "rorivoruna"}},
         unknown[0],
         unknown[1],
         {{"name", "Bob Smith"},
          {"md5phone", expectedHash("18600001111")},
          {"rawphone", "18600001111"},
          {"user_id", "rorivorubob"},
          {"isFriend", true}}});
    EXPECT_EQ(environment.getAllAddressbookFriendsInfo(), expected);

    base::AddressBook::setAuthorization(base::AddressBookAuthorization::Denied);
    EXPECT_EQ(environment.getAllAddressbookFriendsInfo(), base::Json::array());
    EXPECT_EQ(environment.getAllAddressbookFriendsNumber(), 0u);
}

TEST_F(AddressBookRemarkTest, TheSnapshotIsComparedAndKeptOutOfTheUserDefaults) {
    auto& logic = *BuddyBizLogic::sharedInstance();
    const auto entries = AddressBookUtils::getAllContacts();
    EXPECT_FALSE(logic.isSameWithSavedAddressbook(entries));  // nothing saved yet
    EXPECT_TRUE(logic.isSameWithSavedAddressbook({}));
    logic.saveLocalAddressbook(entries);
    EXPECT_TRUE(logic.isSameWithSavedAddressbook(entries));
    auto changed = entries;
    changed[0]["name"] = "someone else";
    EXPECT_FALSE(logic.isSameWithSavedAddressbook(changed));
    changed.pop_back();
    EXPECT_FALSE(logic.isSameWithSavedAddressbook(changed));
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey("kUserDefaultKeyAddressBook").is_null());
}

// A friend on the sandbox's list whose number is in the phone's address book.
class AddressBookSandboxTest : public test::MessengerCoreTest {};

TEST_F(AddressBookSandboxTest, AFriendOfTheServersListIsNamedAsThePhoneNamesItsNumber) {
    road_->setAddPolicy("bob", sandbox::MessengerRoad::AddPolicy::Open);
    base::AddressBookPerson person;
    person.firstName = "Bobby";
    person.lastName = "Phone";
    person.phones.push_back({base::AddressBook::kLabelMobile, "+86 " + road_->phoneNumberOf("bob")});
    ASSERT_NE(base::AddressBook::addPerson(person), 0);
    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto info = environment.getUserInfo();
    ASSERT_NE(info, nullptr);
    info->setValueForKey("enable_addrbook", true);
    info->setValueForKey("phone_num", "13700000000");
    ASSERT_TRUE(environment.saveCoreData());

    struct Added final : BuddyUIDelegate {
        void onBuddyOpResult(int, const base::Json&, const std::optional<NetError>& error) override {
            done = true;
            failed = error.has_value();
        }
        bool done = false, failed = false;
    };
    auto added = std::make_shared<Added>();
    BuddyBizLogic::sharedInstance()->asyncAddBuddy("rorivorubob", std::nullopt, added);
    ASSERT_TRUE(env_.runUntil([&] { return added->done; }, 15));
    ASSERT_FALSE(added->failed);
    BuddyBizLogic::sharedInstance()->asyncUpdateDoderedContactListFromServer(nullptr);
    ASSERT_TRUE(env_.runUntil(
        [&] {
            auto bob = BuddyBizHelper::getDoderedPersonById("rorivorubob");
            return bob && bob->stringForKey("md5_phone") == road_->phoneHashOf("bob");
        },
        15));
    environment.reloadAddressbookAfterAddressBookDidUpload();
    core_->reloadAddressBook();
    ASSERT_TRUE(env_.runUntil(
        [&] { return BuddyBizHelper::getDoderedPersonById("rorivorubob")->stringForKey("comments") == "Bobby Phone"; },
        15));
    EXPECT_EQ(BuddyBizHelper::getPZPersonDisplayName(BuddyBizHelper::getDoderedPersonById("rorivorubob")), "Bobby Phone");
}

}  // namespace
