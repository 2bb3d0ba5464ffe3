// The scan screen's routing of scanned codes against the sandbox: the QR routing rules and
// the pages they open, the history record each writes, the QR centre, tiny codes, payment
// codes and gift shares over the app server and gateway, and barcodes through the price
// lookup. Also what printed codes may not do: steer the action router past its outside
// allow-list, open an approved page on a foreign host, reuse an earlier scan's gift address,
// or post to a share api the engine does not know.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDProjectConfiguration.h"
#include "Core/ActionEngine.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Scan/AVReaderRefreshView.h"
#include "UI/Scan/AVReaderViewController.h"
#include "UI/Scan/PriceQuerier.h"
#include "UI/Scan/PriceQueryResultViewController.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "UI/Scan/QRHistoryViewController.h"
#include "UI/Scan/QRResultViewController.h"
#include "UI/Scan/ZeraLogoViewControllers.h"
#include "Assist/ZDTipsManager.h"
#include "base/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "net/UrlParts.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayCodeApis.h"
#include "sandbox/GatewayRoad.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

// The shell's action routing, recorded: which road an action took and what it answered.
class RecordingShell : public ZDShellServices {
public:
    bool doAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>&, const base::Json&) override {
        inside.push_back(action);
        return answer;
    }
    bool doOutsideAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                         const std::shared_ptr<ui::NavigationController>&, const base::Json&) override {
        outside.push_back(action);
        return answer;
    }
    // The marketplace's hosts here: darev.example and its subdomains.
    bool isMarketplaceWebPage(const std::string& url) override {
        const net::UrlParts parts = net::splitUrl(url);
        return (parts.scheme == "http" || parts.scheme == "https") &&
               (parts.host == "darev.example" || parts.host.ends_with(".darev.example") ||
                extraHosts.count(parts.host) > 0);
    }
    std::vector<std::string> inside, outside;
    std::set<std::string> extraHosts;
    bool answer = true;
};

class ScanRoutingTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        ZDShellServices::install(shell);
        base::Application::shared()->setInstalledSchemes({"http", "https"});
        env.runUntilIdle();
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        ASSERT_TRUE(screen->isViewLoaded());
    }
    void TearDown() override { ZDShellServices::install(nullptr); }

    void scanQR(const std::string& text) {
        screen->didFind(text, picture, SCAN_STRUCT{1, 0});
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    template <class T>
    std::shared_ptr<T> waitFor() {
        std::shared_ptr<T> found;
        EXPECT_TRUE(env.runUntil([&] { return (found = std::dynamic_pointer_cast<T>(top())) != nullptr; }));
        return found;
    }
    std::shared_ptr<QRHistoryModel> newest() {
        auto list = QRHistoryDataManager::readQRHistory();
        return list && !list->empty() ? list->front() : nullptr;
    }
    size_t historySize() {
        auto list = QRHistoryDataManager::readQRHistory();
        return list ? list->size() : 0;
    }
    void back() {
        navigation->popToViewController(screen, false);
        env.runUntilIdle();
    }
    const sandbox::Catalogue& catalogue() { return sandbox::Catalogue::shared(); }

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::AppServerSandbox sandbox;
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    std::shared_ptr<AVReaderViewController> screen = AVReaderViewController::create();
    std::shared_ptr<ui::Image> picture = ui::Image::filled({16, 16}, ui::Color::hex(0x224466));
};

