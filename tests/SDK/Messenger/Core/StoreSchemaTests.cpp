// The messenger store's model on a real file: every entity and relationship kept and read
// back, and the fetches the chat, contact, group and plug-in code rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

using Object = std::shared_ptr<store::ManagedObject>;

class StoreSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        environment().resetCoreDataObjects();
        context = environment().managedObjectContext();
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override { environment().reset(); }

    static DataEnvironment& environment() { return DataEnvironment::sharedDataEnvironment(); }
    Object insert(const char* entity, std::vector<std::pair<std::string, store::Value>> values) {
        auto object = insertNewObjectForEntityForNameEx(entity, *context);
        EXPECT_NE(object, nullptr) << entity;
        if (object)
            for (auto& [key, value] : values) object->setValueForKey(key, value);
        return object;
    }
    // A fresh context over the same file: what comes back was read from the store.
    void reopen() {
        ASSERT_TRUE(environment().saveCoreData());
        environment().resetCoreDataObjects();
        context = environment().managedObjectContext();
        ASSERT_NE(context, nullptr);
    }
    std::vector<Object> fetch(const char* entity, const std::string& format = "", std::vector<store::Value> args = {}) {
        auto found = getObjectsWithEntityName(
            *context, entity, format.empty() ? nullptr : store::Predicate::predicateWithFormat(format, std::move(args)));
        EXPECT_TRUE(found.has_value()) << entity << " " << format;
        return found.value_or(std::vector<Object>{});
    }

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    std::shared_ptr<store::ManagedObjectContext> context;
};

