// The shake-for-a-red-packet screen, opened as the page "sendBonus" with a `bonusId` (the
// sender shares a seed red packet with the shoppers around) or as "receiveBonus" (the shopper
// hopes for a share of someone else's). It samples the phone's motion, and a shake (any axis
// of the user's acceleration above kShakeThreshold g) opens the split with the service, polls
// it at the pace it asks for, and hands over to the split screen once the service has formed
// a group.
//
// Sound forms kept here: a search that the service gives nothing more to wait for ends in
// the nobody-around state (a shake starts over); polls come no sooner than kMinPollSeconds;
// motion is sampled again whenever the screen comes back into view without a split open.
//
// Contract: main thread only; made with create(). Leaving the view stops motion and the
// pending poll; going away cancels its calls.
#pragma once

#include <cstdint>
#include <memory>

#include "UI/Kit/ZDViewController.h"
#include "UI/ShakeGift/ShakeGiftView.h"
#include "UI/ShakeGift/ShareShakeGiftViewController.h"
#include "base/Location.h"
#include "base/Motion.h"

namespace base {
class Timer;
}

class ShakeGiftViewController : public ZDViewController,
                                public ShareShakeViewViewDelegate,
                                public ShareShakeGiftViewViewDelegate,
                                public base::SystemLocationManagerDelegate {
public:
    static constexpr double kShakeThreshold = 1.8;
    static constexpr double kMotionInterval = 0.01;
    static constexpr double kMinPollSeconds = 0.5;

    static std::shared_ptr<ShakeGiftViewController> create() { return ZDViewController::create<ShakeGiftViewController>(); }
    ~ShakeGiftViewController() override;
    std::string className() const override { return "ShakeGiftViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void requestGuysShake() override;
    void pressReturnButton() override;
    void pressReShakeButton() override;
    void initCoreMotion();
    void stopShakeMotion();
    void creatView();

    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& error) override;
    void locationManagerDidUpdateLocations(base::SystemLocationManager&, const std::vector<base::Location>& locations) override;
    void locationManagerDidFailWithError(base::SystemLocationManager&, const base::LocationError& error) override;

    int64_t bonusId = 0;
    bool isShake = false;
    bool isLeft = false;
    int32_t lat = 0, lon = 0, accuracy = 0;
    std::shared_ptr<base::SystemLocationManager> locManager;
    std::unique_ptr<base::MotionManager> motionManager;
    std::shared_ptr<base::Timer> LoopTimer;
    std::shared_ptr<ShakeGiftView> shakeView;

private:
    void schedulePoll(int32_t nextChkMillis);
    void stopPolling();
    void nobodyAround();
    void takeLocation(const base::Coordinate& coordinate, double horizontalAccuracy);
    std::shared_ptr<ShakeGiftViewController> self();
};
