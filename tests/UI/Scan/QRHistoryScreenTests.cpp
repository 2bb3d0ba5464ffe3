// The scan history screen over a history file: each entry opens again by its kind (a barcode
// by a fresh lookup of its barcode part against the sandbox), rows show the stored camera
// picture or the placeholder, and the edit mode deletes picked entries or clears all, with
// their pictures.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Scan/PriceQueryResultViewController.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "UI/Scan/QRHistoryViewController.h"
#include "UI/Scan/QRResultViewController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "sandbox/AppServerRoad.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Snapshot.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<QRHistoryModel> record(int32_t type, const std::string& content,
                                       std::optional<std::string> fileName = std::nullopt) {
    auto made = std::make_shared<QRHistoryModel>();
    made->type = type;
    made->content = content;
    made->title = content;
    made->detail = "2026-12-14 10:00:00";
    made->fileName = std::move(fileName);
    return made;
}

struct HistoryScreen : testing::Test {
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // Saves the records oldest first, so the list holds them in the given order.
    void store(const std::vector<std::shared_ptr<QRHistoryModel>>& records) {
        for (auto at = records.rbegin(); at != records.rend(); ++at)
            ASSERT_TRUE(QRHistoryDataManager::saveQRHistory(*at));
    }
    void open() {
        screen = QRHistoryViewController::create();
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(env.runUntil([&] { return screen->isViewLoaded(); }));
    }
    std::shared_ptr<ui::ViewController> tap(int row) {
        screen->tableViewDidSelectRowAtIndexPath(*screen->tableView, {0, row});
        auto opened = navigation->topViewController();
        return opened;
    }
    void back() {
        navigation->popToViewController(screen, false);
        env.runUntil([&] { return navigation->topViewController() == screen; });
    }
    std::shared_ptr<QRHistoryContentView> contentOf(int row) {
        auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView, {0, row});
        return std::dynamic_pointer_cast<QRHistoryContentView>(cell->contentView()->subviews().front());
    }
    size_t stored() {
        auto list = QRHistoryDataManager::readQRHistory();
        return list ? list->size() : 0;
    }

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    std::shared_ptr<QRHistoryViewController> screen;
};

TEST_F(HistoryScreen, EntriesOpenAgainByTheirKind) {
    store({record(QRHistoryTypeText, "一段文字"), record(QRHistoryTypeUnknown, "i9"),
           record(QRHistoryTypeLink, "http://foreign.example/x"), record(QRHistoryTypeItem, "41000000001"),
           record(QRHistoryTypeWebPage, "http://m.darev.example/act.htm")});
    open();
    ASSERT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView, 0), 5);
    auto text = std::dynamic_pointer_cast<QRResultViewController>(tap(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->resultType, QRResultTypeText);
    EXPECT_TRUE(text->delegate.expired());
    back();
    auto unknown = std::dynamic_pointer_cast<QRResultViewController>(tap(1));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->resultType, QRResultTypeText);
    back();
    auto link = std::dynamic_pointer_cast<QRResultViewController>(tap(2));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->resultType, QRResultTypeLink);
    EXPECT_EQ(link->resultContent, "http://foreign.example/x");
    back();
    auto detail = std::dynamic_pointer_cast<DetailController>(tap(3));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "41000000001");
    EXPECT_FALSE(detail->qrHistoryModel());  // pages opened from here do not update the history
    back();
    auto web = std::dynamic_pointer_cast<ZDWebViewController>(tap(4));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "http://m.darev.example/act.htm");
}

TEST_F(HistoryScreen, ABarcodeEntryIsLookedUpAgainByItsBarcodePart) {
    store({record(QRHistoryTypeBarcode, "4006381333931\n青瓷杯")});
    open();
    tap(0);
    auto prices = std::dynamic_pointer_cast<PriceQueryResultViewController>(navigation->topViewController());
    ASSERT_TRUE(env.runUntil([&] {
        return (prices = std::dynamic_pointer_cast<PriceQueryResultViewController>(navigation->topViewController())) != nullptr;
    }));
    EXPECT_EQ(prices->barcode, "4006381333931");
    EXPECT_EQ(sandbox.appRoad().calls("barcode.scan").back().data.value("gtin", ""), "4006381333931");
    // A new record for the bare barcode; the shown list is not re-read.
    auto list = QRHistoryDataManager::readQRHistory();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->front()->content, "4006381333931");
    EXPECT_EQ(list->front()->title, prices->productTitle);
    EXPECT_EQ(screen->historyArray.size(), 1u);
}

// Rows ask only for pictures that exist: a stored camera picture by its name, a picture
// address once a page gave one, else the placeholder.
TEST_F(HistoryScreen, RowsShowTheStoredPictureOrThePlaceholder) {
    auto camera = QRHistoryDataManager::saveHistoryImage(ui::Image::filled({20, 20}, ui::Color::hex(0x00AA00)));
    ASSERT_TRUE(camera);
    store({record(QRHistoryTypeItem, "1", camera), record(QRHistoryTypeShop, "小店", "6E0D1F6A-0000-4000-8000-000000000000"),
           record(QRHistoryTypeBarcode, "6901"), record(QRHistoryTypeLink, "http://x.example")});
    open();
    auto placeholder = ZDImage::imageNamed("darev_default_160.png");
    auto item = contentOf(0);
    ASSERT_TRUE(item && item->imageView->image());
    EXPECT_EQ(item->imageView->image()->size().width, 20);
    EXPECT_EQ(QRHistoryContentView::pictureUrlOf(*item->historyModel), "");  // no request for a name
    auto shop = contentOf(1);  // a name whose picture is gone
    EXPECT_EQ(shop->imageView->image(), placeholder);
    EXPECT_EQ(contentOf(2)->imageView->image(), placeholder);
    EXPECT_EQ(contentOf(3)->imageView->image(), ZDImage::imageNamed("darev_icon_qrcode_link.png"));
    EXPECT_EQ(QRHistoryContentView::pictureUrlOf(*record(QRHistoryTypeItem, "2", "http://img.example/p.jpg")),
              "http://img.example/p.jpg_60x60.jpg");
}

