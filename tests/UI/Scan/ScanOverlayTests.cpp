// The scan screen's controls over the camera: the code and brand tabs and what each turns on
// in the scanner, the pill, the torch's title, the campaign window's rules button and header
// (also on a server-time beat), the shopper's city in the brand tab's date line; and the
// brand-scan success page's share picture and its posts inside and outside the campaign, with
// the short link asked of the gateway, and its bottom link to the scanner's app.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDLocationService.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Scan/AVReaderRefreshView.h"
#include "UI/Scan/AVReaderViewController.h"
#include "UI/Scan/QRHistoryViewController.h"
#include "UI/Scan/ScanRouting.h"
#include "UI/Scan/ZeraLogoViewControllers.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "sandbox/GatewayRoad.h"
#include "share/WeiboSDK.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

constexpr int64_t kDay = 86400;
// Midday of the sale day, China time.
constexpr int64_t kSaleDay = 1384099200 + 12 * 3600;

// The app's location service, played by the test.
class FakeLocationService : public ZDLocationService {
public:
    void setLocationDelegate(const std::weak_ptr<LocationAwareDelegate>& target) override { delegate = target; }
    std::shared_ptr<LocationAwareDelegate> locationDelegate() const override { return delegate.lock(); }
    bool startSignficantChangeUpdate() override {
        ++starts;
        return enabled;
    }
    void stopChangeUpdate() override { ++stops; }
    const std::optional<base::Location>& myLocation() const override { return location; }
    const std::optional<base::Placemark>& myPlace() const override { return place; }

    std::weak_ptr<LocationAwareDelegate> delegate;
    bool enabled = true;
    int starts = 0, stops = 0;
    std::optional<base::Location> location;
    std::optional<base::Placemark> place;
};

class Shell : public ZDShellServices {
public:
    int64_t serverTimeSince1970() override { return serverTime; }
    std::shared_ptr<ZDLocationService> locationManager() override { return location; }
    int64_t serverTime = kSaleDay - 40 * kDay;
    std::shared_ptr<FakeLocationService> location = std::make_shared<FakeLocationService>();
};

base::Placemark placeIn(const std::string& city) {
    base::Placemark place;
    place.locality = city;
    return place;
}

std::string imageName(const std::shared_ptr<ui::Image>& image) { return image ? ZDImage::imageName(*image) : ""; }

std::string hudText() {
    auto hud = ZDTipsManager::sharedManager()->HUD;
    return hud ? hud->labelText() : "";
}

class ScanOverlayTest : public testing::Test {
protected:
    explicit ScanOverlayTest(test::TestEnvironment::Time time = test::TestEnvironment::Time::Real) : env(time) {}
    void SetUp() override {
        ZDShellServices::install(shell);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    void TearDown() override { ZDShellServices::install(nullptr); }

    void open() {
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(env.runUntil([&] { return screen->readerTabBar != nullptr; }));
    }
    void tap(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        env.runUntilIdle();
    }
    double screenHeight() { return screen->view()->bounds().size.height; }

    test::TestEnvironment env;
    std::shared_ptr<Shell> shell = std::make_shared<Shell>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    std::shared_ptr<AVReaderViewController> screen = AVReaderViewController::create();
};

// The same screen on the virtual clock, where a test moves the time.
class ScanOverlayOnVirtualTime : public ScanOverlayTest {
protected:
    ScanOverlayOnVirtualTime() : ScanOverlayTest(test::TestEnvironment::Time::Virtual) {}
};

}  // namespace

