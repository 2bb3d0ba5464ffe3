// The group store on a real store file: one record per group message, the group sessions'
// latest times and unread counts, notices that end the own membership, invitations that replace
// each other, the queries' empty answers, sort keys, display names and message indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"

using namespace messenger;

namespace {

class TribeStoreTest : public ::testing::Test {
protected:
    void SetUp() override { becomeUser("rorivorualice"); }
    void TearDown() override { DataEnvironment::sharedDataEnvironment().reset(); }
    static void becomeUser(const std::string& userId) {
        base::UserDefaults::standard()->setString(userId, DataEnvironment::kUserIdKey);
        DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
    }
    static size_t count(const char* entity) {
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        auto found = getObjectsWithEntityName(*context, entity);
        return found ? found->size() : 0;
    }
    static TribeMessage chat(int64_t id, double time, const std::string& from = "rorivorubob", int flag = 0) {
        TribeMessage message;
        message.msgId = id;
        message.tribeId = "1001";
        message.fromUid = from;
        message.dtime = base::Date(time);
        message.content = "hi";
        message.flag = flag;
        return message;
    }
    TribeDBProcess& store = TribeDBProcess::shareInstance();
};

TEST_F(TribeStoreTest, ChatMessagesAreStoredOnceAndKeepTheGroupSession) {
    EXPECT_TRUE(store.appendTribeMsg(chat(7, 1000), true, true));
    EXPECT_FALSE(store.appendTribeMsg(chat(7, 2000), true, true));  // same id and sender
    EXPECT_TRUE(store.appendTribeMsg(chat(7, 1000, "rorivorucarol"), true, true));
    // An id made here: time and sender decide.
    EXPECT_TRUE(store.appendTribeMsg(chat(100, 1500, "rorivorualice", 8), false, true));
    EXPECT_FALSE(store.appendTribeMsg(chat(101, 1500, "rorivorualice", 8), false, true));
    // A server id whose low 32 bits are zero is a real id.
    const int64_t big = int64_t(5) << 32;
    EXPECT_TRUE(store.appendTribeMsg(chat(big, 900), true, true));
    EXPECT_TRUE(store.isExistsMsgId("1001", big, "rorivorubob"));
    EXPECT_EQ(count(kTribeMessageEntity), 4u);

    auto session = store.getTribeSession("1001");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->integerForKey("unreadCount"), 3);
    EXPECT_EQ(session->valueForKey("latestTime").toDate().seconds, 1500);  // an earlier one does not move it
    store.updateTribeSessionUnread(kSessionTypeTribe, std::string("1001"));
    EXPECT_EQ(session->integerForKey("unreadCount"), 0);
    EXPECT_EQ(*store.getAllTribeSessionIds(), std::vector<std::string>{"1001"});

    // Not a chat type: nothing stored.
    auto odd = chat(8, 1000);
    odd.msgType = 40;
    EXPECT_FALSE(store.appendTribeMsg(odd, true, true));
    auto last = store.getLastTribeMessage(kTribeMsgChat, "1001");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->msgId, 100);
    store.updateTribeMsgState("1001", 100, 4);
    EXPECT_EQ(store.getTribeMessageObj("1001", 100, std::nullopt)->msgstate, 4);
}

