// The panel's actions that open or call a neighbour: the scanner with its options and its
// result alerts, the chat opened with a typed nick, the brand round trip (brand list, then
// the first brand's items) and the upload of a package picture, against the sandbox.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Core/Developer/KVTestController.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"
#include "Logic/Gateway/ZOZEUploadManager.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Scan/lumenoViewController.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

class PanelNeighbourTest : public testing::Test {
protected:
    void SetUp() override {
        panel = KVTestController::create();
        navigation = ui::NavigationController::withRootViewController(panel);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // The alert on screen, once its presentation has run.
    std::shared_ptr<ui::AlertView> shownAlert() {
        env.fastForwardBy(1);
        return ui::AlertView::visibleAlert();
    }
    // Whether no alert is left, once a dismissal has run.
    bool alertGone() {
        env.fastForwardBy(1);
        return !ui::AlertView::visibleAlert() && ui::AlertView::queuedAlertCount() == 0;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KVTestController> panel;
};

TEST_F(PanelNeighbourTest, ScannerTestPushesTheScannerWithEveryOptionOnAndAnswersItsResults) {
    panel->showLumeno();
    auto scanner = std::dynamic_pointer_cast<lumenoViewController>(navigation->topViewController());
    ASSERT_TRUE(scanner);  // pushed without animation: on top at once
    EXPECT_EQ(scanner->delegate().get(), static_cast<lumenoViewControllerDelegate*>(panel.get()));
    EXPECT_EQ(scanner->errorMsgOfPhotoLibrary(), "无法打开PhotoLibrary");
    EXPECT_EQ(scanner->nTimeOutSeconds(), 5);
    EXPECT_TRUE(scanner->bLogoLocalScanEnabled() && scanner->bLogoLocalScanEffectShow() &&
                scanner->bLogoNetScanEnabled() && scanner->bLogoNetScanEffectShow());
    EXPECT_TRUE(scanner->hidesBottomBarWhenPushed);
    scanner->view();
    EXPECT_EQ(scanner->scanType, lumenoViewController::kGoodsBarcodeMask | lumenoViewController::kPrivateBarcodeMask |
                                     lumenoViewController::kQRCodeMask);
    EXPECT_EQ(panel->shouldUseDefaultBehavior("6901234567892", {0, 13}), 1);

    struct Case {
        void (*result)(KVTestController&);
        const char* title;
        const char* message;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {[](KVTestController& p) { p.didFind("http://m.darev.example/x", nullptr, {1, 21}); }, "是否跳转页面",
         "http://m.darev.example/x", "取消", "确定"},
        {[](KVTestController& p) { p.logoNetScanOver(); }, "计数用完了", "是否继续扫描", "确定", "取消"},
    };
    for (const auto& c : cases) {
        for (const char* tapped : {c.first, c.second}) {
            c.result(*panel);
            auto alert = shownAlert();
            ASSERT_TRUE(alert) << c.title;
            EXPECT_EQ(alert->title(), c.title);
            EXPECT_EQ(alert->message(), c.message);
            ASSERT_EQ(alert->numberOfButtons(), 2);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), c.first);
            EXPECT_EQ(alert->buttonTitleAtIndex(1), c.second);
            EXPECT_TRUE(alert->tapButtonWithTitle(tapped));
            EXPECT_TRUE(alertGone()) << c.title << " " << tapped;
            EXPECT_EQ(navigation->topViewController(), scanner) << c.title << " " << tapped;  // only closes
        }
    }
}

TEST_F(PanelNeighbourTest, ChatTestOpensTheChatWithTheTypedNickOnlyOnItsSecondButton) {
    panel->publishTestWeibo();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "输入联系人");
    EXPECT_EQ(alert->alertViewStyle(), ui::AlertViewStyle::PlainTextInput);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), base::Bundle::localizedString("common_cancel"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), base::Bundle::localizedString("common_ok"));
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    alert->textFieldAtIndex(0)->setText("seller_one");
    EXPECT_TRUE(alert->tapButtonAtIndex(0));
    ASSERT_TRUE(alertGone());
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), panel);

    panel->publishTestWeibo();
    alert = shownAlert();
    ASSERT_TRUE(alert && alert->textFieldAtIndex(0));
    alert->textFieldAtIndex(0)->setText("店小二");
    EXPECT_TRUE(alert->tapButtonAtIndex(1));
    ASSERT_TRUE(alertGone());
    env.fastForwardBy(1);
    auto chat = std::dynamic_pointer_cast<RidoIMController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->sellerName, "店小二");
    EXPECT_EQ(chat->title(), "店小二");
}

