// The network logo search: features of brand logos shown to the camera stand-in, the gateway
// request over HTTP to the sandbox (hit, miss, refusal), and the scanner screen handing a hit
// to its delegate.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "SDK/Scanner/ARRecognition.h"
#include "SDK/Scanner/UIImageOpenCV.h"
#include "SDK/Scanner/bpGlobalFunction.h"
#include "UI/Scan/lumenoViewController.h"
#include "base/Base64.h"
#include "base/Compression.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SystemSound.h"
#include "device/CameraPictures.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayLogoApis.h"
#include "sandbox/GatewayRoad.h"
#include "support/TestEnvironment.h"
#include "ui/Camera.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

constexpr char kLogoApi[] = "zoze.findo.beepo.logo.search";

const sandbox::Catalogue& brandCatalogue() { return sandbox::Catalogue::shared(); }

std::string logoPicture(const sandbox::CatalogueBrand& brand) { return "brand " + std::to_string(brand.id) + " logo"; }

// The feature records of the screen's default logo area of what the camera films now.
base::Data featuresOfCameraFrame(ARRecognition& recognition) {
    auto frame = ui::CameraScene::render(640, 480);
    auto image = bpGlobalFunction::imageFromSampleBuffer(std::make_shared<ui::SampleBuffer>(frame, 0.0));
    if (!image) return {};
    const cv::Mat bgr = UIImage_OpenCV::cvMat(*image);
    cv::Mat gray;
    cv::cvtColor(bgr(cv::Rect(90, 60, 360, 360)), gray, cv::COLOR_RGB2GRAY);
    const int n = recognition.GetFeature(gray);
    return base::Data(recognition.featureBuffer(), recognition.featureBuffer() + n);
}

void showPicture(const std::string& picture, const ui::CameraPlacement& placement) {
    std::string error;
    ASSERT_TRUE(device::showToCamera(picture, placement, &error)) << error;
}

class LogoCaller final : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer& request) override {
        finished = true;
        reply = request.responseJSON();
    }
    void requestFailed(VADODServer& request) override {
        failed = true;
        if (auto error = request.responseError()) code = error->code().value_or("");
    }
    bool finished = false, failed = false;
    std::optional<base::Json> reply;
    std::string code;
};

class LogoDelegate final : public lumenoViewControllerDelegate {
public:
    void didFind(const std::string& text, const std::shared_ptr<ui::Image>& image, SCAN_STRUCT kind) override {
        found.push_back(text);
        kinds.push_back(kind);
        images.push_back(image);
    }
    int32_t shouldUseDefaultBehavior(const std::string&, SCAN_STRUCT) override { return 1; }
    bool logoNetScanOver() override { return ++overs, true; }
    std::vector<std::string> found;
    std::vector<SCAN_STRUCT> kinds;
    std::vector<std::shared_ptr<ui::Image>> images;
    int overs = 0;
};

struct LogoSearch : testing::Test {
    test::TestEnvironment env;
    test::GatewaySandbox gateway;

    void SetUp() override { ASSERT_NO_THROW(gateway.road()); }
    void TearDown() override { ui::CameraScene::showNothing(); }

    // Sends records as the scanner does and waits for the answer.
    std::shared_ptr<LogoCaller> search(const std::string& content) {
        auto caller = std::make_shared<LogoCaller>();
        auto request = KVSDKGWAPServer::requestWithMethod(kLogoApi);
        request->addParam(std::string("1.0"), "v");
        request->addDataParam(content, "content");
        request->addDataParam(std::string("3067000,10401999"), "gps");
        request->usePost = true;
        request->timeOutSeconds = 10;
        request->setDelegate(caller);
        request->startAsynchronous();
        env.runUntil([&] { return caller->finished || caller->failed; });
        return caller;
    }
};

}  // namespace

// The device page's sample logos, held as a hand does (moved, turned, tilted, near and far)
// before the camera's noisy frames, are each known as their brand's within the first few
// frames the scanner sends (it sends up to thirty while a logo is held). No brand's logo is
// ever taken for another brand's.
TEST_F(LogoSearch, BrandLogosHeldBeforeTheCameraAreKnownAsTheirBrandsOnly) {
    ui::CameraScene::setSensorNoise(true);
    ARRecognition recognition;
    const auto samples = device::cameraPictureNames();
    const ui::CameraPlacement placements[] = {{0, 0, 0.6, 0, 0},       {0, 0, 0.8, 0, 0},   {12, -8, 0.6, 20, 0.25},
                                              {-10, 6, 0.8, -35, 0.1}, {0, 0, 0.5, 90, 0.3}, {20, 10, 0.7, 180, 0.2}};
    size_t sampled = 0;
    for (const auto& brand : brandCatalogue().brands) {
        const bool sample = std::find(samples.begin(), samples.end(), logoPicture(brand)) != samples.end();
        sampled += sample;
        for (const auto& placement : placements) {
            SCOPED_TRACE(testing::Message() << brand.englishName << " at " << placement.scale << " turned "
                                            << placement.angle << " tilted " << placement.tilt);
            showPicture(logoPicture(brand), placement);
            bool known = false;
            for (int frame = 0; frame < 3 && !known; ++frame) {
                const base::Data records = featuresOfCameraFrame(recognition);
                ASSERT_GE(records.size(), 36u * 10);
                ASSERT_EQ(0u, records.size() % 36);
                const auto found = sandbox::recogniseLogo(records);
                if (found) {
                    EXPECT_EQ(brand.id, *found);
                }
                known = found.has_value();
            }
            if (sample) {
                EXPECT_TRUE(known);
            }
        }
    }
    EXPECT_EQ(4u, sampled);
}

