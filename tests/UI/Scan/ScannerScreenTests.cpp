#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/bpStateView.h"
#include "UI/Scan/lumenoViewController.h"
#include "device/CameraPictures.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "base/DispatchQueue.h"
#include "base/Motion.h"
#include "base/NotificationCenter.h"
#include "base/SystemSound.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Camera.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

struct Answer {
    std::string text;
    SCAN_STRUCT kind;
};

class ScriptedDelegate final : public lumenoViewControllerDelegate {
public:
    void didFind(const std::string& text, const std::shared_ptr<ui::Image>& image, SCAN_STRUCT kind) override {
        found.push_back({text, kind});
        foundImages.push_back(image);
    }
    int32_t shouldUseDefaultBehavior(const std::string& text, SCAN_STRUCT kind) override {
        asked.push_back({text, kind});
        return answer;
    }
    bool exitLumeno() override { return ++exits, true; }
    bool setTorchState(bool on) override { return torch.push_back(on), true; }

    int32_t answer = 1;
    std::vector<Answer> asked;
    std::vector<Answer> found;
    std::vector<std::shared_ptr<ui::Image>> foundImages;
    std::vector<bool> torch;
    int exits = 0;
};

const sandbox::Catalogue& catalogue() { return sandbox::Catalogue::shared(); }

std::string firstItemEan() { return device::itemBarcode(catalogue().items.front().id); }

void show(const std::string& picture) {
    std::string error;
    ASSERT_TRUE(device::showToCamera(picture, ui::CameraPlacement{0, 0, 0.6}, &error)) << error;
}

std::string eanPicture() { return "item " + std::to_string(catalogue().items.front().id) + " EAN-13"; }
std::string shopQrPicture() { return "shop " + std::to_string(catalogue().shops.front().id) + " QR"; }

struct ScannerScreen : testing::Test {
    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
    std::shared_ptr<ScriptedDelegate> delegate = std::make_shared<ScriptedDelegate>();
    std::shared_ptr<lumenoViewController> scanner;

    void SetUp() override {
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        env.runUntilIdle();
        scanner = lumenoViewController::create();
        scanner->setDelegate(delegate);
    }

    void open() {
        navigation->pushViewController(scanner, false);
        env.fastForwardBy(0.5);
        ASSERT_TRUE(scanner->isViewLoaded());
    }

    // Runs virtual time in camera-frame steps until `done`, at most `seconds`.
    bool runFor(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            if (done()) return true;
            env.fastForwardBy(1.0 / 30);
        }
        return done();
    }

    size_t scanSounds() const {
        size_t count = 0;
        for (const auto& sound : base::playedSounds())
            if (sound.name == "scan.wav") ++count;
        return count;
    }

    std::string hudText() const {
        for (const auto& view : scanner->videoPreviewView->subviews())
            if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(view)) return hud->labelText();
        return "";
    }
};

}  // namespace

TEST_F(ScannerScreen, AnEan13ShownToTheCameraIsAskedAboutOnceUntilScanningResumes) {
    open();
    EXPECT_EQ(0x27F, scanner->scanType.load());
    show(eanPicture());
    ASSERT_TRUE(runFor(5, [&] { return !delegate->asked.empty(); }));
    EXPECT_EQ(firstItemEan(), delegate->asked.front().text);
    EXPECT_EQ(0, delegate->asked.front().kind.type);
    EXPECT_EQ(1u, scanSounds());
    ASSERT_EQ(1u, delegate->found.size());  // answer 1: handed off at once
    EXPECT_EQ(firstItemEan(), delegate->found.front().text);
    ASSERT_NE(nullptr, delegate->foundImages.front());  // the picture of the found area

    // The scan frame moved onto the code; further frames are ignored.
    env.fastForwardBy(1);
    EXPECT_NE(scanner->barCodeDefaultFrame(), scanner->barCodeAnimate->frame());
    env.fastForwardBy(2);
    EXPECT_EQ(1u, delegate->asked.size());

    base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueScanNotification);
    env.fastForwardBy(0.9);
    EXPECT_EQ(1u, delegate->asked.size());  // resumes one second later
    ASSERT_TRUE(runFor(3, [&] { return delegate->asked.size() == 2; }));
}

