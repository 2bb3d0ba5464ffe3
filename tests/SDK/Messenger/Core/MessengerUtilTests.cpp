// Chat messages and sessions in the messenger store, on real SQLite files.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/Date.h"
#include "base/Application.h"
#include "base/Json.h"
#include "base/SystemSound.h"
#include "base/UserDefaults.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

class MessengerUtilTest : public ::testing::Test {
protected:
    void SetUp() override { becomeUser("rorivorualice"); }
    void TearDown() override { DataEnvironment::sharedDataEnvironment().reset(); }

    static void becomeUser(const std::string& userId) {
        base::UserDefaults::standard()->setString(userId, DataEnvironment::kUserIdKey);
        DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
    }
    static MessengerUtil::Insert incoming(int64_t id, double time, const std::string& text = "hi") {
        MessengerUtil::Insert insert;
        insert.content = text;
        insert.messageId = id;
        insert.senderId = "derodizubob";
        insert.time = base::Date(time);
        return insert;
    }
    MessengerUtil& util = MessengerUtil::shareInstance();
};

TEST_F(MessengerUtilTest, InsertsKeepOneRowPerServerMessageAndTheNewestAsLatest) {
    auto session = util.insertDoderedSession(0, "derodizubob", std::nullopt, true);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->stringForKey("sessionId"), "rorivorubob");
    bool inserted = false;
    auto first = util.insertDoderedMessage(incoming(5, 1000), session, true, &inserted);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(first->valueForKey("index").toInt64(), 1);  // an empty store starts at 1
    EXPECT_EQ(first->stringForKey("senderId"), "rorivorubob");
    EXPECT_EQ(first->stringForKey("receiverId"), "rorivorualice");
    EXPECT_TRUE(first->valueForKey("unread").toBool());

    // The same server message again: the stored one, unchanged, and no index drawn.
    auto again = util.insertDoderedMessage(incoming(5, 2000, "changed"), session, true, &inserted);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->stringForKey("content"), "hi");

    // A late message is kept but is not the latest; one of the same time is.
    auto late = util.insertDoderedMessage(incoming(6, 900), session, true, &inserted);
    EXPECT_EQ(late->valueForKey("index").toInt64(), 2);
    EXPECT_EQ(session->objectForKey("latestMessage"), first);
    auto same = util.insertDoderedMessage(incoming(7, 1000), session, true, &inserted);
    EXPECT_EQ(session->objectForKey("latestMessage"), same);
    EXPECT_DOUBLE_EQ(session->valueForKey("latestTime").toDate().timeIntervalSince1970(), 1000);
    // One of that time the sender numbered before it, arriving after it, is not: the latest is
    // the last of the stored conversation, as a greeting and an answer of one second show.
    auto numberedBefore = util.insertDoderedMessage(incoming(4, 1000), session, true, &inserted);
    ASSERT_NE(numberedBefore, nullptr);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(session->objectForKey("latestMessage"), same);

    // Another user's store counts from its own rows, even without a logout between.
    becomeUser("rorivorucarol");
    auto other = util.insertDoderedSession(0, "rorivorubob", std::nullopt, true);
    auto mine = util.insertDoderedMessage(incoming(5, 1000), other, true, &inserted);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(mine->valueForKey("index").toInt64(), 1);
    becomeUser("rorivorualice");
    auto back = util.insertDoderedMessage(incoming(8, 3000), util.getDoderedSessionById("rorivorubob"), true, &inserted);
    EXPECT_EQ(back->valueForKey("index").toInt64(), 5);
}

TEST_F(MessengerUtilTest, LocalIdsCarryTheMarkTheServerSecondAndADistinctSequence) {
    const auto now = static_cast<uint32_t>(DataEnvironment::sharedDataEnvironment().getServerUTCTime());
    const uint64_t id = uint64_t(util.createMessageId());
    EXPECT_EQ(id >> 56, 0x57u);
    EXPECT_EQ((id >> 48) & 0xFF, 0u);
    EXPECT_NEAR(double((id >> 16) & 0xFFFFFFFF), double(now), 2.0);

    // Drawn on several threads at once, every id differs.
    std::mutex mutex;
    std::set<int64_t> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            std::vector<int64_t> mine;
            for (int i = 0; i < 1000; ++i) mine.push_back(util.createMessageId());
            std::lock_guard lock(mutex);
            ids.insert(mine.begin(), mine.end());
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ids.size(), 4000u);
}