// Codes that need no server, each to its page and record.
TEST_F(ScanRoutingTest, QRCodesOpenTheResultPageTheirRuleNames) {
    struct Case {
        const char* text;
        int32_t resultType;  // -1: no result screen
        int32_t recordType;  // -1: no record
    };
    const Case cases[] = {
        {"你好，世界", QRResultTypeText, QRHistoryTypeText},
        {"HTTP://foreign.example/x", QRResultTypeText, QRHistoryTypeText},  // a capitalised scheme is text
        {"http://foreign.example/page?a=1", QRResultTypeLink, QRHistoryTypeLink},
        {"https://foreign.example/page", QRResultTypeLink, QRHistoryTypeLink},
        {"http://m.darev.example/x?myshop_idx", QRResultTypeLink, QRHistoryTypeLink},  // "shop_id" but no "shop_id="
        {"http://m.darev.example/plain", QRResultTypeLink, QRHistoryTypeLink},
        {"[vurero]:", -1, -1},  // marker codes go to the app server, below
    };
    for (const Case& c : cases) {
        if (c.resultType < 0)
            continue;
        SCOPED_TRACE(c.text);
        scanQR(c.text);
        auto result = std::dynamic_pointer_cast<QRResultViewController>(top());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultType, c.resultType);
        EXPECT_EQ(result->resultContent, c.text);
        auto record = newest();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->type, c.recordType);
        EXPECT_EQ(record->content, c.text);
        EXPECT_EQ(record->title, c.text);
        EXPECT_EQ(record->isFromDarev, false);
        ASSERT_TRUE(record->fileName);  // the scanner's picture, stored
        EXPECT_TRUE(QRHistoryDataManager::historyImage(record->fileName));
        EXPECT_EQ(screen->statusText(), base::Bundle::localizedString("QRRefresh_search"));
        back();
    }
    // A code read from a photo comes without a picture: the record has none.
    screen->didFind("from a photo", nullptr, SCAN_STRUCT{1, 0});
    ASSERT_TRUE(newest());
    EXPECT_FALSE(newest()->fileName);
}

TEST_F(ScanRoutingTest, MarketplaceLinksOpenNativePagesAndTheAppSchemePassesOnlyTheOutsideAllowList) {
    scanQR("http://m.darev.example/shop/index.htm?shop_id=");
    auto shop = std::dynamic_pointer_cast<ShopController>(top());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->shopId, "");
    back();
    scanQR("http://m.darev.example/shop/index.htm?shop_id=61002001&x=1");
    shop = std::dynamic_pointer_cast<ShopController>(top());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->shopId, "61002001");
    back();

    const int64_t itemId = catalogue().items.front().id;
    scanQR("http://a.m.darev.example/i" + std::to_string(itemId) + ".htm");
    auto detail = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), std::to_string(itemId));
    back();

    scanQR("http://m.darev.example/act/page.htm#sa=zundaview");
    ASSERT_EQ(shell->outside.size(), 1u);
    EXPECT_EQ(shell->outside[0], "link:url=http://m.darev.example/act/page.htm#sa=zundaview");

    const size_t records = historySize();
    scanQR("darev://zidevezazuz/?item:id=" + std::to_string(itemId));
    ASSERT_EQ(shell->outside.size(), 2u);
    EXPECT_EQ(shell->outside[1], "item:id=" + std::to_string(itemId));
    EXPECT_EQ(historySize(), records);  // routed: no record of its own

    // Internal pages, security links and other kinds never reach the router from a code; the
    // code shows as text, as does one the router declined.
    for (const std::string action : {"internal:url=darev://zidevezazuz/page/test", "jump:url=http://x.example",
                                     "link:securl=http://x.example", "app:name=x", "json:{}", "item:iu=1"}) {
        SCOPED_TRACE(action);
        scanQR(std::string("darev://zidevezazuz/?") + action);
        auto text = std::dynamic_pointer_cast<QRResultViewController>(top());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->resultType, QRResultTypeText);
        back();
    }
    shell->answer = false;
    scanQR("darev://zidevezazuz/?search:keyword=杯");
    EXPECT_EQ(shell->outside.back(), "search:keyword=杯");
    ASSERT_TRUE(std::dynamic_pointer_cast<QRResultViewController>(top()));
    EXPECT_TRUE(shell->inside.empty());
    back();

    // An app-store link goes to the system and the scan screen closes.
    scanQR("http://apps.store.test/app/id1");
    EXPECT_EQ(base::Application::shared()->openedURLs().back(), "http://apps.store.test/app/id1");
    EXPECT_EQ(top(), root);
}

