// The scan's result screens: the link and text result (its open button, the approved gift page
// only on the app server's https host, back through the delegate or a pop) and the price
// results (header, rows, the empty row, opening an offer, and paging in the lookup's own size
// against the sandbox, a failed page asked again).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Scan/PriceQueryResultViewController.h"
#include "UI/Scan/QRResultViewController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "device/CameraPictures.h"
#include "sandbox/Catalogue.h"
#include "sandbox/AppServerRoad.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

class BackTaker : public QRResultViewControllerDelegate {
public:
    bool qrResultViewControllerBack(QRResultViewController&) override {
        ++taken;
        return true;
    }
    int taken = 0;
};

struct ResultScreens : testing::Test {
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    void show(const std::shared_ptr<ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(env.runUntil([&] { return screen->isViewLoaded(); }));
    }

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

TEST_F(ResultScreens, ALinkOpensThePlainPageUnlessItIsAGiftOnTheAppServersHttpsHost) {
    ZDConfig::setValue("ZC_URL_DAREV_SERVER", "https://app.darev.test/zd/api");
    struct Case {
        const char* link;
        bool secured;
    };
    for (const Case& c : {Case{"https://app.darev.test/gift/p#sa=hongbao", true},
                          Case{"https://APP.darev.test/gift/p#sa=share.coupon", true},
                          Case{"https://app.darev.test/gift/p#sa=hongbaox", false},   // not at the end
                          Case{"http://app.darev.test/gift/p#sa=share.lottery", false},  // not https
                          Case{"https://evil.example/p#sa=share.lottery", false}}) {   // a foreign host
        SCOPED_TRACE(c.link);
        auto result = QRResultViewController::initWithType(QRResultTypeLink, c.link);
        show(result);
        EXPECT_EQ(result->title(), base::Bundle::localizedString("QRResultType_link_title"));
        ASSERT_TRUE(result->actionButton);
        result->actionButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        auto page = std::dynamic_pointer_cast<ZDWebViewController>(navigation->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->isSecurityUrl(), c.secured);
        EXPECT_EQ(page->isGift(), c.secured);
        if (!c.secured) {
            EXPECT_EQ(page->url(), c.link);
            EXPECT_TRUE(page->scalesPageToFit());
        }
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
}

TEST_F(ResultScreens, TextHasNoOpenButtonAndBackAsksTheDelegateFirst) {
    auto text = QRResultViewController::initWithType(QRResultTypeText, "http://looks.like/a/link");
    auto taker = std::make_shared<BackTaker>();
    text->delegate = taker;
    show(text);
    EXPECT_FALSE(text->actionButton);
    ASSERT_TRUE(text->resultTextView);
    EXPECT_FALSE(text->resultTextView->isEditable());
    text->actionBack();
    EXPECT_EQ(taker->taken, 1);
    EXPECT_EQ(navigation->topViewController(), text);
    text->delegate.reset();
    text->actionBack();
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), root);

    auto empty = QRResultViewController::initWithType(QRResultTypeEmpty, "ignored");
    show(empty);
    EXPECT_EQ(empty->title(), base::Bundle::localizedString("QRResultType_scan_title"));
    EXPECT_FALSE(empty->resultTextView);
}

std::shared_ptr<ZDPriceItemModel> offer(int64_t id, const std::string& nick, int64_t sellerPay,
                                        std::optional<int64_t> sold) {
    auto made = std::make_shared<ZDPriceItemModel>();
    made->itemId = id;
    made->sellerNick = nick;
    made->sellerPay = sellerPay;
    made->selledNum = sold;
    made->addr = "杭州";
    made->price = 12.5;
    made->name = "not shown";
    return made;
}

TEST_F(ResultScreens, PriceRowsShowTheSellerPriceAndShippingAndOpenTheItem) {
    auto reply = std::make_shared<ZDPriceQueryResponse>();
    reply->title = "青瓷杯";
    reply->items = {offer(11, "甲店", 1, 30), offer(12, "乙店", 0, std::nullopt)};
    auto prices = PriceQueryResultViewController::initWithBarCode("4006381333931", reply);
    show(prices);
    auto& table = *prices->tableView;
    EXPECT_EQ(prices->tableViewNumberOfRowsInSection(table, 0), 2);
    EXPECT_EQ(prices->tableViewHeightForHeaderInSection(table, 0), 75);
    auto first = std::dynamic_pointer_cast<PriceItemCell>(prices->tableViewCellForRowAtIndexPath(table, {0, 0}));
    auto second = std::dynamic_pointer_cast<PriceItemCell>(prices->tableViewCellForRowAtIndexPath(table, {0, 1}));
    ASSERT_TRUE(first && second);
    first->layoutIfNeeded();
    second->layoutIfNeeded();
    EXPECT_EQ(first->nameLabel->text(), "甲店");
    EXPECT_NE(first->priceLabel->text().find("12.50"), std::string::npos);
    EXPECT_FALSE(first->shippingImageView->isHidden());
    EXPECT_FALSE(first->soldLabel->isHidden());
    EXPECT_TRUE(second->shippingImageView->isHidden());
    EXPECT_TRUE(second->soldLabel->isHidden());
    EXPECT_DOUBLE_EQ(first->addressLabel->frame().x(), first->shippingImageView->frame().maxX() + 10);

    prices->tableViewDidSelectRowAtIndexPath(table, {0, 1});
    auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "12");

    // A product without offers: its header and the empty row.
    auto none = std::make_shared<ZDPriceQueryResponse>();
    none->title = "无报价";
    auto empty = PriceQueryResultViewController::initWithBarCode("1", none);
    show(empty);
    EXPECT_EQ(empty->tableViewNumberOfRowsInSection(*empty->tableView, 0), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<EmptyPriceCell>(
        empty->tableViewCellForRowAtIndexPath(*empty->tableView, {0, 0})));
    EXPECT_EQ(empty->tableViewHeightForHeaderInSection(*empty->tableView, 0), 75);
    none->title.clear();
    EXPECT_EQ(PriceQueryResultViewController::initWithBarCode("1", none)->tableViewHeightForHeaderInSection(
                  *empty->tableView, 0),
              0);
}

