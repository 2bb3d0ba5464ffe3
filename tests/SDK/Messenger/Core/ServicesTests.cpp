// The core's service traffic: operation tips and plug-in notices through the push entry,
// service tokens against the sandbox's messenger server and through the reply entry, and the
// retried deletion of offline messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/PluginRequests.h"
#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/Base64.h"
#include "base/Date.h"
#include "base/SystemSound.h"
#include "base/TestingReset.h"
#include "base/UserDefaults.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

class ServicesTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        if (HasFatalFailure()) return;
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        DataEnvironment::sharedDataEnvironment().resetCoreDataObjects();
        auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
        ASSERT_NE(context, nullptr);
        auto plugin = PluginUtils::sharedInstance()->insertPluginInfo(12);
        plugin->setValueForKey("installed", true);
        plugin->setValueForKey("name", "Coupons");
        auto off = PluginUtils::sharedInstance()->insertPluginInfo(13);
        off->setValueForKey("installed", false);
        auto info = insertNewObjectForEntityForNameEx(kUserInfoEntity, *context);
        info->setValueForKey("user_id", "rorivorualice");
        info->setValueForKey("messageSound", true);
        ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().saveCoreData());
    }
    static SNotifyPlugin notice(uint32_t plugin, const std::string& item, uint32_t notifyTime, uint32_t expire = 0) {
        SNotifyPlugin n;
        n.pluginId = plugin;
        n.itemId = item;
        n.notifyTime = notifyTime;
        n.expireTime = expire;
        n.notifyType = 3;
        n.title = "Coupon " + item;
        n.content = "10 off";
        n.detailUrl = "https://example.invalid/" + item;
        return n;
    }
    static base::Data tip(uint8_t kind, const std::string& payload) {
        std::string bytes;
        CPackData pack;
        pack.ResetOutBuff(bytes);
        pack << uint8_t(4);
        field::put(pack, std::string());
        field::put(pack, uint32_t(0));
        field::put(pack, kind);
        field::put(pack, payload);
        return base::Data(bytes.begin(), bytes.end());
    }
    std::vector<std::shared_ptr<store::ManagedObject>> notices() {
        return getObjectsWithEntityName(*DataEnvironment::sharedDataEnvironment().managedObjectContext(),
                                        kPluginMessagesEntity, nullptr, store::SortDescriptor{"item_id", true})
            .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }
    static int64_t now() { return int64_t(base::Date::now().timeIntervalSince1970()); }
};