TEST_F(ScannerScreen, AShopQrCodeIsAWebAddressOfTypeQr) {
    open();
    show(shopQrPicture());
    ASSERT_TRUE(runFor(5, [&] { return !delegate->found.empty(); }));
    EXPECT_EQ(1, delegate->found.front().kind.type);
    EXPECT_EQ(0u, delegate->found.front().text.rfind("http://shop.m.darev.example/", 0)) << delegate->found.front().text;
}

// Codes as a hand holds them, through the camera's noisy frames: the device page's photos
// (at an angle, out of focus, in poor light) and printed codes turned and tilted.
TEST_F(ScannerScreen, PhotosAndTurnedOrTiltedCodesAreRead) {
    ui::CameraScene::setSensorNoise(true);
    const std::string item = std::to_string(catalogue().items.front().id);
    const std::string shop = std::to_string(catalogue().shops.front().id);
    struct Case {
        std::string picture;
        ui::CameraPlacement placement;
        std::string read;  // the text asked about holds this
    };
    const Case cases[] = {
        {"photo: QR at an angle", {0, 0, 0.6, 30, 0.2}, item},
        {"photo: EAN-13 blurred", {0, 0, 0.6}, firstItemEan()},
        {"photo: EAN-13 blurred", {0, 0, 0.8}, firstItemEan()},
        {"photo: QR too dark", {0, 0, 0.6}, shop},
        {"item " + item + " QR", {0, 0, 0.6, 45}, item},
        {"item " + item + " EAN-13", {0, 0, 0.6, 90}, firstItemEan()},
        {"item " + item + " EAN-13", {0, 0, 0.6, 180, 0.3}, firstItemEan()},
        {"shop " + shop + " QR", {0, 0, 0.5, 0, 0.2}, shop},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " turned " << c.placement.angle << " tilted " << c.placement.tilt);
        const size_t before = delegate->asked.size();
        std::string error;
        ASSERT_TRUE(device::showToCamera(c.picture, c.placement, &error)) << error;
        base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueScanNotification);
        ASSERT_TRUE(runFor(8, [&] { return delegate->asked.size() > before; }));
        EXPECT_NE(std::string::npos, delegate->asked.back().text.find(c.read)) << delegate->asked.back().text;
    }
}

// The preview shows the picture the way the person holds it: upright, neither turned nor
// mirrored, at its proportions (a card with its top-left quarter dark).
TEST_F(ScannerScreen, ThePreviewShowsWhatTheCameraSeesUpright) {
    ui::Bitmap card(200, 200, {250, 250, 246, 255});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) card.setPixel(x, y, {20, 20, 24, 255});
    ui::CameraScene::show(ui::Image::withBitmap(card), {0, 0, 0.6});
    open();
    ASSERT_TRUE(runFor(2, [&] { return scanner->previewImageView->image() != nullptr; }));
    auto shown = scanner->previewImageView->image();
    EXPECT_EQ(ui::ImageOrientation::Up, shown->orientation());
    ASSERT_EQ(480, shown->pixelWidth());  // the frame's short side across
    ASSERT_EQ(640, shown->pixelHeight());
    // The card (288 pixels wide) is centred at (240, 320).
    const ui::Bitmap pixels = shown->bitmap();
    EXPECT_LT(pixels.pixel(180, 250).g, 80);   // its top-left quarter
    EXPECT_GT(pixels.pixel(300, 250).g, 180);  // its top-right
    EXPECT_GT(pixels.pixel(180, 400).g, 180);  // its bottom-left
}

// The camera picture keeps moving while a found code is handled: the hand takes the code away
// and a dark card in its place shows, while the code is still asked about only once.
TEST_F(ScannerScreen, ThePreviewKeepsMovingWhileAFoundCodeIsHandled) {
    delegate->answer = 3;  // the screen waits for the delegate's late answer
    open();
    show(eanPicture());
    ASSERT_TRUE(runFor(5, [&] { return !delegate->asked.empty(); }));
    ASSERT_TRUE(scanner->bCapturing.load());
    ui::CameraScene::show(ui::Image::withBitmap(ui::Bitmap(200, 200, {20, 20, 24, 255})), {0, 0, 0.6});
    EXPECT_TRUE(runFor(1, [&] {
        auto shown = scanner->previewImageView->image();
        return shown && shown->bitmap().pixel(240, 320).g < 60;
    }));
    EXPECT_EQ(1u, delegate->asked.size());
}

