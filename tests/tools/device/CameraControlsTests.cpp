// The device page's Camera control and the journeys' camera and motion steps: what the phone's
// camera is shown reaches its frames, where the barcode engine reads it.
#include <gtest/gtest.h>

#include "SDK/Scanner/Engine/Reader.h"
#include "base/Base64.h"
#include "base/Motion.h"
#include "device/CameraPictures.h"
#include "device/Controls.h"
#include "device/JourneyScript.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/Camera.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImagePickerController.h"
#include "ui/Window.h"

namespace {

// What the scanner's default region of a camera frame reads now (0x27f: every code).
std::string readCamera() {
    auto frame = ui::CameraScene::render(640, 480);
    barcode::TBarImage image{640, 480, frame->bytesPerRow, frame->pixels.data(), 140, 60, 360, 360};
    barcode::TBarResult out[3];
    int count = 0;
    for (int attempt = 0; attempt < 3 && count == 0; ++attempt) barcode::KVDecode(&image, out, 3, &count, 0x27f);
    return count ? out[0].textString() : "";
}

}  // namespace

TEST(CameraControlsTest, ShowsSamplesUploadsAndNothing) {
    test::TestEnvironment env;
    std::vector<std::string> log;
    device::Controls controls([&](const std::string& line) { log.push_back(line); }, nullptr);
    const auto& item = sandbox::Catalogue::shared().items.front();
    const std::string ean = device::itemBarcode(item.id);
    ASSERT_EQ(13u, ean.size());

    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"show", "item " + std::to_string(item.id) + " EAN-13"}, {"scale", 0.6}}));
    EXPECT_EQ(ean, readCamera());

    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"show", "item " + std::to_string(item.id) + " QR"}}));
    EXPECT_NE(std::string::npos, readCamera().find(std::to_string(item.id)));
    // Moved out of the scanner's square and tilted, as a hand would: not in view any more.
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"x", 0}, {"y", -330}, {"tilt", 0.2}}));
    EXPECT_EQ("", readCamera());
    EXPECT_DOUBLE_EQ(0.2, ui::CameraScene::placement().tilt);

    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"show", "none"}}));
    EXPECT_EQ(nullptr, ui::CameraScene::picture());

    // An upload: a PNG, base64 as the page sends it.
    auto png = ui::Image::withBitmap(ui::Bitmap(40, 30, {255, 0, 0, 255}))->pngData();
    ASSERT_TRUE(png.has_value());
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"upload", base::base64Encode(*png)}, {"x", 0}, {"y", 0}}));
    ASSERT_NE(nullptr, ui::CameraScene::picture());
    EXPECT_EQ(40, ui::CameraScene::picture()->pixelWidth());

    std::string error;
    EXPECT_FALSE(controls.apply({{"type", "camera"}, {"show", "a cat"}}, &error));
    EXPECT_NE(std::string::npos, error.find("a cat"));
    EXPECT_FALSE(controls.apply({{"type", "camera"}, {"upload", base::base64Encode(base::Data{1, 2, 3})}}, &error));

    ASSERT_TRUE(controls.apply({{"type", "motion"}, {"motion", "shaking"}}));
    EXPECT_EQ(base::PhoneMotion::Shaking, base::Accelerometer::phoneMotion());
    EXPECT_FALSE(controls.apply({{"type", "motion"}, {"motion", "falling"}}));
}

// The sensor's noise is on from the start: two frames of one scene differ. The page's box
// turns it off (frames alike again) and on; anything but true or false is refused.
TEST(CameraControlsTest, TheSensorNoiseIsOnUntilThePagesBoxTurnsItOff) {
    test::TestEnvironment env;
    device::Controls controls([](const std::string&) {}, nullptr);
    std::string error;
    ASSERT_TRUE(device::showToCamera("photo: QR too dark", {0, 0, 0.6}, &error)) << error;
    const auto twoFramesDiffer = [] { return ui::CameraScene::render(64, 48)->pixels != ui::CameraScene::render(64, 48)->pixels; };
    EXPECT_TRUE(ui::CameraScene::sensorNoise());
    EXPECT_TRUE(twoFramesDiffer());

    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"noise", false}}));
    EXPECT_FALSE(twoFramesDiffer());
    EXPECT_NE(nullptr, ui::CameraScene::picture());  // what is shown stays
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"noise", true}}));
    EXPECT_TRUE(twoFramesDiffer());
    // The page's levels by name; an unknown one is refused.
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"noise", "heavy"}}));
    EXPECT_EQ(ui::CameraScene::Noise::Heavy, ui::CameraScene::sensorNoiseLevel());
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"noise", "off"}}));
    EXPECT_FALSE(twoFramesDiffer());
    EXPECT_FALSE(controls.apply({{"type", "camera"}, {"noise", "loud"}}, &error));
    EXPECT_FALSE(controls.apply({{"type", "camera"}, {"noise", 3}}, &error));
    EXPECT_EQ(ui::CameraScene::Noise::Off, ui::CameraScene::sensorNoiseLevel());

    // The dim-room box.
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"dim", true}}));
    EXPECT_TRUE(ui::CameraScene::dimRoom());
    ASSERT_TRUE(controls.apply({{"type", "camera"}, {"dim", false}}));
    EXPECT_FALSE(ui::CameraScene::dimRoom());
    EXPECT_FALSE(controls.apply({{"type", "camera"}, {"dim", "yes"}}, &error));
}

