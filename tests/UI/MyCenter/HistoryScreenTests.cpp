// The browsing history page: one row per viewed object of the chosen kind, deletion of a row
// and clearing of a kind in the store too, and the empty row that leads to the home tab.
#include "UI/MyCenter/HistoryViewController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/BarButtonItem.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

HistoryModel viewed(int type, int64_t id, std::string name) {
    HistoryModel record;
    record.type = type;
    record.dataId = id;
    record.name = std::move(name);
    return record;
}

std::vector<std::string> titles(const std::vector<HistoryModel>& records) {
    std::vector<std::string> list;
    for (const auto& record : records)
        list.push_back(record.name);
    return list;
}

class HistoryScreenTest : public testing::Test {
protected:
    // The account page asks the app server for points; nobody answers here.
    HistoryScreenTest() {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:9/nobody");
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "history-test-secret");
        ZDConfig::setValue("ZP_TTID", "history-test");
    }
    void open() {
        window->setRootViewController(tabs);
        tabs->setViewControllers({home, navigation});
        tabs->setSelectedIndex(1);
        window->makeKeyAndVisible();
        navigation->pushViewController(page, false);
        page->view();
        env.runUntilIdle();
        ASSERT_TRUE(page->tableView());
    }
    bool editEnabled() {
        auto edit = page->navigationItem()->rightBarButtonItem();
        return edit && edit->isEnabled();
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::TabBarController> tabs = ui::TabBarController::create();
    std::shared_ptr<ui::ViewController> home = ui::ViewController::create();
    std::shared_ptr<MyDarevViewController> account = MyDarevViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(account);
    std::shared_ptr<HistoryViewController> page = HistoryViewController::create();
};

TEST_F(HistoryScreenTest, ShowsOneRowPerObjectAndDeletesInTheStoreToo) {
    // Three visits to one item, a shop with the same id, another shop and item, a theme.
    for (const auto& record : {viewed(1, 7, "cup"), viewed(2, 7, "shop seven"), viewed(1, 7, "cup"), viewed(2, 9, "shop nine"),
                               viewed(3, 5, "theme"), viewed(1, 8, "pot"), viewed(1, 7, "cup again")})
        ASSERT_GT(HistoryManager::addHistory(record), 0);
    open();
    EXPECT_TRUE(page->showingItem());
    EXPECT_EQ(titles(page->currentList()), (std::vector<std::string>{"cup again", "pot"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(editEnabled());

    page->selectSegment(1);
    EXPECT_EQ(titles(page->currentList()), (std::vector<std::string>{"shop nine", "shop seven"}));

    // Deleting a row removes every visit of that object from the store, not the item with the
    // same id.
    page->actionEdit();
    EXPECT_TRUE(page->tableView()->isEditing());
    page->tableViewCommitEditingStyle(*page->tableView(), ui::TableViewCellEditingStyle::Delete,
                                      ui::IndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(titles(page->currentList()), (std::vector<std::string>{"shop nine"}));
    EXPECT_EQ(titles(HistoryManager::uniqueHistories()), (std::vector<std::string>{"cup again", "pot", "theme", "shop nine"}));
    // The last row of the kind: the list shows the empty row and leaves editing.
    page->tableViewCommitEditingStyle(*page->tableView(), ui::TableViewCellEditingStyle::Delete,
                                      ui::IndexPath::indexPathForRow(0, 0));
    EXPECT_TRUE(page->currentList().empty());
    EXPECT_FALSE(page->tableView()->isEditing());
    EXPECT_FALSE(editEnabled());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);

    // Back to the items: choosing the shown kind again does not reload; clearing all items
    // keeps the theme in the store.
    page->selectSegment(0);
    EXPECT_EQ(titles(page->currentList()), (std::vector<std::string>{"cup again", "pot"}));
    page->actionEdit();
    page->clearAll();
    EXPECT_TRUE(page->currentList().empty());
    EXPECT_FALSE(page->tableView()->isEditing());
    EXPECT_EQ(titles(HistoryManager::allHistories()), (std::vector<std::string>{"theme"}));
}

TEST_F(HistoryScreenTest, TheEmptyRowLeadsToTheHomeTab) {
    open();
    EXPECT_TRUE(page->currentList().empty());
    EXPECT_FALSE(editEnabled());
    page->tableView()->layoutIfNeeded();
    auto button = page->emptyButton();
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(navigation->topViewController(), account);
}

TEST_F(HistoryScreenTest, TheAccountTabsHistoryPaneOpensTheHistoryWhenItHoldsMoreThanSix) {
    for (int64_t id = 1; id <= 7; ++id)
        ASSERT_GE(HistoryManager::addHistory(viewed(1, id, "item " + std::to_string(id))), 0);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    account->view();
    account->viewWillAppear(false);
    ASSERT_TRUE(account->moreButton(100));
    account->moreButton(100)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<HistoryViewController>(navigation->topViewController()));
}

}  // namespace
