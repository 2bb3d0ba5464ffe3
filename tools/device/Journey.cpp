#include "device/Journey.h"

#include "base/Microphone.h"
#include "device/PaymentApp.h"
#include "base/Location.h"
#include "base/Motion.h"
#include "device/CameraPictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/Application.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/TextEncoding.h"
#include "net/UrlParts.h"
#include "base/RunLoop.h"
#include "base/StringUtil.h"
#include "device/JourneyRecord.h"
#include "device/JourneyScript.h"
#include "device/JourneyTime.h"
#include "device/Screen.h"
#include "net/Reachability.h"
#include "sandbox/CallRecord.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Snapshot.h"
#include "ui/TabBarController.h"
#include "ui/TouchDriver.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace device {

namespace {

// How long a long press holds: well past the recognisers' half second.
constexpr double kLongPressSeconds = 1.0;
// A swipe crosses this share of the view, in the gesture recogniser's usual time.
constexpr double kSwipeShare = 0.6;
constexpr double kSwipeSeconds = 0.15;
// A slow drag moves a step of its path in this time.
constexpr double kSlowDragStepSeconds = 0.05;
// A launch settles this long at most.
constexpr double kLaunchSettleSeconds = 1.0;

using Failure = std::optional<std::string>;

// Unwinds a journey that failed inside a modal level back to runJourney.
struct JourneyAbort {};

std::string describeTarget(const StepTarget& target) {
    switch (target.by) {
    case StepTarget::By::Text:
        return "\"" + target.value + "\"";
    case StepTarget::By::Id:
        return "#" + target.value;
    default:
        return "the point";
    }
}

// The middle of the part of the view on screen.
ui::Point middleOnScreen(const ui::View& view) {
    const ui::Rect shown = shownFrameOnScreen(view);
    return {shown.midX(), shown.midY()};
}

// The topmost visible view showing `text`: in the topmost window, the last in tree order
// (drawn over the ones before it).
std::shared_ptr<ui::View> topmostViewWithText(const std::string& text) {
    auto found = visibleViewsWithText(text);
    if (found.empty())
        return nullptr;
    auto window = found.front()->window();
    std::shared_ptr<ui::View> top = found.front();
    for (const auto& view : found)
        if (view->window() == window)
            top = view;
    return top;
}

// The navigation controller whose screen is in front in the key window.
std::shared_ptr<ui::NavigationController> frontNavigationController() {
    auto window = ui::Window::keyWindow();
    if (!window)
        return nullptr;
    std::shared_ptr<ui::NavigationController> front;
    auto at = window->rootViewController();
    for (int depth = 0; at && depth < 32; ++depth) {
        if (auto presented = at->presentedViewController(); presented && presented != at) {
            at = presented;
            continue;
        }
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(at)) {
            front = navigation;
            at = navigation->topViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(at)) {
            at = tabs->selectedViewController();
        } else {
            break;
        }
    }
    return front;
}

// The phone's browser opening `url`: a GET on a thread of its own while the main loop runs
// (the clock stands meanwhile, as for any transfer), then a meta refresh followed once, to a
// data: URL (decoded) or another web address. The page, or "!" and why there is none.
std::string fetchAsBrowser(std::string url) {
    for (int hop = 0; hop < 3; ++hop) {
        const net::UrlParts parts = net::splitUrl(url);
        if (parts.scheme != "http")
            return "!the browser cannot open " + url;
        // The port, when the address names one after its host.
        std::optional<int> namedPort;
        const size_t hostStart = url.find("://") + 3;
        const size_t hostEnd = url.find_first_of("/?#", hostStart);
        const std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
        if (const size_t colon = authority.rfind(':'); colon != std::string::npos && authority.find(']') == std::string::npos)
            namedPort = std::atoi(authority.c_str() + colon + 1);
        struct Answer {
            std::atomic<bool> done{false};
            int status = 0;
            std::string body;
        };
        auto answer = std::make_shared<Answer>();
        const std::string host = parts.host;
        const int port = namedPort.value_or(80);
        const std::string path = (parts.path.empty() ? "/" : parts.path) + (parts.query.empty() ? "" : "?" + parts.query);
        std::thread browser([answer, host, port, path] {
            httplib::Client client(host, port);
            client.set_connection_timeout(5);
            client.set_read_timeout(5);
            if (auto reply = client.Get(path)) {
                answer->status = reply->status;
                answer->body = reply->body;
            }
            answer->done = true;
        });
        auto& loop = base::RunLoop::main();
        const auto start = std::chrono::steady_clock::now();
        while (!answer->done && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
            loop.runUntilIdle();
            loop.waitForWork(0.005);
        }
        browser.join();
        if (answer->status != 200)
            return "!" + url + " answered " + (answer->status ? std::to_string(answer->status) : std::string("nothing"));
        // <meta http-equiv="refresh" content="N;url=TARGET">, read by hand: the target can be
        // megabytes of a data: URL.
        const std::string& body = answer->body;
        const size_t meta = body.find("http-equiv=\"refresh\"");
        const size_t target = meta == std::string::npos ? meta : body.find("url=", meta);
        const size_t close = target == std::string::npos ? target : body.find('"', target);
        if (close == std::string::npos)
            return body;
        url = body.substr(target + 4, close - target - 4);
        if (url.starts_with("data:")) {
            const size_t comma = url.find(',');
            if (comma == std::string::npos)
                return "!the page refreshes to a data: URL without data";
            auto page = base::percentDecode(url.substr(comma + 1));
            if (!page)
                return "!the page refreshes to a data: URL that does not decode";
            return *page;
        }
    }
    return "!the page refreshes too many times";
}

