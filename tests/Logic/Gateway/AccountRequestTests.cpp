// The shopper's account requests: the buyer record, the collected items and shops, and the
// feedback text, each session signed; what they send, how the record is read, and round
// trips against the sandbox, which keeps favourites and feedback in its data folder.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "Logic/Gateway/ZOZEFeedbackRequestEX.h"
#include "Logic/Gateway/ZOZEGetUserInfoRequestEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SearchSandbox.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"

namespace {

class AccountRequestTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        session = sandbox.gateway().createSession("shopper");
        VADODAccountInfo::shareInstance()->setSid(session.sid);
        VADODAccountInfo::shareInstance()->setEcode(session.ecode);
    }
    base::Json dataFolderFile(const std::string& name) {
        auto text = base::readTextFile(base::appendPath(base::Sandbox::root(), "sandbox-data/gateway/" + name));
        auto json = text ? base::parseJson(*text) : std::nullopt;
        return json.value_or(nullptr);
    }
    std::shared_ptr<KVManageCollectRequestEx> favorites(const char* function,
                                                        std::optional<std::string> infoId = std::nullopt) {
        auto request = KVManageCollectRequestEx::create();
        request->function = function;
        request->infoId = std::move(infoId);
        return request;
    }

    sandbox::GatewayRoad::Session session;
};

TEST_F(AccountRequestTest, UserInfoIsTheSessionsBuyer) {
    auto request = ZOZEGetUserInfoRequestEX::create();
    ASSERT_TRUE(test::sendAndWait(env, *request, caller));
    const auto call = sandbox.gateway().calls(ZOZEGetUserInfoRequestEX::kApiName).back();
    EXPECT_EQ(call.params["sid"], session.sid);
    EXPECT_EQ(call.params["v"], "*");
    EXPECT_EQ(call.params["data"], base::Json::object());
    auto buyer = request->buildUserInfo();
    ASSERT_TRUE(buyer);
    EXPECT_EQ(buyer->nick, "shopper");
    EXPECT_TRUE(buyer->vureroEnable);
    EXPECT_TRUE(buyer->vureroAccount && buyer->sessionId && buyer->logo);
}

TEST_F(AccountRequestTest, BuyerRecordReadsItsKeysByHand) {
    struct Case {
        const char* json;
        bool enable;
    };
    for (const Case& c : {Case{R"({"vureroEnable":"true"})", true}, Case{R"({"vureroEnable":"false"})", false},
                          Case{R"({"vureroEnable":"1"})", false}, Case{R"({})", false}}) {
        auto buyer = KVModel::modelWithJSON<KVBuyerEX>(base::Json::parse(c.json));
        ASSERT_TRUE(buyer);
        EXPECT_EQ(buyer->vureroEnable, c.enable) << c.json;
        // No "trade" and no "vurero": counters 0, account fields unset.
        EXPECT_EQ(buyer->hasPaid + buyer->refundBiz + buyer->successBiz + buyer->toConfirmBiz + buyer->toPayBiz, 0u);
        EXPECT_FALSE(buyer->vureroAccount || buyer->amount || buyer->bindMobile || buyer->sessionId);
    }
    auto full = KVModel::modelWithJSON<KVBuyerEX>(base::Json::parse(
        R"({"nick":"n","vurero":{"vureroAccount":"a","amount":"1.50","bindMobile":"138","seesionId":"s"},
            "trade":{"hasPaid":"2","refuandBiz":3,"successBiz":"4","toConfirmBiz":"5","toPayBiz":"6"}})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->sessionId, "s");
    EXPECT_EQ(full->amount, "1.50");
    EXPECT_EQ(full->refundBiz, 3u);
    EXPECT_EQ(full->toPayBiz, 6u);
    EXPECT_FALSE(ZOZEGetUserInfoRequestEX::create()->buildUserInfo());
}

