#include "Core/AssistLayer.h"

#include <cmath>

#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Assist/ZDWebPImageHelper.h"
#include "Logic/Gateway/ZOZEGetServerTimeRequest.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"

namespace {

constexpr char kImageQualityPerform[] = "setImageQuality";

int64_t deviceSeconds() { return static_cast<int64_t>(std::floor(base::Clock::now())); }

}  // namespace

std::shared_ptr<AssistLayer> AssistLayer::create() {
    std::shared_ptr<AssistLayer> layer(new AssistLayer());
    layer->init();
    return layer;
}

void AssistLayer::init() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<AssistLayer> weak = weak_from_this();
    center.addObserver(shared_from_this(), net::kReachabilityChangedNotification, nullptr,
                       base::bindWeak(weak, [](AssistLayer& self, const base::Notification&) {
                           self.handleNetworkChange();
                       }));
    center.addObserver(shared_from_this(), base::kApplicationWillEnterForegroundNotification, nullptr,
                       base::bindWeak(weak, [](AssistLayer& self, const base::Notification&) {
                           self.handleApplicationEnter();
                       }));
    reachability_ = net::Reachability::reachabilityForInternetConnection();
    reachability_->startNotifier();
    ZDImageHelperFactory::registerHelper(std::make_shared<ZDWebPImageHelper>());
    lastNetworkStatus = currentNetworkStaus = getNetworkStatus();
    setImageQuality();
    beatTimer = base::Timer::scheduled(
        kBeatInterval, true, [weak](base::Timer&) {
            if (auto self = weak.lock()) self->beatCallback();
        },
        weak);
    beatTimer->fire();
}

AssistLayer::~AssistLayer() {
    if (beatTimer) beatTimer->invalidate();
    if (reachability_) reachability_->stopNotifier();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelPerforms(this);
}

bool AssistLayer::isSingleTask() {
    const auto version = base::Device::systemVersionComponents();
    if (!version.empty() && version[0] < 4) return true;
    const std::string machine = base::Device::current().machine;
    return machine.find("iPod1,1") != std::string::npos || machine.find("iPod2,1") != std::string::npos;
}

uint32_t AssistLayer::getNetworkStatus() const {
    return reachability_ ? static_cast<uint32_t>(reachability_->currentReachabilityStatus()) : 0;
}

void AssistLayer::addNetworkObserver(const std::shared_ptr<AssistLayerDelegate>& observer) {
    if (!observer) return;
    for (const auto* id : observerIds_)
        if (id == observer.get()) return;
    observerIds_.push_back(observer.get());
    networkObservers_.push_back(observer);
}

void AssistLayer::removeNetworkObserver(const AssistLayerDelegate* observer) {
    for (size_t i = 0; i < observerIds_.size(); ++i) {
        if (observerIds_[i] == observer) {
            observerIds_.erase(observerIds_.begin() + static_cast<std::ptrdiff_t>(i));
            networkObservers_.erase(networkObservers_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void AssistLayer::handleNetworkChange() {
    const uint32_t status = getNetworkStatus();
    // By index, re-reading the count: an observer may remove itself while it is told.
    for (size_t i = 0; i < networkObservers_.size(); ++i)
        if (auto observer = networkObservers_[i].lock()) observer->onNetworkChange(status, std::nullopt);
    currentNetworkStaus = status;
    auto& loop = base::RunLoop::main();
    const std::string name = kImageQualityPerform;
    loop.cancelPerforms(this, &name);
    std::weak_ptr<AssistLayer> weak = weak_from_this();
    loop.perform(this, weak, name, kImageQualityDelay, [weak] {
        if (auto self = weak.lock()) self->setImageQuality();
    });
}

void AssistLayer::setImageQuality() {
    auto cache = ZDURLCache::sharedCache();
    auto useHigh = [&] {
        KVSDKEX::setHighResolutionMode(true);
        cache->setImageQualityStrategy(nullptr);
    };
    auto useWebP = [&] {
        KVSDKEX::setHighResolutionMode(false);
        cache->setImageQualityStrategy(std::make_shared<ZDWebPImageQualityStrategy>());
    };
    auto tip = [](const char* key) {
        ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString(key), kTipSeconds);
    };
    const int quality = ZDSettingManager::getImageQuality();
    if (quality == 1) {
        useHigh();
    } else if (quality != 0) {
        useWebP();
    } else if (currentNetworkStaus == 1) {
        useWebP();
        if (lastNetworkStatus == 2 && needNetworkTip()) tip("network_wifi2edge");
    } else if (currentNetworkStaus == 2) {
        useHigh();
        if (lastNetworkStatus == 1 && needNetworkTip()) tip("network_edge2wifi");
    }
    lastNetworkStatus = currentNetworkStaus;
}

bool AssistLayer::needNetworkTip() {
    auto defaults = base::UserDefaults::standard();
    int64_t count = defaults->integerForKey(kTipCountKey);
    const auto last = static_cast<int64_t>(defaults->doubleForKey(kTipTimeKey));
    const double now = base::Clock::now();
    if (now - static_cast<double>(last) > kTipWindow) {
        count = 0;
        defaults->setInteger(0, kTipCountKey);
    } else if (count > 1) {
        return false;
    }
    defaults->setInteger(count + 1, kTipCountKey);
    defaults->setDouble(now, kTipTimeKey);
    return true;
}

void AssistLayer::beatCallback() {
    auto request = ZOZEGetServerTimeRequest::create();
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = VADODServer::selector(&AssistLayer::zozeServerTimeSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&AssistLayer::zozeServerTimeFailed);
    request->sendRequest();
}

void AssistLayer::zozeServerTimeSuccess(ZOZEGetServerTimeRequest& request) {
    const std::optional<int64_t> t = request.buildSince1970();
    if (!t) {
        zozeServerTimeFailed(request);
        return;
    }
    // The beat ends once the configured sale day has passed; without one it keeps going.
    const std::optional<base::Date> gala = NSDateEX::configuredGalaDay();
    if (gala && base::daysBetween(base::Date(static_cast<double>(*t)), *gala, NSDateEX::chinaTime()) < 0 &&
        beatTimer) {
        beatTimer->invalidate();
        beatTimer.reset();
    }
    timeBias = *t - deviceSeconds();
    postServerTime(testDate().value_or(*t));
}

void AssistLayer::zozeServerTimeFailed(ZOZEGetServerTimeRequest&) { postServerTime(serverTimeSince1970()); }

void AssistLayer::handleApplicationEnter() { postServerTime(serverTimeSince1970()); }

int64_t AssistLayer::serverTimeSince1970() const {
    return testDate().value_or(deviceSeconds() + timeBias);
}

std::optional<int64_t> AssistLayer::testDate() const {
    const std::optional<base::Date> date = base::UserDefaults::standard()->dateForKey(kTestDateKey);
    if (!date) return std::nullopt;
    return static_cast<int64_t>(std::floor(date->seconds));
}

void AssistLayer::postServerTime(int64_t seconds) {
    base::NotificationCenter::defaultCenter().postNotificationName(
        _ZDServerTimeNotification_, std::make_shared<const int64_t>(seconds));
}