TEST_F(ScanRoutingTest, TheQRCentreRunsTheServersActionOrShowsTheCode) {
    const int64_t itemId = catalogue().items.front().id;
    const std::string known = "http://m.darev.example/qr/i" + std::to_string(itemId) + "?from=print";
    scanQR(known);
    ASSERT_TRUE(env.runUntil([&] { return !shell->inside.empty(); }));
    EXPECT_EQ(shell->inside[0], "item:id=" + std::to_string(itemId));  // the app server's own action
    const auto call = sandbox.appRoad().calls("oss.qrCenter").back();
    EXPECT_EQ(call.data["code"], "i" + std::to_string(itemId));
    EXPECT_EQ(call.data["params"], "from=print");

    // Declined by the router, unknown to the centre, or failed: the link result with the code.
    shell->answer = false;
    scanQR(known);
    auto link = waitFor<QRResultViewController>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->resultContent, known);
    back();
    const std::string unknown = "http://m.darev.example/qr/zz9";
    scanQR(unknown);
    link = waitFor<QRResultViewController>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->resultContent, unknown);
    back();
    sandbox.appRoad().script("oss.qrCenter", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    scanQR(known);
    link = waitFor<QRResultViewController>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->resultContent, known);
    EXPECT_EQ(newest()->type, QRHistoryTypeLink);
}

TEST_F(ScanRoutingTest, TinyCodesOpenTheirItemShopOrActivity) {
    const auto& item = catalogue().items.front();
    const auto& shopRecord = catalogue().shops.front();
    scanQR("http://t.darev.test/" + sandbox::tinyCode(sandbox::TinyCodeTarget::Item, item.id));
    auto detail = waitFor<DetailController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), std::to_string(item.id));
    ASSERT_TRUE(detail->qrHistoryModel());
    EXPECT_EQ(detail->qrHistoryModel()->type, QRHistoryTypeItem);
    EXPECT_EQ(newest()->content, std::to_string(item.id));
    back();

    scanQR("http://dr.darev.test/" + sandbox::tinyCode(sandbox::TinyCodeTarget::Shop, shopRecord.id));
    ASSERT_TRUE(env.runUntil([&] { return top() != screen; }));
    EXPECT_EQ(newest()->type, QRHistoryTypeShop);
    EXPECT_EQ(newest()->content, shopRecord.nick);
    if (auto shop = std::dynamic_pointer_cast<ShopController>(top())) {
        EXPECT_EQ(shop->sourceTag, 1);
        EXPECT_TRUE(shop->qrHistoryModel);
    }
    back();

    // An activity's page carries the scanned code as its title (the screen has no other text).
    const std::string activity = "http://t.darev.test/" +
                                 sandbox::tinyCode(sandbox::TinyCodeTarget::Activity, catalogue().activities.front().id);
    scanQR(activity);
    auto web = waitFor<ZDWebViewController>();
    ASSERT_TRUE(web);
    EXPECT_NE(web->url().find("/m/activity/"), std::string::npos);
    EXPECT_EQ(newest()->type, QRHistoryTypeWebPage);
    EXPECT_EQ(newest()->title, activity);
    back();

    // An unknown code: the gateway's error, scanning goes on, nothing recorded.
    const size_t records = historySize();
    scanQR("http://t.darev.test/q0");
    ASSERT_TRUE(env.runUntil([&] { return screen->statusText() == base::Bundle::localizedString("QRRefresh_loading"); }));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(historySize(), records);
}

