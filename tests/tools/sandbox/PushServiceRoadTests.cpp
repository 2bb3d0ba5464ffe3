// The sandbox's push service over real HTTP: device tokens that last, notifications handed
// out once (held waits woken by a send, ended by a stop), and its error forms.
#include "sandbox/PushServiceRoad.h"

#include <cctype>
#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/CallRecord.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

using namespace std::chrono_literals;

struct PushReply {
    int status = 0;
    base::Json body;
};

class PushServiceRoadTest : public testing::Test {
protected:
    PushServiceRoadTest()
        : server_(sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "push-data")}) {}

    void SetUp() override { startServer(); }

    void startServer() {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<sandbox::PushServiceRoad*>(server_.road("push"));
        ASSERT_NE(road_, nullptr);
        road_->setHoldTime(0ms);  // a wait with nothing waiting answers at once unless a test holds it
    }

    // Each request on a connection of its own, so a held wait holds up nothing else.
    PushReply answerOf(const httplib::Result& result) {
        if (!result) return {};
        return {result->status, base::parseJson(result->body).value_or(nullptr)};
    }
    PushReply registerBody(const std::string& body) {
        httplib::Client client(server_.baseURL());
        return answerOf(client.Post(sandbox::PushServiceRoad::kRegisterPath, body, "application/json"));
    }
    std::string tokenOf(const std::string& device) {
        PushReply reply = registerBody(base::dumpJson(base::Json{{"device", device}}));
        EXPECT_EQ(reply.status, 200);
        return reply.body.is_object() ? reply.body.value("token", "") : "";
    }
    PushReply wait(const std::string& token, std::string url = "") {
        httplib::Client client(url.empty() ? server_.baseURL() : url);
        client.set_read_timeout(120, 0);
        return answerOf(client.Get(std::string(sandbox::PushServiceRoad::kWaitPath) + "?token=" + token));
    }
    // The ids and alerts a wait answered.
    static std::vector<std::pair<uint64_t, std::string>> delivered(const PushReply& reply) {
        std::vector<std::pair<uint64_t, std::string>> list;
        if (reply.body.is_object() && reply.body["notifications"].is_array())
            for (const auto& entry : reply.body["notifications"])
                list.push_back({entry["id"].get<uint64_t>(), entry["payload"]["aps"]["alert"].get<std::string>()});
        return list;
    }
    static base::Json alert(const std::string& text) { return {{"aps", {{"alert", text}}}}; }

    sandbox::MarketplaceSandbox server_;
    sandbox::PushServiceRoad* road_ = nullptr;
};

TEST_F(PushServiceRoadTest, ADeviceKeepsOneTokenAcrossRestarts) {
    const std::string first = tokenOf("device-A");
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(tokenOf("device-A"), first);
    const std::string other = tokenOf("设备-B");
    EXPECT_NE(other, first);

    // A fresh sandbox on the same data folder knows both devices and their tokens.
    server_.stop();
    sandbox::MarketplaceSandbox again(sandbox::Options{.dataFolder = server_.dataFolder()});
    ASSERT_TRUE(again.start()) << again.error();
    httplib::Client client(again.baseURL());
    auto reply = client.Post(sandbox::PushServiceRoad::kRegisterPath, R"({"device":"device-A"})", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(base::parseJson(reply->body).value_or(nullptr).value("token", ""), first);
    auto* road = dynamic_cast<sandbox::PushServiceRoad*>(again.road("push"));
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->send(other, alert("hi")), 0u);

    // Registrations are noted by device, never with the token.
    bool noted = false;
    for (const auto& call : again.callRecord().calls())
        if (call.road == "push" && call.api == "register" && call.field("device") && *call.field("device") == "device-A") {
            noted = true;
            for (const auto& [name, value] : call.fields) EXPECT_EQ(value.find(first), std::string::npos);
        }
    EXPECT_TRUE(noted);
}