TEST_F(ServicesTest, PluginNoticesOfInstalledPluginsAreKeptOnceInTheirSession) {
    core_->Notify(IM_NTF_OPERATIONTIP, tip(2, packNested(notice(12, "a", 1000))));
    auto kept = notices();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->stringForKey("title"), "Coupon a");
    EXPECT_EQ(kept[0]->integerForKey("unreadCount"), 1);
    EXPECT_EQ(kept[0]->integerForKey("notify_type"), 3);
    EXPECT_TRUE(kept[0]->valueForKey("expireTime").isNull());
    auto plugin = PluginUtils::sharedInstance()->getPluginInfo(12);
    EXPECT_EQ(plugin->objectForKey("latestMessage"), kept[0]);
    auto session = PluginUtils::sharedInstance()->getPluginPZSessionById(12, false);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->stringForKey("sessionId"), "PluginId12");
    EXPECT_EQ(session->stringForKey("sessionName"), "Coupons");
    EXPECT_EQ(session->integerForKey("unreadCount"), 1);
    ASSERT_EQ(base::playedSounds().size(), 1u);
    EXPECT_EQ(base::playedSounds()[0].name, "sendplugin.caf");

    // The same notice again is dropped; another item is kept; the same item later counts up.
    core_->Notify(IM_NTF_OPERATIONTIP, tip(2, packNested(notice(12, "a", 1000))));
    core_->processPluginNotify(notice(12, "b", 1001), true);
    core_->processPluginNotify(notice(12, "a", 1002), true);
    kept = notices();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->integerForKey("unreadCount"), 2);
    EXPECT_EQ(session->integerForKey("unreadCount"), 3);

    // Nearly expired, of an uninstalled or unknown plug-in, or without an item: dropped.
    core_->processPluginNotify(notice(12, "c", 1003, uint32_t(now() + 30)), true);
    core_->processPluginNotify(notice(13, "d", 1004), true);
    core_->processPluginNotify(notice(99, "e", 1005), true);
    core_->processPluginNotify(notice(12, "", 1006), true);
    EXPECT_EQ(notices().size(), 2u);
    // (The expiry is read once: the clock may pass a whole second before the check.)
    const int64_t expires = now() + 120;
    core_->processPluginNotify(notice(12, "f", 1007, uint32_t(expires)), true);
    ASSERT_EQ(notices().size(), 3u);
    EXPECT_DOUBLE_EQ(notices()[2]->valueForKey("expireTime").toDate().timeIntervalSince1970(), double(expires));

    // Tips of other kinds, and bodies that do not unpack, change nothing.
    core_->Notify(IM_NTF_OPERATIONTIP, tip(0, packNested(notice(12, "g", 1008))));
    core_->Notify(IM_NTF_OPERATIONTIP, tip(4, packNested(notice(12, "g", 1008))));
    core_->Notify(IM_NTF_OPERATIONTIP, tip(2, "junk"));
    core_->Notify(IM_NTF_OPERATIONTIP, base::Data{1, 2});
    core_->Notify(IM_NTF_OPERATIONTIP + 1, tip(2, packNested(notice(12, "g", 1008))));
    EXPECT_EQ(notices().size(), 3u);
    auto utils = PluginUtils::sharedInstance();
    notices()[2]->setValueForKey("recvTime", base::Date(double(now() + 1000)));  // "f", the newest
    EXPECT_EQ(utils->getLastPluginMessage(plugin)->stringForKey("item_id"), "f");
    EXPECT_EQ(utils->getLastPluginMessages().size(), 3u);
    utils->removePluginMessage(12, "b", true);
    EXPECT_EQ(notices().size(), 2u);
    EXPECT_TRUE(utils->existAnyNewPlugin());  // both records are new until the list says otherwise
    for (const auto& record : utils->getAllPlugins()) record->setValueForKey("is_new", false);
    EXPECT_FALSE(utils->existAnyNewPlugin());
    EXPECT_EQ(PluginUtils::getPluginIdFromSessionId("PluginId12"), 12);
    EXPECT_EQ(PluginUtils::getPluginIdFromSessionId("PluginIdx"), std::nullopt);
}

TEST_F(ServicesTest, PluginNoticesArriveAsMessagesAndOfflineEntriesToo) {
    // A class-4 message: kept and confirmed.
    CImNtfImmessage message;
    message.senderId = "pluginserver";
    message.messageKind = 4;
    message.messageId = 55;
    message.body = packNested(notice(12, "m", 2000));
    std::string bytes;
    message.PackData(bytes);
    EXPECT_EQ(core_->receiveDoderedMessagesInBackground(Messenger::ReceiptJob{bytes, true, true}), 1);
    EXPECT_EQ(notices().size(), 1u);

    // An offline page's type-4 entry, and one whose data is not a notice.
    const auto payload = packNested(notice(12, "n", 2001));
    const base::Json page = {{"retcode", 0}, {"lastTime", 1}, {"leftCount", 0},
                             {"rsp_data", base::Json::array({{{"loginId", base::base64Encode(std::string_view("p"))},
                                                              {"gmtSend", 2001000}, {"msgType", 4}, {"msgId", 56},
                                                              {"data", base::base64Encode(std::string_view(payload))}},
                                                             {{"loginId", "cA=="}, {"gmtSend", 2002000}, {"msgType", 4},
                                                              {"msgId", 57}, {"data", "@@"}}})}};
    base::resetSystemSoundsForTesting();
    core_->dealOfflineMessagesForTcpRspDataInBackground(base::dumpJson(page));
    EXPECT_EQ(notices().size(), 2u);
    EXPECT_EQ(base::playedSounds().size(), 1u);  // once for the page
}

