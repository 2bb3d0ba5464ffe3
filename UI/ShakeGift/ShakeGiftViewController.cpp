#include "UI/ShakeGift/ShakeGiftViewController.h"

#include <algorithm>
#include <cmath>

#include "Assist/ZDAudioManager.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_ShareGift.h"
#include "Logic/Engine/ZDShareGiftResponses.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "base/DeviceReadings.h"
#include "base/Motion.h"
#include "base/SystemSound.h"
#include "base/Timer.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"

namespace {

constexpr char kNoLocationTip[] = "请在设置-隐私中打开定位服务，否则无法进行红包裂变";

int32_t shakeMillionths(double degrees) { return static_cast<int32_t>(std::trunc(degrees * 1000000)); }

}  // namespace

ShakeGiftViewController::~ShakeGiftViewController() {
    if (LoopTimer) LoopTimer->invalidate();
    if (locManager) locManager->stopMonitoringSignificantLocationChanges();
}

std::shared_ptr<ShakeGiftViewController> ShakeGiftViewController::self() {
    return std::static_pointer_cast<ShakeGiftViewController>(shared_from_this());
}

void ShakeGiftViewController::init() {
    ZDViewController::init();
    locManager = base::SystemLocationManager::create();
    locManager->delegate = self();
    const auto status = base::SystemLocationManager::authorizationStatus();
    if (!base::SystemLocationManager::locationServicesEnabled() || status == base::LocationAuthorizationStatus::Denied ||
        status == base::LocationAuthorizationStatus::Restricted) {
        std::weak_ptr<ShakeGiftViewController> weak = self();
        base::RunLoop::main().post([weak] {
            if (auto screen = weak.lock()) screen->locationManagerDidFailWithError(*screen->locManager, {"location", 1});
        });
        return;
    }
    locManager->startMonitoringSignificantLocationChanges();
    // The position the phone already knows comes first, as the platform hands it at once.
    if (auto known = base::DeviceReadings::lastKnownLocation()) takeLocation(*known, 65);
}

void ShakeGiftViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    hidesBottomBarWhenPushed = true;
    setTitle(bonusId != 0 ? "红包裂变" : "接收裂变红包");
    isShake = false;
    creatView();
}

void ShakeGiftViewController::creatView() {
    ui::Rect frame = view()->bounds();
    if (edgesForExtendedLayout & ui::RectEdgeTop) {
        auto navigation = navigationController();
        const double bar = 20 + 44;
        frame.origin.y += bar;
        frame.size.height -= bar;
        (void)navigation;
    }
    if (shakeView) shakeView->removeFromSuperview();
    shakeView = ShakeGiftView::create(frame, bonusId);
    shakeView->delegate = self();
    view()->setBackgroundColor(ui::Color::hex(0xCF2139));
    initCoreMotion();
    view()->addSubview(shakeView);
}

void ShakeGiftViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    isShake = false;
    isLeft = false;
    if (!shakeView) return;
    const auto prompts = ShakeGiftView::readyPrompts(bonusId);
    shakeView->showTipsString(prompts.first, prompts.second);
    shakeView->showErrorFace(false);
    shakeView->showWaiting(false);
    shakeView->initTipsShow();
    // Back in view with no split open (a back swipe, say): shakes are heard again.
    if (!motionManager || !motionManager->isDeviceMotionActive()) initCoreMotion();
}

void ShakeGiftViewController::viewDidDisappear(bool animated) {
    ZDViewController::viewDidDisappear(animated);
    stopShakeMotion();
    stopPolling();
}

void ShakeGiftViewController::initCoreMotion() {
    if (!motionManager) motionManager = std::make_unique<base::MotionManager>();
    if (!base::MotionManager::isAccelerometerAvailable()) ZDTipsManager::sharedManager()->postError("重力感应不可用");
    std::weak_ptr<ShakeGiftViewController> weak = self();
    motionManager->startDeviceMotionUpdates(kMotionInterval, [weak](const std::optional<base::DeviceMotion>& motion) {
        auto screen = weak.lock();
        if (!screen) return;
        const base::Acceleration a = motion ? motion->userAcceleration : base::Acceleration{};
        for (double axis : {a.x, a.y, a.z}) {
            if (std::fabs(static_cast<double>(static_cast<float>(axis))) > kShakeThreshold) {
                screen->requestGuysShake();
                return;
            }
        }
    });
}

void ShakeGiftViewController::stopShakeMotion() {
    if (motionManager) motionManager->stopDeviceMotionUpdates();
    motionManager.reset();
}

void ShakeGiftViewController::takeLocation(const base::Coordinate& coordinate, double horizontalAccuracy) {
    lat = shakeMillionths(coordinate.latitude);
    lon = shakeMillionths(coordinate.longitude);
    accuracy = static_cast<int32_t>(horizontalAccuracy);
}

void ShakeGiftViewController::locationManagerDidUpdateLocations(base::SystemLocationManager&,
                                                                const std::vector<base::Location>& locations) {
    if (locations.empty()) return;
    takeLocation(locations.back().coordinate, locations.back().horizontalAccuracy);
}

void ShakeGiftViewController::locationManagerDidFailWithError(base::SystemLocationManager&, const base::LocationError& error) {
    if (error.code == 1) ZDTipsManager::sharedManager()->postError(kNoLocationTip);
    else if (error.code == 0) ZDTipsManager::sharedManager()->postError("获取位置信息失败");
}

