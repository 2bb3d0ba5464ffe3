// The item detail screen's actions against the sandbox: the page view's ad-attribution event
// (once, at the right moment, without the shopper's session), the favourites behind the login
// box, the share board with its microblog and shop cells, the picture viewer, the browsing
// history and the scan-history record the page completes. Also the share board's own layout.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailShareBoardView.h"
#include "UI/Detail/DetailTopView.h"
#include "UI/Detail/ItemPhotoController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDPhotoViewController.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "base/KeyedArchive.h"
#include "sandbox/AdRoad.h"
#include "sandbox/Catalogue.h"
#include "share/WeiboSDK.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class DetailTracker : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json& args, const Text&) override {
        clicks.push_back(control);
        arguments.push_back(args);
    }
    void updatePageProperties(const std::string&, const base::Json& properties) override {
        pageProperties.push_back(properties);
    }
    std::vector<std::string> clicks;
    std::vector<base::Json> arguments;
    std::vector<base::Json> pageProperties;
};

class DetailActionsTest : public testing::Test {
protected:
    void SetUp() override {
        UT::setExecProxy(tracker);
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    void TearDown() override {
        UT::setExecProxy(nullptr);
        DetailController::setVaziriCommitForTesting(nullptr);
    }

    std::shared_ptr<DetailController> open(const sandbox::CatalogueItem& item, const std::string& link = "") {
        auto page = DetailController::initWithItemID(std::to_string(item.id));
        page->setVaziriURL(link);
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        EXPECT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
        return page;
    }
    static const sandbox::CatalogueItem& onSale(size_t skip = 0) {
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (!item.soldOut && skip-- == 0)
                return item;
        throw std::logic_error("the catalogue has too few items on sale");
    }
    std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }
    std::vector<sandbox::GatewayRoad::Call> gatewayCalls(const std::string& api) { return sandbox.road().calls(api); }
    size_t count(const std::string& click) { return std::count(tracker->clicks.begin(), tracker->clicks.end(), click); }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<DetailTracker> tracker = std::make_shared<DetailTracker>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
};

// --- the share board ----------------------------------------------------------------------------

TEST(DetailShareBoardTest, CellsFillTheFirstRowThenOnePerRow) {
    test::TestEnvironment env;
    struct Case {
        size_t cells;
        std::vector<ui::Point> origins;
    };
    for (const Case& c : {Case{0, {}}, Case{2, {{20, 30}, {120, 30}}},
                          Case{5, {{20, 30}, {120, 30}, {220, 30}, {20, 160}, {20, 290}}}}) {
        SCOPED_TRACE(c.cells);
        std::vector<DetailShareCellData> cells(c.cells);
        for (size_t i = 0; i < c.cells; ++i)
            cells[i].title = "cell " + std::to_string(i);
        auto board = DetailShareBoardView::create({0, 480, 320, 230}, cells);
        std::vector<ui::Point> origins;
        for (const auto& child : board->subviews())
            if (auto cell = std::dynamic_pointer_cast<DetailShareCellView>(child)) {
                origins.push_back(cell->frame().origin);
                EXPECT_EQ(cell->frame().size, (ui::Size{80, 105}));
                EXPECT_DOUBLE_EQ(cell->lbl->center().x, 40);  // the caption centred under the button
            }
        EXPECT_EQ(origins, c.origins);
        ASSERT_TRUE(board->cancelBtn);
        EXPECT_EQ(board->cancelBtn->frame(), (ui::Rect{20, 165, 280, 45}));
    }
}

TEST(DetailShareBoardTest, ACellWhoseTargetHasGoneDoesNothing) {
    test::TestEnvironment env;
    int calls = 0;
    auto target = std::make_shared<int>(0);
    DetailShareCellData data;
    data.title = "新浪微博";
    data.target = target;
    data.actionSel = [&calls] { ++calls; };
    auto board = DetailShareBoardView::create({0, 0, 320, 230}, {data});
    std::shared_ptr<DetailShareCellView> cell;
    for (const auto& child : board->subviews())
        if (auto found = std::dynamic_pointer_cast<DetailShareCellView>(child))
            cell = found;
    ASSERT_TRUE(cell);
    cell->btn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(calls, 1);
    target.reset();
    cell->btn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(calls, 1);
}

// --- ad attribution ----------------------------------------------------------------------------

