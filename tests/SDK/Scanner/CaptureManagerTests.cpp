#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/Pictures/CodePictures.h"
#include "support/TestEnvironment.h"
#include "base/DispatchQueue.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

class Screen : public AVCamCaptureManager_LMDelegate {
public:
    bool processPreview(const std::shared_ptr<ui::SampleBuffer>& sample) override {
        frames.push_back(sample);
        auto manager = AVCamCaptureManager_LM::sharedInstance();
        onFrameQueue.push_back(manager->capQueue() && manager->capQueue()->isCurrent() &&
                               manager->capQueue()->label() == "beepo");
        return true;
    }
    bool respondsToProcessPreview() const override { return true; }
    bool acquiringDeviceLockFailedWithError(const ui::CaptureError&) override { return ++lockFailures, true; }
    bool handleCaptureData(const std::shared_ptr<ui::SampleBuffer>& sample) override { return still = sample, true; }
    void observeAdjustingFocus(bool adjusting) override { focusChanges.push_back(adjusting); }

    std::vector<std::shared_ptr<ui::SampleBuffer>> frames;
    std::vector<bool> onFrameQueue;
    std::shared_ptr<ui::SampleBuffer> still;
    std::vector<bool> focusChanges;
    int lockFailures = 0;
};

struct CaptureManager : testing::Test {
    test::TestEnvironment env;
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();

    std::shared_ptr<AVCamCaptureManager_LM> openCamera() {
        lumenoSingleTon::sharedInstance().setCurrentLumenoVC(screen);
        auto manager = lumenoSingleTon::sharedCameraInst();
        manager->startRunning();
        manager->setDelegate(screen);
        return manager;
    }
};

}  // namespace

TEST_F(CaptureManager, OneGraphIsReusedUntilCleaned) {
    auto first = openCamera();
    ASSERT_NE(nullptr, first->session());
    EXPECT_EQ(ui::kCaptureSessionPreset640x480, first->sessionPreset());
    EXPECT_EQ(2, first->focusMode());  // continuous auto-focus after the preview set-up
    EXPECT_EQ(first, AVCamCaptureManager_LM::sharedInstance());
    auto session = first->session();
    AVCamCaptureManager_LM::cleanStaticInstance();
    EXPECT_FALSE(session->isRunning());
    EXPECT_TRUE(session->inputs().empty());
    auto second = AVCamCaptureManager_LM::sharedInstance();
    EXPECT_NE(session, second->session());
}

TEST_F(CaptureManager, FramesReachTheCurrentScreenOnItsQueueAtTheCameraRate) {
    auto manager = openCamera();
    env.fastForwardBy(1.0);
    ASSERT_GE(screen->frames.size(), 28u);
    EXPECT_LE(screen->frames.size(), 31u);
    EXPECT_TRUE(screen->onFrameQueue.front());
    const auto& frame = *screen->frames.front()->imageBuffer();
    EXPECT_EQ(640, frame.width);
    EXPECT_EQ(480, frame.height);
    EXPECT_EQ(640 * 4, frame.bytesPerRow);

    // A delegate that is not the screen on display gets nothing.
    auto other = std::make_shared<Screen>();
    manager->setDelegate(other);
    env.fastForwardBy(0.5);
    EXPECT_TRUE(other->frames.empty());

    // Nil stops delivery; setting the screen back resumes it.
    manager->setDelegate(nullptr);
    size_t before = screen->frames.size();
    env.fastForwardBy(0.5);
    EXPECT_EQ(before, screen->frames.size());
    manager->setDelegate(screen);
    env.fastForwardBy(0.5);
    EXPECT_GT(screen->frames.size(), before);
    EXPECT_TRUE(screen->onFrameQueue.back());
}

TEST_F(CaptureManager, NoBackCameraMeansNoSessionAndNoFrames) {
    ui::CaptureDevice::setCameras({{ui::CaptureDevicePosition::Front, {}}});
    auto manager = openCamera();
    EXPECT_EQ(nullptr, manager->session());
    EXPECT_FALSE(manager->isRunning());
    env.fastForwardBy(1.0);
    EXPECT_TRUE(screen->frames.empty());
}

TEST_F(CaptureManager, PresetsAndModes) {
    auto manager = openCamera();
    auto session = manager->session();
    int changes = session->configurationChanges();
    manager->setSessionPreset(ui::kCaptureSessionPreset640x480);
    manager->setSessionPreset("AVCaptureSessionPresetNone");
    EXPECT_EQ(changes, session->configurationChanges());

    manager->setExposureMode(1);
    manager->setWhiteBalanceMode(1);
    EXPECT_EQ(2, manager->exposureMode());
    EXPECT_EQ(2, manager->whiteBalanceMode());
    manager->setTorchMode(1);
    EXPECT_EQ(1, manager->torchMode());

    ui::CaptureDevice::setLocksFail(true);
    manager->setTorchMode(0);
    manager->focusAtPoint({0.3, 0.5});
    EXPECT_EQ(1, manager->torchMode());
    EXPECT_EQ(2, screen->lockFailures);
    ui::CaptureDevice::setLocksFail(false);
    manager->focusAtPoint({0.3, 0.5});
    EXPECT_EQ(0.3, manager->videoInput()->device()->focusPointOfInterest.x);
}

