// Fetched cloud history written into a real store file: a chat log's parts as one-to-one
// messages (each link kind, places, ids, messages already stored), a group log as group
// messages with their content objects, the recent contacts as sessions, and an abandoned run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNRoamingKit.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/AppSettings.h"
#include "base/JsonRead.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

const std::string kFileLink = "https://im.example.invalid/mobileimweb/fileupload/downloadPriFile.do?";

std::string settingHost(const char* key) { return base::jsonString(base::AppSettings::value("messenger"), key); }

class CloudStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& environment = DataEnvironment::sharedDataEnvironment();
        environment.reset();
        environment.useServicesAt("https://im.example.invalid");
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        environment.resetCoreDataObjects();
        ASSERT_NE(environment.managedObjectContext(), nullptr);
        kit_ = PNRoamingKit::shareRoamingService();
    }
    void TearDown() override {
        PNRoamingKit::resetShared();
        DataEnvironment::sharedDataEnvironment().reset();
    }
    static std::vector<std::shared_ptr<store::ManagedObject>> messagesOf(const std::string& sessionId) {
        auto session = MessengerUtil::shareInstance().getDoderedSessionById(sessionId);
        return session ? session->objectsForKey("messages") : std::vector<std::shared_ptr<store::ManagedObject>>{};
    }
    static std::shared_ptr<store::ManagedObject> withContent(const std::string& sessionId, const std::string& content) {
        for (const auto& message : messagesOf(sessionId))
            if (message->stringForKey("content") == content) return message;
        return nullptr;
    }

    test::TestEnvironment env_;
    std::shared_ptr<PNRoamingKit> kit_;
    const std::string map_ = settingHost("mapHost") + "/maps?q=loc:";
    const std::string emoticon_ = settingHost("emoticonHost") + "/kvsc/client/kivtoy/smile.gif";
};