// The code tab reads barcodes and QR codes with the camera as wide as the screen; the brand
// tab turns decoding off and the logo search on over the decoration's frame, with a wider
// camera. The pill keeps spinning through both, only its text, place and width change. The
// brand tab's date line follows the clock while it shows.
TEST_F(ScanOverlayOnVirtualTime, TheTabsSwitchTheScannerBetweenCodesAndBrandLogos) {
    open();
    const double H = screenHeight(), Y = screen->yOffset;
    EXPECT_TRUE(screen->isQRCodeTabSelected());
    EXPECT_FALSE(screen->zeraButton->isSelected());
    auto expectCodeTab = [&] {
        EXPECT_TRUE(screen->bGoodsBarcodeEnabled() && screen->bQRCodeEnabled() && screen->bPrivateBarcodeEnabled());
        EXPECT_FALSE(screen->bLogoNetScanEnabled());
        EXPECT_FALSE(screen->bLogoLocalScanEnabled());
        EXPECT_EQ(screen->cameraWidth2ScreenWidth(), 360);
        EXPECT_EQ(screen->cameraOffsetOfy(), 0);
        for (const auto& shown : {screen->flashButton, screen->libraryButton, screen->historyButton})
            EXPECT_FALSE(shown->isHidden());
        for (const auto& hidden : std::vector<std::shared_ptr<ui::View>>{
                 screen->zeraInfoButton, screen->zeraHeadImageView, screen->zeraDateLocationLabel,
                 screen->zeraRectImageView, screen->zeraWatermarkImageView, screen->zeraUpView, screen->zeraDownView})
            EXPECT_TRUE(hidden->isHidden());
        EXPECT_EQ(screen->refreshView->rTextLabel()->text(), base::Bundle::localizedString("QRRefresh_loading"));
        EXPECT_FALSE(screen->tipLabel->isHidden());  // the hint names the codes read
        EXPECT_EQ(screen->tipLabel->text(), "条形码.二维码");
        EXPECT_EQ(screen->refreshView->frame().origin.y, H - 113);
        EXPECT_EQ(screen->backButton->frame(), (ui::Rect{15, Y + 20, 80, 35}));
        EXPECT_EQ(imageName(screen->backButton->imageForState(ui::ControlStateNormal)), "darev_icon_scan_return");
    };
    expectCodeTab();
    EXPECT_DOUBLE_EQ(screen->refreshView->frame().size.width, screen->refreshView->frameSize().width);
    EXPECT_TRUE(screen->refreshView->isRefreshing());
    // The scanner's back and torch are the screen's own buttons, found by their tags.
    EXPECT_EQ(screen->containerView->viewWithTag(AVReaderViewController::kBackTag), screen->backButton);
    EXPECT_EQ(screen->containerView->viewWithTag(AVReaderViewController::kTorchTag), screen->flashButton);

    tap(screen->zeraButton);
    EXPECT_TRUE(screen->zeraButton->isSelected());
    EXPECT_FALSE(screen->isQRCodeTabSelected());
    EXPECT_FALSE(screen->bGoodsBarcodeEnabled() || screen->bQRCodeEnabled() || screen->bPrivateBarcodeEnabled());
    EXPECT_TRUE(screen->bLogoNetScanEnabled());
    EXPECT_FALSE(screen->bLogoNetScanEffectShow());
    EXPECT_EQ(screen->logoNetScanRect, (ui::Rect{40, 160, 240, 180}));
    EXPECT_EQ(screen->cameraWidth2ScreenWidth(), 480);
    EXPECT_EQ(screen->cameraOffsetOfy(), -30);
    EXPECT_TRUE(screen->libraryButton->isHidden());
    EXPECT_TRUE(screen->historyButton->isHidden());
    for (const auto& shown : std::vector<std::shared_ptr<ui::View>>{screen->zeraHeadImageView, screen->zeraDateLocationLabel,
                                                                    screen->zeraRectImageView, screen->zeraUpView})
        EXPECT_FALSE(shown->isHidden());
    // The date line shows the minute of the switch, and the next one once it begins.
    const std::string shownDate = screen->zeraDateLocationLabel->text();
    EXPECT_EQ(shownDate, screen->getCurrentDateAndLocation());
    // (The clock jumps to half a second before each minute, then runs a second: the camera
    // films thirty frames a second while it runs.)
    for (int minute = 1; minute <= 2; ++minute) {
        SCOPED_TRACE(minute);
        const std::string before = screen->zeraDateLocationLabel->text();
        env.advanceClock(60 - std::fmod(base::Date::now().timeIntervalSince1970(), 60.0) - 0.5);
        env.runUntilIdle();
        EXPECT_EQ(screen->zeraDateLocationLabel->text(), before);
        env.fastForwardBy(1);
        EXPECT_NE(screen->zeraDateLocationLabel->text(), before);
        EXPECT_EQ(screen->zeraDateLocationLabel->text(), screen->getCurrentDateAndLocation());
    }
    EXPECT_EQ(screen->refreshView->rTextLabel()->text(), AVReaderViewController::kLogoScanningText);
    EXPECT_TRUE(screen->tipLabel->isHidden());  // no code is read on the brand tab
    EXPECT_EQ(screen->refreshView->frame().origin.y, H - 100);
    EXPECT_DOUBLE_EQ(screen->refreshView->frame().size.width, screen->refreshView->frameSize().width);
    EXPECT_EQ(screen->backButton->frame(), (ui::Rect{15, Y + 10, 80, 20}));
    EXPECT_EQ(imageName(screen->backButton->imageForState(ui::ControlStateNormal)), "darev_icon_scan_return_white");
    EXPECT_FALSE(screen->backButton->backgroundImageForState(ui::ControlStateNormal));
    EXPECT_TRUE(screen->refreshView->isRefreshing());

    // A logo match being looked up is forgotten with a tab selection: its answer never comes.
    screen->didFind4LogoNet(ui::Image::filled({8, 8}, ui::Color::black()), "999999999");
    ASSERT_TRUE(screen->didFindNetLogo());
    tap(screen->qrcodeButton);
    EXPECT_FALSE(screen->didFindNetLogo());
    env.runUntilIdle();
    expectCodeTab();
    EXPECT_EQ(hudText(), "");
}

