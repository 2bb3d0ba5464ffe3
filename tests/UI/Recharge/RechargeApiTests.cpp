// The top-up facade: password and automatic logins against the sandbox with their
// announcements and states, one answer per call when calls overlap, payments by their result
// status, the narrow login snapshot and the web page's back button.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Activity/ZDRechargeApi.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/NotificationCenter.h"
#include "support/LoginShoppers.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

struct Answer {
    int state;
    base::Json response;
};

class RechargeApi : public testing::Test {
protected:
    RechargeApi() {
        test::setUpLoginShoppers(sandbox, messenger);
        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : {KV_NOTIFICATION_USER_LOGGED_IN, KV_NOTIFICATION_USER_LOGGED_OUT,
                                 _ZDVureroSuccessNotification_, _ZDVureroFailNotification_})
            tokens.push_back(center.addObserverForName(name, nullptr, [this](const base::Notification& n) {
                events.push_back(n.name);
            }));
    }
    ~RechargeApi() override {
        for (auto token : tokens) base::NotificationCenter::defaultCenter().removeObserver(token);
    }
    RechargeBlock recorder() {
        return [this](int state, const base::Json& response) {
            events.push_back("state " + std::to_string(state));
            answers.push_back({state, response});
        };
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::vector<std::vector<std::string>> messenger;
    std::vector<base::NotificationCenter::Token> tokens;
    std::vector<std::string> events;
    std::vector<Answer> answers;
};

TEST_F(RechargeApi, PasswordLoginAnnouncesBeforeAnsweringAndFailuresAnswerWithTheirCode) {
    ZDRechargeApi::loginWithUserName(test::kShopper, "wrong", recorder());
    ASSERT_TRUE(env.runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].state, 1);
    EXPECT_FALSE(answers[0].response["errCode"].get<std::string>().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"state 1"}));
    EXPECT_FALSE(ZDRechargeApi::getDarevLoginData());

    ZDRechargeApi::loginWithUserName(test::kGuarded, test::kPassword, recorder());
    ASSERT_TRUE(env.runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].state, 2);
    EXPECT_FALSE(answers[1].response["checkCodeURL"].get<std::string>().empty());

    events.clear();
    ZDRechargeApi::loginWithUserName(test::kShopper, test::kPassword, recorder());
    ASSERT_TRUE(env.runUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(events, (std::vector<std::string>{KV_NOTIFICATION_USER_LOGGED_IN, "state 0"}));
    const auto data = ZDRechargeApi::getDarevLoginData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->userNick, test::kShopper);
    EXPECT_FALSE(data->zapiSid.empty());
}

TEST_F(RechargeApi, AFailedAutomaticLoginAnnouncesTheLogout) {
    ZDRechargeApi::autoLoginWithUserName(test::kShopper, "no-such-token", recorder());
    ASSERT_TRUE(env.runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{KV_NOTIFICATION_USER_LOGGED_OUT, "state 1"}));
}

TEST_F(RechargeApi, OverlappingCallsEachHearTheirOwnAnswer) {
    std::vector<int> first, second;
    ZDRechargeApi::loginWithUserName(test::kShopper, test::kPassword, [&](int s, const base::Json&) { first.push_back(s); });
    ZDRechargeApi::refreshCheckCode([&](int s, const base::Json&) { second.push_back(s); });
    EXPECT_EQ(first, std::vector<int>{5});  // superseded at once
    ASSERT_TRUE(env.runUntil([&] { return !second.empty(); }));
    env.fastForwardBy(1);
    EXPECT_EQ(first, std::vector<int>{5});
    EXPECT_EQ(second, std::vector<int>{3});
}

TEST_F(RechargeApi, PaymentsAnswerByTheirResultStatus) {
    ZDRechargeApi::vureroWithTradeNo("", recorder());
    ASSERT_EQ(answers.size(), 1u);  // at once
    EXPECT_EQ(answers[0].state, 1);
    events.clear();
    // The payment library's answer, handed in as it would come: 9000 is paid, anything else not.
    auto api = ZDRechargeApi::sharedInstance()->vureroApi;
    api->vureroResultSelector("resultStatus={9000};memo={};result={}");
    api->vureroResultSelector("resultStatus={6001};memo={用户中途取消};result={}");
    EXPECT_EQ(events, (std::vector<std::string>{_ZDVureroSuccessNotification_, _ZDVureroFailNotification_}));
}

TEST_F(RechargeApi, TheWebPagesBackButtonAnswersWithItsAddress) {
    auto window = ui::Window::create();
    auto root = ui::ViewController::create();
    auto navigation = ui::NavigationController::withRootViewController(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    ZDRechargeApi::loadDarevWebControllerURL("https://m.darev.example/help.html", navigation, recorder());
    env.fastForwardBy(1);
    auto page = std::dynamic_pointer_cast<ZDWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(ZDRechargeApi::sharedInstance()->webviewApi->zdWebViewControllerBack(*page));
    env.fastForwardBy(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].state, 0);
    EXPECT_EQ(answers[0].response["webURL"], "https://m.darev.example/help.html");
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
