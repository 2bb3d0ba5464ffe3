// Contacts: the contact store's names, keys, groups, friends and marks on a real store file;
// the contact list, groups and flags kept in step with the sandbox's messenger server after a
// login; the replies' rare paths through the reply object itself.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

struct SpyDelegate final : BuddyUIDelegate {
    void onBuddyOpResult(int operation, const base::Json& info, const std::optional<NetError>& error) override {
        reports.push_back({operation, info, error ? error->code : 0});
        if (error) {
            EXPECT_EQ(error->domain, kBuddyErrorDomain);
        }
    }
    struct Report {
        int operation;
        base::Json info;
        int code;
    };
    std::vector<Report> reports;
};

base::Data bytes(const std::string& text) { return base::Data(text.begin(), text.end()); }

template <class Packet>
std::string packed(Packet& packet) {
    std::string out;
    packet.PackData(out);
    return out;
}

// Writes a reply record the way the server does: tagged fields after their count.
struct Reply {
    std::string out;
    uint8_t count = 0;
    Reply& u8(uint8_t v) { return field(2, std::string(1, char(v))); }
    Reply& u32(uint32_t v) {
        return field(6, std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)});
    }
    Reply& str(const std::string& v) {
        const uint32_t n = v.size();
        return field(0x40, std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + v);
    }
    Reply& strings(const std::vector<std::string>& list) {
        std::string body{char(0x40)};
        const uint32_t n = list.size();
        body += std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        for (const auto& s : list) {
            const uint32_t m = s.size();
            body += std::string{char(m >> 24), char(m >> 16), char(m >> 8), char(m)} + s;
        }
        return field(0x50, body);
    }
    Reply& records(const std::vector<Reply>& list) {
        std::string body{char(9)};
        const uint32_t n = list.size();
        body += std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        for (const auto& r : list) body += r.bytes();
        return field(0x50, body);
    }
    Reply& record(const Reply& r) { return field(9, r.bytes()); }
    Reply& field(uint8_t tag, const std::string& body) {
        out += char(tag);
        out += body;
        ++count;
        return *this;
    }
    std::string bytes() const { return std::string(1, char(count)) + out; }
};

class ContactStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
    }
    void TearDown() override { DataEnvironment::sharedDataEnvironment().reset(); }
    static size_t persons() { return BuddyBizHelper::getAllDoderedPersons().size(); }
};

TEST_F(ContactStoreTest, DisplayNamesIndexLettersAndSortKeys) {
    struct Case {
        const char* id;
        const char* nick;
        const char* comments;
        std::string display;
    };
    for (const auto& c : std::vector<Case>{{"rorivoruabc", "", "", "abc"},
                                           {"rorivoru", "", "", "rorivoru"},
                                           {"rorivoruabc", "Al", "", "Al"},
                                           {"rorivoruabc", "Al", "Uncle Al", "Uncle Al"}}) {
        auto person = BuddyBizHelper::addDoderedPerson(c.id, 0, c.nick, false, false);
        if (*c.comments) person->setValueForKey("comments", c.comments);
        EXPECT_EQ(BuddyBizHelper::getPZPersonDisplayName(person), c.display) << c.id << c.nick << c.comments;
        EXPECT_EQ(BuddyBizHelper::getPZPersonDisplayNameInPhone(person), *c.nick ? c.nick : c.display);
    }
    EXPECT_EQ(BuddyBizHelper::getPZPersonDisplayNameById("rorivoru"), "");
    EXPECT_EQ(BuddyBizHelper::getPZPersonDisplayNameById("rorivorunobody"), "nobody");
    EXPECT_EQ(BuddyBizHelper::getPZPersonDisplayNameById("short"), "short");

    struct Key {
        std::string name, section, key;
    };
    for (const auto& k : std::vector<Key>{{"Bob", "B", "BBBob"},
                                          {"3com", "^", "^^3com"},
                                          {"\u738B\u82B3", "W", "\u4E00W\u738B\u82B3"},
                                          {"\uF900x", "", "\uF900"}}) {
        auto person = BuddyBizHelper::addDoderedPerson("rorivoru" + k.name, 1, k.name, false, false);
        BuddyBizHelper::setPZPersonSectionAndSortKey(person);
        if (k.section.empty()) {
            EXPECT_EQ(person->stringForKey("sortKey").rfind(k.key, 0), 0u) << k.name;
        } else {
            EXPECT_EQ(person->stringForKey("sectionName"), k.section) << k.name;
            EXPECT_EQ(person->stringForKey("sortKey"), k.key) << k.name;
        }
        EXPECT_NE(person->stringForKey("full_name"), "") << k.name;
    }
    // Sorted: Latin initials, then "^", then names of Chinese characters.
    ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().saveCoreData());
    std::vector<std::string> order;
    for (const auto& person : BuddyBizHelper::getAllDoderedFriends()) order.push_back(person->stringForKey("kvnick"));
    EXPECT_EQ(order, (std::vector<std::string>{"Bob", "3com", "\u738B\u82B3", "\uF900x"}));
}