// In a dim room the camera's gain drowns a code's bars and modules in its noise: nothing is
// read until the flash button lights the torch.
TEST_F(ScannerScreen, InADimRoomACodeIsReadOnceTheTorchIsOn) {
    ui::CameraScene::setDimRoom(true);
    open();
    for (const std::string& picture : {eanPicture(), shopQrPicture()}) {
        SCOPED_TRACE(picture);
        const size_t before = delegate->asked.size();
        show(picture);
        EXPECT_FALSE(runFor(4, [&] { return delegate->asked.size() > before; }));
        scanner->flashButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_EQ(1, AVCamCaptureManager_LM::sharedInstance()->torchMode());
        EXPECT_TRUE(runFor(4, [&] { return delegate->asked.size() > before; }));
        // The torch off again, scanning resumes in the dark.
        scanner->flashButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_EQ(0, AVCamCaptureManager_LM::sharedInstance()->torchMode());
        base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueScanNotification);
        env.fastForwardBy(1.5);
    }
}

// The camera picture's view asks the screen to focus where it was tapped: the camera focuses
// at that point of the picture.
TEST_F(ScannerScreen, ATapOnThePictureFocusesThere) {
    open();
    env.fastForwardBy(1);  // the curtain over the picture is gone once the camera runs
    ASSERT_EQ(static_cast<AVCamPreviewViewDelegate*>(scanner.get()), scanner->videoPreviewView->delegate().get());
    std::shared_ptr<ui::CaptureDevice> back;
    for (const auto& device : ui::CaptureDevice::devices())
        if (device->position() == ui::CaptureDevicePosition::Back) back = device;
    ASSERT_NE(nullptr, back);
    // A finger on the picture, through the scan frame and the layers of controls over it.
    ui::TouchDriver finger(window);
    for (const ui::Point at : {ui::Point{80, 142}, ui::Point{200, 300}}) {
        finger.tap(at);
        env.runUntilIdle();
        const ui::Point expected = scanner->convertToPointOfInterestFromViewCoordinates(at);
        EXPECT_DOUBLE_EQ(expected.x, back->focusPointOfInterest.x);
        EXPECT_DOUBLE_EQ(expected.y, back->focusPointOfInterest.y);
    }
    // The controls keep their taps.
    const size_t exits = static_cast<size_t>(delegate->exits);
    const ui::Point focused = back->focusPointOfInterest;
    const ui::Rect back_ = scanner->backButton->convertRectToView(scanner->backButton->bounds(), nullptr);
    finger.tap({back_.midX(), back_.midY()});
    env.runUntilIdle();
    EXPECT_EQ(exits + 1, static_cast<size_t>(delegate->exits));
    EXPECT_DOUBLE_EQ(focused.x, back->focusPointOfInterest.x);
}

TEST_F(ScannerScreen, ACodeOfATypeTurnedOffIsReadButRejected) {
    open();
    scanner->setBGoodsBarcodeEnabled(false);
    EXPECT_EQ(0x27F, scanner->scanType.load());  // the mask is not rebuilt
    show(eanPicture());
    env.fastForwardBy(3);
    EXPECT_TRUE(delegate->asked.empty());
    EXPECT_EQ(0u, scanSounds());
    EXPECT_EQ(scanner->barCodeDefaultFrame(), scanner->barCodeAnimate->frame());
    EXPECT_EQ(0, scanner->currentScanSt().type) << "decoded, then refused";

    // A code outside the centre square is not found at all.
    scanner->setBGoodsBarcodeEnabled(true);
    std::string error;
    ASSERT_TRUE(device::showToCamera(eanPicture(), ui::CameraPlacement{0, 190, 0.45}, &error)) << error;
    env.fastForwardBy(3);
    EXPECT_TRUE(delegate->asked.empty());
}