void ShakeGiftViewController::requestGuysShake() {
    const int64_t ts = shareGiftTimestamp();
    if (isShake) return;
    if (lon == 0) ZDTipsManager::sharedManager()->postMessage(kNoLocationTip, 3);
    if (bonusId != 0) {
        ZDLogicEngine_ShareGiftSend::sharedEngine()->getShareGiftSend(lon, lat, accuracy, ts, bonusId, self());
        UserTrackManagerV2::ctrlClicked("Action_Shake_Sender", UTPage(*this));
    } else {
        ZDLogicEngine_ShareGiftReceive::sharedEngine()->getShareGiftReceive(lon, lat, accuracy, ts, self());
        UserTrackManagerV2::ctrlClicked("Action_Shake_Receiver", UTPage(*this));
    }
    isShake = true;
    base::playSystemSound(base::kSystemSoundIDVibrate);
    ZDAudioManager::sharedInstance()->playNotifySound("shake_red.caf");
    if (shakeView) shakeView->requestShake();
}

void ShakeGiftViewController::schedulePoll(int32_t nextChkMillis) {
    if (LoopTimer) LoopTimer->invalidate();
    // Never sooner than the floor: a server answering 0 again and again does not spin the phone.
    const double seconds = std::max(kMinPollSeconds, static_cast<double>(static_cast<float>(nextChkMillis) / 1000.0f));
    std::weak_ptr<ShakeGiftViewController> weak = self();
    LoopTimer = base::Timer::scheduled(seconds, false, [weak](base::Timer&) {
        auto screen = weak.lock();
        if (!screen) return;
        const int64_t ts = shareGiftTimestamp();
        if (screen->bonusId != 0)
            ZDLogicEngine_ShareGiftSendLoop::sharedEngine()->getShareGiftSend(screen->lon, screen->lat, screen->accuracy, ts,
                                                                               screen->bonusId, screen);
        else
            ZDLogicEngine_ShareGiftReceiveLoop::sharedEngine()->getShareGiftReceiveLoop(screen->lon, screen->lat,
                                                                                       screen->accuracy, ts, screen);
    });
}

void ShakeGiftViewController::stopPolling() {
    if (LoopTimer) LoopTimer->invalidate();
    LoopTimer.reset();
}

void ShakeGiftViewController::nobodyAround() {
    stopPolling();
    if (shakeView) {
        shakeView->showTipsString("喵！周围暂时没人，", "找小伙伴一起来摇吧");
        shakeView->showErrorFace(true);
    }
    isShake = false;
}

void ShakeGiftViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    switch (data->publicCMDID) {
    case ShareGiftCommand::kSend:
    case ShareGiftCommand::kReceive: {
        ZDGetShareGiftSendResponse reply;
        reply.initWithDictionary(data->responseData);
        // No check to follow: the search is over, and the next shake starts a new one.
        if (reply.nextChk == 0) nobodyAround();
        else schedulePoll(reply.nextChk);
        break;
    }
    case ShareGiftCommand::kSendLoop: {
        ZDGetShareGiftSendLoopResponse reply;
        reply.initWithDictionary(data->responseData);
        if (reply.nextChk == -1 && !reply.companyInfo && !isLeft) {
            nobodyAround();
        } else if (reply.nextChk == -1 && reply.companyInfo && !isLeft) {
            stopPolling();
            auto split = ShareShakeGiftViewController::initWithStyle(0, *reply.companyInfo, bonusId);
            split->delegate = self();
            split->extViewController = self();
            isLeft = true;
            stopShakeMotion();
            if (auto navigation = navigationController()) navigation->pushViewController(split, true);
        }
        if (reply.nextChk != -1) schedulePoll(reply.nextChk);
        break;
    }
    case ShareGiftCommand::kReceiveLoop: {
        auto reply = std::make_shared<ZDLogicEngine_ShareGiftReceiveLoopResponse>();
        reply->initWithDictionary(data->responseData);
        if (reply->nextChk == -1 && !reply->companyInfo && !isLeft) {
            nobodyAround();
        } else if (reply->companyInfo && !isLeft) {
            stopPolling();
            auto split = reply->nextChk != -1
                             ? ShareShakeGiftViewController::initWithStyle(1, reply, lon, lat, accuracy)
                             : ShareShakeGiftViewController::initWithStyle(1, reply);
            split->delegate = self();
            split->extViewController = self();
            isLeft = true;
            stopShakeMotion();
            if (auto navigation = navigationController()) navigation->pushViewController(split, true);
        } else if (reply->nextChk != -1) {
            schedulePoll(reply->nextChk);
        }
        break;
    }
    default:
        break;
    }
}

void ShakeGiftViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& error) {
    if (!shakeView) return;
    shakeView->showTipsString(error && error->errorCode == -407 ? "您还未登录，请先登录" : "喵，暂时开小差，再试一下吧", "");
    shakeView->showErrorFace(true);
    isShake = false;
}

void ShakeGiftViewController::pressReturnButton() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ShakeGiftViewController::pressReShakeButton() {
    stopShakeMotion();
    initCoreMotion();
    if (shakeView) shakeView->initTipsShow();
}