// The lookup's first page holds 10 offers; the next page asked for is page 2 of 10, so offers
// follow on without repeats, and a failed page is asked again.
TEST_F(ResultScreens, MoreOffersComeInTheFirstPagesSizeAndAFailedPageIsAskedAgain) {
    auto reply = std::make_shared<ZDPriceQueryResponse>();
    reply->title = "杯";
    reply->hasMore = true;
    for (int64_t i = 1; i <= 10; ++i)
        reply->items.push_back(offer(i, "店" + std::to_string(i), 0, i));
    auto prices = PriceQueryResultViewController::initWithBarCode("4006381333931", reply);
    show(prices);
    ASSERT_TRUE(prices->loadMoreView);

    sandbox.appRoad().script("barcode.scan", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    prices->loadMoreScrollViewDidTriggerLoadMore(*prices->loadMoreView);
    ASSERT_TRUE(env.runUntil([&] { return !prices->isLoading; }));
    EXPECT_EQ(prices->items.size(), 10u);
    EXPECT_FALSE(prices->isLoadingMore);

    base::Json page2 = {{"title", "杯"}, {"hasMore", false},
                        {"items", base::Json::array({{{"itemId", 11}, {"sellerNick", "店11"}},
                                                     {{"itemId", 12}, {"sellerNick", "店12"}}})}};
    sandbox.appRoad().script("barcode.scan", {.body = sandbox::AppServerRoad::replyBody(0, "成功", page2)});
    prices->loadMoreScrollViewDidTriggerLoadMore(*prices->loadMoreView);
    ASSERT_TRUE(env.runUntil([&] { return !prices->isLoading; }));
    const auto calls = sandbox.appRoad().calls("barcode.scan");
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(base::jsonInt64(call.data, "page", 0), 2);
        EXPECT_EQ(base::jsonInt64(call.data, "size", 0), 10);
        EXPECT_EQ(base::jsonString(call.data, "gtin"), "4006381333931");
    }
    ASSERT_EQ(prices->items.size(), 12u);
    EXPECT_EQ(prices->items[10]->itemId, 11);
    EXPECT_FALSE(prices->hasMore);
    EXPECT_EQ(prices->tableViewNumberOfRowsInSection(*prices->tableView, 0), 12);
}

// Each offer row of a scanned item's results names, under its seller, the title of the item a
// tap opens: the scanned item's own row first, then goods of its kind from other shops.
TEST_F(ResultScreens, AnOffersRowNamesTheItemItOpens) {
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    const sandbox::CatalogueItem& product = catalogue.items.at(7);
    auto prices = PriceQueryResultViewController::initWithBarCode(device::itemBarcode(product.id), nullptr);
    show(prices);
    ASSERT_TRUE(env.runUntil([&] { return !prices->isLoading; }));
    auto& table = *prices->tableView;
    const int rows = prices->tableViewNumberOfRowsInSection(table, 0);
    ASSERT_GE(rows, 2);
    std::set<std::string> titles;
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<PriceItemCell>(prices->tableViewCellForRowAtIndexPath(table, {0, row}));
        ASSERT_TRUE(cell);
        cell->setFrame({0, 0, 320, PriceItemCell::cellHeight()});
        cell->layoutIfNeeded();
        const std::string title = cell->titleLabel->text();
        titles.insert(title);
        // The title stands between the seller's line and the sales line, short of the price.
        EXPECT_FALSE(cell->titleLabel->isHidden());
        EXPECT_GE(cell->titleLabel->frame().y(), cell->nameLabel->frame().maxY());
        EXPECT_LE(cell->titleLabel->frame().maxY(), cell->soldLabel->frame().y());
        EXPECT_LE(cell->titleLabel->frame().maxX(), cell->priceLabel->frame().x());
        EXPECT_LE(cell->soldLabel->frame().maxY(), PriceItemCell::cellHeight());

        prices->tableViewDidSelectRowAtIndexPath(table, {0, row});
        auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        const sandbox::CatalogueItem* opened = catalogue.item(std::stoll(detail->itemID()));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->title, title);
        if (row == 0) {
            EXPECT_EQ(opened, &product);
            EXPECT_EQ(cell->nameLabel->text(), catalogue.shop(product.shopId)->nick);
        }
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == prices; }));
    }
    EXPECT_GT(titles.size(), 1u);
}

TEST_F(ResultScreens, OpenedWithABarcodeAloneItAsksForTheFirstPageAndShowsNoRowMeanwhile) {
    auto prices = PriceQueryResultViewController::initWithBarCode("4006381333931", nullptr);
    EXPECT_TRUE(prices->isLoading);
    auto anyTable = ui::TableView::create();
    EXPECT_EQ(prices->tableViewNumberOfRowsInSection(*anyTable, 0), 0);
    show(prices);
    ASSERT_TRUE(env.runUntil([&] { return !prices->isLoading; }));
    EXPECT_FALSE(prices->items.empty());
    EXPECT_FALSE(prices->productTitle.empty());
    EXPECT_EQ(base::jsonInt64(sandbox.appRoad().calls("barcode.scan").back().data, "page", 0), 1);
}

}  // namespace
