// The messenger bridge: its logins and the switch, the saved login across a restart and its
// removal at the marketplace logout, the boxes of a failed login, a check code and a forced
// disconnect, the connection drop, the peer's nick of a session, and the string table.
#include "UI/Chat/ZividorLogic.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVCheckCode.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "UI/Chat/ChatFixture.h"
#include "UI/Login/ZDLogInLockUserAlertView.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

namespace {

using chat_test::Login;

void post(const char* name, std::shared_ptr<const void> object = {}) {
    base::NotificationCenter::defaultCenter().postNotificationName(name, std::move(object));
}

std::shared_ptr<const base::Json> codeUrl(const std::string& url) {
    return std::make_shared<base::Json>(base::Json{{messenger::kQueryKeyAuthCodeUrl, url}});
}

// Counts the posts of a notification while alive.
class Heard {
public:
    explicit Heard(const char* name) {
        token_ = base::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const base::Notification&) { ++count; });
    }
    ~Heard() { base::NotificationCenter::defaultCenter().removeObserver(token_); }
    int count = 0;

private:
    base::NotificationCenter::Token token_;
};

class ZividorLogicTest : public chat_test::ChatTest {};

TEST_F(ZividorLogicTest, TheLoginEntriesStartNothingWithTheSwitchOffOrAnEmptyText) {
    messengerUser("shopper");
    struct Case {
        const char* name;
        bool enabled;
        std::string user, password;
        bool starts;
    };
    for (const Case& c : {Case{"switch off", false, "shopper", "pw", false}, Case{"no name", true, "", "pw", false},
                          Case{"no password", true, "shopper", "", false}, Case{"both", true, "shopper", "pw", true}}) {
        SCOPED_TRACE(c.name);
        logins.clear();
        ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, c.enabled);
        bridge->zividorLoginWithName(c.user, c.password);
        if (c.starts)
            EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "pw", "", "", 0}}));
        else
            EXPECT_TRUE(logins.empty());
    }
    // Switched off, neither automatic login starts.
    logins.clear();
    ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, false);
    bridge->zividorAutoLogin();
    EXPECT_FALSE(bridge->zividorAutoLoginV2());
    EXPECT_TRUE(logins.empty());
    // On, the messenger's own stored user and token log in (becoming active).
    ZDConfig::setBoolValue(ZividorLogic::kEnableSwitch, true);
    bridge->zividorAutoLogin();
    EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "token-1", "", "", 1}}));
}

TEST_F(ZividorLogicTest, ASuccessfulLoginIsSavedForTheNextLaunchAndTheMarketplaceLogoutRemovesIt) {
    Heard success(ZDZividorLoginSuccessNotification), invalid(ZDZividorDataContextInvalid);
    bridge->zividorLoginWithName("shopper", "pw");
    messengerUser("shopper", "secret-token");
    post(messenger::kPNNotificationLoginSuccess);
    EXPECT_EQ(bridge->zividorHasLogined(), 2);
    EXPECT_EQ(success.count, 1);
    EXPECT_TRUE(bridge->pzLoginPassword.empty()) << "the typed password is not kept after the login";
    auto defaults = base::UserDefaults::standard();
    EXPECT_EQ(defaults->stringForKey(ZividorLogic::kLocalUserIdKey), "shopper");
    EXPECT_FALSE(defaults->stringForKey(ZividorLogic::kLocalTokenKey)) << "the token stays out of the defaults";
    auto kept = base::Keychain::shared()->get(ZividorLogic::kLocalTokenKey, "shopper");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "secret-token");

    // The next launch's bridge logs in with what was saved, without asking.
    auto next = ZividorLogic::create();
    std::vector<Login> nextLogins;
    next->loginToServer = [&](const std::string& user, const std::string& secret, const std::string& code,
                              const std::string& url, PZPasswordType type) {
        nextLogins.push_back({user, secret, code, url, static_cast<int>(type)});
    };
    EXPECT_TRUE(next->zividorAutoLoginV2());
    EXPECT_EQ(nextLogins, (std::vector<Login>{{"shopper", "secret-token", "", "", 1}}));
    next.reset();

    // The marketplace session ends: the messenger logs out by hand and the saved login goes.
    post(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_EQ(manualLogouts, 1);
    EXPECT_EQ(invalid.count, 1);
    EXPECT_EQ(bridge->zividorHasLogined(), 0);
    EXPECT_TRUE(bridge->appLogout);
    EXPECT_FALSE(defaults->stringForKey(ZividorLogic::kLocalUserIdKey));
    EXPECT_FALSE(base::Keychain::shared()->get(ZividorLogic::kLocalTokenKey, "shopper"));
    EXPECT_FALSE(bridge->zividorAutoLoginV2());
    // The core's logout notice that follows keeps the state and ends the bridge's own logout.
    post(messenger::kPNNotificationLogout);
    EXPECT_EQ(bridge->zividorHasLogined(), 0);
    EXPECT_FALSE(bridge->appLogout);
}

