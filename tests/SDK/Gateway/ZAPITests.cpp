// The start-up setters and the session facade: environment and payment host, the app secret
// check, login state and login data in the account store, the corrected clock, the
// web-cashier URLs and the older SDK's device id in the keychain.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exception.h"
#include "SDK/Gateway/KVAPISetup.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Clock.h"
#include "base/Keychain.h"
#include "support/TestEnvironment.h"

namespace {

class ZAPITest : public testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<VADODAccountInfo> account = VADODAccountInfo::shareInstance();
};

TEST_F(ZAPITest, EnvironmentSelectsThePaymentHost) {
    const std::string production = ZAPI::vureroHost();  // before any setter
    struct Case {
        int argument, environment;
        bool testHost;
    };
    const Case cases[] = {{2, 2, true}, {0, 3, false}, {7, 3, false}, {1, 1, false},
                          {-1, 3, false}};
    for (const auto& c : cases) {
        KVSetAPIEnvironment(c.argument);
        EXPECT_EQ(VADODConfiguration::shareInstance()->environment(), c.environment) << c.argument;
        if (c.testHost)
            EXPECT_NE(ZAPI::vureroHost(), production) << c.argument;
        else
            EXPECT_EQ(ZAPI::vureroHost(), production) << c.argument;
    }
}

TEST_F(ZAPITest, AppSecretMustBe32Characters) {
    auto configuration = VADODConfiguration::shareInstance();
    const std::string thirtyTwo(32, 's');
    struct Case {
        std::string secret;
        bool throws;
    };
    const Case cases[] = {
        {thirtyTwo, false},
        {std::string(31, 's'), true},
        {std::string(33, 's'), true},
        {"", true},
        // Characters, not bytes: 32 CJK characters are 96 bytes of UTF-8.
        {[] { std::string s; for (int i = 0; i < 32; ++i) s += "密"; return s; }(), false},
    };
    for (const auto& c : cases) {
        const std::string key = "key-" + std::to_string(c.secret.size());
        std::optional<base::Exception> raised;
        try {
            KVSetZAPIAppKeyAndAppSecret(key, c.secret);
        } catch (const base::Exception& e) {
            raised = e;
        }
        EXPECT_EQ(raised.has_value(), c.throws) << c.secret.size();
        if (raised) {
            EXPECT_EQ(raised->name(), "InvalidAppSecret");
            EXPECT_EQ(raised->reason(), "App Secret must be 32 characters");
        }
        // Both values are stored whether or not the check passed.
        EXPECT_EQ(configuration->appKey(), key);
        EXPECT_EQ(configuration->appSecret(), c.secret);
        EXPECT_EQ(ZAPI::appKey(), key);
    }
}

TEST_F(ZAPITest, LoggedInNeedsBothSidAndEcode) {
    struct Case {
        std::optional<std::string> sid, ecode;
        bool loggedIn;
    };
    const Case cases[] = {{"SID", "ECODE", true},
                          {"SID", std::nullopt, false},
                          {std::nullopt, "ECODE", false},
                          {std::nullopt, std::nullopt, false}};
    account->setNick("buyer");
    account->setUserId("42");
    account->setLoginToken("TOKEN");
    for (const auto& c : cases) {
        account->setSid(c.sid);
        account->setEcode(c.ecode);
        EXPECT_EQ(ZAPI::isLoggedIn(), c.loggedIn) << c.sid.value_or("-") << c.ecode.value_or("-");
    }
}