TEST_F(ScannerScreen, TheDelegatesAnswersDecideWhatFollows) {
    struct Case {
        const char* name;
        int32_t answer;
        int late;  // -1 none, else the late answer posted after 1 s
        size_t found;
        bool error;
    };
    const Case cases[] = {
        {"handled", 0, -1, 0, false},
        {"hand off", 1, -1, 1, false},
        {"late hand off", 3, 1, 1, false},
        {"late handled", 3, 0, 0, false},
        {"late error", 3, 7, 0, true},
        {"no late answer", 3, -1, 0, true},
        {"unknown answer", 2, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::CameraScene::showNothing();
        if (navigation->topViewController() == scanner) {
            std::weak_ptr<lumenoViewController> gone = scanner;
            navigation->popViewControllerAnimated(false);
            scanner = nullptr;
            env.fastForwardBy(0.5);
            EXPECT_TRUE(gone.expired()) << "a screen taken away goes, with its waits";
        }
        delegate = std::make_shared<ScriptedDelegate>();
        delegate->answer = c.answer;
        scanner = lumenoViewController::create();
        scanner->setDelegate(delegate);
        scanner->setNTimeOutSeconds(2);
        open();
        show(eanPicture());
        ASSERT_TRUE(runFor(5, [&] { return !delegate->asked.empty(); }));
        if (c.answer == 3) {
            EXPECT_EQ(1, bpStateView::sharedInstAll()->state());  // the loading view
        }
        if (c.late >= 0) {
            env.fastForwardBy(1);
            base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueDefaultBehaviorNotification,
                                                                           std::make_shared<int>(c.late));
        } else if (c.answer == 3) {
            env.fastForwardBy(scanner->nTimeOutSeconds() - 0.1);
            EXPECT_EQ(1, bpStateView::sharedInstAll()->state());
            env.fastForwardBy(0.1);
        }
        env.fastForwardBy(0.05);
        EXPECT_EQ(0, bpStateView::sharedInstAll()->state());
        EXPECT_EQ(c.found, delegate->found.size());
        EXPECT_EQ(c.error ? lumenoViewController::kConfigurationError : "", hudText());
        // After the error scanning resumes 2.5 s later; otherwise it stays paused, and a time-out
        // still to come changes nothing.
        env.fastForwardBy(2.3);
        EXPECT_EQ(1u, delegate->asked.size());
        env.fastForwardBy(0.4);
        EXPECT_EQ(c.error ? 2u : 1u, delegate->asked.size());
        if (!c.error) {
            env.fastForwardBy(scanner->nTimeOutSeconds());
            EXPECT_EQ(1u, delegate->asked.size());
            EXPECT_EQ(c.found, delegate->found.size());
        }
    }
}

TEST_F(ScannerScreen, AnEarlierWaitsTimeOutDoesNotEndALaterWait) {
    delegate->answer = 3;
    open();
    show(eanPicture());
    ASSERT_TRUE(runFor(5, [&] { return delegate->asked.size() == 1; }));
    // The first wait is answered at 1 s; its time-out (at 5 s) must not end the second wait.
    env.fastForwardBy(1);
    base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueDefaultBehaviorNotification,
                                                                   std::make_shared<int>(0));
    scanner->resetCapture();
    ASSERT_TRUE(runFor(2, [&] { return delegate->asked.size() == 2; }));
    env.fastForwardBy(4.2);  // past the first wait's time-out, before the second's
    EXPECT_EQ("", hudText());
    EXPECT_EQ(1, bpStateView::sharedInstAll()->state());
    base::NotificationCenter::defaultCenter().postNotificationName(LumenoContinueDefaultBehaviorNotification,
                                                                   std::make_shared<int>(1));
    EXPECT_EQ(1u, delegate->found.size());
}

TEST_F(ScannerScreen, AnErrorNotificationShowsItsTextAndResumes) {
    open();
    scanner->bCapturing = 1;
    base::NotificationCenter::defaultCenter().postNotificationName(LumenoErrorNotification,
                                                                   std::make_shared<std::string>(""));
    env.fastForwardBy(0.1);
    EXPECT_EQ("", hudText());
    env.fastForwardBy(2.5);
    EXPECT_EQ(0, scanner->bCapturing.load());
    base::NotificationCenter::defaultCenter().postNotificationName(LumenoErrorNotification,
                                                                   std::make_shared<std::string>("网络不给力"));
    env.fastForwardBy(0.1);
    EXPECT_EQ("网络不给力", hudText());
}