TEST_F(ServicesTest, BusinessTokensCompleteTheirJobsAndFailuresFreeTheCode) {
    const auto request = [](uint8_t kind, const std::string& code) {
        CImReqGetToken r;
        r.m_kind = kind;
        r.m_code = code;
        std::string bytes;
        r.PackData(bytes);
        return base::Data(bytes.begin(), bytes.end());
    };
    const auto reply = [](uint32_t result, uint8_t kind, const std::string& token, const std::string& code) {
        CImRspGetToken r;
        r.m_retcode = result;
        r.m_kind = kind;
        r.m_token = token;
        r.m_code = code;
        std::string bytes;
        r.PackData(bytes);
        return base::Data(bytes.begin(), bytes.end());
    };
    std::vector<std::string> got;
    int failed = 0;
    auto job = std::make_shared<Messenger::TokenProcess>();
    job->code = "pay";
    job->blockSuccess = [&](const std::string& token) { got.push_back(token); };
    job->blockFail = [&] { ++failed; };
    auto twin = std::make_shared<Messenger::TokenProcess>(*job);
    core_->processBusiness(job);
    core_->processBusiness(twin);  // one request per code
    EXPECT_EQ(core_->pendingTokenJobs(), 1u);
    core_->ResponseSuccess(IM_REQ_GETTOKEN, request(1, "pay"), reply(0, 1, "T1", "pay"));
    EXPECT_EQ(got, std::vector<std::string>{"T1"});
    EXPECT_EQ(core_->pendingTokenJobs(), 0u);

    // A refused token and a request the transport failed both fail the job; a refusal of a
    // code without a job changes nothing.
    core_->processBusiness(job);
    core_->ResponseSuccess(IM_REQ_GETTOKEN, request(1, "pay"), reply(5, 1, "", "pay"));
    EXPECT_EQ(failed, 1);
    core_->processBusiness(job);
    core_->ResponseFail(IM_REQ_GETTOKEN, request(1, "pay"), NetError{});
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(core_->pendingTokenJobs(), 0u);
    core_->ResponseSuccess(IM_REQ_GETTOKEN, request(1, "none"), reply(5, 1, "", "none"));
    EXPECT_EQ(failed, 2);

    // The cloud history's token gains its arrival time when it has a life.
    std::vector<std::optional<base::Json>> cloud;
    core_->roamingServiceTokenReceiver = [&](const std::optional<base::Json>& info) { cloud.push_back(info); };
    core_->ResponseSuccess(IM_REQ_GETTOKEN, request(20, ""), reply(0, 20, R"({"token":"x"})", ""));
    core_->ResponseSuccess(IM_REQ_GETTOKEN, request(20, ""), reply(0, 20, R"({"token":"y","expire":60})", ""));
    core_->ResponseSuccess(IM_REQ_GETTOKEN, request(20, ""), reply(0, 20, "not json", ""));
    ASSERT_EQ(cloud.size(), 3u);
    EXPECT_EQ(*cloud[0], (base::Json{{"token", "x"}}));
    EXPECT_NEAR((*cloud[1])["getTime"].get<double>(), double(now()), 5);
    EXPECT_FALSE(cloud[2].has_value());
}

TEST_F(ServicesTest, TheCloudTokenComesFromTheServerAfterALogin) {
    std::vector<std::optional<base::Json>> cloud;
    core_->roamingServiceTokenReceiver = [&](const std::optional<base::Json>& info) { cloud.push_back(info); };
    login("alice-password");
    ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
    core_->requestIMCloudServiceToken();
    ASSERT_TRUE(env_.runUntil([&] { return !cloud.empty(); }, 15));
    ASSERT_TRUE(cloud[0].has_value());
    EXPECT_TRUE((*cloud[0])["token"].is_string());
    EXPECT_TRUE(cloud[0]->contains("getTime"));
}

TEST_F(ServicesTest, AFailedDeletionIsSentAgainOnce) {
    CImReqDelofflinemsg request;
    request.lastTime = 1700000;
    request.messageCount = 5;
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    core_->ResponseFail(IM_REQ_DELOFFLINEMSG, body, NetError{});
    EXPECT_EQ(core_->deleteRetryCount(), 1);
    core_->ResponseFail(IM_REQ_DELOFFLINEMSG, body, NetError{});
    EXPECT_EQ(core_->deleteRetryCount(), 0);
    core_->ResponseSuccess(IM_REQ_DELOFFLINEMSG, body, {});
    EXPECT_EQ(core_->deleteRetryCount(), 0);
}

}  // namespace