class Runner {
public:
    Runner(const JourneyOptions& options, const AppFactory& factory, const std::vector<JourneyStep>& steps)
        : options_(options), factory_(factory), steps_(steps) {
        time_.setBeforeClockMoves([this] { noteAppearedTexts(); });
    }

    // The app ends with the journey, before the process's own singletons go.
    ~Runner() {
        if (running_)
            base::Application::shared()->terminate();
        base::Application::shared()->setDelegate(nullptr);
        time_.settle(0);
    }

    Failure run(const JourneyStep& step);
    // A modal box waits for an answer inside the steps playing now: they end as they stand
    // (a wait is cut short; a wait-for holds if its text is visible, else fails), so that
    // the next steps can answer the box. The first failing step and its reason, if any.
    std::optional<std::pair<const JourneyStep*, std::string>> cutShortForModal();

private:
    // Starts a new watch when the step acts on the phone: the texts the wait-for steps up to
    // the next action look for, which count as seen when they become visible at any time
    // from now on, even if they are gone again before their step looks (a tip's timer).
    void watchFrom(const JourneyStep& step);
    // Notes which watched texts became visible since the last look.
    void noteAppearedTexts();
    struct ActiveStep {
        const JourneyStep* step;
        std::optional<Failure> outcome;  // set when a modal box cut it short
    };
    Failure play(const JourneyStep& step);
    Failure launch();
    Failure restart(bool newPorts);
    Failure touch(const JourneyStep& step);
    Failure swipe(const JourneyStep& step);
    Failure back();
    Failure openUrl(const std::string& url);
    void push(const JourneyStep& step);
    void home(double seconds);
    Failure snapshot(const std::string& name);
    Failure expectReceived(const JourneyStep& step);
    Failure expectNotReceived(const JourneyStep& step);
    // The phone's browser: what the app handed it, the page it shows, and its links.
    Failure expectOpened(const JourneyStep& step);
    Failure waitNotification(const JourneyStep& step);
    Failure expectNoNotification(const JourneyStep& step);
    Failure browseOpened();
    Failure openPageLink(const std::string& text);
    // Counts the oldest entry of the marketplace's record that matches the step and no step
    // counted yet; false when there is none.
    bool countMatch(const JourneyStep& step);

    // Where a touch goes; the reason when nothing matches.
    std::variant<ui::Point, std::string> pointOf(const StepTarget& target);

    const JourneyOptions& options_;
    const AppFactory& factory_;
    const std::vector<JourneyStep>& steps_;
    std::set<std::string> watched_;      // texts of the wait-for steps ahead of the last action
    std::set<std::string> shownAtLook_;  // which of them were visible at the last look
    std::set<std::string> appeared_;     // which of them became visible since the last action
    JourneyTime time_;
    bool running_ = false;
    std::vector<ActiveStep*> active_;  // the steps playing now, outermost first
    std::set<uint64_t> counted_;       // entries of the marketplace's record steps counted
    std::string browsedPage_;          // the page the browser shows (browse-opened)
};

std::variant<ui::Point, std::string> Runner::pointOf(const StepTarget& target) {
    if (target.by == StepTarget::By::Point) {
        if (!ui::Window::screenBounds().contains(target.point))
            return std::string("the point is off the screen");
        return target.point;
    }
    auto view = target.by == StepTarget::By::Id ? visibleViewWithAccessibilityIdentifier(target.value)
                                                : topmostViewWithText(target.value);
    if (!view)
        return describeTarget(target) + " is not visible";
    return middleOnScreen(*view);
}