TEST_F(ScannerScreen, APhoneLyingStillStopsTheCameraAndAMovementStartsIt) {
    base::Accelerometer::setPhoneMotion(base::PhoneMotion::Still);
    open();
    scanner->bCapturing = 1;  // frames are not examined: only the camera's running state counts here
    auto camera = [] { return AVCamCaptureManager_LM::sharedInstance()->isRunning(); };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first showing" : "after a hide and show");
        ASSERT_TRUE(camera());
        env.fastForwardBy(59);
        EXPECT_TRUE(camera());
        env.fastForwardBy(6.5);
        EXPECT_FALSE(camera());
        base::Accelerometer::setPhoneMotion(base::PhoneMotion::Shaking);
        env.fastForwardBy(5.5);
        EXPECT_TRUE(camera());
        base::Accelerometer::setPhoneMotion(base::PhoneMotion::Still);
        if (round == 0) {
            navigation->popViewControllerAnimated(false);
            env.fastForwardBy(1);
            navigation->pushViewController(scanner, false);
            env.fastForwardBy(0.5);
            scanner->bCapturing = 1;
        }
    }
}

// A person who leaves the screen open and then aims the phone at a code moves it: the camera,
// stopped after a minute of stillness, starts again at the next idle check and reads the code.
TEST_F(ScannerScreen, ACodeShownToAnIdleCameraIsReadWithinTheNextCheck) {
    base::Accelerometer::setPhoneMotion(base::PhoneMotion::Still);
    open();
    auto camera = [] { return AVCamCaptureManager_LM::sharedInstance()->isRunning(); };
    scanner->bCapturing = 1;  // nothing to read meanwhile: the frames are not examined
    env.fastForwardBy(90);
    ASSERT_FALSE(camera());
    scanner->bCapturing = 0;

    show(shopQrPicture());
    ASSERT_TRUE(runFor(5.5, [&] { return !delegate->found.empty(); }));
    EXPECT_EQ(1, delegate->found.front().kind.type);

    // A hand's movement is no shake: it passes and the phone, still again, stops the camera
    // after another minute.
    EXPECT_EQ(base::PhoneMotion::Still, base::Accelerometer::phoneMotion());
    scanner->bCapturing = 1;
    env.fastForwardBy(70);
    EXPECT_FALSE(camera());
}

TEST_F(ScannerScreen, AMemoryWarningWhileHiddenLeavesAWorkingScreen) {
    open();
    auto cover = ui::ViewController::create();
    navigation->pushViewController(cover, false);
    env.fastForwardBy(0.5);
    ui::ViewController::simulateMemoryWarning();
    EXPECT_FALSE(scanner->hasEngine());
    navigation->popViewControllerAnimated(false);
    env.fastForwardBy(0.5);
    EXPECT_TRUE(scanner->hasEngine());
    show(eanPicture());
    ASSERT_TRUE(runFor(5, [&] { return !delegate->found.empty(); }));
    EXPECT_EQ(1u, scanSounds());
}

TEST_F(ScannerScreen, TheBackButtonLeavesOnceAndTheTorchFollowsTheFlashButton) {
    open();
    scanner->flashButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(1, AVCamCaptureManager_LM::sharedInstance()->torchMode());
    ASSERT_FALSE(delegate->torch.empty());
    EXPECT_TRUE(delegate->torch.back());
    scanner->flashButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(delegate->torch.back());

    scanner->backButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    scanner->backButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    EXPECT_EQ(1, delegate->exits);
    EXPECT_EQ(root, navigation->topViewController());
    EXPECT_EQ(1u, navigation->viewControllers().size());
}