TEST_F(ContactStoreTest, GroupsFriendsAndMarks) {
    // No user info yet: neutral marks, and the setters do nothing.
    EXPECT_EQ(BuddyBizHelper::getPZGroupStamp(), 0);
    EXPECT_EQ(BuddyBizHelper::getLatestSyncFriendsFlag(), 0);
    EXPECT_EQ(BuddyBizHelper::getLatestSyncDoderedFriendsFlag(), 0xFFFFFFFFu);
    BuddyBizHelper::setPZGroupStamp(3);
    EXPECT_EQ(BuddyBizHelper::getPZGroupStamp(), 0);
    DataEnvironment::sharedDataEnvironment().updateUserInfo();
    BuddyBizHelper::setPZGroupStamp(3);
    BuddyBizHelper::setLatestSyncDoderedFriendsFlag(0xFFFFFFF0u);
    EXPECT_EQ(BuddyBizHelper::getPZGroupStamp(), 3);
    EXPECT_EQ(BuddyBizHelper::getLatestSyncDoderedFriendsFlag(), 0xFFFFFFF0u);
    BuddyBizHelper::setLatestSyncDoderedFriendsFlag(0);
    EXPECT_EQ(BuddyBizHelper::getLatestSyncDoderedFriendsFlag(), 0xFFFFFFFFu);

    auto unnamed = BuddyBizHelper::insertPZGroup(5, std::nullopt, 0, true);
    EXPECT_EQ(unnamed->stringForKey("name"), BuddyBizHelper::kDefaultGroupName);
    BuddyBizHelper::insertPZGroup(5, "Work", 2, true);
    EXPECT_EQ(BuddyBizHelper::insertPZGroup(5, "", 0, false)->stringForKey("name"), "Work");
    EXPECT_EQ(BuddyBizHelper::getParentGroupId(5), 2);
    EXPECT_EQ(BuddyBizHelper::getParentGroupId(6), -1);
    EXPECT_EQ(BuddyBizHelper::insertPZGroup(7, "\u540C\u4E8B", 0, true)->stringForKey("sectionName"),
              "\u4E00T\u540C\u4E8B");

    // Without group 0 a friend joins none; with it, the friend joins it.
    auto bob = BuddyBizHelper::addFriend("rorivorubob", "Bob", "<hash>");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->objectForKey("group"), nullptr);
    auto zero = BuddyBizHelper::insertPZGroup(0, "Friends", 0, true);
    auto carol = BuddyBizHelper::addFriend("rorivorucarol", "Carol", "");
    EXPECT_EQ(carol->objectForKey("group"), zero);
    EXPECT_TRUE(carol->boolForKey("isFriend"));
    EXPECT_EQ(carol->integerForKey("pz_friend"), 1);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonByPhone("<hash>"), bob);
    EXPECT_EQ(BuddyBizHelper::getDoderedFriendCount(), 2u);

    BuddyBizHelper::deleteFriend("rorivorubob");
    EXPECT_FALSE(BuddyBizHelper::isPZFriend("rorivorubob"));
    EXPECT_EQ(BuddyBizHelper::getFriendById("rorivorubob"), nullptr);
    EXPECT_EQ(persons(), 2u);
    BuddyBizHelper::addFriend("rorivorubob", "", "");
    EXPECT_EQ(persons(), 2u);  // the same record again
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorubob"));
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorubob")->stringForKey("kvnick"), "Bob");

    BuddyBizHelper::modifyFriendNicknameWithFlag("rorivorubob", "Zed", 99);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorubob")->stringForKey("sortKey"), "ZZZed");
    EXPECT_EQ(BuddyBizHelper::getLatestSyncFriendsFlag(), 99);
    // Ids by index letter: Carol (C) before Zed (Z).
    EXPECT_EQ(BuddyBizHelper::getAllDoderedFriendIds(), (std::vector<std::string>{"rorivorucarol", "rorivorubob"}));
}

