#include "base/Application.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <limits>

#include "base/Clock.h"
#include "base/SystemSound.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "base/TestingReset.h"

#define DAREV_ASSERT_MAIN_THREAD() assert(RunLoop::isMainThread() && "main thread only")

namespace base {
namespace {

// The time the system grants an app in the background before its tasks expire.
constexpr double kBackgroundTimeAllowance = 600;

std::string lowercased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The scheme of a URL text in lower case ("Tel:12345" → "tel"), or "" when it has none.
std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    if (!std::isalpha(static_cast<unsigned char>(url[0])))
        return "";
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return "";
    }
    return lowercased(url.substr(0, colon));
}

}  // namespace

namespace {
SharedInstance<Application>& sharedApplication() {
    static auto* slot = new SharedInstance<Application>();
    return *slot;
}
}  // namespace

std::shared_ptr<Application> Application::shared() {
    return sharedApplication().get([] { return std::shared_ptr<Application>(new Application); });
}

void resetApplicationForTesting() { sharedApplication().resetForTesting(); }

// The system's own handlers: the browser, the dialler, messages and mail.
Application::Application() : installedSchemes_{"http", "https", "tel", "sms", "mailto"} {}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    DAREV_ASSERT_MAIN_THREAD();
    delegate_ = std::move(delegate);
}

void Application::post(const char* name, Json userInfo) {
    NotificationCenter::defaultCenter().postNotificationName(name, shared_from_this(),
                                                             std::move(userInfo));
}

bool Application::launch(const Json& options) {
    DAREV_ASSERT_MAIN_THREAD();
    if (launched_ && !terminated_)
        return false;
    launched_ = true;
    terminated_ = false;
    state_ = ApplicationState::Inactive;
    // Keep the delegate alive through its own callback even if it replaces itself.
    auto delegate = delegate_;
    bool answer = delegate ? delegate->didFinishLaunching(options) : true;
    post(kApplicationDidFinishLaunchingNotification, options);
    becomeActive();
    return answer;
}