TEST_F(TribeStoreTest, NoticesAboutTheOwnUserEndTheGroupSessionAndInvitationsReplaceEachOther) {
    store.appendTribeMsg(chat(1, 1000), true, true);
    TribeList group;
    group.tribeId = "1001";
    group.tribeName = "Deal hunters";
    group.avatar = "http://group/avatar.png";
    EXPECT_TRUE(store.appendTribeList(group, true));
    auto notice = [&](int type, const std::string& userId, double time) {
        TribeMessage m = chat(0, time, "rorivorumanager");
        m.msgType = kTribeMsgNotice;
        m.contentType = type;
        m.content = "{\"userId\":\"" + userId + "\"}";
        return m;
    };
    // About another member: the group session goes on.
    EXPECT_TRUE(store.appendTribeMsg(notice(35, "rorivorubob", 1100), true, true));
    ASSERT_NE(store.getTribeSession("1001"), nullptr);
    EXPECT_EQ(store.getTribeSession("1001")->integerForKey("unreadCount"), 2);
    EXPECT_FALSE(store.appendTribeMsg(notice(35, "rorivorubob", 1100), true, true));  // same time and sender
    // About the own user: the group session goes, the notice is kept for the group system session.
    EXPECT_TRUE(store.appendTribeMsg(notice(35, "rorivorualice", 1200), true, true));
    EXPECT_EQ(store.getTribeSession("1001"), nullptr);
    auto sys = store.getLastTribeSysList();
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->msgType, 35);
    EXPECT_EQ(sys->avatar, "http://group/avatar.png");
    auto system = MessengerUtil::shareInstance().getDoderedSessionById(kTribeSystemSessionId);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->integerForKey("unreadCount"), 1);

    // An invitation from the same sender, group and status replaces the first; the count becomes
    // 1 only when it was 0.
    TribeSysList invitation{"", "2002", "join us", "rorivorucarol", base::Date(1300), 32, 3};
    store.appendTribeSysList(invitation, true, true);
    EXPECT_EQ(system->integerForKey("unreadCount"), 2);
    invitation.content = "join us now";
    store.appendTribeSysList(invitation, true, true);
    EXPECT_EQ(system->integerForKey("unreadCount"), 2);
    system->setValueForKey("unreadCount", 0);
    invitation.dtime = base::Date(1400);
    store.appendTribeSysList(invitation, true, true);
    EXPECT_EQ(system->integerForKey("unreadCount"), 1);
    EXPECT_EQ(count(kTribeSysListEntity), 2u);
    EXPECT_EQ(store.getLastTribeSysList()->content, "join us now");
}

TEST_F(TribeStoreTest, ListsMembersKeysNamesAndIndexes) {
    EXPECT_FALSE(store.getTribeListAllObj());
    EXPECT_FALSE(store.getTribeMemberAllObj("1001"));
    EXPECT_EQ(TribeDBProcess::sortKeyOf("alice"), "AAalice");
    EXPECT_EQ(TribeDBProcess::sortKeyOf("\u738B"), "\u4E00W\u738B");
    EXPECT_EQ(TribeDBProcess::sortKeyOf(""), std::nullopt);

    TribeList b{"", false, "2", "bravo", std::string("sign"), std::nullopt, ""};
    TribeList a{"", false, "1", "alpha", std::nullopt, std::nullopt, ""};
    store.appendTribeList(b, false);
    EXPECT_FALSE(store.appendTribeList(b, false));  // the same group again
    store.appendTribeList(a, true);
    auto lists = *store.getTribeListAllObj();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].tribeName, "alpha");
    store.updateTribeList("2", "recvFlag", store::Value(true), true);
    store.updateTribeList("2", "unknown", store::Value("x"), true);
    EXPECT_TRUE(store.getTribeListObj("2")->recvFlag);
    EXPECT_EQ(store.getTribeListObj("2")->tribeSign, "sign");

    store.insertTribeMemberList("1", "rorivoruzed", "", 1, false);
    store.insertTribeMemberList("1", "rorivorubob", "Bob", 8, false);
    store.insertTribeMemberList("1", "short", "", 1, true);
    auto members = *store.getTribeMemberAllObj("1");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].uid, "rorivorubob");  // the host first
    EXPECT_EQ(members[1].uid, "short");        // then by sort key: S before Z
    EXPECT_EQ(store.getTribeMemberDispName("1", "rorivoruzed"), "zed");
    EXPECT_EQ(store.getTribeMemberDispName("1", "short"), std::nullopt);
    EXPECT_TRUE(store.updateTribeMember("1", "rorivorubob", "flag", store::Value(1), true));
    EXPECT_FALSE(store.updateTribeMember("1", "rorivorubob", "flag", store::Value(1), true));
    EXPECT_FALSE(store.updateTribeMember("1", "nobody", "flag", store::Value(0), true));

    // Indexes continue from the store's highest, and start again from another user's store.
    auto message = chat(1, 1000);
    message.index = store.getNextMessageIndex();
    store.appendTribeMsg(message, false, true);
    const int32_t next = store.getNextMessageIndex();
    EXPECT_EQ(next, message.index + 1);
    becomeUser("rorivorusomeoneelse");
    EXPECT_EQ(store.getNextMessageIndex(), 1);
}

}  // namespace