TEST_F(MessengerUtilTest, SessionsOfEveryKindAreMadeAsTheirCallersNeedThem) {
    // The friend-recommendation session is made once; another unknown system id is none.
    auto system = util.getSystemSessionById(kSystemSessionId);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->integerForKey("type"), kSessionTypeSystem);
    EXPECT_EQ(system->stringForKey("sessionName"), kSystemSessionName);
    EXPECT_EQ(util.getSystemSessionById(kSystemSessionId), system);
    EXPECT_EQ(util.getSystemSessionById(kTribeSystemSessionId), nullptr);

    // A one-to-one session has its peer as member, made when missing.
    auto chat = util.insertDoderedSession(kSessionTypeChat, "rorivorubob", std::nullopt, true);
    ASSERT_EQ(chat->objectsForKey("members").size(), 1u);
    EXPECT_EQ(chat->objectsForKey("members")[0]->stringForKey("kv_id"), "rorivorubob");

    // A room is always a new session; its members are made bare and named to the caller.
    const base::Json members = {{"rorivorubob", "Bob"}, {"rorivorucarol", "Carol"}};
    std::vector<std::string> added;
    auto room = util.createMpcsSession("room-1", "Buyers", kSessionTypeRoom, members, 7, true, &added);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(added, std::vector<std::string>{"rorivorucarol"});
    EXPECT_EQ(room->objectsForKey("members").size(), 2u);
    EXPECT_EQ(room->valueForKey("latestMemberInfoTimeFlag").toInt64(), 7);
    auto again = util.createMpcsSession("room-1", "Buyers", kSessionTypeRoom, base::Json::object(), 8, true, &added);
    EXPECT_NE(again, room);
    EXPECT_TRUE(added.empty());

    // New members join, none leaves, and the stamp is kept.
    util.updateMpcsSessionMember(room, {{"rorivorudan", "Dan"}, {"rorivorubob", "Bob"}}, int64_t(1) << 40);
    EXPECT_EQ(room->objectsForKey("members").size(), 3u);
    EXPECT_EQ(room->valueForKey("latestMemberInfoTimeFlag").toInt64(), int64_t(1) << 40);

    // Without a save of its own, a session and its new peer are kept by the caller's save
    // only: dropping the changes drops both.
    auto pending = util.insertDoderedSession(kSessionTypeChat, "rorivoruerin", std::nullopt, false);
    ASSERT_NE(pending, nullptr);
    ASSERT_EQ(pending->objectsForKey("members").size(), 1u);
    DataEnvironment::sharedDataEnvironment().managedObjectContext()->rollback();
    EXPECT_EQ(util.getDoderedSessionById("rorivoruerin"), nullptr);
    EXPECT_EQ(BuddyBizHelper::getDoderedPersonById("rorivoruerin"), nullptr);
}

TEST_F(MessengerUtilTest, StatesLookUpsAndPlacesOfStoredMessages) {
    auto session = util.insertDoderedSession(0, "rorivorubob", std::nullopt, true);
    auto in = util.insertDoderedMessage(incoming(1, 1000), session, true);
    MessengerUtil::Insert out;
    out.content = "sent";
    out.outgoing = true;
    out.status = kMsgSending;
    out.messageId = 2;
    out.time = base::Date(1000);
    auto mine = util.insertDoderedMessage(out, session, true);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->stringForKey("senderId"), "rorivorualice");
    EXPECT_EQ(mine->stringForKey("receiverId"), "rorivorubob");

    EXPECT_EQ(util.getDoderedMessageByIdAndReceiverId(2, "rorivorubob"), mine);
    EXPECT_EQ(util.getDoderedMessageByIdAndReceiverId(2, "rorivorucarol"), nullptr);
    EXPECT_EQ(util.getDoderedMessageByIdAndSenderIdAndReceiverId(1, "rorivorubob", "rorivorualice"), in);
    EXPECT_EQ(util.getDoderedMessageBySenderIdAndReceiverIdAndTime("rorivorubob", "rorivorualice", base::Date(1000)), in);
    // Two of one time: the higher index is the last.
    EXPECT_EQ(util.getLastDoderedMessage(session), mine);

    util.updateDoderedMessageStatusToDB(mine, kMsgSent, true);
    EXPECT_EQ(mine->integerForKey("status"), kMsgSent);
    EXPECT_TRUE(mine->boolForKey("unread"));
    util.updateAllDoderedMessagesStatus(kMsgRead, session);  // the incoming ones only
    EXPECT_EQ(in->integerForKey("status"), kMsgRead);
    EXPECT_FALSE(in->boolForKey("unread"));
    EXPECT_EQ(mine->integerForKey("status"), kMsgSent);

    // A location stored again keeps one place record, with the newer place.
    MessengerUtil::Insert place = incoming(3, 1100, "");
    place.type = kMsgTypeLocation;
    auto first = util.insertDoderedLocationMessage(place, session, 120.5, 30.25, "Gate 2", true);
    auto second = util.insertDoderedLocationMessage(place, session, 121.0, 31.0, "Gate 3", true);
    EXPECT_EQ(first, second);
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    EXPECT_EQ(getCountWithEntityName(*context, kLocationEntity), 1u);
    EXPECT_EQ(second->objectForKey("location")->stringForKey("name"), "Gate 3");
    // The section name is the calendar day (the week-based year would say 2025 here).
    EXPECT_EQ(MessengerUtil::sectionNameOf(base::Date(1767052800 + 43200)), "2025/12/30");
    EXPECT_EQ(MessengerUtil::sectionNameOf(base::Date(1704067200 - 86400 * 2 + 43200)), "2023/12/30");
}