TEST_F(ScanRoutingTest, PaymentCodesOpenTheItemOrFallBackToTheirAddressOrText) {
    base::createDirectories(ZDProjectConfiguration::libDir());
    const int64_t itemId = catalogue().items.front().id;
    // Prefixes and marker match in any case; the marker travels with the payload.
    scanQR("HTTPS://QR.PAY.DAREV.TEST/item/" + std::to_string(itemId));
    auto detail = waitFor<DetailController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), std::to_string(itemId));
    EXPECT_EQ(sandbox.appRoad().calls("vureroQRCode.scan").back().data["qrcode"], "item/" + std::to_string(itemId));
    back();
    scanQR("[VURERO]:item/" + std::to_string(itemId));
    ASSERT_TRUE(waitFor<DetailController>());
    EXPECT_EQ(sandbox.appRoad().calls("vureroQRCode.scan").back().data["qrcode"],
              "[VURERO]:item/" + std::to_string(itemId));
    back();

    // Unknown to the app server: the address opens in the app only on the marketplace's
    // hosts, as a push would, and shows as a link otherwise.
    const std::string unknownUrl = "http://qr.pay.darev.test/nothing";
    scanQR(unknownUrl);
    auto shown = waitFor<QRResultViewController>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->resultType, QRResultTypeLink);
    EXPECT_EQ(shown->resultContent, unknownUrl);
    EXPECT_EQ(newest()->type, QRHistoryTypeLink);
    back();
    shell->extraHosts.insert("qr.pay.darev.test");
    scanQR(unknownUrl);
    auto web = waitFor<ZDWebViewController>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), unknownUrl);
    EXPECT_EQ(newest()->type, QRHistoryTypeWebPage);
    back();
    shell->extraHosts.clear();
    scanQR("[vurero]:nothing");
    auto text = waitFor<QRResultViewController>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->resultContent, "[vurero]:nothing");
    back();
    // No longer than its prefix: the link result, no request.
    const size_t calls = sandbox.appRoad().calls("vureroQRCode.scan").size();
    scanQR("http://qr.pay.darev.test");
    auto link = std::dynamic_pointer_cast<QRResultViewController>(top());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->resultType, QRResultTypeLink);
    EXPECT_EQ(sandbox.appRoad().calls("vureroQRCode.scan").size(), calls);
}

// A code whose host only begins with a known host, or names it as user info before another
// host, is an ordinary link: no payment, QR-centre or tiny-code lookup, no app store, no page
// of its own, no routing.
TEST_F(ScanRoutingTest, CodesThatOnlyLookLikeAKnownHostShowAsLinks) {
    const char* const codes[] = {
        "http://qr.pay.darev.test.evil.example/pay",
        "http://qr.pay.darev.test@127.0.0.1:18991/evil.html",
        "https://qr.pay.darev.test@evil.example/pay",
        "http://qr.pay.darev.test:18991/pay",
        "http://barcode.pay.darev.test.evil.example/x",
        "http://apps.store.test.evil.example/phish",
        "http://apps.store.test@evil.example/phish",
        "http://m.darev.example.evil.example/qr/i1",
        "http://m.darev.example.evil.example/shop/index.htm?shop_id=61002001",
        "http://m.darev.example@evil.example/act/page.htm#sa=zundaview",
        "http://t.darev.test.evil.example/abc",
        "http://dr.darev.test@evil.example/abc",
    };
    const size_t opened = base::Application::shared()->openedURLs().size();
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        scanQR(code);
        auto link = std::dynamic_pointer_cast<QRResultViewController>(top());  // at once: nothing asked
        ASSERT_TRUE(link);
        EXPECT_EQ(link->resultType, QRResultTypeLink);
        EXPECT_EQ(link->resultContent, code);
        back();
    }
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.appRoad().calls("vureroQRCode.scan").empty());
    EXPECT_TRUE(sandbox.appRoad().calls("oss.qrCenter").empty());
    EXPECT_EQ(base::Application::shared()->openedURLs().size(), opened);
    EXPECT_TRUE(shell->outside.empty());
    EXPECT_TRUE(shell->inside.empty());

    // The known hosts themselves still route, in any case of the host.
    scanQR("http://APPS.store.test/app/id2");
    EXPECT_EQ(base::Application::shared()->openedURLs().back(), "http://APPS.store.test/app/id2");
    EXPECT_EQ(top(), root);
}