TEST_F(ZividorLogicTest, AMarketplaceLogoutRemovesTheSavedLoginEvenWhenTheMessengerNeverLoggedIn) {
    base::UserDefaults::standard()->setString("shopper", ZividorLogic::kLocalUserIdKey);
    base::Keychain::shared()->set(ZividorLogic::kLocalTokenKey, "shopper", base::Data{'t'});
    post(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_EQ(manualLogouts, 0) << "nobody to log out";
    EXPECT_FALSE(base::UserDefaults::standard()->stringForKey(ZividorLogic::kLocalUserIdKey));
    EXPECT_TRUE(base::Keychain::shared()->allItems(ZividorLogic::kLocalTokenKey).empty());
}

TEST_F(ZividorLogicTest, AFailedLoginAsksAgainInTheReloginBoxAndItsCancelIsAnnounced) {
    Heard cancelled(ZDZividorLoginCancelledNotification);
    bridge->zividorLoginWithName("shopper", "wrong");
    post(messenger::kPNNotificationLoginFailed);
    EXPECT_EQ(bridge->zividorHasLogined(), 0);
    EXPECT_TRUE(bridge->pzLoginPassword.empty()) << "the refused password is forgotten";
    auto box = bridge->reloginAlert();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->tag, ZividorLogic::kReloginAlertTag);
    EXPECT_EQ(box->title(), "帕乐登录");
    ASSERT_TRUE(box->textFieldAtIndex(0) && box->textFieldAtIndex(1));
    EXPECT_EQ(box->textFieldAtIndex(0)->text(), "shopper");
    env.fastForwardBy(1);
    ASSERT_TRUE(box->isVisible());

    // Login with the password typed: a plain login again, under the loading tip.
    logins.clear();
    box->textFieldAtIndex(1)->setText("right");
    box->tapButtonAtIndex(1);
    EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "right", "", "", 0}}));
    EXPECT_TRUE(bridge->pzLoginning);
    EXPECT_EQ(cancelled.count, 0);

    // It fails again; this time the shopper cancels: whoever waits hears it.
    post(messenger::kPNNotificationLoginFailed);
    EXPECT_FALSE(bridge->pzLoginning);
    env.fastForwardBy(1);
    ASSERT_TRUE(bridge->reloginAlert() && bridge->reloginAlert()->isVisible());
    bridge->reloginAlert()->tapButtonAtIndex(0);
    EXPECT_EQ(cancelled.count, 1);
    EXPECT_TRUE(bridge->pzLoginUserName.empty());
}

TEST_F(ZividorLogicTest, ACheckCodeIsAskedForWithItsPictureAndSentWithTheKeptPassword) {
    Heard cancelled(ZDZividorLoginCancelledNotification);
    bridge->zividorLoginWithName("shopper", "pw");
    post(messenger::kPNNotificationLoginNeedCheckCode, codeUrl(""));
    EXPECT_FALSE(bridge->checkCodeAlert()) << "no picture, no box";
    EXPECT_EQ(cancelled.count, 1) << "nobody waits for a login that cannot go on";
    bridge->zividorLoginWithName("shopper", "pw");

    const std::string url = "http://127.0.0.1:9/checkcode.jpg";
    post(messenger::kPNNotificationLoginNeedCheckCode, codeUrl(url));
    auto box = bridge->checkCodeAlert();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->alertView().tag, ZividorLogic::kCheckCodeAlertTag);
    EXPECT_EQ(bridge->pzLoginCheckCodeUrl, url);
    logins.clear();
    auto code = std::make_shared<KVCheckCode>();
    code->checkCode = "ab12";
    bridge->checkCodeAlertViewCheckcode(&box->alertView(), code);
    EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "pw", "ab12", url, 128}}));

    // A wrong code without a picture falls back to the fixed-user box for the name.
    post(messenger::kPNNotificationLoginWrongCheckCode, codeUrl(""));
    auto fixed = std::dynamic_pointer_cast<ZDLogInLockUserAlertView>(bridge->reloginAlert());
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->userId(), "shopper");
}

TEST_F(ZividorLogicTest, AForcedDisconnectOffersALoginAgainOrAnnouncesTheForcedLogout) {
    messengerUser("shopper", "tok");
    post(messenger::kPNNotificationLoginSuccess);
    ASSERT_EQ(bridge->zividorHasLogined(), 2);
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "OK" : "cancel");
        Heard invalid(ZDZividorDataContextInvalid), forced(ZDZividorForceLogoutNotification);
        logins.clear();
        post(messenger::kPNNotificationDisConnected);
        EXPECT_EQ(bridge->zividorHasLogined(), 0);
        EXPECT_EQ(invalid.count, 1);
        auto notice = bridge->offlineAlert();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->tag, ZividorLogic::kOfflineAlertTag);
        EXPECT_EQ(notice->title(), base::Bundle::localizedString("PZ_Offline"));
        env.fastForwardBy(1);
        ASSERT_TRUE(notice->isVisible());
        notice->tapButtonAtIndex(again ? 1 : 0);
        if (again) {
            EXPECT_EQ(logins, (std::vector<Login>{{"shopper", "tok", "", "", 1}}));
            EXPECT_EQ(forced.count, 0);
        } else {
            EXPECT_TRUE(logins.empty());
            EXPECT_EQ(forced.count, 1);
        }
        env.fastForwardBy(1);
        EXPECT_FALSE(notice->isVisible());
    }
}