Failure Runner::launch() {
    if (running_)
        return "the app is already running (restart launches it again)";
    auto delegate = factory_();
    if (!delegate)
        return "the app made no delegate";
    auto app = base::Application::shared();
    app->setDelegate(std::move(delegate));
    running_ = true;
    const bool launched = app->launch();
    // Only the launch's own work: a splash picture shown for a few seconds is still up
    // for the next step.
    time_.settle(0, kLaunchSettleSeconds);
    if (!launched)
        return "the app did not finish launching";
    return std::nullopt;
}

Failure Runner::restart(bool newPorts) {
    if (!running_)
        return "the app is not running";
    if (newPorts && !options_.restartServers)
        return "the servers cannot start again here";
    // The old life's editing and alerts go with it, as they would with its process.
    if (auto window = ui::Window::keyWindow())
        window->endEditing(true);
    for (const auto& alert : ui::AlertView::liveAlerts()) {
        alert->setDelegate(nullptr);
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
    auto app = base::Application::shared();
    app->terminate();
    app->setDelegate(nullptr);
    running_ = false;
    time_.settle(0);
    if (newPorts) {
        if (auto reason = options_.restartServers())
            return *reason;
        // The new servers keep a record of their own.
        counted_.clear();
    }
    return launch();
}

Failure Runner::touch(const JourneyStep& step) {
    auto point = pointOf(step.target);
    if (auto* reason = std::get_if<std::string>(&point))
        return *reason;
    ui::TouchDriver fingers;
    if (step.kind == StepKind::Tap) {
        fingers.tap(std::get<ui::Point>(point));
        time_.settle(0);
    } else {
        const double held = step.seconds > 0 ? step.seconds : kLongPressSeconds;
        fingers.longPress(std::get<ui::Point>(point), held);
        time_.settle(held);
    }
    return std::nullopt;
}

Failure Runner::swipe(const JourneyStep& step) {
    ui::Rect area = ui::Window::screenBounds();
    if (step.target.by == StepTarget::By::Text || step.target.by == StepTarget::By::Id) {
        auto view = step.target.by == StepTarget::By::Id ? visibleViewWithAccessibilityIdentifier(step.target.value)
                                                         : topmostViewWithText(step.target.value);
        if (!view)
            return describeTarget(step.target) + " is not visible";
        area = shownFrameOnScreen(*view);
    }
    const double dx = area.size.width * kSwipeShare / 2, dy = area.size.height * kSwipeShare / 2;
    const ui::Point middle{area.midX(), area.midY()};
    ui::Point from = middle, to = middle;
    switch (step.direction) {
    case SwipeDirection::Up:
        from.y += dy, to.y -= dy;
        break;
    case SwipeDirection::Down:
        from.y -= dy, to.y += dy;
        break;
    case SwipeDirection::Left:
        from.x += dx, to.x -= dx;
        break;
    case SwipeDirection::Right:
        from.x -= dx, to.x += dx;
        break;
    }
    if (step.fromEdge) {
        // From just inside the edge the swipe comes from, across most of the screen.
        const double inset = 4;
        const double span = area.size.width * kSwipeShare, height = area.size.height * kSwipeShare;
        switch (step.direction) {
        case SwipeDirection::Right:
            from.x = area.minX() + inset, to.x = from.x + span;
            break;
        case SwipeDirection::Left:
            from.x = area.maxX() - inset, to.x = from.x - span;
            break;
        case SwipeDirection::Down:
            from.y = area.minY() + inset, to.y = from.y + height;
            break;
        case SwipeDirection::Up:
            from.y = area.maxY() - inset, to.y = from.y - height;
            break;
        }
    }
    if (step.distance > 0) {
        // A slow drag through the middle of the screen, or from the middle of the view it is
        // on: 10 points every 50 ms, the last two points slower still, so what it moves
        // follows the finger and does not fling on.
        const double dx = to.x == from.x ? 0 : (to.x > from.x ? 1 : -1);
        const double dy = to.y == from.y ? 0 : (to.y > from.y ? 1 : -1);
        if (step.target.by == StepTarget::By::None)
            from = {middle.x - dx * step.distance / 2, middle.y - dy * step.distance / 2};
        else
            from = middle;
        std::vector<ui::Point> path;
        for (double moved = 0; moved < step.distance - 2; moved += 10)
            path.push_back({from.x + dx * moved, from.y + dy * moved});
        path.push_back({from.x + dx * (step.distance - 2), from.y + dy * (step.distance - 2)});
        path.push_back({from.x + dx * step.distance, from.y + dy * step.distance});
        const double seconds = kSlowDragStepSeconds * static_cast<double>(path.size() - 1);
        ui::TouchDriver().pan(path, seconds);
        time_.settle(seconds);
        return std::nullopt;
    }
    ui::TouchDriver().swipe(from, to, kSwipeSeconds);
    time_.settle(kSwipeSeconds);
    return std::nullopt;
}

Failure Runner::back() {
    auto navigation = frontNavigationController();
    if (!navigation)
        return "no navigation controller is in front";
    auto button = navigation->navigationBar() ? navigation->navigationBar()->backButton() : nullptr;
    if (button && isVisibleOnScreen(*button)) {
        ui::TouchDriver().tap(middleOnScreen(*button));
    } else {
        if (navigation->viewControllers().size() < 2)
            return "there is no screen to go back to";
        navigation->popViewControllerAnimated(true);
    }
    time_.settle(0);
    return std::nullopt;
}

Failure Runner::openUrl(const std::string& url) {
    // As when another app opens the link: the app comes to the front, hears the URL, and
    // becomes active.
    auto app = base::Application::shared();
    app->enterForeground();
    const bool handled = app->deliverOpenURL(url);
    app->becomeActive();
    time_.settle(0);
    if (!handled)
        return "the app did not handle the URL";
    return std::nullopt;
}

void Runner::push(const JourneyStep& step) {
    auto app = base::Application::shared();
    if (step.background) {
        // The push arrives while the app is in the background; the shopper opens it, which
        // brings the app to the front with the payload.
        app->enterBackground();
        time_.settle(0);
        app->enterForeground();
        app->deliverRemoteNotification(step.payload);
        app->becomeActive();
    } else {
        app->deliverRemoteNotification(step.payload);
    }
    time_.settle(0);
}

void Runner::home(double seconds) {
    // The shopper presses the home button, and comes back to the app a while later.
    auto app = base::Application::shared();
    app->enterBackground();
    time_.runFor(seconds);
    app->enterForeground();
    app->becomeActive();
    time_.settle(0);
}

Failure Runner::snapshot(const std::string& name) {
    const std::filesystem::path folder = options_.outDir.empty() ? "." : options_.outDir;
    auto picture = captureScreen();
    if (!picture || !ui::writePng(*picture, (folder / (name + ".png")).string()))
        return "could not write " + (folder / (name + ".png")).string();
    std::ofstream dump(folder / (name + ".txt"), std::ios::binary | std::ios::trunc);
    dump << screenDump();
    if (!dump)
        return "could not write " + (folder / (name + ".txt")).string();
    return std::nullopt;
}

// Steps that only look at the phone or wait: what the action before them brought up still
// counts for the wait-for steps after them.
bool onlyLooks(StepKind kind) {
    switch (kind) {
    case StepKind::Wait:
    case StepKind::WaitFor:
    case StepKind::Expect:
    case StepKind::ExpectNot:
    case StepKind::Snapshot:
    case StepKind::ExpectRequest:
    case StepKind::ExpectNoRequest:
    case StepKind::ExpectEvent:
    case StepKind::ExpectNoRepeatedRequest:
    case StepKind::ExpectOpened:
    case StepKind::ExpectPage:
    case StepKind::ExpectNoNotification:
        return true;
    default:
        return false;
    }
}

void Runner::watchFrom(const JourneyStep& step) {
    if (onlyLooks(step.kind) || steps_.empty() || &step < &steps_.front() || &step > &steps_.back())
        return;
    watched_.clear();
    appeared_.clear();
    for (auto next = steps_.begin() + (&step - &steps_.front()) + 1; next != steps_.end() && onlyLooks(next->kind); ++next)
        if (next->kind == StepKind::WaitFor && next->target.by == StepTarget::By::Text)
            watched_.insert(next->target.value);
    shownAtLook_ = visibleTextsAmong(watched_);
}

void Runner::noteAppearedTexts() {
    if (watched_.empty() || !running_)
        return;
    std::set<std::string> shown = visibleTextsAmong(watched_);
    for (const auto& text : shown)
        if (!shownAtLook_.contains(text))
            appeared_.insert(text);
    shownAtLook_ = std::move(shown);
}

Failure Runner::run(const JourneyStep& step) {
    watchFrom(step);
    ActiveStep active{&step, std::nullopt};
    active_.push_back(&active);
    Failure failure = play(step);
    active_.pop_back();
    // A step cut short by a modal box ended as it stood then.
    return active.outcome ? *active.outcome : failure;
}

std::optional<std::pair<const JourneyStep*, std::string>> Runner::cutShortForModal() {
    std::optional<std::pair<const JourneyStep*, std::string>> failed;
    for (ActiveStep* active : active_) {
        if (active->outcome)
            continue;
        active->outcome = Failure();
        const JourneyStep& step = *active->step;
        if (step.kind == StepKind::WaitFor && !appeared_.contains(step.target.value) &&
            visibleViewsWithText(step.target.value).empty()) {
            active->outcome = "a modal box came up before \"" + step.target.value + "\" became visible";
            if (!failed)
                failed.emplace(&step, **active->outcome);
        } else if ((step.kind == StepKind::ExpectRequest || step.kind == StepKind::ExpectEvent) &&
                   !countMatch(step)) {
            active->outcome = "a modal box came up before " + describeExpected(step) + " was received";
            if (!failed)
                failed.emplace(&step, **active->outcome);
        }
    }
    time_.cutShort();
    return failed;
}

bool Runner::countMatch(const JourneyStep& step) {
    if (!options_.received)
        return false;
    if (auto match = firstMatch(step, options_.received->calls(), counted_)) {
        counted_.insert(*match);
        return true;
    }
    return false;
}

Failure Runner::expectReceived(const JourneyStep& step) {
    if (!options_.received)
        return "this journey has no marketplace record to look in";
    // The record is looked through again only when something new came.
    uint64_t seen = 0;
    const bool found = time_.runFor(step.seconds, [&] {
        const uint64_t count = options_.received->count();
        if (count == seen)
            return false;
        seen = count;
        return countMatch(step);
    });
    if (!found) {
        std::ostringstream reason;
        reason << describeExpected(step) << " was not received within " << step.seconds << " s; "
               << describeReceived(step, options_.received->calls(), counted_);
        return reason.str();
    }
    time_.settle(0);
    return std::nullopt;
}

Failure Runner::expectNotReceived(const JourneyStep& step) {
    if (!options_.received)
        return "this journey has no marketplace record to look in";
    const auto record = options_.received->calls();
    if (!firstMatch(step, record, counted_))
        return std::nullopt;
    return "the marketplace received " + describeUnexpected(step, record, counted_);
}

Failure Runner::expectOpened(const JourneyStep& step) {
    const auto app = base::Application::shared();
    const auto holds = [&] {
        const auto& opened = app->openedURLs();
        return std::any_of(opened.begin(), opened.end(),
                           [&](const std::string& url) { return url.find(step.target.value) != std::string::npos; });
    };
    if (!time_.runFor(step.seconds, holds)) {
        std::string reason = "the app did not hand the browser an address holding \"" + step.target.value + "\"";
        const auto& opened = app->openedURLs();
        reason += opened.empty() ? " (it opened none)" : " (the last it opened: " + opened.back() + ")";
        return reason;
    }
    time_.settle(0);
    return std::nullopt;
}

// Waits for a local notification holding the text to fire, or a push holding it to come. In
// the background (the app sent there first, unless it is there already), its banner shows and
// the shopper taps it, which brings the app to the front with it.
Failure Runner::waitNotification(const JourneyStep& step) {
    const auto app = base::Application::shared();
    const auto holds = [&](const base::Json& notification, bool remote) {
        return base::Application::alertTextOf(notification, remote).find(step.target.value) != std::string::npos;
    };
    std::ostringstream bound;
    bound << step.seconds;
    if (!step.background) {
        const auto fired = [&] {
            const auto& local = app->firedLocalNotifications();
            const auto& pushes = app->receivedRemoteNotifications();
            return std::any_of(local.begin(), local.end(), [&](const base::Json& n) { return holds(n, false); }) ||
                   std::any_of(pushes.begin(), pushes.end(), [&](const base::Json& n) { return holds(n, true); });
        };
        if (!time_.runFor(step.seconds, fired))
            return "no notification holding \"" + step.target.value + "\" fired within " + bound.str() +
                   " s (" + std::to_string(app->scheduledLocalNotifications().size()) + " scheduled)";
        time_.settle(0);
        return std::nullopt;
    }
    app->enterBackground();
    time_.settle(0);
    std::optional<uint64_t> banner;
    const auto shown = [&] {
        for (const auto& presented : app->presentedNotifications())
            if (holds(presented.notification, presented.remote))
                banner = presented.id;
        return banner.has_value();
    };
    if (!time_.runFor(step.seconds, shown)) {
        app->enterForeground();
        app->becomeActive();
        time_.settle(0);
        return "no banner holding \"" + step.target.value + "\" showed within " + bound.str() + " s";
    }
    app->openNotification(*banner);
    time_.settle(0);
    return std::nullopt;
}

// No local notification holding the text has fired and no push holding it came: checked at
// once.
Failure Runner::expectNoNotification(const JourneyStep& step) {
    const auto app = base::Application::shared();
    const auto holds = [&](const base::Json& notification, bool remote) {
        return base::Application::alertTextOf(notification, remote).find(step.target.value) != std::string::npos;
    };
    const auto any = [&](const std::vector<base::Json>& list, bool remote) {
        return std::any_of(list.begin(), list.end(), [&](const base::Json& n) { return holds(n, remote); });
    };
    for (const base::Json& fired : app->firedLocalNotifications())
        if (holds(fired, false)) {
            const double at = fired.value(base::kLocalNotificationFireDateKey, 0.0);
            return "a notification holding \"" + step.target.value + "\" fired, due at " +
                   base::formatDate(base::Date(at), "yyyy-MM-dd HH:mm:ss", base::TimeZone::local());
        }
    if (any(app->receivedRemoteNotifications(), true))
        return "a push holding \"" + step.target.value + "\" came";
    return std::nullopt;
}

Failure Runner::browseOpened() {
    const auto& opened = base::Application::shared()->openedURLs();
    const auto web = std::find_if(opened.rbegin(), opened.rend(), [](const std::string& url) {
        return url.starts_with("http://") || url.starts_with("https://");
    });
    if (web == opened.rend())
        return "the app handed the browser no web address";
    std::string fetched = fetchAsBrowser(*web);
    if (fetched.starts_with("!"))
        return fetched.substr(1);
    browsedPage_ = std::move(fetched);
    time_.settle(0);
    return std::nullopt;
}

Failure Runner::openPageLink(const std::string& text) {
    if (browsedPage_.empty())
        return "the browser shows no page (browse-opened first)";
    // Each <a ... href="X" ...>content</a>, read by hand (a page can be large).
    for (size_t at = browsedPage_.find("<a "); at != std::string::npos; at = browsedPage_.find("<a ", at + 3)) {
        const size_t tagEnd = browsedPage_.find('>', at);
        const size_t end = tagEnd == std::string::npos ? tagEnd : browsedPage_.find("</a>", tagEnd);
        if (end == std::string::npos)
            break;
        const std::string tag = browsedPage_.substr(at, tagEnd - at);
        const size_t href = tag.find("href=\"");
        if (href == std::string::npos)
            continue;
        const size_t hrefEnd = tag.find('"', href + 6);
        if (hrefEnd == std::string::npos)
            continue;
        if (browsedPage_.substr(tagEnd + 1, end - tagEnd - 1).find(text) != std::string::npos)
            return openUrl(tag.substr(href + 6, hrefEnd - href - 6));
    }
    return "the page has no link showing \"" + text + "\"";
}

Failure Runner::play(const JourneyStep& step) {
    const bool needsApp = step.kind != StepKind::Launch && step.kind != StepKind::Network &&
                          step.kind != StepKind::Wait && step.kind != StepKind::Server &&
                          step.kind != StepKind::Date && step.kind != StepKind::Clock &&
                          step.kind != StepKind::ExpectNoRequest &&
                          step.kind != StepKind::ExpectNoRepeatedRequest && step.kind != StepKind::ExpectPage;
    if (needsApp && !running_)
        return "the app is not running (launch it first)";
    switch (step.kind) {
    case StepKind::Launch:
        return launch();
    case StepKind::Restart:
        return restart(step.newPorts);
    case StepKind::Tap:
    case StepKind::LongPress:
        return touch(step);
    case StepKind::Swipe:
        return swipe(step);
    case StepKind::Type:
        if (!ui::Keyboard::typeText(step.text))
            return "no text field is being edited";
        time_.settle(0);
        return std::nullopt;
    case StepKind::Return:
        if (!ui::Keyboard::pressReturn())
            return "no text field is being edited";
        time_.settle(0);
        return std::nullopt;
    case StepKind::Back:
        return back();
    case StepKind::OpenUrl:
        return openUrl(base::replaceAll(step.text, "{marketplace}", options_.marketplaceURL));
    case StepKind::Push:
        push(step);
        return std::nullopt;
    case StepKind::Home:
        home(step.seconds);
        return std::nullopt;
    case StepKind::Background:
        // The shopper presses Home and stays away.
        base::Application::shared()->enterBackground();
        time_.settle(0);
        return std::nullopt;
    case StepKind::Clock:
        // A date change: the wall clock alone moves, so no timer of the app runs a day's worth
        // of beats; the sandbox in this process reads the same clock.
        base::Clock::jumpWall(step.seconds);
        time_.settle(0);
        return std::nullopt;
    case StepKind::Date:
        // The phone's date is set, as in its settings: the wall clock alone moves.
        base::Clock::setWall(step.seconds);
        time_.settle(0);
        return std::nullopt;
    case StepKind::Network:
        net::Reachability::setSimulatedNetwork(step.network == NetworkKind::WiFi ? net::NetworkStatus::ReachableViaWiFi
                                               : step.network == NetworkKind::Cellular
                                                   ? net::NetworkStatus::ReachableViaWWAN
                                                   : net::NetworkStatus::NotReachable);
        time_.settle(0);
        return std::nullopt;
    case StepKind::Camera: {
        if (step.sensorNoise || step.dimRoom) {
            if (step.sensorNoise)
                ui::CameraScene::setSensorNoise(*step.sensorNoise);
            if (step.dimRoom)
                ui::CameraScene::setDimRoom(*step.dimRoom);
            time_.settle(0);
            return std::nullopt;
        }
        std::string error;
        if (!showToCamera(step.text, step.placement, &error))
            return error;
        time_.settle(0);
        return std::nullopt;
    }
    case StepKind::Microphone:
        // A script has no voice: a held talk button lets the phone hear the sample recording.
        if (step.held)
            base::Microphone::hearSample();
        else
            base::Microphone::endLive();
        time_.settle(0);
        return std::nullopt;
    case StepKind::PaymentApp: {
        // The payment app on the phone: installed or removed, or the person pays or cancels
        // the order the app handed it (waited for within the bound).
        auto& payment = PaymentApp::shared();
        if (step.text == "shows") {
            // Its page: the order it was handed, or the receipt of the payment it made
            // (waited for within the bound, as the order comes after a call or two).
            const auto page = [&payment] {
                const auto order = payment.pending();
                return order ? order->shown() : payment.receipt();
            };
            const std::string wanted = step.arguments.empty() ? std::string() : step.arguments.front();
            if (!time_.runFor(step.seconds, [&] { return page().find(wanted) != std::string::npos; }))
                return "the payment app shows " + (page().empty() ? std::string("nothing") : "\"" + page() + "\"");
            return std::nullopt;
        }
        if (step.text == "install" || step.text == "remove") {
            payment.setInstalled(step.text == "install");
            time_.settle(0);
            return std::nullopt;
        }
        if (!time_.runFor(step.seconds, [&] { return payment.pending().has_value(); }))
            return std::string("the app handed the payment app no order") +
                   (payment.isInstalled() ? "" : " (it is not installed)");
        std::string error;
        if (!(step.text == "pay" ? payment.pay(&error) : payment.cancel(&error)))
            return error;
        time_.settle(0);
        return std::nullopt;
    }
    case StepKind::Location: {
        // The phone is at a sample place, as the device page's Location control puts it.
        const auto& places = base::Geocoder::samplePlaces();
        auto found = std::find_if(places.begin(), places.end(), [&](const auto& place) { return place.name == step.text; });
        if (found == places.end())
            return "no sample place is called " + step.text;
        base::Location at;
        at.coordinate = found->coordinate;
        at.horizontalAccuracy = 65;
        at.timestamp = base::Date::now();
        base::LocationSimulator::setServicesEnabled(true);
        base::LocationSimulator::setAuthorizationStatus(base::LocationAuthorizationStatus::Authorized);
        base::LocationSimulator::setDevicePosition(at);
        return std::nullopt;
    }
    case StepKind::Motion:
        base::Accelerometer::setPhoneMotion(step.hardShake ? base::PhoneMotion::Shake
                                            : step.shaking ? base::PhoneMotion::Shaking
                                                           : base::PhoneMotion::Still);
        return std::nullopt;
    case StepKind::Wait:
        time_.runFor(step.seconds);
        return std::nullopt;
    case StepKind::WaitFor: {
        const std::string& text = step.target.value;
        const bool byId = step.target.by == StepTarget::By::Id;
        // Visible now, or (a text) became visible at some time since the last action.
        const auto seen = [&] {
            if (byId)
                return visibleViewWithAccessibilityIdentifier(text) != nullptr;
            noteAppearedTexts();
            return appeared_.contains(text) || !visibleViewsWithText(text).empty();
        };
        if (!time_.runFor(step.seconds, seen)) {
            std::ostringstream reason;
            reason << "\"" << text << "\" did not become visible within " << step.seconds << " s";
            return reason.str();
        }
        time_.settle(0);
        return std::nullopt;
    }
    case StepKind::Expect:
    case StepKind::ExpectNot: {
        const bool byId = step.target.by == StepTarget::By::Id;
        const bool shown = byId ? visibleViewWithAccessibilityIdentifier(step.target.value) != nullptr
                                : !visibleViewsWithText(step.target.value).empty();
        const std::string named = byId ? "#" + step.target.value : "\"" + step.target.value + "\"";
        if (step.kind == StepKind::Expect && !shown)
            return named + " is not visible";
        if (step.kind == StepKind::ExpectNot && shown)
            return named + " is visible";
        return std::nullopt;
    }
    case StepKind::Snapshot:
        return snapshot(step.text);
    case StepKind::Server:
        if (!options_.server)
            return "this journey has no server to tell";
        if (auto reason = options_.server(step.text, step.arguments))
            return reason;
        time_.settle(0);
        return std::nullopt;
    case StepKind::ExpectRequest:
    case StepKind::ExpectEvent:
        return expectReceived(step);
    case StepKind::ExpectNoRequest:
        return expectNotReceived(step);
    case StepKind::ExpectOpened:
        return expectOpened(step);
    case StepKind::BrowseOpened:
        return browseOpened();
    case StepKind::WaitNotification:
        return waitNotification(step);
    case StepKind::ExpectNoNotification:
        return expectNoNotification(step);
    case StepKind::ExpectPage:
        if (browsedPage_.empty())
            return "the browser shows no page (browse-opened first)";
        if (browsedPage_.find(step.target.value) == std::string::npos)
            return "the browser's page does not hold \"" + step.target.value + "\"";
        return std::nullopt;
    case StepKind::OpenPageLink:
        return openPageLink(step.target.value);
    case StepKind::ExpectNoRepeatedRequest: {
        if (!options_.received)
            return "this journey has no marketplace record to look in";
        const std::vector<std::string> repeated = repeatedCalls(step.text, options_.received->calls());
        if (repeated.empty())
            return std::nullopt;
        std::string reason = "the " + step.text + " server received the same call again: ";
        for (size_t i = 0; i < repeated.size(); ++i)
            reason += (i ? ", " : "") + repeated[i];
        return reason;
    }
    }
    return "unknown step";
}

}  // namespace