// The replies' rare paths, through the reply object.
TEST_F(ContactStoreTest, RepliesReportOnceAndApplyOnlyWhatTheyMayApply) {
    DataEnvironment::sharedDataEnvironment().updateUserInfo();
    auto spy = std::make_shared<SpyDelegate>();
    auto callback = [&] {
        auto made = std::make_shared<BuddyAsyncCallback>();
        made->deleGate = spy;
        return made;
    };

    // A transport failure: the operation and -1, once.
    auto failing = callback();
    failing->ResponseFail(IM_REQ_GETCONTACTSFLAG, {}, NetError{"", 7});
    failing->ResponseFail(IM_REQ_GETCONTACTSFLAG, {}, NetError{"", 7});
    ASSERT_EQ(spy->reports.size(), 1u);
    EXPECT_EQ(spy->reports[0].operation, kBuddyOpGetFlags);
    EXPECT_EQ(spy->reports[0].code, -1);
    callback()->ResponseFail(0x01000999, {}, NetError{});
    EXPECT_EQ(spy->reports.back().operation, 0);

    // A body that does not unpack.
    callback()->ResponseSuccess(CNT_REQ_GETCONTACT, {}, bytes("\x01\x02"));
    EXPECT_EQ(spy->reports.back().code, -3);

    // Flags: a one-user request's empty reply leaves the sync time; an all-friends reply that
    // names one friend sets it.
    CImReqGetContactsFlag one;
    one.userIds = {"rorivorudave"};
    callback()->ResponseSuccess(IM_REQ_GETCONTACTSFLAG, bytes(packed(one)), bytes(Reply().u32(0).strings({}).bytes()));
    EXPECT_EQ(BuddyBizHelper::getLatestSyncFriendsFlag(), 0);
    callback()->ResponseSuccess(IM_REQ_GETCONTACTSFLAG, bytes(packed(one)),
                                bytes(Reply().u32(0).strings({"rorivorudave"}).bytes()));
    ASSERT_NE(BuddyBizHelper::getDoderedPersonById("rorivorudave"), nullptr);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorudave")->integerForKey("pz_friend"), 1);
    EXPECT_EQ(BuddyBizHelper::getLatestSyncFriendsFlag(), 0);
    BuddyBizHelper::addFriend("rorivorubob", "Bob", "");
    BuddyBizHelper::addFriend("rorivorucarol", "Carol", "");
    BuddyBizHelper::getDoderedPersonById("rorivorubob")->setValueForKey("pz_friend", 0);
    CImReqGetContactsFlag all;
    all.userIds = {"rorivorubob", "rorivorucarol"};
    callback()->ResponseSuccess(IM_REQ_GETCONTACTSFLAG, bytes(packed(all)),
                                bytes(Reply().u32(0).strings({"rorivorubob"}).bytes()));
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorubob")->integerForKey("pz_friend"), 1);
    EXPECT_NEAR(BuddyBizHelper::getLatestSyncFriendsFlag(), base::Date::now().seconds, 5);

    // Groups: the stamp sent again changes nothing and tells nobody.
    int told = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kGetPZGroupInfo, nullptr, [&](const base::Notification&) { ++told; });
    CCntReqGetGroup groups;
    groups.groupStamp = 4;
    const auto groupReply = [](uint32_t stamp) {
        return Reply().u32(0).records({Reply().field(7, std::string(7, '\0') + '\x09').field(7, std::string(8, '\0')).str("Nine")})
            .u32(stamp).bytes();
    };
    callback()->ResponseSuccess(CNT_REQ_GETGROUP, bytes(packed(groups)), bytes(groupReply(4)));
    EXPECT_EQ(BuddyBizHelper::getPZGroup(9), nullptr);
    EXPECT_EQ(told, 0);
    callback()->ResponseSuccess(CNT_REQ_GETGROUP, bytes(packed(groups)), bytes(groupReply(5)));
    ASSERT_NE(BuddyBizHelper::getPZGroup(9), nullptr);
    EXPECT_EQ(BuddyBizHelper::getPZGroupName(9), "Nine");
    EXPECT_EQ(BuddyBizHelper::getPZGroupStamp(), 5);
    EXPECT_EQ(told, 1);
    callback()->ResponseSuccess(CNT_REQ_GETGROUP, bytes(packed(groups)), bytes(Reply().u32(3).records({}).u32(6).bytes()));
    EXPECT_EQ(spy->reports.back().code, -254);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