TEST_F(ZividorLogicTest, TheConnectionIsDroppedOnlyWhileLoggedIn) {
    bridge->zividorDisconnect();
    EXPECT_EQ(disconnects, 0);
    bridge->pzHasLogined = 1;
    bridge->zividorDisconnect();
    EXPECT_EQ(disconnects, 0);
    bridge->pzHasLogined = 2;
    bridge->zividorDisconnect();
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(bridge->zividorHasLogined(), 1);
    // A logout the bridge did not start also ends the state.
    post(messenger::kPNNotificationLogout);
    EXPECT_EQ(bridge->zividorHasLogined(), 0);
}

TEST_F(ZividorLogicTest, ASessionsNickComesFromItsIdOrItsMember) {
    messengerUser("shopper");
    auto context = messenger::DataEnvironment::sharedDataEnvironment().managedObjectContext();
    ASSERT_TRUE(context);
    auto member = [&](const std::string& kvId, const std::string& name) {
        auto person = context->insertNewObjectForEntityForName(messenger::kPersonEntity);
        person->setValueForKey("kv_id", kvId);
        if (!name.empty()) person->setValueForKey("name", name);
        person->setValueForKey("kvnick", "kv-nick");
        return person;
    };
    struct Case {
        const char* sessionId;
        const char* kvId;  // nullptr: no member
        const char* name;
        std::optional<std::string> nick;
    };
    const Case cases[] = {
        {"rorivoruseller", "derodizuother", "Other", "seller"},
        {"derodizuseller", "derodizuother", "Other", "other"},
        {"derodizu12", "12345678", "Named", "Named"},  // an id of exactly 8: the name
        {"derodizu13", "12345678", "", "kv-nick"},
        {"derodizu14", nullptr, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sessionId);
        auto session = context->insertNewObjectForEntityForName(messenger::kSessionEntity);
        ASSERT_TRUE(session);
        session->setValueForKey("sessionId", c.sessionId);
        if (c.kvId) session->addObjectForKey("members", member(c.kvId, c.name));
        EXPECT_EQ(ZividorLogic::nickFromPZSession(session), c.nick);
    }
}

TEST(ChatStrings, EveryKeyOfTheScreensIsInBothLanguagesAndTheSignatureIs37Long) {
    const char* keys[] = {"PZ_MSG_SUFFIX", "PZ_Nomore_Message", "common_coin_type", "PZ_Send_Item_Link",
                          "detail_enger_shop", "common_back", "zividor_input_tip", "PZ_PUSH_SPEAK",
                          "PZ_RELAESE_SPEAK", "PZ_SPEAK", "PZ_SPEAK_TOO_SHORT", "common_send", "common_copy",
                          "PZ_Contact_Search", "PZ_Empty_Session_List", "PZ_Search_Empty_Result", "PZ_Msg_Image_Type",
                          "PZ_Msg_Audio_Type", "PZ_Msg_Vedio_Type", "PZ_Msg_GifEmoticon_Type", "PZ_Msg_System_Type",
                          "PZ_Msg_Location_Type", "PZ_Msg_Unknown_Type", "PZ_SELECT_FROM_CAMERA",
                          "PZ_SELECT_FROM_CAMERA_SUB", "PZ_SELECT_FROM_PHOTOS", "PZ_SELECT_FROM_PHOTOS_SUB",
                          "PZ_LOCATION", "PZ_LOCATION_SUB", "location_error", "I_KNOW", "common_ok", "common_loading",
                          "common_cancel", "MyDarev_Login", "PZ_Offline", "PZ_Offline_Tip", "PZ_LOGINNING"};
    for (const char* language : {"zh-Hans", "en"}) {
        SCOPED_TRACE(language);
        const auto path = base::Bundle::pathForResource(std::string(language) + ".lproj/Localizable", "json");
        ASSERT_FALSE(path.empty());
        auto bytes = base::readFile(path);
        ASSERT_TRUE(bytes);
        const auto table = base::Json::parse(std::string(bytes->begin(), bytes->end()));
        for (const char* key : keys) EXPECT_TRUE(table.contains(key)) << key;
        ASSERT_TRUE(table.contains("PZ_MSG_SUFFIX"));
        EXPECT_EQ(base::utf16Length(table["PZ_MSG_SUFFIX"].get<std::string>()), 37u);
    }
}

}  // namespace