class PanelGatewayTest : public PanelNeighbourTest {
protected:
    test::SearchSandbox sandbox;
};

TEST_F(PanelGatewayTest, BrandTestAsksForTheFirstBrandsItemsAfterTheBrandList) {
    const auto session = sandbox.gateway().createSession("panel_shopper");
    VADODAccountInfo::shareInstance()->setSid(session.sid);
    panel->brandNewClicked();
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.gateway().calls(ZOZEBrandNewGetItemList::kApiName).empty(); }));
    env.runUntilIdle();
    const auto device = UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier();
    const std::string mid = device && !device->empty() ? *device : "1234567890";

    const auto brands = sandbox.gateway().calls(ZOZEBrandNewGetBrandList::kApiName);
    ASSERT_EQ(brands.size(), 1u);
    EXPECT_EQ(brands[0].params["data"]["sid"], session.sid);
    EXPECT_EQ(brands[0].params["data"]["mid"], mid);
    EXPECT_EQ(brands[0].params["data"]["page"], "1");
    EXPECT_EQ(brands[0].params["data"]["needCount"], "5");

    const auto items = sandbox.gateway().calls(ZOZEBrandNewGetItemList::kApiName);
    ASSERT_EQ(items.size(), 1u);
    const base::Json& data = items[0].params["data"];
    const sandbox::CatalogueBrand& first = sandbox::Catalogue::shared().brands.front();
    ASSERT_FALSE(first.recommendedItems.empty());
    EXPECT_EQ(data["sid"], session.sid);
    EXPECT_EQ(data["mid"], mid);
    EXPECT_EQ(data["page"], "1");
    EXPECT_EQ(data["needCount"], "10");
    EXPECT_EQ(data["brandId"], std::to_string(first.id));
    EXPECT_EQ(data["itemId"], std::to_string(first.recommendedItems.front()));
    EXPECT_EQ(items[0].answeredCode.rfind("SUCCESS", 0), 0u);
}

TEST_F(PanelGatewayTest, BrandTestStopsWhenTheListIsEmptyOrRefused) {
    for (const char* body : {R"({"ret":["SUCCESS::ok"],"data":{"resultValue":{"brandList":[]}}})",
                             R"({"ret":["FAIL_BIZ_PARAM_ERROR::参数错误"],"data":{}})"}) {
        sandbox.gateway().script(ZOZEBrandNewGetBrandList::kApiName, {.body = body});
        const size_t before = sandbox.gateway().calls(ZOZEBrandNewGetBrandList::kApiName).size();
        panel->brandNewClicked();
        ASSERT_TRUE(env.runUntil(
            [&] { return sandbox.gateway().calls(ZOZEBrandNewGetBrandList::kApiName).size() > before; }));
        env.runUntilIdle();
        EXPECT_TRUE(sandbox.gateway().calls(ZOZEBrandNewGetItemList::kApiName).empty()) << body;
    }
}

TEST_F(PanelGatewayTest, UploadTestSendsThePackagePicture) {
    auto session = sandbox.gateway().createSession("panel_uploader");
    VADODAccountInfo::shareInstance()->setSid(session.sid);
    VADODAccountInfo::shareInstance()->setEcode(session.ecode);
    const std::string path = base::Bundle::pathForResource(KVTestController::kUploadTestPicture, "png");
    ASSERT_FALSE(path.empty());
    const auto bytes = base::readFile(path);
    ASSERT_TRUE(bytes && !bytes->empty());
    auto manager = ZOZEUploadManager::sharedInstance();
    panel->testUploadFile();
    ASSERT_EQ(manager->sessions.size(), 1u);
    ASSERT_TRUE(env.runUntil([&] { return manager->sessions.empty(); }));
    const auto uploads = sandbox.gateway().calls("com.virivo.zoze.uploadFile");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].content, std::string(bytes->begin(), bytes->end()));
    EXPECT_EQ(uploads[0].answeredCode.rfind("SUCCESS", 0), 0u);
}

}  // namespace