Reply contactRecord(const std::string& id) {
    return Reply().str(id).str("").str("").str("").field(7, std::string(8, '\0'));
}

TEST_F(ContactStoreTest, FriendOperationRepliesAndTheirTexts) {
    DataEnvironment::sharedDataEnvironment().updateUserInfo();
    auto spy = std::make_shared<SpyDelegate>();
    auto reply = [&](unsigned cmd, const std::string& request, const std::string& body) {
        auto callback = std::make_shared<BuddyAsyncCallback>();
        callback->deleGate = spy;
        callback->ResponseSuccess(cmd, bytes(request), bytes(body));
        return spy->reports.back();
    };
    CCntReqAddContact add;
    add.contact.contactId = "rorivorucarol";
    add.contact.nickname = "Carol";
    add.contact.md5Phone = "<c>";
    const std::string addRequest = packed(add);

    // Refused with a question: the code, the refused id and the question; nothing stored.
    auto asked = reply(CNT_REQ_ADDCONTACT, addRequest,
                       Reply().u32(34).u8(0).record(contactRecord("rorivorucarol")).u32(0).str("").str("colour?").bytes());
    EXPECT_EQ(asked.code, 34);
    EXPECT_EQ(asked.info["contactId"], "rorivorucarol");
    EXPECT_EQ(asked.info["question"], "colour?");
    // Accepted but not added yet (a verification is on its way): success, nothing stored.
    auto pending = reply(CNT_REQ_ADDCONTACT, addRequest,
                         Reply().u32(0).u8(1).record(contactRecord("rorivorucarol")).u32(0).str("").bytes());
    EXPECT_EQ(pending.code, 0);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorucarol"), nullptr);
    // Added: the request's contact is the friend, with its phone hash, and the reply's flag.
    auto added = reply(CNT_REQ_ADDCONTACT, addRequest,
                       Reply().u32(0).u8(0).record(contactRecord("rorivorucarol")).u32(42).str("").bytes());
    EXPECT_EQ(added.code, 0);
    EXPECT_EQ(added.info["friendId"], "rorivorucarol");
    auto carol = BuddyBizHelper::getFriendById("rorivorucarol");
    ASSERT_NE(carol, nullptr);
    EXPECT_EQ(carol->stringForKey("md5_phone"), "<c>");
    EXPECT_EQ(BuddyBizHelper::getLatestSyncFriendsFlag(), 42);

    // A rename without bit 0 of its mask stores nothing; a refused one reports -254.
    CCntReqChgContact change;
    SChgContactInfo entry;
    entry.changeMask = 2;
    entry.contactId = "rorivorucarol";
    entry.nickname = "Caz";
    change.changes = VECTOR<SChgContactInfo>(std::vector<SChgContactInfo>{entry});
    EXPECT_EQ(reply(CNT_REQ_CHGCONTACT, packed(change), Reply().u32(0).records({}).u32(43).bytes()).code, 0);
    EXPECT_EQ(carol->stringForKey("comments"), "");
    EXPECT_EQ(reply(CNT_REQ_CHGCONTACT, packed(change), Reply().u32(1).records({}).u32(43).bytes()).code, -254);

    // A refused delete leaves the friend; an accepted one only clears the mark.
    CCntReqDelContact del;
    del.contactIds = {"rorivorucarol"};
    EXPECT_EQ(reply(CNT_REQ_DELCONTACT, packed(del), Reply().u32(7).strings({}).u32(44).bytes()).code, -254);
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorucarol"));
    EXPECT_EQ(reply(CNT_REQ_DELCONTACT, packed(del), Reply().u32(0).strings({}).u32(44).bytes()).code, 0);
    EXPECT_FALSE(BuddyBizHelper::isPZFriend("rorivorucarol"));
    EXPECT_NE(BuddyBizHelper::getDoderedPersonById("rorivorucarol"), nullptr);

    // Answering a request: accepting stores the friend under the name the request gave.
    CCntReqAckContact ack;
    ack.contactId = "rorivorudave";
    ack.displayName = "Dave";
    EXPECT_EQ(reply(CNT_REQ_ACKCONTACT, packed(ack),
                    Reply().u32(0).u8(0).record(contactRecord("rorivorudave")).u32(45).str("").bytes()).code, 0);
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorudave"));

    // A search without hits succeeds with an empty list and names the type searched for.
    CImReqSearchLatentContact search;
    search.searchType = 9;
    auto found = reply(IM_REQ_SEARCHLATENTCONTACT, packed(search), Reply().u32(0).records({}).bytes());
    EXPECT_EQ(found.code, 0);
    EXPECT_EQ(found.operation, kBuddyOpSearch);
    EXPECT_EQ(found.info["friends"], base::Json::array());
    EXPECT_EQ(found.info["actionType"], 9);

    // The texts a user sees, and the alert's title.
    for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{
             {1, "\u4E0D\u80FD\u91CD\u590D\u53D1\u9001\u9A8C\u8BC1\u6D88\u606F"},
             {34, "\u5BF9\u65B9\u9700\u8981\u56DE\u7B54\u9A8C\u8BC1\u95EE\u9898"},
             {-1, "\u65E0\u7F51\u7EDC\u8FDE\u63A5\uFF0C\u8BF7\u8054\u7F51\u540E\u91CD\u8BD5"},
             {7, "\u53D1\u751F\u672A\u77E5\u9519\u8BEF(7)"},
             {-254, "\u53D1\u751F\u672A\u77E5\u9519\u8BEF(-254)"}})
        EXPECT_EQ(BuddyBizLogic::getBuddyBizLogicErrorInfoString(code), text) << code;
    BuddyBizLogic::showBuddyBizLogicErrorInfoByAlert(1);
    auto alerts = ui::AlertView::visibleAlert();
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->title(), "");
    EXPECT_EQ(alerts->message(), BuddyBizLogic::getBuddyBizLogicErrorInfoString(1));
}

