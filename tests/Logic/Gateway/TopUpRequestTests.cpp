// The phone top-up requests: only the keys that are set go out, the session and channel ids
// ride in the order's data, and both round trips against the sandbox's top-up service.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEGetMobileEcardInfoRequestEx.h"
#include "Logic/Gateway/ZOZEKwcCreateOrderRequestEx.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SearchSandbox.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

class TopUpRequestTest : public test::SearchSandboxTest {
protected:
    base::Json lastCall(const std::string& api, const char* key) {
        auto calls = sandbox.gateway().calls(api);
        return calls.empty() ? base::Json() : calls.back().params[key];
    }
    std::optional<base::Json> ecardItem(const std::string& account, const std::string& faceVid) {
        auto query = ZOZEGetMobileEcardInfoRequestEx::create();
        query->account = account;
        query->faceVid = faceVid;
        if (!test::sendAndWait(env, *query, caller)) return std::nullopt;
        return query->getResult();
    }

};

TEST_F(TopUpRequestTest, EcardQuerySendsOnlyWhatIsSet) {
    auto item = ecardItem("13800138000", "100");
    ASSERT_TRUE(item);
    EXPECT_EQ(lastCall(ZOZEGetMobileEcardInfoRequestEx::kApiName, "data"),
              (base::Json{{"account", "13800138000"}, {"faceVid", "100"}}));
    EXPECT_EQ(lastCall(ZOZEGetMobileEcardInfoRequestEx::kApiName, "v"), "*");
    EXPECT_EQ((*item)["faceValue"], "100");
    EXPECT_EQ((*item)["price"], "99.50");
    ASSERT_TRUE((*item)["itemId"].is_string());

    // Category and area go out when set; an area that is not the number's finds no item.
    auto inArea = ZOZEGetMobileEcardInfoRequestEx::create();
    inArea->account = "13800138000";
    inArea->faceVid = "100";
    inArea->catId = (*item)["catId"].get<std::string>();
    inArea->areaId = "no-such-area";
    EXPECT_FALSE(test::sendAndWait(env, *inArea, caller));
    EXPECT_EQ(lastCall(ZOZEGetMobileEcardInfoRequestEx::kApiName, "data").size(), 4u);
    EXPECT_FALSE(inArea->getResult());

    auto nothing = ZOZEGetMobileEcardInfoRequestEx::create();
    EXPECT_FALSE(test::sendAndWait(env, *nothing, caller));
    EXPECT_EQ(lastCall(ZOZEGetMobileEcardInfoRequestEx::kApiName, "data"), base::Json::object());
    EXPECT_FALSE(ecardItem("12345", "100"));  // no mobile number
    EXPECT_FALSE(ecardItem("13800138000", "15"));  // no such face value
}

TEST_F(TopUpRequestTest, OrderCarriesTheSessionAndIsKeptForTheShopper) {
    auto item = ecardItem("13900139000", "50");
    ASSERT_TRUE(item);
    auto session = sandbox.gateway().createSession("payer");
    VADODAccountInfo::shareInstance()->setSid(session.sid);
    VADODAccountInfo::shareInstance()->setEcode(session.ecode);

    auto order = ZOZEKwcCreateOrderRequestEx::create();
    order->account = "13900139000";
    order->type = "mobile";
    order->itemId = (*item)["itemId"].get<std::string>();
    ASSERT_TRUE(test::sendAndWait(env, *order, caller));
    const base::Json sent = lastCall(ZOZEKwcCreateOrderRequestEx::kApiName, "data");
    EXPECT_EQ(sent, (base::Json{{"account", "13900139000"},
                                {"type", "mobile"},
                                {"sid", session.sid},
                                {"ttid", "sandbox-ttid"},
                                {"itemId", order->itemId.value()}}));
    EXPECT_EQ(sent.begin().key(), "account");
    auto result = order->getResult();
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["status"], "WAIT_BUYER_PAY");
    EXPECT_EQ((*result)["totalFee"], (*item)["price"]);

    auto text = base::readTextFile(base::appendPath(
        base::Sandbox::root(), "sandbox-data/gateway/topup/" + base::sha256Hex("payer") + ".json"));
    ASSERT_TRUE(text);
    auto kept = base::parseJson(*text);
    ASSERT_TRUE(kept && kept->is_array() && kept->size() == 1u);
    EXPECT_EQ((*kept)[0]["bizOrderId"], (*result)["bizOrderId"]);

    // Unset fields are left out, and the service refuses such an order.
    auto bare = ZOZEKwcCreateOrderRequestEx::create();
    EXPECT_FALSE(test::sendAndWait(env, *bare, caller));
    EXPECT_EQ(lastCall(ZOZEKwcCreateOrderRequestEx::kApiName, "data"),
              (base::Json{{"sid", session.sid}, {"ttid", "sandbox-ttid"}}));
}

TEST_F(TopUpRequestTest, OrderWhileLoggedOutCarriesAnEmptySession) {
    auto order = ZOZEKwcCreateOrderRequestEx::create();
    order->account = "13900139000";
    order->type = "mobile";
    order->itemId = "1";
    EXPECT_FALSE(test::sendAndWait(env, *order, caller));
    EXPECT_EQ(lastCall(ZOZEKwcCreateOrderRequestEx::kApiName, "data")["sid"], "");
    ASSERT_TRUE(order->responseError());
}

}  // namespace