// What is not a logo matches none, in frame after frame of the sensor's noise: printed codes
// of every kind held in many ways, the hand's photos of codes, a card of random speckles
// (corners everywhere, none alike) and records of random bytes.
TEST_F(LogoSearch, CodesSpecklesAndRandomRecordsMatchNoLogo) {
    ui::CameraScene::setSensorNoise(true);
    ARRecognition recognition;
    const std::string item = std::to_string(brandCatalogue().items.front().id);
    const std::string shop = std::to_string(brandCatalogue().shops.front().id);
    ui::Bitmap speckles(200, 200);
    std::mt19937 random(5);
    for (int y = 0; y < speckles.height; ++y)
        for (int x = 0; x < speckles.width; ++x) {
            const auto v = static_cast<uint8_t>(random() % 256);
            speckles.setPixel(x, y, {v, v, v, 255});
        }
    ui::CameraScene::show(ui::Image::withBitmap(speckles), {0, 0, 0.7, 10, 0.1});
    const base::Data speckled = featuresOfCameraFrame(recognition);
    ASSERT_GE(speckled.size(), 36u * 100);
    EXPECT_FALSE(sandbox::recogniseLogo(speckled).has_value());

    const std::string pictures[] = {"item " + item + " QR", "shop " + shop + " QR", "site page of shop " + shop + " QR",
                                    "QR: 扫一扫，看看写了什么", "item " + item + " EAN-13", "photo: QR at an angle",
                                    "photo: EAN-13 blurred", "photo: QR too dark"};
    const ui::CameraPlacement placements[] = {{0, 0, 0.6, 0, 0}, {0, 0, 0.9, 30, 0.2}, {-15, 10, 0.5, 75, 0.3},
                                              {0, 0, 1.2, 0, 0}};
    for (const auto& picture : pictures) {
        for (const auto& placement : placements) {
            SCOPED_TRACE(testing::Message() << picture << " at " << placement.scale << " turned " << placement.angle
                                            << " tilted " << placement.tilt);
            showPicture(picture, placement);
            for (int frame = 0; frame < 3; ++frame) {
                const base::Data records = featuresOfCameraFrame(recognition);
                EXPECT_FALSE(sandbox::recogniseLogo(records).has_value());
            }
        }
    }

    for (const size_t count : {1u, 10u, 250u, 1000u}) {
        SCOPED_TRACE(testing::Message() << count << " random records");
        base::Data records(36 * count);
        for (auto& byte : records) byte = static_cast<uint8_t>(random() % 256);
        EXPECT_FALSE(sandbox::recogniseLogo(records).has_value());
    }
}

TEST_F(LogoSearch, TheGatewayAnswersAHitWithTheBrandsShopAMissEmptyAndBadContentWithAParameterError) {
    ARRecognition recognition;
    const auto& brand = brandCatalogue().brands[1];
    ASSERT_NE(0, brand.shopId);
    showPicture(logoPicture(brand), {0, 0, 0.7, 10, 0.1});
    const base::Data logo = featuresOfCameraFrame(recognition);
    ASSERT_FALSE(logo.empty());
    auto hit = search(base::base64Encode(base::gzipCompress(logo)));
    ASSERT_TRUE(hit->finished);
    ASSERT_TRUE(hit->reply);
    EXPECT_EQ(std::to_string(brand.shopId), (*hit->reply)["data"]["card"]["content"]);
    const auto call = gateway.road().calls(kLogoApi).back();
    EXPECT_EQ("POST", call.method);
    EXPECT_EQ("1.0", call.params["v"]);
    EXPECT_EQ("3067000,10401999", call.params["data"]["gps"]);

    showPicture("item " + std::to_string(brandCatalogue().items.front().id) + " QR", {0, 0, 0.9, 30, 0.2});
    const base::Data other = featuresOfCameraFrame(recognition);
    ASSERT_FALSE(other.empty());
    auto miss = search(base::base64Encode(base::gzipCompress(other)));
    ASSERT_TRUE(miss->finished);
    ASSERT_TRUE(miss->reply);
    EXPECT_FALSE((*miss->reply)["data"].contains("card"));

    for (const std::string& bad : {std::string("not base64!"), base::base64Encode(base::gzipCompress(base::Data(35, 1))),
                                  base::base64Encode(base::Data(36, 1)), std::string()}) {
        SCOPED_TRACE(bad);
        auto refused = search(bad);
        EXPECT_TRUE(refused->failed);
        EXPECT_EQ("FAIL_BIZ_PARAM_ERROR", refused->code);
    }
}