TEST_F(ZAPITest, WriteLoginDataKeepsTokenAndLoginTimeWhenAbsent) {
    // Nothing stored: the plain getters answer "", the optional ones nothing.
    EXPECT_EQ(ZAPI::wapSID(), "");
    EXPECT_EQ(ZAPI::wapECode(), "");
    EXPECT_EQ(ZAPI::userNick(), "");
    EXPECT_EQ(ZAPI::userId(), "");
    EXPECT_EQ(ZAPI::appKey(), "");
    EXPECT_EQ(ZAPI::session(), std::nullopt);
    EXPECT_EQ(ZAPI::autoLoginToken(), std::nullopt);

    account->setLoginToken("TOKEN-OLD");
    account->setLogintime("1700000000");
    ZAPI::writeLoginData({{"ecode", "E1"}, {"nick", "buyer"}, {"sid", "S1"}, {"userId", 12345},
                          {"zapiSession", "Z1"}});
    EXPECT_TRUE(ZAPI::isLoggedIn());
    EXPECT_EQ(ZAPI::wapECode(), "E1");
    EXPECT_EQ(ZAPI::userNick(), "buyer");
    EXPECT_EQ(ZAPI::wapSID(), "S1");
    EXPECT_EQ(ZAPI::userId(), "12345");
    EXPECT_EQ(ZAPI::session(), "Z1");
    EXPECT_EQ(ZAPI::autoLoginToken(), "TOKEN-OLD");
    EXPECT_EQ(account->logintime(), "1700000000");

    // The always-written keys clear their fields when absent; the two optional ones replace.
    ZAPI::writeLoginData({{"loginToken", "TOKEN-NEW"}, {"loginTime", "1700000100"}});
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_EQ(ZAPI::userNick(), "");
    EXPECT_EQ(ZAPI::userId(), "");
    EXPECT_EQ(ZAPI::session(), std::nullopt);
    EXPECT_EQ(ZAPI::autoLoginToken(), "TOKEN-NEW");
    EXPECT_EQ(account->logintime(), "1700000100");
}

TEST_F(ZAPITest, TimestampIsDeviceTimePlusOffset) {
    base::Clock::setWall(1700000000.5);
    EXPECT_EQ(ZAPI::timestamp().seconds, 1700000000.5);
    VADODConfiguration::shareInstance()->setTimestampOffset(-12.25);
    EXPECT_EQ(ZAPI::timestampOffset(), -12.25);
    EXPECT_EQ(ZAPI::timestamp().seconds, 1700000000.5 - 12.25);
}

TEST_F(ZAPITest, WebCashierURLsEncodeEveryValue) {
    const std::string host = ZAPI::vureroHost();
    account->setSid("S/1+2");
    ZAPI::setWapTTID("201200@client");

    EXPECT_EQ(ZAPI::vureroClientSignature(), std::nullopt);
    EXPECT_EQ(ZAPI::tradePayURL("2024001"),
              host + "/w/trade_pay.do?refer=kvc&vurero_trade_no=2024001&s_id=S%2F1%2B2");

    ZAPI::setVureroClientSignature("a=b");
    EXPECT_EQ(ZAPI::vureroClientSignature(), "&a=b");
    // A trade number cannot add or cut off parameters.
    EXPECT_EQ(ZAPI::tradePayURL("1&s_id=x#f"),
              host + "/w/trade_pay.do?refer=kvc&a=b&vurero_trade_no=1%26s_id%3Dx%23f&s_id=S%2F1%2B2");
    EXPECT_EQ(ZAPI::confirmGoodsURL("2024001"),
              host + "/w/confirmGoods.do?refer=kvc&a=b&vurero_trade_no=2024001&s_id=S%2F1%2B2");
    // Numbers joined by a plain ","; one holding a "," cannot pass for two.
    EXPECT_EQ(ZAPI::batchPayURL({"2024001", "20 24中", "3,4"}),
              host + "/batch_payment.do?refer=kvc&a=b&trade_nos=2024001,20%2024%E4%B8%AD,3%2C4"
                     "&s_id=S%2F1%2B2&tradeType=batch&ttid=201200%40client");

    ZAPI::setVureroClientSignature("");
    EXPECT_EQ(ZAPI::vureroClientSignature(), std::nullopt);
    EXPECT_EQ(ZAPI::confirmGoodsURL("9"),
              host + "/w/confirmGoods.do?refer=kvc&vurero_trade_no=9&s_id=S%2F1%2B2");
}

TEST_F(ZAPITest, StoredDeviceIdFromTheKeychain) {
    EXPECT_EQ(KVSessionGetStoredDeviceId(), std::nullopt);
    const std::string id = "OLD-DEVICE-7";
    ASSERT_TRUE(base::Keychain::shared()->set("vadod_session_data", "vadod_Device_Id",
                                              base::Data(id.begin(), id.end())));
    EXPECT_EQ(KVSessionGetStoredDeviceId(), id);
}

}  // namespace
