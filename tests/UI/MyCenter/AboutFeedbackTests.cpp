// The about page (version line, rows that open the online pages or, without a network, the
// package's copies) and the feedback form against the sandbox's gateway (the hint is never
// sent, the 400-unit limit, the button while a request is out, the gateway's refusal), both
// opened from the settings' support rows.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/SettingManager.h"
#include "UI/MyCenter/ZDAboutViewController.h"
#include "UI/MyCenter/ZDFeedbackViewController.h"
#include "UI/MyCenter/ZDSettingViewController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "net/Reachability.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

class AboutFeedbackTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:9/nobody");
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }
    void TearDown() override { net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi); }
    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    std::shared_ptr<ZDSettingViewController> openSettings() {
        auto page = ZDSettingViewController::create();
        navigation->pushViewController(page, false);
        page->view();
        env.runUntilIdle();
        return page;
    }
    void tapSupportRow(ZDSettingViewController& page, int row) {
        const auto& groups = page.settingGroups();
        for (size_t k = 0; k < groups.size(); ++k)
            if (groups[k].gid == SettingManager::kSupportGroup)
                page.tableViewDidSelectRowAtIndexPath(*page.tableView(),
                                                      ui::IndexPath::indexPathForRow(row, static_cast<int>(k)));
        env.runUntilIdle();
    }
    std::shared_ptr<ZDFeedbackViewController> openFeedback() {
        auto settings = openSettings();
        tapSupportRow(*settings, 2);
        auto form = top<ZDFeedbackViewController>();
        if (form) form->view();
        return form;
    }
    size_t feedbackSent() { return sandbox.gateway().calls("com.virivo.client.user.feedback").size(); }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<MyDarevViewController> account = MyDarevViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(account);
};

TEST_F(AboutFeedbackTest, TheAboutPageShowsTheVersionAndOpensItsPagesOnlineOrFromThePackage) {
    EXPECT_EQ(AboutManager::versionLine(), "V" + base::Bundle::version() + "Build0037");
    auto settings = openSettings();
    tapSupportRow(*settings, 1);
    auto about = top<ZDAboutViewController>();
    ASSERT_TRUE(about);
    about->view();
    ASSERT_EQ(about->aboutList().size(), 3u);
    ASSERT_TRUE(about->headerView());
    auto first = std::dynamic_pointer_cast<ZDAboutTableCell>(
        about->tableViewCellForRowAtIndexPath(*about->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
    auto last = std::dynamic_pointer_cast<ZDAboutTableCell>(
        about->tableViewCellForRowAtIndexPath(*about->tableView(), ui::IndexPath::indexPathForRow(2, 0)));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->normalView->type(), 0);
    EXPECT_EQ(last->normalView->type(), 2);
    EXPECT_TRUE(last->selectedView->isPressed());
    EXPECT_TRUE(last->normalView->getImage());

    struct Case {
        int row;
        net::NetworkStatus network;
        std::string url;
    };
    const std::string package = "file://" + base::Bundle::pathForResource("agreement", "html");
    for (const Case& c : {Case{0, net::NetworkStatus::ReachableViaWiFi, "https://m.darev.example/vedoru_legal.html"},
                          Case{2, net::NetworkStatus::ReachableViaWWAN, "https://m.darev.example/vedoru_about.html"},
                          Case{1, net::NetworkStatus::NotReachable, package}}) {
        SCOPED_TRACE(c.row);
        net::Reachability::setSimulatedNetwork(c.network);
        about->tableViewDidSelectRowAtIndexPath(*about->tableView(), ui::IndexPath::indexPathForRow(c.row, 0));
        env.runUntilIdle();
        auto page = top<ZDWebViewController>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url(), c.url);
        EXPECT_EQ(page->title().value_or(""), about->aboutList()[static_cast<size_t>(c.row)].name);
        navigation->popViewControllerAnimated(false);
        env.runUntilIdle();
    }
    EXPECT_TRUE(base::fileExists(package.substr(7)));
}

TEST_F(AboutFeedbackTest, FeedbackSendsOnlyATypedTextWithinFourHundredUnits) {
    sandbox.logIn("shopper");
    auto form = openFeedback();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->maskView());

    // The hint is never sent.
    form->commit();
    EXPECT_EQ(tip(), base::Bundle::localizedString("Feedback_empty_limit"));
    env.runUntilIdle();
    EXPECT_EQ(feedbackSent(), 0u);

    // The first change replaces the hint; 401 units are too many, 400 are sent.
    form->textViewShouldChangeTextInRange(*form->textView(), {0, 0}, "好");
    EXPECT_TRUE(form->edited());
    EXPECT_FALSE(form->maskView());
    EXPECT_EQ(form->textView()->text(), "好");
    std::string text;
    for (int k = 0; k < 401; ++k) text += "好";
    form->textView()->setText(text);
    form->commit();
    EXPECT_EQ(tip(), base::Bundle::localizedString("Feedback_over_limit"));
    EXPECT_TRUE(form->commitButton()->isEnabled());
    text.resize(text.size() - std::string("好").size());
    form->textView()->setText(text);
    form->commit();
    EXPECT_FALSE(form->commitButton()->isEnabled()) << "disabled while the request is out";
    ASSERT_TRUE(env.runUntil([&] { return !top<ZDFeedbackViewController>(); }));
    ASSERT_EQ(feedbackSent(), 1u);
    EXPECT_EQ(base::jsonString(sandbox.lastData("com.virivo.client.user.feedback"), "content"), text);
}

TEST_F(AboutFeedbackTest, AFeedbackTheGatewayRefusesShowsItsTextAndMayBeSentAgain) {
    auto form = openFeedback();  // nobody is logged in: the gateway wants a session
    ASSERT_TRUE(form);
    form->zdFeedbackMaskViewTouched(*form->maskView());
    form->textView()->setText("hello");
    form->commit();
    ASSERT_TRUE(env.runUntil([&] { return form->commitButton()->isEnabled(); }));
    EXPECT_EQ(top<ZDFeedbackViewController>(), form);
    EXPECT_FALSE(tip().empty());
}

TEST_F(AboutFeedbackTest, TheHotlineRowOffersTheCallAndTheRatingRowOpensTheStorePage) {
    base::Application::shared()->setInstalledSchemes({"tel", "https"});
    auto settings = openSettings();
    tapSupportRow(*settings, 3);
    tapSupportRow(*settings, 4);
    const auto& opened = base::Application::shared()->openedURLs();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].rfind("tel://", 0), 0u);
    EXPECT_GT(opened[0].size(), 6u);
    EXPECT_EQ(opened[1], "https://store.apps.example/app/darev/rate");
}

}  // namespace