TEST_F(CloudStoreTest, AChatLogBecomesOneMessageAPartOnceEach) {
    const std::string voice = kFileLink + "type=2&mediaSize=900&duration=7&suffix=amr";
    const std::string picture = kFileLink + "type=1&mediaSize=500&suffix=jpg";
    const std::string animated = kFileLink + "type=1&suffix=gif";
    const base::Json log = {
        {"uid", "derodizubob"},
        {"actor", "derodizualice"},
        {"msgs",
         {{{"direction", 1}, {"time", 1000.5}, {"uuid", 11},
           {"msg", base::Json::array({{"T", "one"}, {"T", " \n"}, {"T", "two"}, {"X", "unknown"}, {"T"}, {"T", "three"}})}},
          // Stored already: by its id, and (no id) by sender, receiver and exact time.
          {{"direction", 1}, {"time", 1500}, {"uuid", "11"}, {"msg", base::Json::array({{"T", "again"}})}},
          {{"direction", 1}, {"time", 1000.5}, {"uuid", 0}, {"msg", base::Json::array({{"T", "same time"}})}},
          {{"direction", 0}, {"time", 2000}, {"uuid", 12},
           {"msg", base::Json::array({{"P", "https://img.example.invalid/a.gif"}, {"P", "https://img.example.invalid/b.jpg"}})}},
          {{"direction", 1}, {"time", 3000}, {"uuid", 13},
           {"msg", base::Json::array({{"T", voice}, {"T", picture}, {"T", animated}, {"T", emoticon_},
                                      {"T", "Lake（我在这里，点击查看地图 " + map_ + "30.25,120.5 ）"},
                                      {"T", map_ + "31.5,121.25 )"}, {"T", map_ + "nowhere"}})}}}}};
    kit_->processResponsDataChatLogInBackground(log, nullptr);

    auto& util = MessengerUtil::shareInstance();
    EXPECT_EQ(messagesOf("rorivorubob").size(), 11u);
    auto one = withContent("rorivorubob", "one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->valueForKey("messageId").toInt64(), 11);
    EXPECT_EQ(one->integerForKey("status"), kMsgRead);
    EXPECT_FALSE(one->boolForKey("isOutgoing"));
    EXPECT_EQ(one->stringForKey("senderId"), "rorivorubob");
    for (const char* later : {"two", "three"}) {
        auto message = withContent("rorivorubob", later);
        ASSERT_NE(message, nullptr) << later;
        EXPECT_NE(message->valueForKey("messageId").toInt64(), 11) << later;
    }
    for (const char* skipped : {"again", "same time", "unknown"}) EXPECT_EQ(withContent("rorivorubob", skipped), nullptr);

    struct Case {
        std::string content;
        int type;
        std::optional<std::string> preview;
        int64_t fileSize, duration;
    };
    for (const Case& c : std::vector<Case>{
             {"https://img.example.invalid/a.gif", kMsgTypeGif, "https://img.example.invalid/a.gif", 0, 0},
             {"https://img.example.invalid/b.jpg", kMsgTypeImage, "https://img.example.invalid/b.jpg_80x80.jpg", 0, 0},
             {voice, kMsgTypeVoice, std::nullopt, 900, 7},
             {picture, kMsgTypeImage, "https://im.example.invalid/mobileimweb/fileupload/getThumbnail.do?type=1&mediaSize=500&suffix=jpg", 500, 0},
             {animated, kMsgTypeGif, std::nullopt, 0, 0},
             {emoticon_, kMsgTypeGif, std::nullopt, 0, 0}}) {
        auto message = withContent("rorivorubob", c.content);
        ASSERT_NE(message, nullptr) << c.content;
        EXPECT_EQ(message->integerForKey("type"), c.type) << c.content;
        EXPECT_EQ(message->integerForKey("fileSize"), c.fileSize) << c.content;
        EXPECT_EQ(message->integerForKey("duration"), c.duration) << c.content;
        if (c.preview) {
            EXPECT_EQ(message->stringForKey("imagePreviewURL"), *c.preview) << c.content;
        }
    }
    EXPECT_TRUE(withContent("rorivorubob", "https://img.example.invalid/a.gif")->boolForKey("isOutgoing"));
    EXPECT_EQ(util.getDoderedMessageById(12, "rorivorualice")->stringForKey("content"), "https://img.example.invalid/a.gif");
    EXPECT_EQ(util.getDoderedMessageById(13, "rorivorubob")->stringForKey("content"), voice);

    // Two places: with the marker's name and without one; a link without coordinates is left out.
    std::vector<std::shared_ptr<store::ManagedObject>> places;
    for (const auto& message : messagesOf("rorivorubob"))
        if (message->integerForKey("type") == kMsgTypeLocation) places.push_back(message->objectForKey("location"));
    ASSERT_EQ(places.size(), 2u);
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        return a->valueForKey("latitude").toDouble() < b->valueForKey("latitude").toDouble();
    });
    EXPECT_DOUBLE_EQ(places[0]->valueForKey("latitude").toDouble(), 30.25);
    EXPECT_DOUBLE_EQ(places[0]->valueForKey("longitude").toDouble(), 120.5);
    EXPECT_EQ(places[0]->stringForKey("name"), "Lake");
    EXPECT_DOUBLE_EQ(places[1]->valueForKey("longitude").toDouble(), 121.25);
    EXPECT_EQ(places[1]->stringForKey("name"), "");

    // Fetched again, nothing is stored twice.
    kit_->processResponsDataChatLogInBackground(log, nullptr);
    EXPECT_EQ(messagesOf("rorivorubob").size(), 11u);
}