TEST_F(ScanRoutingTest, AGiftShareOpensItsPageOnlyWithItsOwnAddressOnTheMarketplaceAndAKnownShareApi) {
    base::createDirectories(ZDProjectConfiguration::libDir());
    ASSERT_TRUE(base::writeFileAtomically(ZDProjectConfiguration::libDir() + "/token.txt",
                                          std::string_view("Device Token=<ab cd ef>")));
    // On a host outside the marketplace the share is not made and the code shows as a link.
    for (const std::string foreign : {"http://gift.example/p?uid=u1&shareId=s9&api=hdc.share#sa=share.lottery",
                                      "http://gift.darev.example.evil.example/p?uid=u1&shareId=s9#sa=share.coupon",
                                      "http://gift.darev.example@evil.example/p?uid=u1&shareId=s9#sa=share.coupon"}) {
        SCOPED_TRACE(foreign);
        scanQR(foreign);
        auto link = std::dynamic_pointer_cast<QRResultViewController>(top());
        ASSERT_TRUE(link);
        EXPECT_EQ(link->resultType, QRResultTypeLink);
        EXPECT_EQ(link->resultContent, foreign);
        back();
    }
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.appRoad().calls("hdc.share").empty());

    const std::string code = "http://gift.darev.example/p?uid=u1&shareId=s9&api=hdc.share#sa=share.lottery";
    scanQR(code);
    auto page = waitFor<ZDWebViewController>();
    ASSERT_TRUE(page);
    const auto share = sandbox.appRoad().calls("hdc.share");
    ASSERT_EQ(share.size(), 1u);
    EXPECT_EQ(share[0].data.value("uid", ""), "u1");
    EXPECT_EQ(share[0].data.value("shareId", ""), "s9");
    EXPECT_EQ(share[0].data.value("token", ""), "abcdef");
    EXPECT_NE(share[0].data.value("uuid", ""), "1234567890");
    EXPECT_EQ(share[0].data.value("uuid", ""), UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId());
    // A host other than the app server's never gets the approved (signed) page.
    EXPECT_FALSE(page->isSecurityUrl());
    EXPECT_EQ(page->url().rfind("http://gift.darev.example/p?uid=u1&shareId=s9&api=hdc.share&newDevice=", 0), 0u);
    EXPECT_TRUE(page->url().ends_with("#sa=share.lottery"));
    back();

    // Nothing without uid or shareId; a second "#" leaves no page address to reuse.
    const size_t records = historySize();
    for (const std::string bad : {"http://gift.darev.example/p?uid=u1#sa=share.coupon",
                                  "http://gift.darev.example/p?uid=u1&shareId=s9#x#sa=share.coupon"}) {
        scanQR(bad);
        env.runUntilIdle();
        EXPECT_EQ(top(), screen) << bad;
    }
    EXPECT_EQ(sandbox.appRoad().calls("hdc.share").size(), 1u);
    EXPECT_EQ(historySize(), records);

    // A share api the code chooses itself is refused: the scan ends as a failed share.
    scanQR("http://gift.darev.example/p?uid=u1&shareId=s9&api=member.deleteAccount#sa=share.lottery");
    EXPECT_EQ(top(), root);
    EXPECT_TRUE(sandbox.appRoad().calls("member.deleteAccount").empty());
}

