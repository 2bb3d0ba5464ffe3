#include "device/Journey.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <variant>

#include "base/Application.h"
#include "base/RunLoop.h"
#include "device/JourneyScript.h"
#include "device/JourneyTime.h"
#include "device/Screen.h"
#include "net/Reachability.h"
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
// A bound in real time that no journey comes near.
constexpr double kLongestJourneySeconds = 24 * 3600;

using Failure = std::optional<std::string>;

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
    const ui::Rect shown = frameOnScreen(view).intersection(ui::Window::screenBounds());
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

// Runs the steps from a thread of its own while the main thread runs its loop: each look at
// the app and each input is a task of the main loop, so steps go on while a blocking question
// runs a nested loop, and answer it.
class Runner {
public:
    Runner(const JourneyOptions& options, const AppFactory& factory)
        : options_(options), factory_(factory) {}

    Failure run(const JourneyStep& step);
    // The app ends with the journey, before the process's own singletons go: the questions
    // still waiting are answered first, so the loop is back at its outermost level.
    void finish();

private:
    Failure launch();
    Failure restart();
    Failure touch(const JourneyStep& step);
    Failure swipe(const JourneyStep& step);
    Failure back();
    Failure openUrl(const std::string& url);
    void push(const JourneyStep& step);
    Failure snapshot(const std::string& name);
    // Ends editing and closes the alerts, each through its cancel button.
    void closeAlerts();

    const JourneyOptions& options_;
    const AppFactory& factory_;
    JourneyTime time_;
    bool running_ = false;
};

// Where a touch goes; the reason when nothing matches. Main thread.
std::variant<ui::Point, std::string> pointOf(const StepTarget& target) {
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
    auto launched = std::make_shared<Failure>();
    auto made = std::make_shared<bool>(true);
    const AppFactory* factory = &factory_;
    JourneyTime::perform([factory, launched, made] {
        auto delegate = (*factory)();
        if (!delegate) {
            *made = false;
            *launched = "the app made no delegate";
            return;
        }
        auto app = base::Application::shared();
        app->setDelegate(std::move(delegate));
        if (!app->launch())
            *launched = "the app did not finish launching";
    });
    running_ = *made;
    time_.settle(0);
    return *launched;
}

