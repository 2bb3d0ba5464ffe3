// The settings page: its sections from the settings structure, the picture-quality mark that
// follows the stored choice, the push window as stored, cache clearing that tells its result,
// and logging out, after which the page closes once the login box is done.
#include "UI/MyCenter/ZDSettingViewController.h"

#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "UI/MyCenter/ZDSettingViews.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

class SettingScreenTest : public test::SearchSandboxTest {
protected:
    SettingScreenTest() {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:9/nobody");
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "setting-test-secret");
        ZDConfig::setValue("ZP_TTID", "setting-test");
    }
    std::shared_ptr<ZDSettingViewController> open() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        auto page = ZDSettingViewController::create();
        navigation->pushViewController(page, false);
        page->view();
        env.runUntilIdle();
        return page;
    }
    int rowsOfGroup(ZDSettingViewController& page, int gid) {
        const auto& groups = page.settingGroups();
        for (size_t k = 0; k < groups.size(); ++k)
            if (groups[k].gid == gid) return page.tableViewNumberOfRowsInSection(*page.tableView(), static_cast<int>(k));
        return -1;
    }
    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<MyDarevViewController> account = MyDarevViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(account);
};

TEST_F(SettingScreenTest, QualityMarkPushWindowAndCacheClearing) {
    ZDSettingManager::setImageQuality(2);
    ZDSettingManager::setPushStartTime(22);
    ZDSettingManager::setPushEndTime(6);
    auto page = open();
    ASSERT_EQ(page->settingGroups().size(), 6u);
    // Logged out: no sharing rows and no log-out button.
    EXPECT_EQ(rowsOfGroup(*page, SettingManager::kShareGroup), 0);
    EXPECT_EQ(rowsOfGroup(*page, SettingManager::kSupportGroup), 5);
    EXPECT_FALSE(page->logoutButton());
    EXPECT_EQ(page->currentSelected(), 3);
    EXPECT_EQ(ZDSettingViewController::pushWindowText(), "22:00-06:00");

    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(1, 1));
    EXPECT_EQ(ZDSettingManager::getImageQuality(), 0);
    EXPECT_EQ(page->currentSelected(), 1);

    const std::string cached = ZDURLCache::sharedCache()->imageCacheOwnedDir() + "/x";
    ASSERT_TRUE(base::writeFileAtomically(cached, std::string_view("x")));
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(1, 2));
    EXPECT_FALSE(base::fileExists(cached));
    EXPECT_EQ(tip(), base::Bundle::localizedString("Clear_cache_finished"));
}

TEST_F(SettingScreenTest, LoggingOutOffersTheLoginAndClosesThePageAfter) {
    sandbox.logIn("shopper");
    auto page = open();
    ASSERT_TRUE(page->logoutButton());
    EXPECT_EQ(rowsOfGroup(*page, SettingManager::kShareGroup), 2);
    page->logoutButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_FALSE(page->logoutButton());
    EXPECT_EQ(rowsOfGroup(*page, SettingManager::kShareGroup), 0);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(login);
    auto screen = std::dynamic_pointer_cast<MyDarevLoginViewController>(login->topViewController());
    ASSERT_TRUE(screen);
    page->myDarevLoginViewControllerLoginCancelled(*screen);
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), account);
}

TEST_F(SettingScreenTest, RowsDrawTheirLineByTheirPlaceInTheGroup) {
    auto page = open();
    auto typeOf = [&](int gid, int row) {
        const auto& groups = page->settingGroups();
        for (size_t k = 0; k < groups.size(); ++k) {
            if (groups[k].gid != gid) continue;
            auto cell = std::dynamic_pointer_cast<ZDSettingTableCell>(page->tableViewCellForRowAtIndexPath(
                *page->tableView(), ui::IndexPath::indexPathForRow(row, static_cast<int>(k))));
            return cell ? cell->normalView->type() : -1;
        }
        return -1;
    };
    EXPECT_EQ(typeOf(SettingManager::kImageQualityGroup, 1), 0);
    EXPECT_EQ(typeOf(SettingManager::kImageQualityGroup, 3), 1);
    EXPECT_EQ(typeOf(SettingManager::kCacheGroup, 1), 3);
    EXPECT_EQ(typeOf(SettingManager::kAddressGroup, 1), 3);
    EXPECT_EQ(typeOf(SettingManager::kPushGroup, 2), 2);

    // First and middle rows end with an inset line, last and only rows with a full one.
    struct Case {
        int type;
        bool lineAtLeftEdge;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.type);
        auto ground = ZDSettingBgView::create({0, 0, 100, 44});
        ground->setType(c.type);
        auto picture = ui::snapshotView(*ground, 1);
        ASSERT_TRUE(picture);
        const ui::Bitmap pixels = picture->bitmap();
        const uint8_t* lastRow = pixels.row(pixels.height - 1);
        EXPECT_EQ(lastRow[5 * 4] < 250, c.lineAtLeftEdge);
        EXPECT_LT(lastRow[50 * 4], 250) << "the line runs under the title";
        EXPECT_EQ(pixels.row(10)[50 * 4], 255) << "white ground";
    }
}

}  // namespace