// A picture shown to the camera while the app's picker of the phone's photos is up is picked
// there; a camera picker only films it (its shutter takes photos).
TEST(CameraControlsTest, AShownPictureIsPickedFromThePhotosButOnlyFilmedByTheCamera) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto root = ui::ViewController::create();
    window->setRootViewController(root);
    struct Chosen : ui::ImagePickerControllerDelegate {
        int count = 0;
        void imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController&, const ui::PickedMedia&) override { ++count; }
    };
    auto chosen = std::make_shared<Chosen>();
    for (const auto& [source, picked] :
         {std::pair{ui::ImagePickerSourceType::Camera, 0}, std::pair{ui::ImagePickerSourceType::PhotoLibrary, 1}}) {
        auto picker = ui::ImagePickerController::create();
        picker->sourceType = source;
        picker->delegate = chosen;
        root->presentViewController(picker, false);
        env.runUntilIdle();
        chosen->count = 0;
        std::string error;
        ASSERT_TRUE(device::showToCamera("photo: QR too dark", {0, 0, 0.6}, &error)) << error;
        env.runUntilIdle();
        EXPECT_EQ(picked, chosen->count);
        root->dismissViewController(false);
        env.runUntilIdle();
    }
}

TEST(CameraControlsTest, EveryListedSamplePictureExists) {
    auto names = device::cameraPictureNames();
    ASSERT_GE(names.size(), 10u);
    for (const auto& name : names) EXPECT_NE(nullptr, device::cameraPicture(name)) << name;
}

TEST(CameraControlsTest, JourneyStepsHoldAPictureAndMoveThePhone) {
    auto held = device::parseJourneyLine(R"(camera "item 1 QR" at 10,-20 size 0.5 turn 30 tilt 0.2)", 3);
    ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(held));
    const auto& step = std::get<device::JourneyStep>(held);
    EXPECT_EQ(device::StepKind::Camera, step.kind);
    EXPECT_EQ("item 1 QR", step.text);
    EXPECT_DOUBLE_EQ(10, step.placement.offsetX);
    EXPECT_DOUBLE_EQ(-20, step.placement.offsetY);
    EXPECT_DOUBLE_EQ(0.5, step.placement.scale);
    EXPECT_DOUBLE_EQ(30, step.placement.angle);
    EXPECT_DOUBLE_EQ(0.2, step.placement.tilt);

    auto none = device::parseJourneyLine("camera none", 4);
    ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(none));
    EXPECT_EQ("none", std::get<device::JourneyStep>(none).text);
    auto shaking = device::parseJourneyLine("motion shaking", 5);
    ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(shaking));
    EXPECT_TRUE(std::get<device::JourneyStep>(shaking).shaking);

    using Noise = ui::CameraScene::Noise;
    for (const auto& [line, level] : {std::pair{"camera noise off", Noise::Off}, std::pair{"camera noise on", Noise::On},
                                      std::pair{"camera noise strong", Noise::Strong},
                                      std::pair{"camera noise heavy", Noise::Heavy}}) {
        auto noise = device::parseJourneyLine(line, 6);
        ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(noise)) << line;
        EXPECT_EQ(level, std::get<device::JourneyStep>(noise).sensorNoise) << line;
    }
    EXPECT_FALSE(std::get<device::JourneyStep>(held).sensorNoise);
    for (const auto& [line, dim] : {std::pair{"camera light dim", true}, std::pair{"camera light normal", false}}) {
        auto light = device::parseJourneyLine(line, 7);
        ASSERT_TRUE(std::holds_alternative<device::JourneyStep>(light)) << line;
        EXPECT_EQ(dim, std::get<device::JourneyStep>(light).dimRoom) << line;
    }

    for (const char* bad : {"camera item", R"(camera "x" at 10)", R"(camera "x" size 9)", "camera noise",
                            "camera noise maybe", "camera noise off now", "camera light", "camera light dark",
                            "camera light dim now", "motion falling"})
        EXPECT_TRUE(std::holds_alternative<std::string>(device::parseJourneyLine(bad, 6))) << bad;
}
