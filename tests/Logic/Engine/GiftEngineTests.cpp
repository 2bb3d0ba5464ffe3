// The gift and payment-QR engines over real HTTP against the sandbox: the lottery draw's "ua"
// form field, share posts limited to the share apis, share reports, and scanned codes.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine_Gift.h"
#include "Logic/Engine/ZDLogicEngine_VureroQRCode.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDVureroQRCodeResponse.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;

class GiftEngineTest : public testing::Test {
protected:
    GiftEngineTest() {
        auto session = sandbox.road().createSession("gift_shopper");
        VADODAccountInfo::shareInstance()->setNick("gift_shopper");
        VADODAccountInfo::shareInstance()->setSid(session.sid);
    }
    void answered(size_t count) {
        ASSERT_TRUE(env.runUntil([&] {
            return caller->log.size() >= count && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        }));
        env.runUntilIdle();
    }
    // The last call of an api the road received (it checked the sign over every field).
    AppServerRoad::Call lastCall(const std::string& api) {
        auto calls = sandbox.appRoad().calls(api);
        return calls.empty() ? AppServerRoad::Call() : calls.back();
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_Gift> engine = ZDLogicEngine_Gift::sharedEngine();
    std::shared_ptr<test::EngineRecorder> caller = std::make_shared<test::EngineRecorder>();
};

TEST_F(GiftEngineTest, DrawCarriesTheDecodedUserAgentOnlyOnTheDrawRequest) {
    ASSERT_TRUE(engine->reportShare(std::nullopt, std::nullopt, caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    const AppServerRoad::Call before = lastCall("stats.report");
    EXPECT_EQ(before.answeredCode, 0);
    EXPECT_EQ(before.fields.count("ua"), 0u);
    EXPECT_EQ(before.data, base::Json::object());

    ASSERT_TRUE(engine->sendGift(88, "1700000000", "Mozilla/5.0+(Phone%3B%20CPU)", caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    EXPECT_EQ(caller->log.back(), "ok 350");
    const AppServerRoad::Call draw = lastCall("lottery.draw");
    EXPECT_EQ(draw.answeredCode, 0);  // the sign covers "ua"
    ASSERT_EQ(draw.fields.count("ua"), 1u);
    EXPECT_EQ(draw.fields.at("ua"), "Mozilla/5.0 (Phone; CPU)");
    EXPECT_EQ(draw.data, (base::Json{{"lotteryId", 88}, {"timestamp", "1700000000"}}));
    EXPECT_FALSE(engine->extHeadDict.has_value());

    // Later requests of the engine carry the core's fields only.
    ASSERT_TRUE(engine->reportShare("s|shopper", std::nullopt, caller));
    ASSERT_NO_FATAL_FAILURE(answered(3));
    const AppServerRoad::Call after = lastCall("stats.report");
    EXPECT_EQ(after.fields.count("ua"), 0u);
    std::set<std::string> beforeKeys, afterKeys;
    for (const auto& field : before.fields) beforeKeys.insert(field.first);
    for (const auto& field : after.fields) afterKeys.insert(field.first);
    EXPECT_EQ(afterKeys, beforeKeys);
}

TEST_F(GiftEngineTest, ShareReportSendsTheLastGivenText) {
    const struct {
        std::optional<std::string> first, second;
        base::Json sent;
    } cases[] = {
        {"s|a", std::nullopt, {{"t1001", "s|a"}}},
        {std::nullopt, "t|b", {{"t1001", "t|b"}}},
        {"s|a", "t|b", {{"t1001", "t|b"}}},
    };
    size_t heard = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(engine->reportShare(c.first, c.second, caller));
        ASSERT_NO_FATAL_FAILURE(answered(++heard));
        EXPECT_EQ(caller->log.back(), "ok 352");
        EXPECT_EQ(lastCall("stats.report").data, c.sent);
    }
}

TEST_F(GiftEngineTest, SharePostsOnlyToShareApisWithWellFormedIds) {
    ASSERT_TRUE(engine->sendGiftShare("5000000001", "sh_01", "device-1", std::nullopt, "hdc.beg", caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    ASSERT_EQ(caller->log.back(), "ok 351");
    EXPECT_EQ(lastCall("hdc.beg").data,
              (base::Json{{"uid", "5000000001"}, {"shareId", "sh_01"}, {"uuid", "device-1"}, {"token", ""}}));
    const base::Json& whole = caller->replies.back()->responseData;
    EXPECT_TRUE(whole.contains("ret"));
    EXPECT_EQ(whole["data"]["newDevice"], true);

    const struct {
        std::string uid;
        std::string shareId;
        std::string api;
    } refused[] = {
        {"1", "2", "user.delete"},
        {"1", "2", "hdc.beg.x"},
        {"1 OR 1", "2", "hdc.beg"},
        {"1", "../2", "hdc.share"},
        {"1", std::string(65, '7'), "hdc.share"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.api);
        EXPECT_FALSE(engine->sendGiftShare(r.uid, r.shareId, "d", "t", r.api, caller));
    }
    env.runUntilIdle();
    EXPECT_EQ(sandbox.appRoad().calls("user.delete").size(), 0u);
    EXPECT_EQ(sandbox.appRoad().calls("hdc.share").size(), 0u);
    EXPECT_EQ(sandbox.appRoad().calls("hdc.beg").size(), 1u);
}

TEST(GiftUserAgentTest, DecodesFormTextAndBoundsIt) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a+b%20c", "a b c"},
        {"x%0D%0AInjected:%201", "xInjected: 1"},  // line breaks dropped
        {"caf%C3%A9", "caf"},                        // printable ASCII only
        {"%ZZ+", "%ZZ "},
        {std::string(600, 'u'), std::string(ZDLogicEngine_Gift::kMostUserAgentBytes, 'u')},
    };
    for (const auto& c : cases) EXPECT_EQ(ZDLogicEngine_Gift::userAgentField(c.in), c.out) << c.in;
}

TEST_F(GiftEngineTest, ScannedCodeTellsTheItemOrTheServiceError) {
    auto scanner = ZDLogicEngine_VureroQRCode::sharedEngine();
    const int64_t itemId = sandbox::Catalogue::shared().items.front().id;
    ASSERT_TRUE(scanner->sendVureroQRCodeQuery("https://qr.pay.darev.test/item/" + std::to_string(itemId), caller));
    ASSERT_TRUE(scanner->sendVureroQRCodeQuery("https://elsewhere.test/x", caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    ASSERT_EQ(caller->replies.size(), 2u);
    auto known = std::dynamic_pointer_cast<ZDVureroQRCodeResponse>(caller->replies[0]);
    auto unknown = std::dynamic_pointer_cast<ZDVureroQRCodeResponse>(caller->replies[1]);
    ASSERT_TRUE(known && unknown);
    if (known->itemId.empty()) std::swap(known, unknown);  // the two may answer in any order
    EXPECT_EQ(known->publicCMDID, 750);
    EXPECT_TRUE(known->success);
    EXPECT_EQ(known->itemType, "VIRIVO_DAREV");
    EXPECT_EQ(known->itemId, std::to_string(itemId));
    EXPECT_FALSE(unknown->success);
    EXPECT_EQ(unknown->businessErrorCode, "QRCODE_NOT_FOUND");
    EXPECT_FALSE(unknown->businessErrorMessage.empty());
    EXPECT_EQ(lastCall("vureroQRCode.scan").data.size(), 1u);
}

}  // namespace