// A row draws the list's background and, along its bottom, the theme's cut line that parts
// it from the next row.
TEST_F(HistoryScreen, RowsAreDrawnOnTheListBackgroundAboveACutLine) {
    store({record(QRHistoryTypeLink, "http://x.example")});
    open();
    auto cell = std::dynamic_pointer_cast<QRHistoryCell>(
        screen->tableViewCellForRowAtIndexPath(*screen->tableView, {0, 0}));
    ASSERT_TRUE(cell);
    cell->setFrame({0, 0, 320, 50});
    const auto& theme = ZDNavigationBar::themeLib();
    auto line = ZDImage::imageNamed(theme.imgCategoryCellCutLine);
    ASSERT_TRUE(line);
    const ui::Rgba ink = line->bitmap().pixel(line->pixelWidth() / 2, line->pixelHeight() / 2);
    const ui::Bitmap shot = ui::snapshotView(*cell, 1)->bitmap();
    ASSERT_EQ(50, shot.height);
    const ui::Rgba bottom = shot.pixel(300, 49), above = shot.pixel(300, 45);
    EXPECT_NEAR(ink.r, bottom.r, 12);
    EXPECT_NEAR(ink.g, bottom.g, 12);
    EXPECT_NEAR(ink.b, bottom.b, 12);
    EXPECT_NE(bottom.r + bottom.g + bottom.b, above.r + above.g + above.b);
    EXPECT_EQ(255, above.a);  // the background covers the row
}

TEST_F(HistoryScreen, EditModeDeletesPickedEntriesAndClearAllEmptiesTheHistory) {
    auto camera = QRHistoryDataManager::saveHistoryImage(ui::Image::filled({8, 8}, ui::Color::hex(0x333333)));
    ASSERT_TRUE(camera);
    store({record(QRHistoryTypeText, "a", camera), record(QRHistoryTypeText, "b"), record(QRHistoryTypeText, "c")});
    open();
    ASSERT_TRUE(screen->tableView->tableFooterView());
    EXPECT_DOUBLE_EQ(screen->tableView->tableFooterView()->frame().height(), screen->tableView->frame().height() - 150);
    EXPECT_TRUE(screen->editEnabled());

    screen->actionEdit();
    ASSERT_TRUE(screen->isEditMode());
    ASSERT_TRUE(screen->historyBar);
    EXPECT_FALSE(screen->historyBar->deleteBtn->isEnabled());
    EXPECT_DOUBLE_EQ(screen->tableView->rowHeight, 60);
    const std::string del = base::Bundle::localizedString("common_delete");
    tap(0);
    tap(2);
    EXPECT_EQ(screen->historyBar->title, del + "(2)");
    EXPECT_TRUE(screen->historyBar->deleteBtn->isEnabled());
    tap(0);
    tap(2);
    EXPECT_EQ(screen->historyBar->title, del);
    EXPECT_FALSE(screen->historyBar->deleteBtn->isEnabled());
    EXPECT_EQ(navigation->topViewController(), screen);  // picking opens nothing

    tap(0);
    screen->historyBar->deleteBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(screen->isEditMode());
    EXPECT_DOUBLE_EQ(screen->tableView->rowHeight, 50);
    ASSERT_EQ(screen->historyArray.size(), 2u);
    EXPECT_EQ(stored(), 2u);
    EXPECT_FALSE(QRHistoryDataManager::historyImage(camera));  // its picture went with it

    screen->actionEdit();
    EXPECT_FALSE(screen->historyBar->isHidden());
    screen->actionSheetClickedButtonAtIndex(*ui::ActionSheet::create(""), 1);  // cancel: nothing
    EXPECT_EQ(stored(), 2u);
    screen->actionSheetClickedButtonAtIndex(*ui::ActionSheet::create(""), 0);
    EXPECT_FALSE(QRHistoryDataManager::readQRHistory());
    EXPECT_TRUE(screen->historyArray.empty());
    EXPECT_FALSE(screen->editEnabled());
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView, 0), 1);  // the empty row
    EXPECT_FALSE(screen->tableView->tableFooterView());
}

TEST_F(HistoryScreen, AFullListHasNoFooterAndASwipedDeleteRemovesOneEntry) {
    std::vector<std::shared_ptr<QRHistoryModel>> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(record(QRHistoryTypeText, std::to_string(i)));
    store(nine);
    open();
    EXPECT_FALSE(screen->tableView->tableFooterView());
    screen->tableViewCommitEditingStyle(*screen->tableView, ui::TableViewCellEditingStyle::Delete, {0, 4});
    EXPECT_EQ(screen->historyArray.size(), 8u);
    EXPECT_EQ(stored(), 8u);
    EXPECT_TRUE(screen->tableView->tableFooterView());
}

}  // namespace