TEST_F(ScanRoutingTest, ABarcodeOpensItsPriceResultsAndIsRecordedWithoutACameraPicture) {
    const std::string ean = "4006381333931";
    screen->didFind(ean, picture, SCAN_STRUCT{0, 1});
    auto prices = waitFor<PriceQueryResultViewController>();
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->barcode, ean);
    EXPECT_FALSE(prices->items.empty());
    auto record = newest();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type, QRHistoryTypeBarcode);
    EXPECT_EQ(record->content, ean);
    EXPECT_EQ(record->title, prices->productTitle);
    ASSERT_TRUE(record->fileName);
    EXPECT_EQ(*record->fileName, prices->majorImageUrl);  // the product's picture address
    // The page carries its own copy of the scan's tracking record.
    ASSERT_TRUE(prices->userTrackRecordV2);
    EXPECT_NE(prices->userTrackRecordV2, screen->userTrackRecordV2);
    EXPECT_EQ(prices->userTrackRecordV2->listParam, std::vector<std::string>{ean});
    EXPECT_EQ(screen->statusText(), base::Bundle::localizedString("QRRefresh_search"));
    ASSERT_TRUE(env.runUntil([&] { return screen->view()->window() == nullptr; }));  // the page has slid over it
    back();
    // Back on the scanner, its pill reads as scanning again.
    EXPECT_EQ(screen->statusText(), base::Bundle::localizedString("QRRefresh_loading"));
    ASSERT_TRUE(screen->refreshView);
    EXPECT_EQ(screen->refreshView->rTextLabel()->text(), base::Bundle::localizedString("QRRefresh_loading"));

    // Found nowhere: a tip, scanning goes on, the barcode is still recorded under itself.
    sandbox.appRoad().script("barcode.scan", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    screen->didFind("hello", picture, SCAN_STRUCT{2, 64});  // an ITF: looked up without a type
    ASSERT_TRUE(env.runUntil([&] { return newest() && newest()->content == "hello"; }));
    EXPECT_EQ(newest()->title, "hello");
    EXPECT_FALSE(newest()->fileName);
    EXPECT_EQ(top(), screen);
    const auto beepo = sandbox.road().calls("zoze.findo.beepo.barcode.search");
    ASSERT_FALSE(beepo.empty());
    EXPECT_EQ(beepo.back().params["data"]["type"], "");
}