// The campaign window decides, when the brand tab is chosen, between the rules button and the
// torch and which header shows; a server-time beat changes the buttons only while the brand
// tab shows.
TEST_F(ScanOverlayTest, TheCampaignWindowChoosesTheRulesButtonOrTheTorch) {
    open();
    struct Case {
        int64_t daysBefore;
        bool running;
    } cases[] = {{40, false}, {28, false}, {27, true}, {1, true}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        shell->serverTime = kSaleDay - c.daysBefore * kDay;
        tap(screen->qrcodeButton);
        tap(screen->zeraButton);
        EXPECT_EQ(screen->zeraInfoButton->isHidden(), !c.running) << c.daysBefore;
        EXPECT_EQ(screen->flashButton->isHidden(), c.running) << c.daysBefore;
        EXPECT_EQ(imageName(screen->zeraHeadImageView->image()),
                  c.running ? "lumeno_zera_head" : "lumeno_zera_head_notstart")
            << c.daysBefore;
    }

    // Outside the window now; a beat from inside it brings the rules button, not the header.
    auto beat = [](int64_t seconds) {
        base::NotificationCenter::defaultCenter().postNotificationName("_ZDServerTimeNotification_",
                                                                       std::make_shared<const int64_t>(seconds));
    };
    beat(kSaleDay - 3 * kDay);
    EXPECT_FALSE(screen->zeraInfoButton->isHidden());
    EXPECT_TRUE(screen->flashButton->isHidden());
    EXPECT_EQ(imageName(screen->zeraHeadImageView->image()), "lumeno_zera_head_notstart");

    tap(screen->qrcodeButton);
    beat(kSaleDay - 3 * kDay);
    EXPECT_TRUE(screen->zeraInfoButton->isHidden());
    EXPECT_FALSE(screen->flashButton->isHidden());

    // The rules button opens the campaign page.
    shell->serverTime = kSaleDay - 3 * kDay;
    tap(screen->zeraButton);
    tap(screen->zeraInfoButton);
    auto page = std::dynamic_pointer_cast<ZDWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
}