TEST_F(ScannerScreen, GeometryFollowsTheCameraWidth) {
    open();
    EXPECT_EQ((ui::Rect{60, 140, 360, 360}), scanner->cropRect());
    EXPECT_EQ((ui::Rect{140, 60, 360, 360}), scanner->rotatedCropRect());
    const ui::Rect symbol = scanner->screenRectOfSymbol({270, 190, 100, 100});
    EXPECT_NEAR(115.6, symbol.origin.x, 0.1);
    EXPECT_NEAR(239.6, symbol.origin.y, 0.1);
    EXPECT_NEAR(88.9, symbol.size.width, 0.1);
    EXPECT_NEAR(88.9, symbol.size.height, 0.1);

    scanner->setCameraWidth(600, 0);
    EXPECT_EQ(480, scanner->cameraWidth2ScreenWidth());
    EXPECT_EQ((ui::Rect{80, 0, 480, 480}), scanner->rotatedCropRect());
    // The engine follows the new region: a code is still read.
    show(eanPicture());
    ASSERT_TRUE(runFor(5, [&] { return !delegate->found.empty(); }));
    scanner->setCameraWidth(0, 0);
    EXPECT_EQ(360, scanner->cameraWidth2ScreenWidth());
}

TEST_F(ScannerScreen, APhotoIsScannedForAQrCodeOnly) {
    open();
    scanner->scanBigImage(device::cameraPicture(shopQrPicture()));
    EXPECT_EQ(1, scanner->localPhotoResult());
    scanner->resetCapture();
    ASSERT_TRUE(runFor(1, [&] { return !delegate->found.empty(); }));
    EXPECT_EQ(1, delegate->found.front().kind.type);

    scanner->setErrorMsgOfPhotoLibrary("无法识别");
    scanner->scanBigImage(device::cameraPicture(eanPicture()));
    EXPECT_EQ(0, scanner->localPhotoResult());
    scanner->resetCapture();
    env.fastForwardBy(1);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("无法识别", alert->message());
}

TEST_F(ScannerScreen, MotionComingToRestRefocusesOnce) {
    open();
    auto& accelerometer = base::Accelerometer::shared();
    ASSERT_EQ(static_cast<base::AccelerometerDelegate*>(scanner.get()), accelerometer.delegate().get());
    for (int i = 0; i < 10; ++i) scanner->accelerometerDidAccelerate({0.5 * (i % 2), 0.4, -0.3 * (i % 2)});
    EXPECT_EQ(0, scanner->isPause.load());
    for (int i = 0; i < 120; ++i) scanner->accelerometerDidAccelerate({0, 0, -1});
    EXPECT_EQ(1, scanner->isPause.load());
    const ui::Point p = scanner->convertToPointOfInterestFromViewCoordinates({160, 250});
    EXPECT_NEAR(250.0 / 568, p.x, 1e-9);
    EXPECT_NEAR(0.5, p.y, 1e-9);
}

// The frames on a real frame-queue thread, as on the phone: the view changes a frame asks for
// wait for the main thread, and the result still reaches the delegate once.
TEST(ScannerScreenThreads, AFrameOnTheFrameQueueHandsItsResultToTheMainThread) {
    test::TestEnvironment env(test::TestEnvironment::Time::Real);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    auto window = ui::Window::create();
    auto navigation = ui::NavigationController::withRootViewController(ui::ViewController::create());
    window->makeKeyAndVisible();
    window->setRootViewController(navigation);
    auto delegate = std::make_shared<ScriptedDelegate>();
    auto scanner = lumenoViewController::create();
    scanner->setDelegate(delegate);
    navigation->pushViewController(scanner, false);
    show(eanPicture());
    ASSERT_TRUE(env.runUntil([&] { return !delegate->found.empty(); }, 20));
    EXPECT_EQ(firstItemEan(), delegate->found.front().text);
    EXPECT_NE(nullptr, delegate->foundImages.front());
    // Leaving tears the camera down; the screen goes once the frames in flight let go of it.
    std::weak_ptr<lumenoViewController> gone = scanner;
    scanner.reset();
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(env.runUntil([&] { return gone.expired(); }, 5));
    EXPECT_EQ(1u, delegate->asked.size());
}