TEST_F(StoreSchemaTest, EveryEntityAndRelationshipIsKeptAndReadBack) {
    auto group = insert(kGroupEntity, {{"gid", 7}, {"name", "未分组联系人"}, {"parent", 0}});
    auto bob = insert(kPersonEntity, {{"kv_id", "rorivorubob"}, {"isFriend", true}, {"pz_friend", 1},
                                      {"province", "Zhejiang"}, {"profileLatestUpdate", int64_t(1700000000)}});
    bob->setObjectForKey("group", group);
    auto session = insert(kSessionEntity, {{"sessionId", "rorivorubob"}, {"type", 0}, {"unreadCount", 2},
                                           {"latestMemberInfoTimeFlag", int64_t(1) << 40}});
    session->addObjectForKey("members", bob);
    auto message = insert(kMessageEntity, {{"messageId", int64_t(0x5700123456780001)}, {"index", 1},
                                           {"senderId", "rorivorubob"}, {"type", kMsgTypeLocation},
                                           {"status", kMsgUnread}, {"reserve", "0"}, {"time", base::Date(1700000000)}});
    message->setObjectForKey("session", session);
    session->setObjectForKey("latestMessage", message);
    auto place = insert(kLocationEntity, {{"longitude", 120.5}, {"latitude", 30.25}, {"name", "Gate 2"}});
    message->setObjectForKey("location", place);
    insert(kUserInfoEntity, {{"user_id", "rorivorualice"}, {"enable_addrbook", true},
                             {"latestSyncPZFriendsFlag", int64_t(0xFFFFFFFF)}});

    insert(kTribeListEntity, {{"tribeId", "9001"}, {"tribeName", "Buyers"}, {"recvFlag", 0}});
    insert(kTribeMemberEntity, {{"tribeId", "9001"}, {"uid", "rorivorubob"}, {"flag", kTribeMemberHost}});
    auto tribeMessage = insert(kTribeMessageEntity, {{"tribeId", "9001"}, {"msgId", int64_t(1) << 33},
                                                     {"msgType", kTribeMsgChat}, {"msgstate", kTribeMsgSent}});
    place->setObjectForKey("tribeMsg", tribeMessage);
    insert(kTribeSysListEntity, {{"tribeId", "9001"}, {"msgType", 32}, {"status", 3}});

    auto plugin = insert(kPluginsEntity, {{"pid", 12}, {"installed", true}, {"uninstall_pending", kPluginInstallPending}});
    auto notice = insert(kPluginMessagesEntity, {{"item_id", "n1"}, {"unreadCount", 1}, {"notify_type", int64_t(3)}});
    notice->setObjectForKey("plugin_id", plugin);
    plugin->setObjectForKey("latestMessage", notice);

    auto oldPerson = insert(kOldPersonEntity, {{"user_id", "derodizucarol"}, {"isBlacklist", true}});
    auto oldSession = insert(kOldSessionEntity, {{"sessionId", "derodizucarol"}});
    oldSession->addObjectForKey("members", oldPerson);
    auto oldMessage = insert(kOldMessageEntity, {{"messageId", 5}, {"ttsPlayStatus", 1}});
    oldMessage->setObjectForKey("session", oldSession);
    oldSession->setObjectForKey("latestMessage", oldMessage);
    reopen();

    auto sessions = fetch(kSessionEntity);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->valueForKey("latestMemberInfoTimeFlag").toInt64(), int64_t(1) << 40);
    ASSERT_EQ(sessions[0]->objectsForKey("messages").size(), 1u);
    auto kept = sessions[0]->objectForKey("latestMessage");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->valueForKey("messageId").toInt64(), int64_t(0x5700123456780001));
    ASSERT_NE(kept->objectForKey("location"), nullptr);
    EXPECT_EQ(kept->objectForKey("location")->stringForKey("name"), "Gate 2");
    EXPECT_EQ(kept->objectForKey("location")->objectForKey("tribeMsg")->valueForKey("msgId").toInt64(), int64_t(1) << 33);
    auto members = sessions[0]->objectsForKey("members");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]->objectForKey("group")->stringForKey("name"), "未分组联系人");
    EXPECT_EQ(members[0]->objectsForKey("session").size(), 1u);
    EXPECT_EQ(fetch(kGroupEntity)[0]->objectsForKey("members").size(), 1u);
    EXPECT_EQ(fetch(kUserInfoEntity)[0]->valueForKey("latestSyncPZFriendsFlag").toInt64(), int64_t(0xFFFFFFFF));
    EXPECT_EQ(fetch(kTribeMemberEntity)[0]->integerForKey("flag"), kTribeMemberHost);
    EXPECT_EQ(fetch(kTribeSysListEntity)[0]->integerForKey("status"), 3);
    auto plugins = fetch(kPluginsEntity);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0]->objectsForKey("msgs").size(), 1u);
    EXPECT_EQ(plugins[0]->objectForKey("latestMessage")->stringForKey("item_id"), "n1");
    auto old = fetch(kOldSessionEntity);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0]->objectsForKey("members")[0]->objectsForKey("sessions").size(), 1u);
    EXPECT_EQ(old[0]->objectForKey("latestMessage")->integerForKey("ttsPlayStatus"), 1);
    // The login token has no place in the store.
    EXPECT_LT(messengerModel()->entityForName(kUserInfoEntity)->attributeIndex("token"), 0);
}

