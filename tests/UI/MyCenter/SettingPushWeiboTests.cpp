// The settings page's push hours (stored as picked, sent with the device's push token and an
// id of the device or of the install) and the binding of a microblog account, whose name is
// fetched from the sandbox with the token in a header.
#include "UI/MyCenter/ZDSettingViewController.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/SettingManager.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/AppSettings.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/CallRecord.h"
#include "sandbox/WeiboProfileRoad.h"
#include "share/WeiboSDK.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

class SettingPushWeiboTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        auto* app = dynamic_cast<sandbox::AppServerRoad*>(sandbox.server().road("appserver"));
        ASSERT_NE(app, nullptr);
        app->registerApp("31337", "push-test-secret");
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", sandbox.server().baseURL() + sandbox::AppServerRoad::kEndpointPath);
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "push-test-secret");
        weibo = dynamic_cast<sandbox::WeiboProfileRoad*>(sandbox.server().road("weibo"));
        ASSERT_NE(weibo, nullptr);
        base::AppSettings::setOverrides({{"myCenter", {{"weiboApiBase", sandbox.server().baseURL() + "/weibo"}}}});
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        page = ZDSettingViewController::create();
        navigation->pushViewController(page, false);
        page->view();
        env.runUntilIdle();
    }
    void TearDown() override { base::AppSettings::setOverrides(nullptr); }

    std::vector<sandbox::AppServerRoad::Call> pushCalls() {
        auto* app = dynamic_cast<sandbox::AppServerRoad*>(sandbox.server().road("appserver"));
        return app ? app->calls("push.collect") : std::vector<sandbox::AppServerRoad::Call>{};
    }
    size_t profileCalls() {
        size_t count = 0;
        for (const auto& call : sandbox.server().callRecord().calls()) count += call.api == "users.show";
        return count;
    }
    int section(int gid) {
        const auto& groups = page->settingGroups();
        for (size_t k = 0; k < groups.size(); ++k)
            if (groups[k].gid == gid) return static_cast<int>(k);
        return -1;
    }

    sandbox::WeiboProfileRoad* weibo = nullptr;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<MyDarevViewController> account = MyDarevViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(account);
    std::shared_ptr<ZDSettingViewController> page;
};

TEST_F(SettingPushWeiboTest, PushHoursAreStoredAsPickedAndSentWithTheDevicesToken) {
    ASSERT_TRUE(base::writeFileAtomically(base::appendPath(base::Sandbox::library(), "token.txt"),
                                          base::Data{'a', 'b', 'c', 'd', '1', '2', '3', '4'}));
    ASSERT_GE(section(SettingManager::kPushGroup), 0);
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(2, section(SettingManager::kPushGroup)));
    ASSERT_TRUE(page->pushSheet());
    ASSERT_TRUE(page->pushPicker());
    page->pickerViewDidSelectRow(*page->pushPicker(), 22, 0);
    page->pickerViewDidSelectRow(*page->pushPicker(), 6, 1);
    EXPECT_EQ(ZDSettingViewController::pushWindowText(), "22:00-06:00");
    EXPECT_TRUE(pushCalls().empty()) << "picking sends nothing";

    page->pushDoneButton()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    ASSERT_TRUE(env.runUntil([&] { return !pushCalls().empty(); }));
    const base::Json data = pushCalls().back().data;
    EXPECT_EQ(base::jsonString(data, "oldToken"), "abcd1234");
    EXPECT_EQ(base::jsonInt(data, "start"), 22);
    EXPECT_EQ(base::jsonInt(data, "end"), 6);
    EXPECT_EQ(base::jsonString(data, "uuid"), UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId());

    // The switch is stored and sent too.
    page->pushStatusChanged(false);
    EXPECT_FALSE(ZDSettingManager::getPushStatus());
    ASSERT_TRUE(env.runUntil([&] { return pushCalls().size() == 2; }));
    EXPECT_EQ(base::jsonInt(pushCalls().back().data, "allow"), -1);
}

TEST_F(SettingPushWeiboTest, BindingAMicroblogAccountFetchesItsNameWithTheTokenInAHeader) {
    share::WeiboSDK::reset();
    ASSERT_TRUE(share::WeiboSDK::registerApp("3456789012"));
    page->sinaAccountChanged(true);
    EXPECT_EQ(share::WeiboSDK::sentRequests().size(), 1u) << "the microblog is asked to authorise the app";
    EXPECT_TRUE(ZDSettingManager::getSinaWeiboAccount().empty());

    // A token the service did not issue binds nothing.
    page->loadSinaWeiboInfo("5001", "forged");
    env.runUntilIdle();
    ASSERT_TRUE(env.runUntil([&] { return profileCalls() == 1; }));
    env.runUntilIdle();
    EXPECT_TRUE(ZDSettingManager::getSinaWeiboAccount().empty());

    page->loadSinaWeiboInfo("5001", weibo->issueToken("5001", "微博买家"));
    ASSERT_TRUE(env.runUntil([&] { return ZDSettingManager::getSinaWeiboAccount() == "微博买家"; }));

    page->sinaAccountChanged(false);
    EXPECT_TRUE(ZDSettingManager::getSinaWeiboAccount().empty());
}

}  // namespace