// --- against the sandbox ---------------------------------------------------------------------

class ContactSyncTest : public MessengerCoreTest {
protected:
    void loginAlice() {
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    }
    size_t calls(const std::string& api) { return serverCalls(api).size(); }
};

TEST_F(ContactSyncTest, LoginSyncsGroupsListAndFlagsAndAnUnchangedListOnlyAsksForFlagsAfterHalfADay) {
    road_->setAddPolicy("bob", sandbox::MessengerRoad::AddPolicy::Open);
    road_->addAccount("carol", "carol-password");
    road_->setAddPolicy("carol", sandbox::MessengerRoad::AddPolicy::Open);
    loginAlice();
    // The first sync: groups (stamp 1) and an empty list (the server's first time flag, 1). The
    // list is applied on the work thread, replacing the friend set: the adds below wait for it,
    // or it would clear the friends they make.
    ASSERT_TRUE(env_.runUntil(
        [&] { return BuddyBizHelper::getPZGroupStamp() == 1 && BuddyBizHelper::getLatestSyncDoderedFriendsFlag() == 1; },
        15));
    const uint32_t firstListFlag = BuddyBizHelper::getLatestSyncDoderedFriendsFlag();
    EXPECT_EQ(BuddyBizHelper::getAllDoderedGroups().size(), 2u);
    EXPECT_EQ(BuddyBizHelper::getPZGroupName(0), "\u6211\u7684\u597D\u53CB");

    // Friends added through the server; a local friend the server does not list.
    auto spy = std::make_shared<SpyDelegate>();
    auto& logic = *BuddyBizLogic::sharedInstance();
    ASSERT_NE(logic.asyncAddBuddy("rorivorubob", std::nullopt, spy), 0u);
    ASSERT_NE(logic.asyncAddBuddy("rorivorucarol", std::string("Caz"), spy), 0u);
    ASSERT_TRUE(env_.runUntil([&] { return spy->reports.size() == 2; }, 15));
    EXPECT_EQ(spy->reports[0].operation, kBuddyOpAdd);
    EXPECT_EQ(spy->reports[0].code, 0);
    EXPECT_EQ(spy->reports[0].info["friendId"], "rorivorubob");
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorubob"));
    BuddyBizHelper::addFriend("rorivorudave", "Dave", "");
    // The server renames bob's entry to nothing: the list's empty nickname is the id's nick.
    ASSERT_NE(logic.asyncModifyContactNickname("rorivorubob", std::string(""), spy), 0u);
    ASSERT_TRUE(env_.runUntil([&] { return spy->reports.size() == 3; }, 15));
    BuddyBizHelper::getDoderedPersonById("rorivorubob")->setValueForKey("pz_friend", 0);
    ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().saveCoreData());

    const size_t flagsBefore = calls("contactsFlag");
    logic.asyncUpdateDoderedContactListFromServer(spy);
    ASSERT_TRUE(env_.runUntil([&] { return spy->reports.size() == 4; }, 15));
    EXPECT_EQ(spy->reports[3].operation, kBuddyOpGetContacts);
    // The list is applied on the work thread; then its time flag is stored and flags asked.
    ASSERT_TRUE(env_.runUntil(
        [&] { return BuddyBizHelper::getLatestSyncDoderedFriendsFlag() != firstListFlag && calls("contactsFlag") > flagsBefore; },
        15));
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorubob"));
    EXPECT_TRUE(BuddyBizHelper::isPZFriend("rorivorucarol"));
    EXPECT_FALSE(BuddyBizHelper::isPZFriend("rorivorudave"));
    ASSERT_NE(BuddyBizHelper::getDoderedPersonById("rorivorudave"), nullptr);  // kept, not a friend
    auto bob = BuddyBizHelper::getDoderedPersonById("rorivorubob");
    EXPECT_EQ(bob->stringForKey("kvnick"), "bob");
    EXPECT_EQ(bob->stringForKey("md5_phone"), road_->phoneHashOf("bob"));
    EXPECT_EQ(bob->stringForKey("sortKey"), "BBbob");
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivorucarol")->stringForKey("kvnick"), "Caz");
    ASSERT_NE(bob->objectForKey("group"), nullptr);
    EXPECT_EQ(bob->objectForKey("group")->integerForKey("gid"), 0);
    // The flags reply marks the listed friends and records the full flag sync's time.
    ASSERT_TRUE(env_.runUntil([&] { return BuddyBizHelper::getLatestSyncFriendsFlag() > 1000000000; }, 15));
    EXPECT_EQ(bob->integerForKey("pz_friend"), 1);

    // The same time flag again: nothing changes and, within 12 hours, no flag request.
    const size_t flags = calls("contactsFlag"), lists = calls("getContact");
    bob->setValueForKey("kvnick", "Robert");
    logic.asyncUpdateDoderedContactListFromServer(spy);
    ASSERT_TRUE(env_.runUntil([&] { return spy->reports.size() == 5 && calls("getContact") == lists + 1; }, 15));
    env_.runUntilIdle();
    EXPECT_EQ(calls("contactsFlag"), flags);
    EXPECT_EQ(bob->stringForKey("kvnick"), "Robert");
    // Half a day later the same unchanged list asks for the flags.
    BuddyBizHelper::setLatestSyncFriendsFlag(BuddyBizHelper::getLatestSyncFriendsFlag() - 43200);
    logic.asyncUpdateDoderedContactListFromServer(nullptr);
    ASSERT_TRUE(env_.runUntil([&] { return calls("contactsFlag") == flags + 1; }, 15));
}

}  // namespace