TEST_F(DetailActionsTest, TheAttributionEventGoesOnceAtItsMomentAndWithoutTheSession) {
    struct Commit {
        std::optional<std::string> url, sellerId, sid, itemId;
    };
    std::vector<Commit> commits;
    DetailController::setVaziriCommitForTesting([&commits](const auto& url, const auto& seller, const auto& sid,
                                                           const auto& item, bool) {
        commits.push_back({url, seller, sid, item});
        return std::string("click-9");
    });
    sandbox.logIn("alice");
    ASSERT_FALSE(ZAPI::wapSID().empty());
    const auto& item = onSale();
    struct Case {
        std::string link;
        bool onAppearance;  // else when the page is built, with the seller
    };
    for (const Case& c : {Case{"http://ad.example/click?e=abc&type=1", true},
                          Case{"http://ad.example/click?e=abc&type=2&unid=u", false}, Case{"", false}}) {
        SCOPED_TRACE(c.link);
        commits.clear();
        auto page = DetailController::initWithItemID(std::to_string(item.id));
        page->setVaziriURL(c.link);
        navigation->pushViewController(page, false);
        if (c.onAppearance) {
            ASSERT_EQ(commits.size(), 1u);  // before the detail came
            EXPECT_FALSE(page->itemDetail());
        }
        ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
        page->viewWillAppear(false);  // shown again
        ASSERT_EQ(commits.size(), 1u);
        const Commit& sent = commits[0];
        EXPECT_EQ(sent.sid, std::nullopt);
        EXPECT_EQ(sent.itemId, std::to_string(item.id));
        EXPECT_EQ(sent.url, c.link.empty() ? std::nullopt : std::optional<std::string>(c.link));
        if (c.onAppearance) {
            EXPECT_EQ(sent.sellerId, "");
            EXPECT_EQ(page->clickId(), "click-9");
            EXPECT_TRUE(std::any_of(tracker->pageProperties.begin(), tracker->pageProperties.end(),
                                    [](const base::Json& p) { return p.value("clickid", "") == "click-9"; }));
        } else {
            EXPECT_EQ(sent.sellerId, std::to_string(page->itemDetail()->seller->userId));
            EXPECT_EQ(page->clickId(), "");
        }
    }
    DetailController::setVaziriCommitForTesting(nullptr);
}