TEST_F(AccountRequestTest, FavouritesSendTheKeyOfTheirFunction) {
    struct Case {
        const char* function;
        const char* idKey;  // null: no id key
    };
    for (const Case& c : {Case{"addAuction", "itemNumId"}, Case{"addShop", "shopId"}, Case{"delAuction", "infoId"},
                          Case{"delShop", "infoId"}, Case{"getShops", nullptr}}) {
        auto request = favorites(c.function, "77");
        test::sendAndWait(env, *request, caller);
        base::Json expected = {{"func", c.function}};
        if (c.idKey) expected[c.idKey] = "77";
        EXPECT_EQ(sandbox.lastData(KVManageCollectRequestEx::kApiName), expected) << c.function;
    }
    // Paging keys first and only when set; no id without infoId.
    auto page = favorites("getShops", "77");
    page->page = "1";
    page->pageSize = "1";
    ASSERT_TRUE(test::sendAndWait(env, *page, caller));
    const base::Json sent = sandbox.lastData(KVManageCollectRequestEx::kApiName);
    EXPECT_EQ(sent, (base::Json{{"pageSize", "1"}, {"page", "1"}, {"func", "getShops"}}));
    EXPECT_EQ(sent.begin().key(), "pageSize");
    auto bare = favorites("delShop");
    EXPECT_FALSE(test::sendAndWait(env, *bare, caller));
    EXPECT_EQ(sandbox.lastData(KVManageCollectRequestEx::kApiName), (base::Json{{"func", "delShop"}}));
}

TEST_F(AccountRequestTest, FavouritesAreKeptPerShopper) {
    const std::string itemId = std::to_string(catalogue.items.front().id);
    const std::string shopId = std::to_string(catalogue.shops.front().id);
    ASSERT_TRUE(test::sendAndWait(env, *favorites("addAuction", itemId), caller));
    ASSERT_TRUE(test::sendAndWait(env, *favorites("addShop", shopId), caller));
    auto again = favorites("addShop", shopId);
    EXPECT_FALSE(test::sendAndWait(env, *again, caller));
    ASSERT_TRUE(again->responseError());
    EXPECT_EQ(again->responseError()->code(), "FAIL_BIZ_FAVORITE_EXIST");
    EXPECT_FALSE(test::sendAndWait(env, *favorites("addAuction", "1"), caller));  // not in the catalogue

    auto count = [&] {
        auto request = favorites("getShops");
        request->page = "1";
        request->pageSize = "1";
        EXPECT_TRUE(test::sendAndWait(env, *request, caller));
        auto json = request->responseJSON();
        return json ? base::Json((*json)["totalResults"]) : base::Json();
    };
    EXPECT_EQ(count(), "1");
    const base::Json kept = dataFolderFile("favorites/" + base::sha256Hex("shopper") + ".json");
    EXPECT_EQ(kept["auctions"], base::Json::array({itemId}));
    EXPECT_EQ(kept["shops"], base::Json::array({shopId}));

    ASSERT_TRUE(test::sendAndWait(env, *favorites("delShop", shopId), caller));
    EXPECT_EQ(count(), "0");
    EXPECT_FALSE(test::sendAndWait(env, *favorites("delShop", shopId), caller));

    // Another shopper has none of them.
    auto other = sandbox.gateway().createSession("other");
    VADODAccountInfo::shareInstance()->setSid(other.sid);
    VADODAccountInfo::shareInstance()->setEcode(other.ecode);
    auto list = favorites("getAuctions");
    list->page = "1";
    list->pageSize = "10";
    ASSERT_TRUE(test::sendAndWait(env, *list, caller));
    ASSERT_TRUE(list->responseJSON());
    EXPECT_EQ((*list->responseJSON())["totalResults"], "0");
}

TEST_F(AccountRequestTest, FeedbackNamesThePhoneOrTheTablet) {
    auto phone = ZOZEFeedbackRequestEX::create();
    phone->content = "配送很快";
    ASSERT_TRUE(test::sendAndWait(env, *phone, caller));
    EXPECT_EQ(sandbox.lastData(ZOZEFeedbackRequestEX::kApiName),
              (base::Json{{"content", "配送很快"}, {"apptype", "vodor_orirez"}}));
    auto tablet = ZOZEFeedbackRequestEX::create();
    tablet->content = "大屏好用";
    tablet->typeIsiPad = true;
    ASSERT_TRUE(test::sendAndWait(env, *tablet, caller));
    EXPECT_EQ(sandbox.lastData(ZOZEFeedbackRequestEX::kApiName)["apptype"], "rered_izoz");

    const base::Json box = dataFolderFile("feedback.json");
    ASSERT_TRUE(box.is_array());
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0]["content"], "配送很快");
    EXPECT_EQ(box[1]["nick"], "shopper");

    auto empty = ZOZEFeedbackRequestEX::create();  // content goes as ""
    EXPECT_FALSE(test::sendAndWait(env, *empty, caller));
    EXPECT_EQ(sandbox.lastData(ZOZEFeedbackRequestEX::kApiName)["content"], "");
}

}  // namespace