// The torch button's title says what a tap does next; its icon follows the tab.
TEST_F(ScanOverlayTest, TheTorchsTitleAndIconFollowItsStateAndTheTab) {
    open();
    tap(screen->flashButton);
    ASSERT_EQ(AVCamCaptureManager_LM::sharedInstance()->torchMode(), 1);
    EXPECT_EQ(screen->flashButton->titleForState(ui::ControlStateNormal),
              base::Bundle::localizedString("QRFlash_mode_on"));
    EXPECT_EQ(imageName(screen->flashButton->imageForState(ui::ControlStateNormal)), "darev_icon_scan_spark");
    tap(screen->flashButton);
    EXPECT_EQ(AVCamCaptureManager_LM::sharedInstance()->torchMode(), 0);
    EXPECT_EQ(screen->flashButton->titleForState(ui::ControlStateNormal),
              base::Bundle::localizedString("QRFlash_mode_off"));

    tap(screen->zeraButton);
    ASSERT_FALSE(screen->flashButton->isHidden());
    tap(screen->flashButton);
    EXPECT_EQ(screen->flashButton->titleForState(ui::ControlStateNormal),
              base::Bundle::localizedString("QRFlash_mode_on"));
    EXPECT_EQ(imageName(screen->flashButton->imageForState(ui::ControlStateNormal)), "darev_icon_scan_spark_on");
}

// The brand tab's date line carries the city only when the place found names one; a location
// that cannot be had is said in a toast.
TEST_F(ScanOverlayTest, TheDateLineCarriesTheCityTheLocationServiceFound) {
    shell->location->location = base::Location{};
    shell->location->place = placeIn("杭州");
    open();
    EXPECT_EQ(shell->location->starts, 1);
    EXPECT_EQ(shell->location->locationDelegate(), screen);
    EXPECT_EQ(screen->location, "杭州");
    tap(screen->zeraButton);
    const std::string line = screen->zeraDateLocationLabel->text();
    EXPECT_EQ(line.size(), std::string("yyyy-MM-dd HH:mm 杭州").size());
    EXPECT_TRUE(line.ends_with(" 杭州"));

    screen->locationDidChanged(base::Location{}, placeIn(""));
    EXPECT_EQ(screen->location, "杭州");
    screen->locationDidChanged(base::Location{}, placeIn("苏州"));
    EXPECT_TRUE(screen->zeraDateLocationLabel->text().ends_with(" 苏州"));

    screen->locationDidFail();
    EXPECT_EQ(hudText(), AVReaderViewController::kLocationFailedMessage);

    // Gone, the screen lets the service go.
    navigation->popToRootViewControllerAnimated(false);
    screen.reset();
    env.runUntilIdle();
    EXPECT_EQ(shell->location->stops, 1);
}

TEST_F(ScanOverlayTest, WithLocationOffTheDateLineHasNoCityAndAToastSaysSo) {
    shell->location->enabled = false;
    open();
    EXPECT_TRUE(screen->location.empty());
    ASSERT_TRUE(env.runUntil([] { return hudText() == AVReaderViewController::kLocationFailedMessage; }, 5));
    tap(screen->zeraButton);
    EXPECT_EQ(screen->zeraDateLocationLabel->text().size(), std::string("yyyy-MM-dd HH:mm").size());
}

// The history button opens the scan history with a copy of the screen's tracking record.
TEST_F(ScanOverlayTest, TheHistoryButtonOpensTheHistory) {
    open();
    screen->userTrackRecordV2->addListParam("scanned");
    tap(screen->historyButton);
    auto history = std::dynamic_pointer_cast<QRHistoryViewController>(navigation->topViewController());
    ASSERT_TRUE(history);
    ASSERT_TRUE(history->userTrackRecordV2);
    EXPECT_NE(history->userTrackRecordV2, screen->userTrackRecordV2);
    EXPECT_EQ(history->userTrackRecordV2->listParam, std::vector<std::string>{"scanned"});
}

// --- the brand-scan success page's share ----------------------------------------------------

