// Chat messages to a shopper away from the messenger reach the shopper's phone as pushes: the
// phone registers with the push service, tells the app server its token ("push.collect",
// bound to the account of its session), and the sandbox's servers send the notification.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "MessengerSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/TextEncoding.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/PushServiceRoad.h"

namespace {

using namespace std::chrono_literals;
using test::MessengerSandboxTest;

constexpr char kAppKey[] = "31002";
constexpr char kSecret[] = "00112233445566778899aabbccddeeff";

class AwayPushTest : public MessengerSandboxTest {
protected:
    void SetUp() override {
        MessengerSandboxTest::SetUp();
        if (HasFatalFailure()) return;
        push_ = dynamic_cast<sandbox::PushServiceRoad*>(server_.road("push"));
        appServer_ = dynamic_cast<sandbox::AppServerRoad*>(server_.road("appserver"));
        gateway_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        ASSERT_TRUE(push_ && appServer_ && gateway_);
        appServer_->registerApp(kAppKey, kSecret);
        push_->setHoldTime(0ms);  // pushes are sent before sellerSays returns: a wait need not hold
        seller_ = sandbox::Catalogue::shared().shops.front().nick;
    }

    // The phone's side: a device token from the push service.
    std::string registerDevice(const std::string& device) {
        httplib::Client client(server_.baseURL());
        auto reply = client.Post(sandbox::PushServiceRoad::kRegisterPath,
                                 base::dumpJson(base::Json{{"device", device}}), "application/json");
        EXPECT_TRUE(reply && reply->status == 200);
        return reply ? base::parseJson(reply->body).value_or(nullptr).value("token", "") : "";
    }
    // "push.collect" as the app sends it, signed with the app's secret; with the session of
    // `nick` when one is given. The reply's "retCod" (0 when taken).
    int collect(const std::string& device, const std::string& token, const std::string& nick,
                base::Json extra = base::Json::object()) {
        base::Json data = {{"oldToken", ""}, {"newToken", token}, {"allow", 1}, {"active", 1},
                           {"uuid", device}, {"type", 0}};
        data.update(extra);
        std::map<std::string, std::string> fields = {{"appKey", kAppKey}, {"api", "push.collect"},
                                                     {"data", base::dumpJson(data)}, {"v", "vEdoru_3.1.1"}};
        if (!nick.empty()) fields["sid"] = gateway_->createSession(nick).sid;
        fields["sign"] = sandbox::AppServerRoad::signOf(fields, kSecret);
        httplib::Client client(server_.baseURL());
        auto reply = client.Post(sandbox::AppServerRoad::kEndpointPath, httplib::Params(fields.begin(), fields.end()));
        if (!reply || reply->status != 200) return -99;
        auto body = base::parseJson(reply->body).value_or(nullptr);
        return body.is_object() && body["ret"].is_object() ? body["ret"].value("retCod", -98) : -97;
    }
    // A bound phone of `nick`'s: its token.
    std::string boundPhone(const std::string& device, const std::string& nick, base::Json extra = base::Json::object()) {
        const std::string token = registerDevice(device);
        EXPECT_EQ(collect(device, token, nick, std::move(extra)), 0);
        return token;
    }
    // What waits for the token: each notification's payload.
    std::vector<base::Json> received(const std::string& token) {
        httplib::Client client(server_.baseURL());
        auto reply = client.Get(std::string(sandbox::PushServiceRoad::kWaitPath) + "?token=" + token);
        std::vector<base::Json> payloads;
        if (!reply || reply->status != 200) return payloads;
        const base::Json body = base::parseJson(reply->body).value_or(nullptr);
        if (body.is_object() && body["notifications"].is_array())
            for (const auto& entry : body["notifications"]) payloads.push_back(entry["payload"]);
        return payloads;
    }
    static std::string alertOf(const base::Json& payload) { return payload["aps"]["alert"].get<std::string>(); }

    sandbox::PushServiceRoad* push_ = nullptr;
    sandbox::AppServerRoad* appServer_ = nullptr;
    sandbox::GatewayRoad* gateway_ = nullptr;
    std::string seller_;
};

TEST_F(AwayPushTest, ASellersMessageToALoggedOffShopperBecomesANotificationThatOpensTheChat) {
    const std::string token = boundPhone("phone-1", "alice");
    ASSERT_TRUE(road_->sellerSays(seller_, "alice", "您的宝贝到货了"));
    const auto payloads = received(token);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0],
              (base::Json{{"aps", {{"alert", seller_ + "：您的宝贝到货了"}, {"badge", 1}, {"sound", "default"}}},
                          {"action", "internal:url=darev://zidevezazuz/page/chat?sellerNick=" +
                                         base::percentEncode(seller_) + "#needLogin"}}));
    // The message also waits for the shopper's next login.
    EXPECT_EQ(road_->waitingFor("alice"), 1u);

    // Unknown sellers or shoppers say nothing.
    EXPECT_FALSE(road_->sellerSays("no-such-seller", "alice", "hi"));
    EXPECT_FALSE(road_->sellerSays(seller_, "no-such-shopper", "hi"));
    EXPECT_FALSE(road_->sellerSays(seller_, seller_, "hi"));
    EXPECT_TRUE(received(token).empty());
}