int runJourney(const JourneyOptions& options, const AppFactory& app) {
    std::ifstream file(options.path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read the journey\n", options.path.c_str());
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const JourneyScript script = parseJourney(text.str());
    if (!script.error.empty()) {
        std::fprintf(stderr, "%s:%s\n", options.path.c_str(), script.error.c_str());
        return 1;
    }
    if (!options.outDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.outDir, error);
        if (error) {
            std::fprintf(stderr, "%s: cannot make the output folder %s\n", options.path.c_str(),
                         options.outDir.c_str());
            return 1;
        }
    }

    const std::filesystem::path folder = options.outDir.empty() ? "." : options.outDir;
    std::error_code ignored;
    std::filesystem::remove(folder / "failure.png", ignored);  // from an earlier run

    setUpPhone(options.phone);
    Runner runner(options, app, script.steps);
    size_t next = 0;
    const auto report = [&](const JourneyStep& step, const std::string& reason) {
        std::fprintf(stderr, "%s:%d: %s: %s\n", options.path.c_str(), step.line, step.source.c_str(),
                     reason.c_str());
        std::fprintf(stderr, "%s", screenDump().c_str());
        auto picture = captureScreen();
        if (picture && ui::writePng(*picture, (folder / "failure.png").string()))
            std::fprintf(stderr, "screen saved as %s\n", (folder / "failure.png").c_str());
    };
    // Plays the next step; false when it failed (reported).
    const auto playNext = [&] {
        const JourneyStep& step = script.steps[next++];
        Failure failure = runner.run(step);
        if (failure)
            report(step, *failure);
        return !failure;
    };
    // A modal box runs the loop from inside the app's code until it is answered: the steps
    // that follow play inside that level, one each time it has nothing else to do, as a
    // person answers the box while the app waits.
    auto& loop = base::RunLoop::main();
    loop.setIdleHandler([&] {
        if (auto failed = runner.cutShortForModal()) {
            report(*failed->first, failed->second);
            throw JourneyAbort{};
        }
        if (next >= script.steps.size()) {
            report(script.steps.back(), "the journey ended while a modal box waited for an answer");
            throw JourneyAbort{};
        }
        if (!playNext())
            throw JourneyAbort{};
        return true;
    });
    struct HandlerReset {
        base::RunLoop& loop;
        ~HandlerReset() { loop.setIdleHandler(nullptr); }
    } handlerReset{loop};
    try {
        while (next < script.steps.size())
            if (!playNext())
                return 1;
    } catch (const JourneyAbort&) {
        return 1;
    }
    std::printf("%s: %zu steps passed\n", options.path.c_str(), script.steps.size());
    return 0;
}

}  // namespace device