namespace {

class ZeraSharingTest : public testing::Test {
protected:
    void SetUp() override {
        ZDShellServices::install(shell);
        share::WeiboSDK::reset();
        share::WeiboSDK::registerApp("zera-test");
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    void TearDown() override { ZDShellServices::install(nullptr); }

    std::shared_ptr<ZeraLogoSuccessViewController> open(const std::string& dateLine) {
        auto page = ZeraLogoSuccessViewController::create();
        page->shopInfoResult = std::make_shared<ZOZEQueryShopInfoResultEX>(base::Json{
            {"shopId", "61002001"}, {"title", "青瓷坊旗舰店"}, {"productCount", "12"}, {"collectorCount", "30"}});
        page->logoImage = ui::Image::filled({170, 128}, ui::Color::hex(0x2255AA));
        page->dateLocationString = dateLine;
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        return page;
    }
    std::vector<std::string> posts() {
        std::vector<std::string> texts;
        for (const auto& request : share::WeiboSDK::sentRequests())
            if (auto post = std::get_if<share::WBSendMessageToWeiboRequest>(&request))
                texts.push_back(post->message.text.value_or(""));
        return texts;
    }
    // The share picture's pixels, and the colour at a point of it (in its points).
    struct Pixels {
        explicit Pixels(const ui::Image& image) : bitmap(image.bitmap()), scale(image.scale()) {}
        uint32_t at(double x, double y) const {
            const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
            const size_t i = (static_cast<size_t>(py) * bitmap.width + px) * 4;
            return (uint32_t(bitmap.pixels[i]) << 16) | (uint32_t(bitmap.pixels[i + 1]) << 8) | bitmap.pixels[i + 2];
        }
        ui::Bitmap bitmap;
        double scale;
    };

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::AppServerSandbox sandbox;
    std::shared_ptr<Shell> shell = std::make_shared<Shell>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

}  // namespace

// Outside the campaign window the share asks friends along and posts the fixed text with the
// share picture at once, without a short link.
TEST_F(ZeraSharingTest, OutsideTheCampaignTheFixedTextIsPostedWithoutARequest) {
    for (const int64_t daysBefore : {0, -1, 28}) {
        shell->serverTime = kSaleDay - daysBefore * kDay;
        share::WeiboSDK::reset();
        share::WeiboSDK::registerApp("zera-test");
        auto page = open("2013-10-01 10:00");
        EXPECT_FALSE(page->isActionStart);
        EXPECT_EQ(page->shareTitleLabel->text(), "分享：");
        EXPECT_EQ(page->shareBadgeLabel->text(), "告诉我的小伙伴");
        page->shareViewTapAction();
        env.runUntilIdle();
        EXPECT_EQ(posts(), std::vector<std::string>{ZeraLogoSuccessViewController::fixedShareText()}) << daysBefore;
        navigation->popToRootViewControllerAnimated(false);
    }
    EXPECT_TRUE(ZeraLogoSuccessViewController::fixedShareText().find(ScanRouting::clientDownloadLink()) !=
                std::string::npos);
    EXPECT_TRUE(sandbox.road().calls("com.virivo.client.sys.getTinyUrl").empty());
}

// Inside it the post carries the campaign page's short link, and the share is tracked.
TEST_F(ZeraSharingTest, InsideTheCampaignThePostCarriesTheCampaignPagesShortLink) {
    shell->serverTime = kSaleDay - 10 * kDay;
    auto page = open("2013-10-31 10:00 杭州");
    EXPECT_TRUE(page->isActionStart);
    EXPECT_EQ(page->shareTitleLabel->text(), "分享有惊喜：");
    EXPECT_EQ(page->shareBadgeLabel->text(), "惊喜奖品等你来拿");
    page->shareViewTapAction();
    ASSERT_TRUE(env.runUntil([&] { return !posts().empty(); }));
    const auto calls = sandbox.road().calls("com.virivo.client.sys.getTinyUrl");
    ASSERT_EQ(calls.size(), 1u);
    const std::string longUrl = base::jsonString(calls[0].params["data"], "turl");
    EXPECT_TRUE(longUrl.starts_with(ZeraLogoCampaign::pageUrl())) << longUrl;
    const std::string post = posts().front();
    EXPECT_TRUE(post.starts_with("【活动链接：http")) << post;
    EXPECT_TRUE(post.ends_with("】#盛促日我看见你了#@尊达@(请输入品牌官方微博名）")) << post;
    auto tracker = UserTrackManagerV2::sharedInstance();
    EXPECT_EQ(tracker->shareScene, ZeraLogoSuccessViewController::kShareScene);
}

TEST_F(ZeraSharingTest, AShortLinkThatFailsIsSaidAndNothingIsPosted) {
    shell->serverTime = kSaleDay - 10 * kDay;
    sandbox.road().script("com.virivo.client.sys.getTinyUrl",
                          {.body = R"({"api":"com.virivo.client.sys.getTinyUrl","v":"2.0","ret":["FAIL_SYS_BUSY::系统繁忙"],"data":{}})"});
    auto page = open("2013-10-31 10:00");
    page->shareViewTapAction();
    ASSERT_TRUE(env.runUntil([] { return !hudText().empty(); }));
    EXPECT_EQ(hudText(), "系统繁忙");
    EXPECT_TRUE(posts().empty());
}

// The share picture is the campaign's background with the header of the window, the logo in
// its frame and the date line; a line with a city is wider than one without.
TEST_F(ZeraSharingTest, TheSharePictureShowsTheWindowsHeaderTheLogoAndTheDateLine) {
    shell->serverTime = kSaleDay - 10 * kDay;
    auto inside = open("2013-10-31 10:00");
    ASSERT_TRUE(inside->shareImage);
    EXPECT_EQ(inside->shareImageView->image(), inside->shareImage);
    const ui::Size size = inside->shareImage->size();
    EXPECT_EQ(size, (ui::Size{456, 480}));
    const Pixels in(*inside->shareImage);
    EXPECT_EQ(in.at(228, 300), 0x2255AAu);  // the logo
    EXPECT_EQ(in.at(130, 40), 0xE90101u);   // the running campaign's header
    navigation->popToRootViewControllerAnimated(false);

    shell->serverTime = kSaleDay + kDay;
    auto outside = open("2013-10-31 10:00 杭州");
    ASSERT_TRUE(outside->shareImage);
    const Pixels out(*outside->shareImage);
    EXPECT_NE(out.at(130, 40), 0xE90101u);
    // The date line's right end: dark text pixels in its row, as far right as they go.
    auto lineEnd = [](const Pixels& pixels) {
        double end = 0;
        for (double y = 150; y < 170; y += 0.5)
            for (double x = 0; x < 456; x += 0.5)
                if (pixels.at(x, y) < 0x808080u && x > end)
                    end = x;
        return end;
    };
    EXPECT_GT(lineEnd(out), lineEnd(in) + 10);
}

// The bottom link opens the scanner's own app when the phone has it, else its store page.
TEST_F(ZeraSharingTest, TheBottomLinkOpensTheScannersAppOrItsStorePage) {
    auto page = open("2013-10-31 10:00");
    auto application = base::Application::shared();
    application->setInstalledSchemes({"http", "https"});
    page->bottomViewTapAction();
    ASSERT_FALSE(application->openedURLs().empty());
    EXPECT_EQ(application->openedURLs().back(), ScanRouting::scannerAppStoreUrl());
    application->setInstalledSchemes({"http", "https", "lumeno"});
    page->bottomViewTapAction();
    EXPECT_EQ(application->openedURLs().back(), ZeraLogoSuccessViewController::kScannerAppUrl);
}

// The app about to open a page for an outside address takes down what the scan screen presents.
TEST_F(ScanOverlayTest, AnOutsideAddressTakesDownWhatTheScreenPresents) {
    open();
    screen->presentViewController(ui::ViewController::create(), false);
    env.runUntilIdle();
    ASSERT_TRUE(screen->presentedViewController());
    base::NotificationCenter::defaultCenter().postNotificationName("_ZDWillOpenSchemeNotification_");
    env.runUntilIdle();
    EXPECT_FALSE(screen->presentedViewController());
}
