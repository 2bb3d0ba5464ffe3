// The running application: its life cycle, the delegate that hears about it, background
// tasks, opening URLs in other apps and small app-wide state.
//
// Contract:
// - Main thread only (checked in debug builds). Everything below runs synchronously on the
//   calling thread; nothing is posted.
// - The life cycle is Inactive (before and during launch) → Active ⇄ Inactive ⇄ Background.
//   Each transition first calls the delegate, then posts its notification on
//   NotificationCenter::defaultCenter() with the application as the sender. A transition
//   that does not apply in the current state (becoming active while active, anything before
//   launch() or after terminate()) does nothing.
// - enterBackground() from Active resigns first, and becomeActive() from Background enters
//   the foreground first, as the system always delivers both steps.
// - The application holds its delegate strongly for the life of the process.
// - The system's side (a URL opened by another app, pushes, the device token, background
//   time running out) is played by tests and the local run through the deliver... and
//   expire... calls.
// - Local notifications fire on the main run loop when the wall clock reaches their
//   "fireDate" (seconds since 1970; none, or one already past, fires on the next turn), once
//   each: in the foreground the delegate hears didReceiveLocalNotification; otherwise the
//   system shows a banner (presentedNotifications) and plays its "soundName" (as a system
//   sound by that name), and a tap on the banner (openNotification) brings the app to the
//   front with it.
// - Remote notifications come from the phone's push service (RemoteNotificationService, set
//   by the phone's host): registering asks it for the device's token, which the delegate
//   hears; a push it brings (receiveRemoteNotification) reaches the delegate in the
//   foreground, and otherwise shows as a banner the same way, with the badge and sound its
//   "aps" names.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Closure.h"
#include "base/Data.h"
#include "base/Json.h"

namespace base {

inline constexpr char kApplicationDidFinishLaunchingNotification[] =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr char kApplicationDidBecomeActiveNotification[] =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr char kApplicationWillResignActiveNotification[] =
    "UIApplicationWillResignActiveNotification";
inline constexpr char kApplicationDidEnterBackgroundNotification[] =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr char kApplicationWillEnterForegroundNotification[] =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr char kApplicationWillTerminateNotification[] =
    "UIApplicationWillTerminateNotification";

// Keys of the launch options: the URL the app was opened with and the app that opened it, the
// push it was opened from.
inline constexpr char kApplicationLaunchOptionsURLKey[] = "UIApplicationLaunchOptionsURLKey";
inline constexpr char kApplicationLaunchOptionsSourceApplicationKey[] =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr char kApplicationLaunchOptionsRemoteNotificationKey[] =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

// Keys of a local notification: when it fires (seconds since 1970), the zone its time is
// read in (kept; times are absolute here), its alert text, the sound played with its banner
// ("default" for the system's), the app's own values, and the icon's badge number it sets.
inline constexpr char kLocalNotificationFireDateKey[] = "fireDate";
inline constexpr char kLocalNotificationTimeZoneKey[] = "timeZone";
inline constexpr char kLocalNotificationAlertBodyKey[] = "alertBody";
inline constexpr char kLocalNotificationSoundNameKey[] = "soundName";
inline constexpr char kLocalNotificationUserInfoKey[] = "userInfo";
inline constexpr char kLocalNotificationBadgeNumberKey[] = "applicationIconBadgeNumber";
inline constexpr char kLocalNotificationDefaultSoundName[] = "default";

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// Remote-notification kinds, combined as a mask.
enum RemoteNotificationType : uint32_t {
    RemoteNotificationTypeBadge = 1,
    RemoteNotificationTypeSound = 2,
    RemoteNotificationTypeAlert = 4,
};

using BackgroundTaskId = uint64_t;
inline constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

// Every method is optional; the defaults do nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Answer false when the launch options hold a URL the app cannot handle.
    virtual bool didFinishLaunching(const Json& /*launchOptions*/) { return true; }
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void willTerminate() {}
    // Another app opened `url`; answer whether it was handled.
    virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const Json& /*annotation*/) {
        return false;
    }
    virtual void didReceiveRemoteNotification(const Json& /*userInfo*/) {}
    virtual void didRegisterForRemoteNotifications(const Data& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const std::string& /*error*/) {}
    virtual void didReceiveLocalNotification(const Json& /*notification*/) {}
};

// The phone's push service as the system reaches it: it hands out the device's token and
// brings the pushes sent to it (through Application::receiveRemoteNotification).
class RemoteNotificationService {
public:
    using TokenHandler = std::function<void(const std::optional<Data>& token, const std::string& error)>;
    virtual ~RemoteNotificationService() = default;
    // Asks for the device's token; `done` runs later on the main thread with the token, or
    // without one and the reason.
    virtual void requestDeviceToken(TokenHandler done) = 0;
};

class Application final : public std::enable_shared_from_this<Application> {
public:
    static std::shared_ptr<Application> shared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