TEST_F(MessengerUtilTest, AlertTextsAndSoundsFollowTheMessageAndTheUsersSettings) {
    auto session = util.insertDoderedSession(0, "rorivorubob", std::nullopt, true);
    session->objectsForKey("members")[0]->setValueForKey("kvnick", "Bob");
    struct Case {
        int type;
        std::string content;
        std::string body;
    };
    const std::string long121(121, 'x');
    const std::vector<Case> cases = {
        {kMsgTypeText, "hello", "（奥如帕乐）Bob:hello"},
        {kMsgTypeImage, "u", "（奥如帕乐）Bob:【图片】"},
        {kMsgTypeImagePending, "u", "（奥如帕乐）Bob:【图片】"},
        {kMsgTypeVoice, "u", "（奥如帕乐）Bob:【语音】"},
        {kMsgTypeLocation, "", "（奥如帕乐）Bob:【地理位置】"},
        {kMsgTypeItemCard, "card", ""},
        {kMsgTypeTradeCard, "trade", "（奥如帕乐）Bob:trade"},
        {kMsgTypeText, long121, "（奥如帕乐）Bob:" + std::string(120, 'x') + "..."},
        {kMsgTypeText, std::string(120, 'y'), "（奥如帕乐）Bob:" + std::string(120, 'y')},
    };
    int64_t id = 10;
    for (const auto& c : cases) {
        auto insert = incoming(++id, 1000, c.content);
        insert.type = c.type;
        auto message = util.insertDoderedMessage(insert, session, false);
        EXPECT_EQ(util.getNotifyBodyWithMessage(message), c.body) << c.type;
    }
    auto last = util.getLastDoderedMessage(session);
    EXPECT_EQ(util.getNotifyUserInfoWithMessage(last), (base::Json{{"source", 2}, {"session_id", "rorivorubob"}}));

    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    auto plugin = insertNewObjectForEntityForNameEx(kPluginsEntity, *context);
    plugin->setValueForKey("pid", 12);
    auto notice = insertNewObjectForEntityForNameEx(kPluginMessagesEntity, *context);
    notice->setObjectForKey("plugin_id", plugin);
    EXPECT_EQ(util.getNotifyBodyWithMessage(notice), "你有1条新消息。");
    plugin->setValueForKey("name", "Coupons");
    EXPECT_EQ(util.getNotifyBodyWithMessage(notice), "你有1条（Coupons）消息。");
    EXPECT_EQ(util.getNotifyUserInfoWithMessage(notice), (base::Json{{"source", 4}, {"plugin_id", "12"}}));
    EXPECT_TRUE(util.getNotifyUserInfoWithMessage(plugin).is_null());

    // A local alert only while the app is not active and takes notifications.
    auto application = base::Application::shared();
    util.scheduleLocalMessageNotificationWhenAppIsNotActive(last);
    EXPECT_TRUE(application->scheduledLocalNotifications().empty() && application->firedLocalNotifications().empty());
    application->registerForRemoteNotifications();
    application->enterBackground();
    application->applicationIconBadgeNumber = 4;
    util.scheduleLocalMessageNotificationWhenAppIsNotActive(notice);
    std::vector<base::Json> alerts = application->scheduledLocalNotifications();
    for (const auto& fired : application->firedLocalNotifications()) alerts.push_back(fired);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0][base::kLocalNotificationAlertBodyKey], "你有1条（Coupons）消息。");
    EXPECT_EQ(alerts[0][base::kLocalNotificationBadgeNumberKey], 5);
    EXPECT_EQ(alerts[0][base::kLocalNotificationSoundNameKey], "sendplugin.caf");
    EXPECT_EQ(alerts[0][base::kLocalNotificationUserInfoKey], (base::Json{{"source", 4}, {"plugin_id", "12"}}));

    // Sounds and vibration only as the own user's settings say.
    auto info = insertNewObjectForEntityForNameEx(kUserInfoEntity, *context);
    info->setValueForKey("user_id", "rorivorualice");
    util.playMessageSoundAndVibrate();
    EXPECT_TRUE(base::playedSounds().empty());
    info->setValueForKey("messageSound", true);
    util.playMessageSoundAndVibrate();
    info->setValueForKey("messageSound", false);
    info->setValueForKey("messageVibration", true);
    util.playPluginMsgSoundAndVibrate();
    const auto played = base::playedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "sent.caf");
    EXPECT_EQ(played[1].name, "vibrate");
}

}  // namespace