TEST_F(CloudStoreTest, AGroupLogKeepsContentObjectsAndTheGroupSessionsLatestTime) {
    const std::string voice = kFileLink + "type=2&mediaSize=900&duration=7&suffix=amr";
    const base::Json log = {
        {"tribeid", "1001"},
        {"msgs",
         {{{"fromid", "derodizubob"}, {"time", 5000}, {"uuid", 21},
           {"msg", base::Json::array({{"T", "hello"}, {"T", voice}, {"T", map_ + "30.25,120.5 ）"}, {"P", "https://img.example.invalid/c.jpg"}})}},
          {{"fromid", "derodizubob"}, {"time", 5000}, {"uuid", 0}, {"msg", base::Json::array({{"T", "same time, no id"}})}},
          {{"fromid", "derodizucarol"}, {"time", 4000}, {"uuid", 22}, {"msg", base::Json::array({{"T", "earlier"}})}}}}};
    kit_->processResponsDataTribeLogInBackground(log, nullptr);

    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    auto stored = getObjectsWithEntityName(*context, kTribeMessageEntity).value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    ASSERT_EQ(stored.size(), 5u);
    auto first = TribeDBProcess::shareInstance().getTribeMessageObj("1001", 21, std::string("rorivorubob"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->content, "hello");
    EXPECT_EQ(first->msgstate, kTribeMsgHistory);
    std::map<int, std::string> contents;
    for (const auto& record : stored)
        if (record->stringForKey("fromUid") == "rorivorubob")
            contents[int(record->integerForKey("contentType"))] = record->stringForKey("content");
    EXPECT_EQ(base::parseJson(contents[kTribeContentVoice]), base::Json({{"url", voice}}));
    EXPECT_EQ(contents[kTribeContentLocation], "120.5,30.25,");
    EXPECT_EQ(base::parseJson(contents[kTribeContentPicture]),
              base::Json({{"url", "https://img.example.invalid/c.jpg"},
                          {"previewUrl", "https://img.example.invalid/c.jpg_80x80.jpg"}}));
    auto session = TribeDBProcess::shareInstance().getTribeSession("1001");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->valueForKey("latestTime").toDate().timeIntervalSince1970(), 5000);
}

TEST_F(CloudStoreTest, RecentContactsMakeOrRefreshSessionsAndAnAbandonedRunStoresNothing) {
    auto& util = MessengerUtil::shareInstance();
    auto bob = util.insertDoderedSession(kSessionTypeChat, "rorivorubob", std::nullopt, false);
    bob->setValueForKey("latestTime", base::Date(3000));
    ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().saveCoreData());
    kit_->processResponsDataRecentContactInBackground(
        base::Json{{"cnts",
                    {{{"cntId", "derodizubob"}, {"cntRcv", 2500}, {"cntSnd", 2600}},
                     {{"cntId", "derodizucarol"}, {"cntRcv", "4000"}, {"cntSnd", 3500}}}}},
        nullptr);
    bob = util.getDoderedSessionById("rorivorubob");
    EXPECT_EQ(bob->valueForKey("latestTime").toDate().timeIntervalSince1970(), 3000);
    EXPECT_EQ(bob->integerForKey("flag"), 1);
    auto carol = util.getDoderedSessionById("rorivorucarol");
    ASSERT_NE(carol, nullptr);
    EXPECT_EQ(carol->integerForKey("type"), kSessionTypeChat);
    EXPECT_EQ(carol->valueForKey("latestTime").toDate().timeIntervalSince1970(), 4000);
    EXPECT_EQ(carol->integerForKey("flag"), 1);

    // A run reports to the request it stores for; an abandoned run stores and reports nothing.
    kit_->requestRoamingForRecentContact(5, {});
    auto head = kit_->getCurrentRequestInQueue();
    ASSERT_NE(head, nullptr);
    head->reqStatus = 8;
    head->isProcessingData = true;
    const base::Json dave = {
        {"uid", "derodizudave"},
        {"msgs", {{{"direction", 1}, {"time", 10}, {"uuid", 5}, {"msg", base::Json::array({{"T", "x"}})}}}}};
    kit_->setNeedAbandonBackGroundTask(true);
    kit_->processResponsDataChatLogInBackground(dave, head);
    env_.runUntilIdle();
    EXPECT_TRUE(head->isProcessingData);
    EXPECT_EQ(util.getDoderedSessionById("rorivorudave"), nullptr);
    kit_->setNeedAbandonBackGroundTask(false);
    kit_->processResponsDataChatLogInBackground(dave, head);
    env_.runUntilIdle();
    EXPECT_FALSE(head->isProcessingData);
    EXPECT_EQ(head->reqStatus, 9);
    EXPECT_NE(util.getDoderedSessionById("rorivorudave"), nullptr);
}

}  // namespace