void Application::becomeActive() {
    DAREV_ASSERT_MAIN_THREAD();
    if (!launched_ || terminated_ || state_ == ApplicationState::Active)
        return;
    if (state_ == ApplicationState::Background)
        enterForeground();
    state_ = ApplicationState::Active;
    if (auto delegate = delegate_)
        delegate->didBecomeActive();
    post(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    DAREV_ASSERT_MAIN_THREAD();
    if (!launched_ || terminated_ || state_ != ApplicationState::Active)
        return;
    if (auto delegate = delegate_)
        delegate->willResignActive();
    post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
    DAREV_ASSERT_MAIN_THREAD();
    if (!launched_ || terminated_ || state_ == ApplicationState::Background)
        return;
    if (state_ == ApplicationState::Active)
        resignActive();
    state_ = ApplicationState::Background;
    backgroundSince_ = Clock::monotonic();
    if (auto delegate = delegate_)
        delegate->didEnterBackground();
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    DAREV_ASSERT_MAIN_THREAD();
    if (!launched_ || terminated_ || state_ != ApplicationState::Background)
        return;
    if (auto delegate = delegate_)
        delegate->willEnterForeground();
    post(kApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Inactive;
}

void Application::terminate() {
    DAREV_ASSERT_MAIN_THREAD();
    if (!launched_ || terminated_)
        return;
    terminated_ = true;
    if (auto delegate = delegate_)
        delegate->willTerminate();
    post(kApplicationWillTerminateNotification);
}

BackgroundTaskId Application::beginBackgroundTask(OnceClosure expirationHandler) {
    DAREV_ASSERT_MAIN_THREAD();
    BackgroundTaskId id = nextTaskId_++;
    backgroundTasks_.emplace(id, BackgroundTask{std::move(expirationHandler)});
    return id;
}

void Application::endBackgroundTask(BackgroundTaskId id) {
    DAREV_ASSERT_MAIN_THREAD();
    backgroundTasks_.erase(id);
}

double Application::backgroundTimeRemaining() const {
    DAREV_ASSERT_MAIN_THREAD();
    if (state_ != ApplicationState::Background)
        return std::numeric_limits<double>::max();
    double left = kBackgroundTimeAllowance - (Clock::monotonic() - backgroundSince_);
    return left > 0 ? left : 0;
}

void Application::expireBackgroundTasks() {
    DAREV_ASSERT_MAIN_THREAD();
    // Handlers may end their own or other tasks and begin new ones: walk a snapshot of the
    // ids and take each handler out before calling it, so it can never run twice.
    std::vector<BackgroundTaskId> ids;
    for (const auto& [id, task] : backgroundTasks_)
        ids.push_back(id);
    for (BackgroundTaskId id : ids) {
        auto found = backgroundTasks_.find(id);
        if (found == backgroundTasks_.end() || !found->second.expirationHandler)
            continue;
        OnceClosure handler = std::move(found->second.expirationHandler);
        found->second.expirationHandler = nullptr;
        handler();
    }
}

bool Application::canOpenURL(const std::string& url) const {
    DAREV_ASSERT_MAIN_THREAD();
    std::string scheme = schemeOf(url);
    return !scheme.empty() && installedSchemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    DAREV_ASSERT_MAIN_THREAD();
    if (!canOpenURL(url))
        return false;
    openedURLs_.push_back(url);
    return true;
}

void Application::setInstalledSchemes(const std::set<std::string>& schemes) {
    DAREV_ASSERT_MAIN_THREAD();
    installedSchemes_.clear();
    for (const std::string& scheme : schemes)
        installedSchemes_.insert(lowercased(scheme));
}

void Application::registerForRemoteNotifications(uint32_t types) {
    DAREV_ASSERT_MAIN_THREAD();
    remoteNotificationTypes_ = types;
    if (!pushService_ || types == 0)
        return;
    std::weak_ptr<Application> weak = weak_from_this();
    pushService_->requestDeviceToken([weak](const std::optional<Data>& token, const std::string& error) {
        auto self = weak.lock();
        if (!self || !self->isRegisteredForRemoteNotifications())
            return;
        if (token)
            self->deliverDeviceToken(*token);
        else
            self->deliverRegistrationError(error);
    });
}

std::string Application::alertTextOf(const Json& notification, bool remote) {
    if (!notification.is_object())
        return "";
    if (!remote) {
        auto body = notification.find(kLocalNotificationAlertBodyKey);
        return body != notification.end() && body->is_string() ? body->get<std::string>() : "";
    }
    auto aps = notification.find("aps");
    if (aps == notification.end() || !aps->is_object())
        return "";
    auto alert = aps->find("alert");
    if (alert == aps->end())
        return "";
    if (alert->is_string())
        return alert->get<std::string>();
    if (alert->is_object()) {
        auto body = alert->find("body");
        if (body != alert->end() && body->is_string())
            return body->get<std::string>();
    }
    return "";
}

void Application::receiveRemoteNotification(const Json& payload) {
    DAREV_ASSERT_MAIN_THREAD();
    const uint32_t types = remoteNotificationTypes_;
    if (types == 0)
        return;
    received_.push_back(payload);
    if (launched_ && !terminated_ && state_ == ApplicationState::Active) {
        deliverRemoteNotification(payload);
        return;
    }
    const Json aps = payload.is_object() && payload.contains("aps") ? payload["aps"] : Json();
    if ((types & RemoteNotificationTypeBadge) && aps.is_object() && aps.contains("badge") &&
        aps["badge"].is_number_integer())
        applicationIconBadgeNumber = aps["badge"].get<int>();
    if ((types & RemoteNotificationTypeSound) && aps.is_object() && aps.contains("sound") && aps["sound"].is_string())
        playSystemSoundNamed(aps["sound"].get<std::string>());
    if ((types & RemoteNotificationTypeAlert) && !alertTextOf(payload, true).empty())
        presented_.push_back({nextNotificationId_++, payload, true});
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                 const Json& annotation) {
    DAREV_ASSERT_MAIN_THREAD();
    auto delegate = delegate_;
    return delegate && delegate->openURL(url, sourceApplication, annotation);
}

void Application::deliverRemoteNotification(const Json& userInfo) {
    DAREV_ASSERT_MAIN_THREAD();
    if (auto delegate = delegate_)
        delegate->didReceiveRemoteNotification(userInfo);
}

void Application::scheduleLocalNotification(const Json& notification) {
    DAREV_ASSERT_MAIN_THREAD();
    const uint64_t id = nextNotificationId_++;
    localNotifications_.push_back(notification);
    localNotificationIds_.push_back(id);
    double fireDate = Clock::now();
    if (notification.is_object() && notification.contains(kLocalNotificationFireDateKey) &&
        notification[kLocalNotificationFireDateKey].is_number())
        fireDate = notification[kLocalNotificationFireDateKey].get<double>();
    const double delay = std::max(0.0, fireDate - Clock::now());
    std::weak_ptr<Application> weak = weak_from_this();
    localNotificationTasks_[id] = RunLoop::main().postDelayed(delay, weak, [weak, id, fireDate] {
        auto self = weak.lock();
        if (!self)
            return;
        // The wall clock may have been set back meanwhile: wait for it again.
        if (Clock::now() < fireDate) {
            std::weak_ptr<Application> again = self;
            self->localNotificationTasks_[id] =
                RunLoop::main().postDelayed(fireDate - Clock::now(), again, [again, id] {
                    if (auto app = again.lock())
                        app->fireLocalNotification(id);
                });
            return;
        }
        self->fireLocalNotification(id);
    });
}

void Application::fireLocalNotification(uint64_t id) {
    auto at = std::find(localNotificationIds_.begin(), localNotificationIds_.end(), id);
    if (at == localNotificationIds_.end())
        return;
    const size_t index = static_cast<size_t>(at - localNotificationIds_.begin());
    Json notification = localNotifications_[index];
    localNotifications_.erase(localNotifications_.begin() + static_cast<std::ptrdiff_t>(index));
    localNotificationIds_.erase(at);
    localNotificationTasks_.erase(id);
    fired_.push_back(notification);
    if (notification.is_object() && notification.contains(kLocalNotificationBadgeNumberKey) &&
        notification[kLocalNotificationBadgeNumberKey].is_number_integer())
        applicationIconBadgeNumber = notification[kLocalNotificationBadgeNumberKey].get<int>();
    if (state_ == ApplicationState::Active) {
        if (auto delegate = delegate_)
            delegate->didReceiveLocalNotification(notification);
        return;
    }
    presented_.push_back({id, notification});
    if (notification.is_object() && notification.contains(kLocalNotificationSoundNameKey) &&
        notification[kLocalNotificationSoundNameKey].is_string())
        playSystemSoundNamed(notification[kLocalNotificationSoundNameKey].get<std::string>());
}

bool Application::openNotification(uint64_t bannerId) {
    DAREV_ASSERT_MAIN_THREAD();
    auto at = std::find_if(presented_.begin(), presented_.end(),
                           [&](const PresentedNotification& banner) { return banner.id == bannerId; });
    if (at == presented_.end())
        return false;
    Json notification = std::move(at->notification);
    const bool remote = at->remote;
    presented_.erase(at);
    if (state_ == ApplicationState::Background)
        enterForeground();
    if (auto delegate = delegate_) {
        if (remote)
            delegate->didReceiveRemoteNotification(notification);
        else
            delegate->didReceiveLocalNotification(notification);
    }
    becomeActive();
    return true;
}

void Application::cancelLocalNotification(const Json& notification) {
    DAREV_ASSERT_MAIN_THREAD();
    auto at = std::find(localNotifications_.begin(), localNotifications_.end(), notification);
    if (at == localNotifications_.end())
        return;
    const size_t index = static_cast<size_t>(at - localNotifications_.begin());
    const uint64_t id = localNotificationIds_[index];
    if (auto task = localNotificationTasks_.find(id); task != localNotificationTasks_.end()) {
        RunLoop::main().cancel(task->second);
        localNotificationTasks_.erase(task);
    }
    localNotifications_.erase(at);
    localNotificationIds_.erase(localNotificationIds_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Application::cancelAllLocalNotifications() {
    DAREV_ASSERT_MAIN_THREAD();
    for (const auto& [id, task] : localNotificationTasks_)
        RunLoop::main().cancel(task);
    localNotificationTasks_.clear();
    localNotifications_.clear();
    localNotificationIds_.clear();
}

void Application::deliverLocalNotification(const Json& notification) {
    DAREV_ASSERT_MAIN_THREAD();
    if (auto delegate = delegate_)
        delegate->didReceiveLocalNotification(notification);
}

void Application::deliverDeviceToken(const Data& token) {
    DAREV_ASSERT_MAIN_THREAD();
    if (auto delegate = delegate_)
        delegate->didRegisterForRemoteNotifications(token);
}

void Application::deliverRegistrationError(const std::string& error) {
    DAREV_ASSERT_MAIN_THREAD();
    if (auto delegate = delegate_)
        delegate->didFailToRegisterForRemoteNotifications(error);
}

}  // namespace base