    // Life cycle. launch() runs once: didFinishLaunching, its notification (user info: the
    // options), then becomeActive(). Answers the delegate's didFinishLaunching. After
    // terminate() it may run again, a new life in the same process (the virtual phone's
    // restart), with whatever delegate is set by then.
    bool launch(const Json& options = nullptr);
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    ApplicationState applicationState() const { return state_; }

    // Background tasks: time the app asks for to finish work after leaving the foreground.
    // The handler runs at most once, when the time runs out before the task was ended.
    BackgroundTaskId beginBackgroundTask(OnceClosure expirationHandler = nullptr);
    void endBackgroundTask(BackgroundTaskId id);
    size_t backgroundTaskCount() const { return backgroundTasks_.size(); }
    // Seconds left in the background (600 from entering it, on base::Clock); a huge value
    // while in the foreground.
    double backgroundTimeRemaining() const;
    // The system's side: the background time ran out. Calls each pending handler once, in
    // the order the tasks began; tasks their handlers did not end stay counted.
    void expireBackgroundTasks();

    // Opening other apps. canOpenURL answers from the installed URL schemes (compared
    // without case); openURL records a URL it could open.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setInstalledSchemes(const std::set<std::string>& schemes);

    // Remote notifications: the request is recorded and, when the phone has a push service,
    // the device's token asked of it; the answer reaches the delegate (deliverDeviceToken or
    // deliverRegistrationError). Unregistered, pushes for the app are dropped.
    void registerForRemoteNotifications(uint32_t types = RemoteNotificationTypeBadge |
                                                         RemoteNotificationTypeSound |
                                                         RemoteNotificationTypeAlert);
    void unregisterForRemoteNotifications() { remoteNotificationTypes_ = 0; }
    bool isRegisteredForRemoteNotifications() const { return remoteNotificationTypes_ != 0; }
    uint32_t requestedRemoteNotificationTypes() const { return remoteNotificationTypes_; }
    // The phone's push service (none by default).
    void setRemoteNotificationService(std::shared_ptr<RemoteNotificationService> service) {
        pushService_ = std::move(service);
    }
    // The system's side: a push for the app came from the push service. Kept in
    // receivedRemoteNotifications; see the contract above for where it goes.
    void receiveRemoteNotification(const Json& payload);
    const std::vector<Json>& receivedRemoteNotifications() const { return received_; }
    // The text a notification's banner shows: a local one's "alertBody", a push's "aps"
    // "alert" (a text, or an object's "body").
    static std::string alertTextOf(const Json& notification, bool remote);

    // The system's side: events that reach the delegate.
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = "",
                        const Json& annotation = nullptr);
    void deliverRemoteNotification(const Json& userInfo);
    void deliverLocalNotification(const Json& notification);
    void deliverDeviceToken(const Data& token);
    void deliverRegistrationError(const std::string& error);

    // Local notifications the app scheduled that have neither fired nor been cancelled, in
    // the order scheduled.
    void scheduleLocalNotification(const Json& notification);
    // Cancels the scheduled notification equal to `notification` (the first such one).
    void cancelLocalNotification(const Json& notification);
    void cancelAllLocalNotifications();
    const std::vector<Json>& scheduledLocalNotifications() const { return localNotifications_; }

    // The system's side: banners of notifications that fired, or pushes that came, while the
    // app was not in the foreground, oldest first, until tapped. Each fired local
    // notification, in either state, is also kept in firedLocalNotifications (the record
    // tests and journeys read).
    struct PresentedNotification {
        uint64_t id = 0;
        Json notification;  // a local notification, or a push's payload
        bool remote = false;
        std::string alert() const { return alertTextOf(notification, remote); }
    };
    const std::vector<PresentedNotification>& presentedNotifications() const { return presented_; }
    const std::vector<Json>& firedLocalNotifications() const { return fired_; }
    // The person taps a banner: the app comes to the front and hears the notification (or
    // the push). False for a banner that is not shown.
    bool openNotification(uint64_t bannerId);

    int applicationIconBadgeNumber = 0;
    // Whether the device lets apps run background tasks; tests may turn it off.
    bool multitaskingSupported = true;
    bool networkActivityIndicatorVisible = false;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application();
    void post(const char* name, Json userInfo = nullptr);

    struct BackgroundTask {
        OnceClosure expirationHandler;
    };

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    double backgroundSince_ = 0;  // base::Clock::monotonic() when it entered the background
    BackgroundTaskId nextTaskId_ = 1;
    std::map<BackgroundTaskId, BackgroundTask> backgroundTasks_;
    std::set<std::string> installedSchemes_;
    std::vector<std::string> openedURLs_;
    void fireLocalNotification(uint64_t id);

    std::vector<Json> localNotifications_;
    std::vector<uint64_t> localNotificationIds_;  // beside localNotifications_
    std::map<uint64_t, uint64_t> localNotificationTasks_;  // id -> main-loop task
    uint64_t nextNotificationId_ = 1;
    std::vector<PresentedNotification> presented_;
    std::vector<Json> fired_;
    std::vector<Json> received_;
    uint32_t remoteNotificationTypes_ = 0;
    std::shared_ptr<RemoteNotificationService> pushService_;
};

}  // namespace base