TEST_F(CaptureManager, FocusingIsObservedByTheScreenThatWasCurrent) {
    auto manager = openCamera();
    auto camera = manager->videoInput()->device();
    camera->setAdjustingFocus(true);
    camera->setAdjustingFocus(false);
    EXPECT_EQ((std::vector<bool>{true, false}), screen->focusChanges);
    AVCamCaptureManager_LM::cleanStaticInstance();
    EXPECT_EQ(0u, camera->focusObserverCount());
}

TEST_F(CaptureManager, CameraToggleNeedsTwoCameras) {
    ui::CaptureDevice::setCameras({{ui::CaptureDevicePosition::Back, {}}});
    auto manager = openCamera();
    auto input = manager->videoInput();
    EXPECT_FALSE(manager->cameraToggle());
    EXPECT_EQ(input, manager->videoInput());

    AVCamCaptureManager_LM::cleanStaticInstance();
    ui::CaptureDevice::resetForTesting();
    auto two = openCamera();
    ASSERT_TRUE(two->cameraToggle());
    EXPECT_EQ(ui::CaptureDevicePosition::Front, two->videoInput()->device()->position());
}

TEST_F(CaptureManager, StillCaptureAt640By480AndClippedCrops) {
    auto manager = openCamera();
    ASSERT_TRUE(manager->captureFullResolutionPhoto(true));
    ASSERT_TRUE(env.runUntil([&] { return screen->still != nullptr; }));
    EXPECT_EQ(640, screen->still->imageBuffer()->width);

    auto crop = manager->cropSample(screen->still, {600, 400, 100, 100});
    ASSERT_NE(nullptr, crop);
    EXPECT_EQ(40, crop->imageBuffer()->width);
    EXPECT_EQ(80, crop->imageBuffer()->height);
    EXPECT_EQ(nullptr, manager->cropSample(screen->still, {700, 10, 20, 20}));
}

// The sensor's noise: new in each frame, stronger on light paper than on dark ink (as photon
// noise grows with the light), and none when it is off.
TEST_F(CaptureManager, FramesCarrySensorNoiseThatGrowsWithTheLight) {
    ui::Bitmap halves(200, 100, {250, 250, 246, 255});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) halves.setPixel(x, y, {20, 20, 24, 255});
    ui::CameraScene::show(ui::Image::withBitmap(halves), {0, 0, 0.9});
    ui::CameraScene::setSensorNoise(true);
    auto green = [](const ui::PixelBuffer& f, int x, int y) {
        return static_cast<int>(f.pixels[static_cast<size_t>(y) * f.bytesPerRow + 4 * x + 1]);
    };
    // The picture's dark half lies towards the frame's bottom (the phone's left), its light half
    // towards the top; the spread of values over a patch of each is the noise there.
    auto spread = [&](const ui::PixelBuffer& f, int y0) {
        int lo = 255, hi = 0;
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = 300; x < 340; ++x) lo = std::min(lo, green(f, x, y)), hi = std::max(hi, green(f, x, y));
        return hi - lo;
    };
    auto first = ui::CameraScene::render(640, 480);
    auto second = ui::CameraScene::render(640, 480);
    ASSERT_LT(green(*first, 320, 300), 60);   // the ink
    ASSERT_GT(green(*first, 320, 160), 200);  // the paper
    const int dark = spread(*first, 280), light = spread(*first, 140);
    EXPECT_GE(dark, 2);
    EXPECT_LE(dark, 5);
    EXPECT_GE(light, 6);
    EXPECT_LE(light, 9);
    EXPECT_GT(light, dark);
    EXPECT_NE(first->pixels, second->pixels);

    ui::CameraScene::setSensorNoise(false);
    EXPECT_EQ(0, spread(*ui::CameraScene::render(640, 480), 140));
}