struct ScannerLogoSearch : LogoSearch {
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    std::shared_ptr<LogoDelegate> delegate = std::make_shared<LogoDelegate>();
    std::shared_ptr<lumenoViewController> scanner;

    void SetUp() override {
        LogoSearch::SetUp();
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
        scanner = lumenoViewController::create();
        scanner->setDelegate(delegate);
        // Logos only: no code is looked for.
        scanner->setBGoodsBarcodeEnabled(false);
        scanner->setBQRCodeEnabled(false);
        scanner->setBPrivateBarcodeEnabled(false);
    }

    void open() {
        navigation->pushViewController(scanner, false);
        env.fastForwardBy(0.5);
        ASSERT_TRUE(scanner->isViewLoaded());
        ASSERT_TRUE(scanner->hasLogoRecognition());
    }

    // Camera frames on virtual time; while a search is out, the loop waits for its answer.
    bool runFor(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            if (done()) return true;
            env.fastForwardBy(1.0 / 30);
            if (scanner->logoNetScanning) base::RunLoop::main().runUntil([&] { return !scanner->logoNetScanning; }, 15);
        }
        return done();
    }
};

TEST_F(ScannerLogoSearch, ALogoHitReachesTheDelegateOnceAsANetworkLogoResult) {
    open();
    EXPECT_EQ((ui::Rect{90, 60, 360, 360}), scanner->cropLogoNetScanRect());
    const auto& brand = brandCatalogue().brands[2];
    showPicture(logoPicture(brand), {0, 0, 0.7, 15, 0.15});
    ASSERT_TRUE(runFor(10, [&] { return !delegate->found.empty(); }));
    EXPECT_EQ(std::to_string(brand.shopId), delegate->found.front());
    EXPECT_EQ(4, delegate->kinds.front().type);
    EXPECT_NE(nullptr, delegate->images.front());  // the picture of the logo area
    EXPECT_EQ(-1, scanner->logoNetCount.load());
    EXPECT_EQ(1, scanner->bCapturing.load());
    const size_t sent = gateway.road().calls(kLogoApi).size();
    EXPECT_LE(sent, 3u);
    runFor(2, [] { return false; });
    EXPECT_EQ(1u, delegate->found.size());
    EXPECT_EQ(sent, gateway.road().calls(kLogoApi).size());
}

TEST_F(ScannerLogoSearch, ThirtyFailedSearchesReportTheSearchOverOnceUntilScanningResumes) {
    // Nothing listens where the gateway is: every search fails.
    VADODConfiguration::shareInstance()->setWapAPIURL("http://127.0.0.1:" + std::to_string(test::closedPort()) +
                                                      sandbox::GatewayRoad::kEndpointPath);
    open();
    showPicture(logoPicture(brandCatalogue().brands[0]), {0, 0, 0.7, 20, 0.2});
    ASSERT_TRUE(runFor(60, [&] { return delegate->overs > 0; }));
    EXPECT_EQ(-1, scanner->logoNetCount.load());
    EXPECT_TRUE(delegate->found.empty());
    runFor(2, [] { return false; });
    EXPECT_EQ(1, delegate->overs);

    // Scanning resumed with nothing in front of the camera: no features, nothing sent, no
    // try used.
    ui::CameraScene::showNothing();
    base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueScanNotification);
    runFor(3, [] { return false; });
    EXPECT_EQ(30, scanner->logoNetCount.load());
    EXPECT_EQ(0, scanner->logoNetScanning.load());
    EXPECT_EQ(1, delegate->overs);
}

TEST_F(ScannerLogoSearch, TheLogoAreaFollowsTheConfiguredRectangleAndCameraWidth) {
    scanner->logoNetScanRect = {40, 160, 240, 180};
    open();
    scanner->setCameraWidth(480, 0);
    EXPECT_EQ((ui::Rect{134, 60, 272, 360}), scanner->cropLogoNetScanRect());
    EXPECT_EQ((ui::Rect{90, 60, 360, 360}), lumenoViewController::NormalizeRect({90.7, 60.2, 356, 363.9}));
}