TEST_F(DetailActionsTest, AnAdLinksClickReachesTheAdServiceAndNamesThePage) {
    auto& ads = *dynamic_cast<sandbox::AdRoad*>(sandbox.server().road("ads"));
    const auto click = ads.ad(1);
    const auto* clicked = sandbox::Catalogue::shared().item(click.itemId);
    ASSERT_TRUE(clicked);
    auto page = open(*clicked, sandbox::AdRoad::adURL(sandbox.server().baseURL(), click, "cookie-2"));
    ASSERT_FALSE(page->clickId().empty());
    EXPECT_TRUE(std::any_of(tracker->pageProperties.begin(), tracker->pageProperties.end(), [&](const base::Json& p) {
        return p.value("clickid", "") == page->clickId() && p.value("item_id", "") == std::to_string(clicked->id);
    }));
    ASSERT_TRUE(env.runUntil([&] { return !gatewayCalls("zoze.wdcvantel.sendCpcClickLog").empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(gatewayCalls("zoze.wdcvantel.sendCpcClickLog").size(), 1u);
}

TEST_F(DetailActionsTest, ThePageReportsItsItemAndTheReviewsHeaderItsOpening) {
    const auto& item = onSale();
    auto page = open(item);
    EXPECT_TRUE(std::any_of(tracker->pageProperties.begin(), tracker->pageProperties.end(), [&](const base::Json& p) {
        return p.value("item_id", "") == std::to_string(item.id);
    }));
    EXPECT_TRUE(std::any_of(tracker->pageProperties.begin(), tracker->pageProperties.end(), [&](const base::Json& p) {
        return p.value("shop_id", "") == std::to_string(page->itemDetail()->seller->shopId);
    }));
    ASSERT_TRUE(page->userTrackRecordV2);
    EXPECT_EQ(page->userTrackRecordV2->action, "ipv");
    EXPECT_EQ(page->userTrackRecordV2->objectID, std::to_string(item.id));
    EXPECT_EQ(page->userTrackRecordV2->midParam["item_id"], std::to_string(item.id));
    auto header = page->sectionHeader(DetailController::kReviewSection);
    page->expandSection(*header);  // opened: tracked
    page->expandSection(*header);  // closed: not
    EXPECT_EQ(count("Button-ItemReview"), 1u);
}

// --- favourites --------------------------------------------------------------------------------

TEST_F(DetailActionsTest, CollectingAsksForALoginFirstAndACancelledLoginDoesNothing) {
    auto page = open(onSale());
    EXPECT_TRUE(gatewayCalls("zoze.favorite.checkUserCollect").empty());  // logged out: no status asked
    page->didCollectItemButtonClicked(*page->topView()->collectBtn());
    auto box = LoginWrapper::currentLoginBox();
    ASSERT_TRUE(box);
    env.runUntilIdle();
    EXPECT_TRUE(gatewayCalls("com.virivo.favorite.api.addCollect").empty());
    EXPECT_FALSE(page->topView()->isItemCollect());
}

TEST_F(DetailActionsTest, AddAndRemoveAFavouriteOneRequestAtATime) {
    sandbox.logIn("alice");
    const auto& item = onSale();
    auto page = open(item);
    ASSERT_TRUE(env.runUntil([&] { return !page->isRequestingCollect(); }));
    ASSERT_EQ(gatewayCalls("zoze.favorite.checkUserCollect").size(), 1u);
    EXPECT_EQ(gatewayCalls("zoze.favorite.checkUserCollect")[0].params["data"].value("type", ""), "1");
    EXPECT_FALSE(page->topView()->isItemCollect());

    auto& star = *page->topView()->collectBtn();
    page->didCollectItemButtonClicked(star);
    page->didCollectItemButtonClicked(star);  // while the first runs: nothing
    ASSERT_TRUE(env.runUntil([&] { return !page->isRequestingCollect(); }));
    EXPECT_EQ(gatewayCalls("com.virivo.favorite.api.addCollect").size(), 1u);
    EXPECT_EQ(tipText(), "添加收藏成功");
    EXPECT_TRUE(page->topView()->isItemCollect());
    EXPECT_EQ(count("Button-ItemCollect"), 1u);

    // A second page of the same item finds it collected.
    auto again = open(item);
    ASSERT_TRUE(env.runUntil([&] { return gatewayCalls("zoze.favorite.checkUserCollect").size() == 2 && !again->isRequestingCollect(); }));
    EXPECT_TRUE(again->topView()->isItemCollect());

    // The first page, not knowing, collects again: the server's text, then collected.
    page->topView()->setItemCollect(false);
    page->requestAddCollect();
    ASSERT_TRUE(env.runUntil([&] { return !page->isRequestingCollect(); }));
    EXPECT_EQ(tipText(), "您已经收藏过了");
    EXPECT_TRUE(page->topView()->isItemCollect());

    again->didCollectItemButtonClicked(star);
    ASSERT_TRUE(env.runUntil([&] { return !again->isRequestingCollect(); }));
    EXPECT_EQ(tipText(), "取消收藏成功");
    EXPECT_FALSE(ZDTipsManager::sharedManager()->maskWindow->isHidden());
    EXPECT_FALSE(again->topView()->isItemCollect());
    ASSERT_EQ(count("Button-ItemUnCollect"), 1u);
    EXPECT_EQ(tracker->arguments.back().value("item_id", ""), std::to_string(item.id));
    EXPECT_EQ(gatewayCalls("com.virivo.client.favorite.manage").back().params["data"].value("func", ""), "delAuction");

    // Removing what is no longer there fails and changes nothing.
    page->requestDelCollect();
    ASSERT_TRUE(env.runUntil([&] { return !page->isRequestingCollect(); }));
    EXPECT_EQ(tipText(), "取消收藏失败");
    EXPECT_TRUE(page->topView()->isItemCollect());
}

// --- sharing and the shop ----------------------------------------------------------------------

TEST_F(DetailActionsTest, TheShareBoardSlidesInAndTheMaskSlidesItAway) {
    auto page = open(onSale());
    const ui::Size screen = window->bounds().size;
    page->shareItem();
    ASSERT_TRUE(page->shareView());
    EXPECT_TRUE(page->isShareBoardDisplayed());
    EXPECT_DOUBLE_EQ(page->shareView()->frame().maxY(), page->view()->bounds().height());
    EXPECT_EQ(page->shareView()->frame().size, (ui::Size{screen.width, 230}));
    ASSERT_TRUE(page->view()->viewWithTag(DetailController::kMaskTag));
    env.fastForwardBy(1);

    ui::TouchDriver driver{window};
    driver.tap({screen.width / 2, 100});  // above the board: on the mask
    env.fastForwardBy(1);
    EXPECT_FALSE(page->isShareBoardDisplayed());
    EXPECT_DOUBLE_EQ(page->shareView()->frame().origin.y, screen.height);
    EXPECT_FALSE(page->view()->viewWithTag(DetailController::kMaskTag));

    auto board = page->shareView();
    page->shareItem();  // the same board again
    EXPECT_EQ(page->shareView(), board);
    board->cancelBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(page->isShareBoardDisplayed());
}

TEST_F(DetailActionsTest, SharingToTheMicroblogPostsTheShortLinkWithThePicture) {
    share::WeiboSDK::reset();
    ASSERT_TRUE(share::WeiboSDK::registerApp("detail-test-key"));
    sandbox.logIn("alice");
    const auto& item = onSale();
    auto page = open(item);
    ASSERT_TRUE(env.runUntil([&] { return page->topView()->picController()->getShowImage() != nullptr; }));
    page->shareItem();
    page->shareSina();
    EXPECT_FALSE(page->isShareBoardDisplayed());
    ASSERT_TRUE(env.runUntil([&] { return !share::WeiboSDK::sentRequests().empty(); }));
    const auto asked = gatewayCalls(ZOZEGetTinyUrlRequestEx::kApiName);
    ASSERT_EQ(asked.size(), 1u);
    const std::string longUrl = asked[0].params["data"].value("turl", "");
    EXPECT_EQ(longUrl.rfind(page->getShareUrl().substr(0, page->getShareUrl().size() - 4), 0), 0u) << longUrl;
    EXPECT_NE(longUrl.find("ut_sk="), std::string::npos);
    EXPECT_NE(longUrl.find("ShareScene-Detail"), std::string::npos);

    const auto* post = std::get_if<share::WBSendMessageToWeiboRequest>(&share::WeiboSDK::sentRequests().back());
    ASSERT_TRUE(post);
    ASSERT_TRUE(post->message.text);
    EXPECT_EQ(post->message.text->rfind("亲爱的，我发现这件宝贝超有爱【链接：http", 0), 0u) << *post->message.text;
    EXPECT_EQ(post->message.text->find(longUrl), std::string::npos);  // the short link, not the long one
    EXPECT_TRUE(post->message.imageObject);
    EXPECT_EQ(post->userInfo.value("oid", ""), std::to_string(item.id));

    // A refused short link: the gateway's text, no post.
    base::Json refusal = {{"api", ZOZEGetTinyUrlRequestEx::kApiName}, {"v", "2.0"},
                          {"ret", {"FAIL_BIZ_TURL_BUSY::短链接服务繁忙"}}, {"data", base::Json::object()}};
    sandbox.road().script(ZOZEGetTinyUrlRequestEx::kApiName, {.body = refusal.dump()});
    page->shareSina();
    ASSERT_TRUE(env.runUntil([&] { return tipText() == "短链接服务繁忙"; }));
    EXPECT_EQ(share::WeiboSDK::sentRequests().size(), 1u);
}

TEST_F(DetailActionsTest, TheShopCellOpensTheSellersShop) {
    auto page = open(onSale());
    page->unionId = "union-7";
    page->shareItem();
    page->goShop();
    EXPECT_FALSE(page->isShareBoardDisplayed());
    env.runUntilIdle();
    auto shop = std::dynamic_pointer_cast<ZDViewController>(navigation->topViewController());
    ASSERT_TRUE(shop);
    EXPECT_NE(shop.get(), page.get());
    EXPECT_EQ(shop->unionId, "union-7");
    EXPECT_EQ(count("Button-ShopAtTopRight"), 1u);
}

// --- pictures and history ----------------------------------------------------------------------

TEST_F(DetailActionsTest, ThePictureViewerOpensAtTheShownPictureAndMovesThePager) {
    // An item with colours: the detail shows their pictures too.
    const sandbox::CatalogueItem* coloured = nullptr;
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (!item.soldOut && !item.skuProperties.empty()) {
            coloured = &item;
            break;
        }
    ASSERT_TRUE(coloured);
    auto page = open(*coloured);
    const auto& images = page->itemDetail()->item->images;
    ASSERT_GE(images.size(), 2u);
    auto pager = page->topView()->picController();
    pager->setShowAtIndex(1, false);
    page->itemPicturePressed();
    ASSERT_TRUE(page->photoCtrl());
    EXPECT_EQ(page->photoCtrl()->defaultIndex(), 1u);
    EXPECT_EQ(page->photoCtrl()->imageUrls(), images);
    EXPECT_EQ(count("Button-ItemPicture"), 1u);
    page->photoViewControllerMovedToIndex(*page->photoCtrl(), 0);
    EXPECT_EQ(pager->getShowIndex(), 0);
    // Closed, the viewer lets its container go: once the page lets it go too, both are gone.
    std::weak_ptr<ZDPhotoViewController> viewer = page->photoCtrl();
    page->photoCtrl()->dismiss();
    env.fastForwardBy(1);
    page->photoViewControllerDeallocated(*page->photoCtrl());
    EXPECT_FALSE(page->photoCtrl());
    EXPECT_TRUE(viewer.expired());
}

TEST_F(DetailActionsTest, TheBrowsingHistoryRecordsTheItemsFacts) {
    HistoryManager::clear();
    const auto& item = onSale();
    auto page = open(item);
    auto history = HistoryManager::history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].type, 1);
    EXPECT_EQ(history[0].dataId, item.id);
    EXPECT_EQ(history[0].name, page->itemDetail()->item->title);
    EXPECT_EQ(history[0].image, page->itemDetail()->item->images.front());
    EXPECT_TRUE(history[0].extend.contains("price"));
    EXPECT_TRUE(history[0].extend.contains("soldCount"));

    // The extra facts, from small details: the postage mark, and the facts that stop at a
    // missing location.
    struct Case {
        base::Json item;
        std::vector<std::string> keys;
        base::Json shipping;
    };
    const base::Json price = {{"price", "99.00"}, {"promotionPrice", "79.00"}};
    for (const Case& c : {Case{{{"location", "杭州"}, {"isPostageFree", true}}, {"price", "soldCount", "location", "shipping"}, -1},
                          Case{{{"location", "杭州"}}, {"price", "soldCount", "location", "shipping"}, 0},
                          Case{base::Json::object(), {"price", "soldCount"}, nullptr}}) {
        SCOPED_TRACE(c.item.dump());
        HistoryManager::clear();
        base::Json itemJson = c.item;
        itemJson["id"] = item.id;
        itemJson["title"] = item.title;
        page->setItemDetail(KVModel::modelWithJSON<ZDDetail>(base::Json{{"item", itemJson}}));
        page->addToVisitHistory();
        ASSERT_EQ(HistoryManager::history().size(), 1u);
        const base::Json extend = HistoryManager::history()[0].extend;
        std::vector<std::string> keys;
        for (const auto& [key, value] : extend.items())
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        if (!c.shipping.is_null()) {
            EXPECT_EQ(extend["shipping"], c.shipping);
        }
        EXPECT_EQ(HistoryManager::history()[0].image, "");  // no pictures
    }
}

TEST_F(DetailActionsTest, AScannedItemCompletesItsScanRecord) {
    auto seed = [](const std::string& fileName) {
        auto record = std::make_shared<QRHistoryModel>();
        record->type = QRHistoryTypeItem;
        record->content = "scanned";
        record->title = "scanned";
        record->fileName = fileName;
        base::createDirectories(ZDProjectConfiguration::libDir());
        ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(QRHistoryDataManager::qrHistoryfFilePath(),
                                                             std::vector<std::shared_ptr<QRHistoryModel>>{record}));
    };
    const auto& item = onSale();
    struct Case {
        int sourceTag;
        bool updated;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.sourceTag);
        seed("camera-1");
        auto record = std::make_shared<QRHistoryModel>();
        record->fileName = "camera-1";
        auto page = DetailController::initWithItemID(std::to_string(item.id));
        page->setSourceTag(c.sourceTag);
        page->setQrHistoryModel(record);
        navigation->pushViewController(page, false);
        ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
        auto stored = QRHistoryDataManager::readQRHistory();
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 1u);
        const auto& kept = *stored->front();
        if (c.updated) {
            EXPECT_EQ(kept.fileName, page->itemDetail()->item->images.front());
            EXPECT_EQ(kept.title, page->itemDetail()->item->title);
        } else {
            EXPECT_EQ(kept.fileName, "camera-1");
            EXPECT_EQ(kept.title, "scanned");
        }
    }

    // An item without pictures leaves the record as the scan made it.
    seed("camera-2");
    auto record = std::make_shared<QRHistoryModel>();
    record->fileName = "camera-2";
    auto page = DetailController::initWithItemID(std::to_string(item.id));
    page->setSourceTag(1);
    page->setQrHistoryModel(record);
    page->setItemDetail(KVModel::modelWithJSON<ZDDetail>(base::Json{{"item", {{"id", item.id}, {"title", item.title}}}}));
    page->addToScanHistory();
    auto stored = QRHistoryDataManager::readQRHistory();
    ASSERT_TRUE(stored && stored->size() == 1u);
    EXPECT_EQ(stored->front()->fileName, "camera-2");
    EXPECT_EQ(stored->front()->title, "scanned");
}

}  // namespace