void Runner::closeAlerts() {
    // The alerts answer as though cancelled, so a blocking question ends its wait; its loop
    // ends once this task has, before the next one runs.
    JourneyTime::perform([] {
        if (auto window = ui::Window::keyWindow())
            window->endEditing(true);
        for (const auto& alert : ui::AlertView::liveAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    });
}

Failure Runner::restart() {
    if (!running_)
        return "the app is not running";
    // The old life's editing and alerts go with it, as they would with its process.
    closeAlerts();
    JourneyTime::perform([] {
        auto app = base::Application::shared();
        app->terminate();
        app->setDelegate(nullptr);
    });
    running_ = false;
    time_.settle(0);
    return launch();
}

void Runner::finish() {
    if (running_) {
        closeAlerts();
        JourneyTime::perform([] { base::Application::shared()->terminate(); });
        running_ = false;
    }
    JourneyTime::perform([] { base::Application::shared()->setDelegate(nullptr); });
    time_.settle(0);
}

Failure Runner::touch(const JourneyStep& step) {
    auto point = JourneyTime::query<std::variant<ui::Point, std::string>>(
        [target = step.target] { return pointOf(target); });
    if (auto* reason = std::get_if<std::string>(&point))
        return *reason;
    const ui::Point at = std::get<ui::Point>(point);
    if (step.kind == StepKind::Tap) {
        JourneyTime::perform([at] { ui::TouchDriver().tap(at); });
        time_.settle(0);
    } else {
        JourneyTime::perform([at] { ui::TouchDriver().longPress(at, kLongPressSeconds); });
        time_.settle(kLongPressSeconds);
    }
    return std::nullopt;
}

Failure Runner::swipe(const JourneyStep& step) {
    ui::Rect area = JourneyTime::query<ui::Rect>([] { return ui::Window::screenBounds(); });
    if (step.target.by == StepTarget::By::Text) {
        auto shown = JourneyTime::query<std::optional<ui::Rect>>([text = step.target.value]() -> std::optional<ui::Rect> {
            auto view = topmostViewWithText(text);
            if (!view)
                return std::nullopt;
            return frameOnScreen(*view).intersection(ui::Window::screenBounds());
        });
        if (!shown)
            return describeTarget(step.target) + " is not visible";
        area = *shown;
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
    JourneyTime::perform([from, to] { ui::TouchDriver().swipe(from, to, kSwipeSeconds); });
    time_.settle(kSwipeSeconds);
    return std::nullopt;
}

Failure Runner::back() {
    auto reason = JourneyTime::query<Failure>([]() -> Failure {
        auto navigation = frontNavigationController();
        if (!navigation)
            return "no navigation controller is in front";
        auto button = navigation->navigationBar() ? navigation->navigationBar()->backButton() : nullptr;
        if (!(button && isVisibleOnScreen(*button)) && navigation->viewControllers().size() < 2)
            return "there is no screen to go back to";
        return std::nullopt;
    });
    if (reason)
        return reason;
    JourneyTime::perform([] {
        auto navigation = frontNavigationController();
        if (!navigation)
            return;
        auto button = navigation->navigationBar() ? navigation->navigationBar()->backButton() : nullptr;
        if (button && isVisibleOnScreen(*button))
            ui::TouchDriver().tap(middleOnScreen(*button));
        else
            navigation->popViewControllerAnimated(true);
    });
    time_.settle(0);
    return std::nullopt;
}

Failure Runner::openUrl(const std::string& url) {
    // As when another app opens the link: the app comes to the front, hears the URL, and
    // becomes active.
    auto handled = std::make_shared<bool>(true);
    JourneyTime::perform([url, handled] {
        auto app = base::Application::shared();
        app->enterForeground();
        *handled = app->deliverOpenURL(url);
        app->becomeActive();
    });
    time_.settle(0);
    if (!*handled)
        return "the app did not handle the URL";
    return std::nullopt;
}

void Runner::push(const JourneyStep& step) {
    const base::Json payload = step.payload;
    if (step.background) {
        // The push arrives while the app is in the background; the shopper opens it, which
        // brings the app to the front with the payload.
        JourneyTime::perform([] { base::Application::shared()->enterBackground(); });
        time_.settle(0);
        JourneyTime::perform([payload] {
            auto app = base::Application::shared();
            app->enterForeground();
            app->deliverRemoteNotification(payload);
            app->becomeActive();
        });
    } else {
        JourneyTime::perform([payload] { base::Application::shared()->deliverRemoteNotification(payload); });
    }
    time_.settle(0);
}

Failure Runner::snapshot(const std::string& name) {
    const std::filesystem::path folder = options_.outDir.empty() ? "." : options_.outDir;
    return JourneyTime::query<Failure>([folder, name]() -> Failure {
        auto picture = captureScreen();
        if (!picture || !ui::writePng(*picture, (folder / (name + ".png")).string()))
            return "could not write " + (folder / (name + ".png")).string();
        std::ofstream dump(folder / (name + ".txt"), std::ios::binary | std::ios::trunc);
        dump << screenDump();
        if (!dump)
            return "could not write " + (folder / (name + ".txt")).string();
        return std::nullopt;
    });
}

bool textVisible(const std::string& text) {
    return JourneyTime::query<bool>([text] { return !visibleViewsWithText(text).empty(); });
}

Failure Runner::run(const JourneyStep& step) {
    const bool needsApp = step.kind != StepKind::Launch && step.kind != StepKind::Network &&
                          step.kind != StepKind::Wait;
    if (needsApp && !running_)
        return "the app is not running (launch it first)";
    switch (step.kind) {
    case StepKind::Launch:
        return launch();
    case StepKind::Restart:
        return restart();
    case StepKind::Tap:
    case StepKind::LongPress:
        return touch(step);
    case StepKind::Swipe:
        return swipe(step);
    case StepKind::Type:
    case StepKind::Return: {
        auto typed = std::make_shared<bool>(true);
        JourneyTime::perform([typed, type = step.kind == StepKind::Type, text = step.text] {
            *typed = type ? ui::Keyboard::typeText(text) : ui::Keyboard::pressReturn();
        });
        if (!*typed)
            return "no text field is being edited";
        time_.settle(0);
        return std::nullopt;
    }
    case StepKind::Back:
        return back();
    case StepKind::OpenUrl:
        return openUrl(step.text);
    case StepKind::Push:
        push(step);
        return std::nullopt;
    case StepKind::Network: {
        const auto status = step.network == NetworkKind::WiFi       ? net::NetworkStatus::ReachableViaWiFi
                            : step.network == NetworkKind::Cellular ? net::NetworkStatus::ReachableViaWWAN
                                                                    : net::NetworkStatus::NotReachable;
        JourneyTime::perform([status] { net::Reachability::setSimulatedNetwork(status); });
        time_.settle(0);
        return std::nullopt;
    }
    case StepKind::Wait:
        time_.runFor(step.seconds);
        return std::nullopt;
    case StepKind::WaitFor: {
        const std::string text = step.target.value;
        if (!time_.runFor(step.seconds, [text] { return !visibleViewsWithText(text).empty(); })) {
            std::ostringstream reason;
            reason << "\"" << text << "\" did not become visible within " << step.seconds << " s";
            return reason.str();
        }
        time_.settle(0);
        return std::nullopt;
    }
    case StepKind::Expect:
        if (!textVisible(step.target.value))
            return "\"" + step.target.value + "\" is not visible";
        return std::nullopt;
    case StepKind::ExpectNot:
        if (textVisible(step.target.value))
            return "\"" + step.target.value + "\" is visible";
        return std::nullopt;
    case StepKind::Snapshot:
        return snapshot(step.text);
    }
    return "unknown step";
}

// The steps in order, up to the first failure; 0 when all passed. On the driving thread.
int runSteps(Runner& runner, const JourneyOptions& options, const JourneyScript& script,
             const std::filesystem::path& folder) {
    for (const JourneyStep& step : script.steps) {
        Failure failure = runner.run(step);
        if (!failure)
            continue;
        std::fprintf(stderr, "%s:%d: %s: %s\n", options.path.c_str(), step.line, step.source.c_str(),
                     failure->c_str());
        const bool saved = JourneyTime::query<bool>([folder] {
            std::fprintf(stderr, "%s", screenDump().c_str());
            auto picture = captureScreen();
            return picture && ui::writePng(*picture, (folder / "failure.png").string());
        });
        if (saved)
            std::fprintf(stderr, "screen saved as %s\n", (folder / "failure.png").c_str());
        return 1;
    }
    std::printf("%s: %zu steps passed\n", options.path.c_str(), script.steps.size());
    return 0;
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
    Runner runner(options, app);
    // The main thread runs its loop; the steps, from their own thread, hand it their work.
    std::atomic<bool> finished{false};
    int status = 1;
    std::thread driver([&] {
        status = runSteps(runner, options, script, folder);
        runner.finish();
        // Posted without a wait: once it has run, the main thread leaves its loop.
        base::RunLoop::main().post([&finished] { finished = true; });
    });
    base::RunLoop::main().runUntil([&] { return finished.load(); }, kLongestJourneySeconds);
    driver.join();
    return status;
}

}  // namespace device