TEST_F(PushServiceRoadTest, MalformedRegistrationsAndUnknownTokensAnswerTheErrorForms) {
    const std::string token = tokenOf("device-A");
    for (const char* bad : {"not json", "[]", "{}", R"({"device": 5})", R"({"device": ""})"}) {
        PushReply reply = registerBody(bad);
        EXPECT_EQ(reply.status, 400) << bad;
        EXPECT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << bad;
    }
    // 128 characters (not bytes) are the most a device id may have.
    std::string longest;
    for (int k = 0; k < 128; ++k) longest += "号";
    EXPECT_EQ(registerBody(base::dumpJson(base::Json{{"device", longest}})).status, 200);
    EXPECT_EQ(registerBody(base::dumpJson(base::Json{{"device", longest + "x"}})).status, 400);

    std::string upper = token;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string unknown(64, 'a');
    for (const std::string& bad : {std::string(), std::string("abc"), unknown, upper, token + "0"}) {
        PushReply reply = wait(bad);
        EXPECT_EQ(reply.status, 404) << bad;
        EXPECT_EQ(reply.body, (base::Json{{"error", "unknown token"}})) << bad;
    }
    EXPECT_EQ(road_->send(unknown, alert("lost")), 0u);
}

TEST_F(PushServiceRoadTest, WaitHandsOutEachNotificationOnceOldestFirstKeepingTheNewestFifty) {
    const std::string token = tokenOf("device-A");
    const std::string other = tokenOf("device-B");
    const uint64_t first = road_->send(token, alert("一"));
    const uint64_t second = road_->send(token, alert("二"));
    ASSERT_NE(first, 0u);
    road_->send(other, alert("for B"));
    EXPECT_EQ(delivered(wait(token)), (std::vector<std::pair<uint64_t, std::string>>{{first, "一"}, {second, "二"}}));
    // Handed out once: the next wait finds nothing (and answers at once, the hold being 0).
    PushReply empty = wait(token);
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, (base::Json{{"notifications", base::Json::array()}}));
    EXPECT_EQ(delivered(wait(other)).size(), 1u);

    for (int k = 1; k <= 52; ++k) road_->send(token, alert(std::to_string(k)));
    const auto kept = delivered(wait(token));
    ASSERT_EQ(kept.size(), sandbox::PushServiceRoad::kMostWaiting);
    EXPECT_EQ(kept.front().second, "3");
    EXPECT_EQ(kept.back().second, "52");

    // Sendings are noted with their alert, never the token.
    size_t notes = 0;
    for (const auto& call : server_.callRecord().calls())
        if (call.road == "push" && call.api == "notify") {
            ++notes;
            EXPECT_EQ(call.fields.size(), 1u);
            EXPECT_NE(call.field("alert"), nullptr);
        }
    EXPECT_EQ(notes, 55u);
}

TEST_F(PushServiceRoadTest, AHeldWaitIsWokenByASendAndEndedByAStop) {
    const std::string token = tokenOf("device-A");
    road_->setHoldTime(60s);

    auto held = std::async(std::launch::async, [&] { return wait(token); });
    ASSERT_TRUE(road_->awaitHeldWaits(1, 30s));
    const uint64_t id = road_->send(token, alert("醒来"));
    // Had the wait not been woken it would have answered nothing 60 s later.
    EXPECT_EQ(delivered(held.get()), (std::vector<std::pair<uint64_t, std::string>>{{id, "醒来"}}));

    const std::string url = server_.baseURL();
    auto stopped = std::async(std::launch::async, [&, url] { return wait(token, url); });
    ASSERT_TRUE(road_->awaitHeldWaits(1, 30s));
    const auto before = std::chrono::steady_clock::now();
    server_.stop();
    PushReply reply = stopped.get();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, (base::Json{{"notifications", base::Json::array()}}));

    // The next start serves waits again.
    startServer();
    road_->setHoldTime(60s);
    auto next = std::async(std::launch::async, [&] { return wait(token); });
    ASSERT_TRUE(road_->awaitHeldWaits(1, 30s));
    road_->send(token, alert("again"));
    EXPECT_EQ(delivered(next.get()).size(), 1u);
}

}  // namespace