TEST_F(ScannerScreen, APhotoPickedFromTheLibraryIsAnsweredWhenTheScreenIsBack) {
    open();
    scanner->photoLibraryButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(scanner->presentedViewController());
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ("请选择二维码", picker->title().value_or(""));
    EXPECT_FALSE(AVCamCaptureManager_LM::sharedInstance()->isRunning());  // the camera is down meanwhile
    picker->choose(device::cameraPicture(shopQrPicture()));
    ASSERT_TRUE(runFor(3, [&] { return !delegate->found.empty(); }));
    EXPECT_EQ(1, delegate->found.front().kind.type);
    EXPECT_EQ(0u, delegate->found.front().text.rfind("http://shop.m.darev.example/", 0));
    EXPECT_TRUE(AVCamCaptureManager_LM::sharedInstance()->isRunning());
}

namespace {

class ContainerDelegate final : public lumenoViewControllerDelegate {
public:
    void didFind(const std::string&, const std::shared_ptr<ui::Image>&, SCAN_STRUCT) override {}
    int32_t shouldUseDefaultBehavior(const std::string&, SCAN_STRUCT) override { return 0; }
    bool buildContainerView(const std::shared_ptr<ui::View>& container) override {
        auto torch = ui::Button::buttonWithType(ui::ButtonType::Custom);
        torch->tag = 12346;
        torch->setTitle(std::string("灯"), ui::ControlStateNormal);
        container->addSubview(torch);
        button = torch;
        return true;
    }
    bool setTorchState(bool on) override { return torch.push_back(on), true; }
    std::shared_ptr<ui::Button> button;
    std::vector<bool> torch;
};

}  // namespace

TEST_F(ScannerScreen, ADelegatesOwnControlsReplaceTheBuiltInOnes) {
    auto own = std::make_shared<ContainerDelegate>();
    scanner->setDelegate(own);
    open();
    EXPECT_TRUE(scanner->defaultContainerView->isHidden());
    EXPECT_FALSE(scanner->containerView->isHidden());
    ASSERT_NE(nullptr, own->button);
    own->torch.clear();
    own->button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(1, AVCamCaptureManager_LM::sharedInstance()->torchMode());
    EXPECT_EQ(std::vector<bool>{true}, own->torch);
}

TEST(ScannerGeometry, PointsOfInterestForEachGravity) {
    using G = lumenoViewController::VideoGravity;
    const ui::Size view{320, 568}, aperture{640, 480};  // the sensor's landscape frame
    struct Case {
        G gravity;
        ui::Point point;
        bool mirrored;
        ui::Point expected;
    };
    // viewRatio 0.563 < apertureRatio 0.75: aspect leaves bars above and below, fill crops the sides.
    const double y2 = 320 / 0.75, bar = (568 - y2) / 2, x2 = 480.0 * 568 / 640;
    const Case cases[] = {
        {G::Resize, {160, 284}, false, {0.5, 0.5}},
        {G::Resize, {80, 142}, false, {0.25, 0.75}},
        {G::Resize, {80, 142}, true, {0.25, 0.25}},
        {G::ResizeAspect, {80, bar + y2 / 4}, false, {0.25, 0.75}},
        {G::ResizeAspect, {80, bar / 2}, false, {0.5, 0.5}},  // on the black bar
        {G::ResizeAspectFill, {80, 142}, false, {0.25, 1 - (80 + (x2 - 320) / 2) / x2}},
    };
    for (const auto& c : cases) {
        const auto p = lumenoViewController::pointOfInterest(c.point, view, c.gravity, c.mirrored, aperture);
        EXPECT_NEAR(c.expected.x, p.x, 1e-9);
        EXPECT_NEAR(c.expected.y, p.y, 1e-9);
    }
    EXPECT_EQ((ui::Point{0.5, 0.5}),
              lumenoViewController::pointOfInterest({1, 1}, view, G::ResizeAspectFill, false, std::nullopt));
    EXPECT_EQ((ui::Size{320, y2}), lumenoViewController::sizeForGravity(G::ResizeAspect, view, aperture));
    EXPECT_EQ((ui::Size{x2, 568}), lumenoViewController::sizeForGravity(G::ResizeAspectFill, view, aperture));
    EXPECT_EQ(view, lumenoViewController::sizeForGravity(G::Resize, view, aperture));
}