// The stronger noise levels: at most ±6 and ±12 on white paper in a lit room.
TEST_F(CaptureManager, StrongerSensorNoiseLevelsWidenTheGrain) {
    ui::CameraScene::show(ui::Image::withBitmap(ui::Bitmap(200, 100, {250, 250, 246, 255})), {0, 0, 0.9});
    for (const auto& [level, widest] : {std::pair{ui::CameraScene::Noise::Strong, 12}, std::pair{ui::CameraScene::Noise::Heavy, 24}}) {
        ui::CameraScene::setSensorNoise(level);
        auto frame = ui::CameraScene::render(640, 480);
        int lo = 255, hi = 0;
        for (int y = 200; y < 280; ++y)
            for (int x = 280; x < 360; ++x) {
                const int v = frame->pixels[static_cast<size_t>(y) * frame->bytesPerRow + 4 * x + 1];
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
        // The paper's 250 plus the noise, clipped at 255 above.
        EXPECT_EQ(250 - widest / 2, lo) << widest;
        EXPECT_EQ(255, hi) << widest;
    }
}

// The torch lights the scene through the session's camera: brighter in a lit room; in a dim
// room the camera's gain goes up sixteen times, the picture is dark and its noise drowns the
// difference between ink and paper, until the torch lights it and the gain comes down.
TEST_F(CaptureManager, TheTorchLightsTheSceneAndADimRoomTurnsTheGainUp) {
    ui::Bitmap halves(200, 100, {250, 250, 246, 255});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) halves.setPixel(x, y, {20, 20, 24, 255});
    ui::CameraScene::show(ui::Image::withBitmap(halves), {0, 0, 0.9});
    auto manager = openCamera();
    auto session = manager->session();
    ASSERT_NE(nullptr, session);
    struct Patch {
        int lo = 255, hi = 0;
        double mean = 0;
    };
    // Green over 40 by 40 pixels from (x0, y0): the paper at (300, 140), the ink at
    // (300, 280), the room by the frame's edge at (10, 220).
    auto patch = [](const ui::PixelBuffer& f, int x0, int y0) {
        Patch p;
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = x0; x < x0 + 40; ++x) {
                const int v = f.pixels[static_cast<size_t>(y) * f.bytesPerRow + 4 * x + 1];
                p.lo = std::min(p.lo, v), p.hi = std::max(p.hi, v), p.mean += v / 1600.0;
            }
        return p;
    };
    auto frame = [&] { return session->takeFrame()->imageBuffer(); };

    EXPECT_DOUBLE_EQ(1, ui::CameraScene::exposureGain(false));
    const auto lit = frame();
    const Patch litRoom = patch(*lit, 10, 220), litPaper = patch(*lit, 300, 140);
    manager->setTorchMode(1);
    EXPECT_DOUBLE_EQ(1, ui::CameraScene::exposureGain(true));
    const auto torchLit = frame();
    EXPECT_GT(patch(*torchLit, 10, 220).mean, litRoom.mean + 30);  // the room by the edge, lit
    EXPECT_GE(patch(*torchLit, 300, 140).mean, litPaper.mean);

    ui::CameraScene::setDimRoom(true);
    manager->setTorchMode(0);
    EXPECT_DOUBLE_EQ(16, ui::CameraScene::exposureGain(false));
    const auto dim = frame();
    const Patch dimPaper = patch(*dim, 300, 140), dimInk = patch(*dim, 300, 280);
    EXPECT_LT(dimPaper.mean, 80);
    EXPECT_GT(dimPaper.hi - dimPaper.lo, 60);
    EXPECT_LT(dimPaper.lo, dimInk.hi);  // paper and ink overlap in the grain
    EXPECT_GT(dimPaper.hi - dimPaper.lo, dimPaper.mean - dimInk.mean);

    manager->setTorchMode(1);
    EXPECT_LT(ui::CameraScene::exposureGain(true), 2);
    const auto torchDim = frame();
    const Patch paper = patch(*torchDim, 300, 140), ink = patch(*torchDim, 300, 280);
    EXPECT_GT(paper.mean, 200);
    EXPECT_LT(paper.hi - paper.lo, (dimPaper.hi - dimPaper.lo) / 2);  // the torch's fall-off and a little noise
    EXPECT_GT(paper.lo, ink.hi + 100);
    // The torch's light falls off towards the edges: the room there stays darker than it is
    // in a lit room.
    EXPECT_LT(patch(*torchDim, 10, 220).mean, litRoom.mean);

    // On auto, the torch lights a dim room only.
    manager->setTorchMode(2);
    EXPECT_GT(patch(*frame(), 300, 140).mean, 200);
    ui::CameraScene::setDimRoom(false);
    EXPECT_LT(std::abs(patch(*frame(), 10, 220).mean - litRoom.mean), 3);
}

TEST_F(CaptureManager, TheCameraFilmsWhatThePhoneIsShown) {
    // A black square held in the middle shows dark in the frame's middle, the room around it
    // lighter; moved up the phone's screen, it leaves the middle (the frame is landscape: the
    // phone's up is the frame's left).
    ui::Bitmap black(100, 100, {0, 0, 0, 255});
    ui::CameraScene::show(ui::Image::withBitmap(black), {0, 0, 0.5});
    auto frame = ui::CameraScene::render(640, 480);
    auto at = [&](const ui::PixelBuffer& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.bytesPerRow + 4 * x + 1]; };
    EXPECT_LT(at(*frame, 320, 240), 10);
    EXPECT_GT(at(*frame, 320, 20), 80);
    ui::CameraScene::move({0, -200, 0.5});
    auto moved = ui::CameraScene::render(640, 480);
    EXPECT_GT(at(*moved, 320, 240), 80);
    EXPECT_LT(at(*moved, 120, 240), 10);
}