TEST_F(StoreSchemaTest, TheFetchesOtherPartsRelyOnFindTheirRecords) {
    // Two one-to-one sessions (one with a friend request as its latest message), a room, and
    // two messages with one id from two senders.
    auto addSession = [&](const char* id, int type) {
        return insert(kSessionEntity, {{"sessionId", id}, {"type", type}, {"latestTime", base::Date(100)}});
    };
    auto bob = addSession("rorivorubob", kSessionTypeChat);
    auto carol = addSession("rorivorucarol", kSessionTypeChat);
    auto room = addSession("room-1", kSessionTypeRoom);
    auto addMessage = [&](const Object& session, int64_t id, const char* sender, int index, int type) {
        auto message = insert(kMessageEntity, {{"messageId", id}, {"senderId", sender}, {"receiverId", "rorivorualice"},
                                               {"index", index}, {"type", type}});
        message->setObjectForKey("session", session);
        session->setObjectForKey("latestMessage", message);
        return message;
    };
    addMessage(bob, 1, "rorivorubob", 1, kMsgTypeText);
    addMessage(bob, 2, "rorivorubob", 2, kMsgTypeItemCard);
    addMessage(bob, 3, "rorivorubob", 3, kMsgTypeImage);
    addMessage(carol, 3, "rorivorucarol", 4, kMsgTypeFriendRequest);
    addMessage(room, 9, "room-1", 5, kMsgTypeNotice);
    auto person = insert(kPersonEntity, {{"kv_id", "rorivorubob"}, {"md5_phone", "ab12"}, {"isFriend", true}});
    insert(kGroupEntity, {{"gid", 0}});
    insert(kUserInfoEntity, {{"user_id", "rorivorualice"}});
    insert(kOldPersonEntity, {{"user_id", "x"}, {"isBlacklist", true}, {"isContacts", false}});
    insert(kTribeMemberEntity, {{"tribeId", "9001"}, {"uid", "rorivorubob"}});
    insert(kSessionEntity, {{"sessionId", "9001"}, {"type", kSessionTypeTribe}});
    auto plugin = insert(kPluginsEntity, {{"pid", 12}, {"is_new", true}});
    auto notice = insert(kPluginMessagesEntity, {{"item_id", "n1"}});
    notice->setObjectForKey("plugin_id", plugin);
    reopen();

    struct Case {
        const char* entity;
        std::string format;
        std::vector<store::Value> args;
        size_t count;
    };
    const std::vector<Case> cases = {
        {kMessageEntity, "session.sessionId == %@ AND index < %d AND type <= %d", {"rorivorubob", 3, 8}, 1},
        {kMessageEntity, "session.sessionId == %@ AND type <= %d", {"rorivorubob", 8}, 2},
        {kMessageEntity, "session.sessionId == %@ and index < %d", {"rorivorubob", 3}, 2},
        {kSessionEntity, "sessionId == %@", {"rorivorubob"}, 1},
        {kSessionEntity, "(type == %d AND messages.@count > 0 AND latestMessage.type <=%d)", {0, 8}, 1},
        {kSessionEntity, "(type == %d AND messages.@count > 0 AND latestMessage.type <=%d) AND sessionId CONTAINS[c] %@",
         {0, 8, "BOB"}, 1},
        {kSessionEntity, "sessionId CONTAINS[c] %@", {"%"}, 0},
        {kMessageEntity, "(messageId == %@) AND (senderId == %@)", {3, "rorivorucarol"}, 1},
        {kMessageEntity, "messageId == %@", {3}, 2},
        {kPersonEntity, "(kv_id == %@)", {"rorivorubob"}, 1},
        {kPersonEntity, "(md5_phone == %@)", {"ab12"}, 1},
        {kPersonEntity, "(kv_id == %@) && (isFriend == YES)", {"rorivorubob"}, 1},
        {kGroupEntity, "(gid == %@)", {0}, 1},
        {kOldPersonEntity, "(isBlacklist == YES)", {}, 1},
        {kOldPersonEntity, "(isContacts == YES)", {}, 0},
        {kUserInfoEntity, "(user_id == %@)", {"rorivorualice"}, 1},
        {kTribeMemberEntity, "tribeId=%@ && uid=%@", {"9001", "rorivorubob"}, 1},
        {kSessionEntity, "(type=%d and sessionId=%@)", {30, "9001"}, 1},
        {kPluginsEntity, "(is_new != 0)", {}, 1},
        {kPluginMessagesEntity, "(plugin_id.pid == %@) and (item_id == %@)", {12, "n1"}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(fetch(c.entity, c.format, c.args).size(), c.count) << c.format;
    (void)person;
}

}  // namespace