// The item list opened without a title, by a search link or by a scanned code that only the
// barcode service knows (from the scanner or its history), offers to search within its keyword.
TEST_F(ScanRoutingTest, AListOpenedWithoutATitleOffersToSearchWithinItsKeyword) {
    const std::string ean = "4006381333931";
    // The offers look-up fails, and the barcode service gives the product's name.
    struct BeepoOff {
        BeepoOff() { if (PriceQuerier::isBeepoEnabled()) PriceQuerier::toggleBeepo(); }
        ~BeepoOff() { if (!PriceQuerier::isBeepoEnabled()) PriceQuerier::toggleBeepo(); }
    } beepoOff;
    const auto keywordOnly = [&] {
        sandbox.appRoad().script("barcode.scan", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    };
    const struct {
        const char* road;
        std::function<void()> open;
    } roads[] = {
        {"a search link",
         [&] { ActionEngine::sharedInstance()->doAction("search:keyword=马克杯", navigation, base::Json::object()); }},
        {"the scanner",
         [&] {
             keywordOnly();
             screen->didFind(ean, picture, SCAN_STRUCT{0, 1});
         }},
        {"the scan history",
         [&] {
             keywordOnly();
             auto history = QRHistoryViewController::create();
             navigation->pushViewController(history, false);
             ASSERT_TRUE(env.runUntil([&] { return history->isViewLoaded(); }));
             ASSERT_GT(history->tableViewNumberOfRowsInSection(*history->tableView, 0), 0);
             history->tableViewDidSelectRowAtIndexPath(*history->tableView, {0, 0});  // the scanner's record
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        road.open();
        auto list = waitFor<ItemListController>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(env.runUntil([&] { return list->searchController() != nullptr; }));
        EXPECT_EQ(list->title().value_or(""), "");
        ASSERT_FALSE(list->keyword().empty());
        EXPECT_EQ(list->searchController()->searchTextField()->placeholder(), "在" + list->keyword() + "中搜索");
        back();
    }
    EXPECT_EQ(sandbox.road().calls("zoze.findo.barcode.search").size(), 2u);
}

}  // namespace

// A screen the action router pushes for a scanned code carries a copy of the scan's tracking
// record; a banner list also shows its one activity only and answers to the scan screen.
TEST_F(ScanRoutingTest, ThePushedScreenGetsACopyOfTheScansTrackingRecord) {
    shell->answer = false;
    scanQR("plain words");
    ASSERT_EQ(screen->userTrackRecordV2->listParam, std::vector<std::string>{"plain words"});

    auto list = BannerListController::create();
    screen->processBeforePush(list, nullptr);
    EXPECT_TRUE(list->notNeededRefresh);
    EXPECT_EQ(list->delegate.lock().get(), static_cast<BannerListControllerDelegate*>(screen.get()));
    ASSERT_TRUE(list->userTrackRecordV2);
    EXPECT_NE(list->userTrackRecordV2, screen->userTrackRecordV2);
    EXPECT_EQ(list->userTrackRecordV2->listParam, std::vector<std::string>{"plain words"});

    auto web = ZDWebViewController::initWithURL("https://m.darev.example/x");
    screen->processBeforePush(web, nullptr);
    ASSERT_TRUE(web->userTrackRecordV2);
    EXPECT_EQ(web->userTrackRecordV2->listParam, std::vector<std::string>{"plain words"});
}

// A matched logo's shop is looked up on the gateway: its shop opens the brand-scan success
// page (a second match meanwhile is ignored) and back from it resumes scanning; an unknown
// shop or a logo search that gave up shows the not-recognised toast and resumes scanning.
TEST_F(ScanRoutingTest, ABrandLogosShopOpensTheBrandScanPageAndAnUnknownOneResumesScanning) {
    int resumed = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        LumenoContinueScanNotification, nullptr, [&](const base::Notification&) { ++resumed; });
    const sandbox::CatalogueShop* shop = nullptr;
    for (const auto& brand : catalogue().brands)
        if (brand.shopId && (shop = catalogue().shop(brand.shopId)))
            break;
    ASSERT_TRUE(shop);

    screen->didFind(std::to_string(shop->id), picture, SCAN_STRUCT{4, 0});
    EXPECT_EQ(screen->statusText(), AVReaderViewController::kShopLookupText);
    screen->didFind("999999999", picture, SCAN_STRUCT{4, 0});  // ignored: a lookup is running
    screen->logoNetScanOver();  // the searches ran out while the shop is looked up
    EXPECT_EQ(resumed, 0);
    auto page = waitFor<ZeraLogoSuccessViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(screen->statusText(), AVReaderViewController::kLogoScanningText);
    ASSERT_TRUE(page->view());
    EXPECT_EQ(page->shopNameLabel->text(), shop->title);
    EXPECT_EQ(page->logoImage, picture);
    EXPECT_EQ(page->shareImageView->image(), page->shareImage);
    EXPECT_EQ(page->dateLocationString.size(), std::string("yyyy-MM-dd HH:mm").size());
    EXPECT_EQ(resumed, 0);
    page->zeraSuccessBack();
    env.runUntilIdle();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(resumed, 1);

    // Shown again: a new match is looked up; the gateway knows no such shop.
    screen->viewWillAppear(false);
    screen->didFind("999999999", picture, SCAN_STRUCT{4, 0});
    ASSERT_TRUE(env.runUntil([&] { return resumed == 2; }));
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(screen->didFindNetLogo());
    ASSERT_TRUE(ZDTipsManager::sharedManager()->HUD);
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), AVReaderViewController::kLogoFailedMessage);

    // The scanner used up its logo searches without a match.
    ZDTipsManager::sharedManager()->cleanUp(false);
    EXPECT_TRUE(screen->logoNetScanOver());
    EXPECT_EQ(resumed, 3);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

// Inside the brand-scan campaign window (the 27 days before the sale day) the share card
// promises a prize; on the sale day, after it, or earlier it asks to tell friends.
TEST(ZeraLogoCampaign, RunsTheTwentySevenDaysBeforeTheSaleDay) {
    const int64_t day = 86400;
    const int64_t saleDay = 1384099200 + 12 * 3600;  // midday of the sale day, China time
    ASSERT_EQ(NSDateEX::numberOfDayToGalaDay(static_cast<long>(saleDay)), 0);
    struct Case {
        int64_t daysBefore;
        bool running;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {27, true}, {28, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZeraLogoCampaign::isRunning(saleDay - c.daysBefore * day), c.running) << c.daysBefore;
}