TEST_F(AwayPushTest, PicturesAndVoiceMessagesFromAShopperOnlineShowAsTheirMarks) {
    const std::string token = boundPhone("phone-1", "alice");
    auto b = makeNet(bob_);
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    const struct {
        uint8_t type;
        std::string content, alert;
    } cases[] = {{0, "在吗", "bob：在吗"},
                 {1, "http://127.0.0.1/pnweb/files/a.jpg", "bob：[图片]"},
                 {2, "http://127.0.0.1/pnweb/files/a.amr", "bob：[语音]"}};
    int64_t id = 1;
    for (const auto& sent : cases) {
        messenger::CImReqSendimmessage request;
        request.receiverId = "alice";
        request.chatFlag = 1;
        request.messageId = id++;
        request.appIdType = 8;
        messenger::SMsgItem item;
        item.type = sent.type;
        item.content = sent.content;
        request.body = messenger::packNested(
            messenger::SMessageBody(messenger::VECTOR<messenger::SMsgItem>(std::vector<messenger::SMsgItem>{item})));
        std::string out;
        request.PackData(out);
        b->asyncCall(messenger::IM_REQ_SENDIMMESSAGE, out, calls_, 5);
        // The server answers the sender before it passes the message on.
        std::vector<base::Json> payloads;
        ASSERT_TRUE(events_.waitFor([&] {
            for (auto& payload : received(token)) payloads.push_back(std::move(payload));
            return !payloads.empty();
        })) << sent.alert;
        ASSERT_EQ(payloads.size(), 1u) << sent.alert;
        EXPECT_EQ(alertOf(payloads[0]), sent.alert);
        EXPECT_EQ(payloads[0]["action"], "internal:url=darev://zidevezazuz/page/chat?sellerNick=bob#needLogin");
    }
}

TEST_F(AwayPushTest, AShopperOnlineOrWithoutABoundPhoneGetsNoNotification) {
    const std::string token = boundPhone("phone-1", "alice");
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    ASSERT_TRUE(road_->sellerSays(seller_, "alice", "在线吗"));
    // The message reaches the shopper over the messenger instead.
    ASSERT_TRUE(events_.waitFor([&] {
        for (const auto& push : alice_.pushList())
            if (push.cmd == messenger::IM_NTF_IMMESSAGE && test::readMessagePush(push.body).text == "在线吗") return true;
        return false;
    }));
    EXPECT_TRUE(received(token).empty());
    // Once the app has left the messenger the next message becomes a notification.
    a->stop();
    ASSERT_TRUE(events_.waitFor([&] { return !road_->isOnline("alice"); }));
    ASSERT_TRUE(road_->sellerSays(seller_, "alice", "走了吗"));
    ASSERT_EQ(received(token).size(), 1u);

    // Bob has no phone at all; a phone that never logged in is bound to no one.
    const std::string loose = registerDevice("phone-2");
    ASSERT_EQ(collect("phone-2", loose, ""), 0);
    ASSERT_TRUE(road_->sellerSays(seller_, "bob", "hello"));
    EXPECT_TRUE(received(loose).empty());
    EXPECT_TRUE(received(token).empty());
}

TEST_F(AwayPushTest, TheRegistryFollowsTheSessionTheSwitchAndTheHours) {
    // Logging out (a call without a session) unbinds the phone; logging in as another account
    // binds it to that one.
    const std::string token = boundPhone("phone-1", "alice");
    ASSERT_EQ(collect("phone-1", token, ""), 0);
    ASSERT_TRUE(road_->sellerSays(seller_, "alice", "one"));
    EXPECT_TRUE(received(token).empty());
    ASSERT_EQ(collect("phone-1", token, "bob"), 0);
    ASSERT_TRUE(road_->sellerSays(seller_, "alice", "two"));
    EXPECT_TRUE(received(token).empty());
    ASSERT_TRUE(road_->sellerSays(seller_, "bob", "three"));
    EXPECT_EQ(received(token).size(), 1u);
    // Pushes switched off.
    ASSERT_EQ(collect("phone-1", token, "bob", {{"allow", -1}}), 0);
    ASSERT_TRUE(road_->sellerSays(seller_, "bob", "four"));
    EXPECT_TRUE(received(token).empty());

    // The hours, in the phone's local time: a window after its end wraps past midnight.
    base::Clock::setVirtual(true);
    const struct {
        int start, end, hour;
        bool sent;
    } hours[] = {{0, 23, 0, true},   {9, 18, 8, false}, {9, 18, 9, true},   {9, 18, 18, true},
                 {9, 18, 19, false}, {22, 6, 23, true}, {22, 6, 3, true},   {22, 6, 6, true},
                 {22, 6, 12, false}, {7, 7, 7, true},   {7, 7, 8, false}};
    int phone = 10;
    for (const auto& at : hours) {
        const std::string device = "phone-" + std::to_string(phone++);
        const std::string phoneToken = boundPhone(device, "alice", {{"start", at.start}, {"end", at.end}});
        base::Clock::setWall(base::dateFromFields({2026, 12, 15, at.hour, 30, 0}).seconds);
        ASSERT_TRUE(road_->sellerSays(seller_, "alice", "hour"));
        EXPECT_EQ(received(phoneToken).size(), at.sent ? 1u : 0u)
            << at.start << "-" << at.end << " at " << at.hour;
    }
}

}  // namespace
