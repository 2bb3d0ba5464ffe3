#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SDK/Scanner/AVCameraManager.h"
#include "SDK/Scanner/MultipleStateToggleButton.h"
#include "support/TestEnvironment.h"
#include "base/DispatchQueue.h"
#include "ui/Camera.h"
#include "ui/Image.h"

namespace {

struct ToggleButtons : testing::Test {
    test::TestEnvironment env;
};

struct CameraManagerSingleton : testing::Test {
    test::TestEnvironment env;
};

class CameraListener final : public AVCammeraManagerDelegate {
public:
    bool cameraDidStart() override { return ++starts, true; }
    bool cameraDidStop() override { return ++stops, true; }
    bool cameraScanProcess(const std::shared_ptr<ui::Image>& image) override {
        if (image) sizes.push_back(image->size());
        return true;
    }
    bool acquiringDeviceLockFailedWithError(const ui::CaptureError&) override { return ++lockFailures, true; }
    int starts = 0, stops = 0, lockFailures = 0;
    std::vector<ui::Size> sizes;
};

}  // namespace

TEST_F(ToggleButtons, TapsStepThroughTheStatesAndWrap) {
    auto button = MultipleStateToggleButton::create({0, 0, 40, 40});
    button->setStateImages({"flash-off", "flash-on", "loading01"});
    EXPECT_EQ(3, button->stateCount());
    EXPECT_EQ("flash-off", button->currentString());
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        seen.push_back(button->mState);
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0, 1}), seen);
    EXPECT_EQ("flash-on", button->currentString());
    EXPECT_NE(nullptr, button->imageForState(ui::ControlStateNormal));  // from the scanner's bundle
}

TEST_F(ToggleButtons, AProgrammedBroadcastReachesOtherTargetsWithoutSteppingTheButton) {
    auto button = MultipleStateToggleButton::create({0, 0, 40, 40});
    button->setStateImages({"flash-off", "flash-on", "loading01"});
    auto listener = std::make_shared<int>(0);
    button->addTarget(listener, [listener](ui::Control&, unsigned) { ++*listener; }, ui::ControlEventTouchUpInside);
    button->setCurrentStateBroadcast("loading01", true, true);
    EXPECT_EQ(1, *listener);
    EXPECT_EQ("loading01", button->currentString());
    EXPECT_EQ(0, button->mState);  // not stepped, not set
    // The next real tap steps from the shown state.
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(0, button->mState);  // "loading01" is state 2: the next is 0
    EXPECT_EQ("flash-off", button->currentString());
}

TEST_F(ToggleButtons, AGroupSelectsTheTappedMemberAndResetsTheOthers) {
    std::vector<std::shared_ptr<MultipleStateToggleButton>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(MultipleStateToggleButton::create({0, 0, 40, 40}));
        items.back()->setStateImages({"flash-off", "flash-on"});
    }
    auto group = ToggleButtonGroup::toggleButtonGroupWithSubItems(items);
    items[0]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    items[2]->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(0, items[0]->mState);
    EXPECT_EQ(0, items[1]->mState);
    EXPECT_EQ(1, items[2]->mState);
    EXPECT_EQ("flash-on", items[2]->currentString());
}

TEST_F(CameraManagerSingleton, IsOneAndReportsOnlyChanges) {
    auto manager = AVCameraManager::sharedInstance();
    EXPECT_EQ(manager, AVCameraManager::alloc());
    auto listener = std::make_shared<CameraListener>();
    manager->setDelegate(listener);
    EXPECT_EQ(2, manager->focusMode());
    manager->startRunning();
    manager->startRunning();
    EXPECT_EQ(1, listener->starts);

    env.fastForwardBy(0.5);
    ASSERT_FALSE(listener->sizes.empty());
    EXPECT_EQ((ui::Size{480, 640}), listener->sizes.front());  // the landscape frame shown upright

    auto back = manager->captureInput;
    manager->setCameraWithType(0);
    EXPECT_EQ(back, manager->captureInput);
    manager->setCameraWithType(1);
    ASSERT_NE(nullptr, manager->captureInput);
    EXPECT_EQ(ui::CaptureDevicePosition::Front, manager->captureInput->device()->position());
    manager->setCameraWithType(7);
    EXPECT_EQ(ui::CaptureDevicePosition::Front, manager->captureInput->device()->position());

    manager->focusAtPoint({0.3, 0.4});
    EXPECT_EQ(1, manager->focusMode());
    ui::CaptureDevice::setLocksFail(true);
    manager->setTorchMode(1);
    EXPECT_EQ(1, listener->lockFailures);

    manager->stopRunning();
    manager->stopRunning();
    EXPECT_EQ(1, listener->stops);
}
