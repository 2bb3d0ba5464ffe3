#include "device/Host.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AppLog.h"
#include "base/AppSettings.h"
#include "base/DispatchQueue.h"
#include "net/UrlParts.h"
#include "base/Application.h"
#include "base/FileManager.h"
#include "base/HeapPolicy.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"
#include "base/AudioPlayer.h"
#include "base/SystemSound.h"
#include "base/Timer.h"
#include "device/CameraPictures.h"
#include "device/Controls.h"
#include "device/PaymentApp.h"
#include "device/Frames.h"
#include "device/HostLog.h"
#include "device/InputMapper.h"
#include "device/KeyboardPanel.h"
#include "device/JourneyTime.h"
#include "device/PageServer.h"
#include "device/PushChannel.h"
#include "net/HttpRequest.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/CallRecord.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/GatewayBigPipe.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/OpenPlatformRoad.h"
#include "ui/Camera.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace device {

namespace {

constexpr char kUsage[] =
    "usage: %s [--port N] [--sandbox-port N] [--tablet] [--system VERSION] [--data DIR] [--exit-after-start]\n"
    "       %s --journey FILE [--out DIR] [--data DIR] [--date \"yyyy-MM-dd HH:mm\"] [--tablet] [--system VERSION]\n"
    "\n"
    "  --port N            the device page's port on 127.0.0.1 (default 8470; 0: any free port)\n"
    "  --sandbox-port N    the sandbox's port on 127.0.0.1 (default 0: the one it had last over\n"
    "                      its data when free, else any free port)\n"
    "  --tablet            a tablet instead of the phone\n"
    "  --system VERSION    the system version the app sees (default 7.0.3)\n"
    "  --data DIR          the app's data folder (the sandbox's data in DIR/sandbox)\n"
    "  --exit-after-start  print the addresses, then stop at once\n"
    "  --journey FILE      run the journey headless and exit 0 when every step passed\n"
    "  --out DIR           where a journey's snapshots and failure.png go (and, without\n"
    "                      --data, its fresh data folder: DIR/home)\n"
    "  --date \"yyyy-MM-dd HH:mm\"\n"
    "                      the phone's date and time (China time) a journey starts at\n"
    "                      (default 2026-06-10 10:00; the device page keeps the real time)\n"
    "  --continue-log FILE the log a restart hands on: shown first, then the file is deleted\n";

// Where a restart leaves the device page's input token for the next process (the same user's
// environment, which no one else reads).
constexpr char kPageTokenVariable[] = "DAREV_DEVICE_PAGE_TOKEN";

// How often the screen is looked at for a new frame.
constexpr double kFrameInterval = 0.04;
// How long the program waits at its end for the app's background tasks (seconds).
constexpr double kBackgroundWorkLimit = 15;

std::atomic<bool> stopRequested{false};

void onStopSignal(int) { stopRequested = true; }

std::optional<int> parsePort(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int port = std::stoi(text);
    return port <= 65535 ? std::optional(port) : std::nullopt;
}

// The app's payment settings on the sandbox's cashier (its gateway, pages and public key).
base::Json paymentSettings(sandbox::MarketplaceSandbox& server) {
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
    if (!cashier)
        return base::Json::object();
    const std::string base = server.baseURL();
    return {{"gatewayURL", base + sandbox::CashierRoad::kGatewayPath},
            {"homePageURL", base + "/cashier/help"},
            {"publicHost", net::splitUrl(base).host},
            {"cashierHosts", {net::splitUrl(base).host}},
            {"servicePublicKey", cashier->publicKeyPem()}};
}

}  // namespace

// The endpoints the app reaches, all on the sandbox: one more set chosen at start, beside
// the environments of the package's settings.
base::Json sandboxSettings(sandbox::MarketplaceSandbox& server) {
    const std::string base = server.baseURL();
    base::Json roads = base::Json::object();
    for (const auto& road : server.roads())
        roads[road.name] = road.url;
    const std::string gateway = base + sandbox::GatewayRoad::kEndpointPath;
    std::string messengerAllot;
    if (auto* messenger = dynamic_cast<sandbox::MessengerRoad*>(server.road("messenger")))
        messengerAllot = "127.0.0.1:" + std::to_string(messenger->allotPort());
    // The app keys the sandbox's gateway and app server know, so the app's calls pass their checks.
    base::Json gatewayApp = nullptr, appServerApp = nullptr;
    if (auto* road = dynamic_cast<sandbox::GatewayRoad*>(server.road("gateway"))) {
        gatewayApp = {{"appKey", sandbox::GatewayRoad::kDefaultAppKey},
                      {"appSecret", road->appSecret(sandbox::GatewayRoad::kDefaultAppKey)}};
        // The app signs its open-platform calls with the same app key, as on the real servers.
        if (auto* openPlatform = dynamic_cast<sandbox::OpenPlatformRoad*>(server.road("openplatform")))
            openPlatform->registerApp(sandbox::GatewayRoad::kDefaultAppKey,
                                      road->appSecret(sandbox::GatewayRoad::kDefaultAppKey));
    }
    if (auto* road = dynamic_cast<sandbox::AppServerRoad*>(server.road("appserver")))
        appServerApp = {{"appKey", sandbox::AppServerRoad::kDefaultAppKey},
                        {"appSecret", road->appSecret(sandbox::AppServerRoad::kDefaultAppKey)}};
    return base::Json{
        {"sandboxEndpoints",
         {{"zapi", base + sandbox::OpenPlatformRoad::kEndpointPath},
          {"wap", gateway},
          {"wapSecurity", gateway},
          {"bigpipe", base + sandbox::GatewayBigPipe::kEndpointPath},
          {"appServer", base + sandbox::AppServerRoad::kEndpointPath},
          {"roads", roads},
          // The messenger's allot service (host:port), which names its login server.
          {"messengerAllot", messengerAllot},
          // The messenger's web services (profiles, plug-ins, uploads, ...).
          {"messengerWeb", base + "/pnweb"},
          // The addresses the sandbox had at earlier launches over its data: what the app kept
          // naming them (pictures of its history, an avatar) is fetched from it where it is now.
          {"formerOrigins", server.formerOrigins()},
          {"gatewayApp", gatewayApp},
          {"appServerApp", appServerApp}}},
        {"analytics",
         {{"uploadUrl", base + sandbox::AnalyticsCollectorRoad::kUploadPath},
          {"configurationUrl", base + sandbox::AnalyticsCollectorRoad::kConfigurationPath},
          {"exceptionReportUrl", base + "/ut/rest/er"}}},
        // Pages of the sandbox's own host may open in the in-app web page.
        {"actionEngine", {{"extraWebHosts", {net::splitUrl(base).host}}}},
        // The payment service is the sandbox's cashier; the app checks the results it signs with
        // the public half of the cashier's key (the app itself carries no key).
        {"payment", paymentSettings(server)},
    };
}

namespace {

// Connects the phone's payment app to the sandbox's cashier, and keeps it installed across a
// restart that set the phone up again.
void connectPaymentApp(sandbox::MarketplaceSandbox& server) {
    auto* cashier = dynamic_cast<sandbox::CashierRoad*>(server.road("cashier"));
    auto& app = PaymentApp::shared();
    app.setPayer([cashier](const std::string& order) -> std::optional<std::string> {
        if (!cashier)
            return std::nullopt;
        return cashier->payForApp(order);
    });
    app.setDescriber([cashier](const std::string& order) { return cashier ? cashier->orderSummaryText(order) : std::string(); });
    app.setInstalled(app.isInstalled() || PaymentApp::keptInstalled());
}

// A journey's "server" step: what the marketplace does on its own.
//   forget-logins  every session and automatic-login token ends, as when the marketplace's
//                  login service starts afresh.
//   forget-sessions
//                  every session ends and the automatic-login tokens stay, as when the
//                  marketplace's servers start again over their data (the device page's
//                  Restart starts them again with the app).
//   seller-says "SELLER" "SHOPPER" "TEXT"
//                  the seller writes to the shopper in the messenger on its own (a shopper
//                  away from the messenger gets it as a push on the phones it registered).
std::optional<std::string> serverOrder(sandbox::MarketplaceSandbox& server, const std::string& order,
                                       const std::vector<std::string>& arguments) {
    auto* gateway = dynamic_cast<sandbox::GatewayRoad*>(server.road("gateway"));
    if (order == "forget-logins" && gateway && arguments.empty()) {
        gateway->expireAllSessions();
        gateway->loginApis().forgetAutoLoginTokens();
        return std::nullopt;
    }
    if (order == "forget-sessions" && gateway && arguments.empty()) {
        gateway->expireAllSessions();
        if (auto* platform = dynamic_cast<sandbox::OpenPlatformRoad*>(server.road("openplatform")))
            platform->expireAllSessions();
        return std::nullopt;
    }
    auto* messenger = dynamic_cast<sandbox::MessengerRoad*>(server.road("messenger"));
    if (order == "seller-says" && messenger) {
        if (arguments.size() != 3)
            return std::string("seller-says takes the seller, the shopper and the text");
        if (!messenger->sellerSays(arguments[0], arguments[1], arguments[2]))
            return "the messenger knows no seller \"" + arguments[0] + "\" or shopper \"" + arguments[1] + "\"";
        return std::nullopt;
    }
    return "the sandbox knows no order \"" + order + "\"" + (arguments.empty() ? "" : " with those texts");
}

// Copies a journey's seed folder, when there is one, into `into` (made when missing), over
// what is there. False, with a message naming `what` data, when the copy fails.
bool copySeed(const std::filesystem::path& seed, const std::filesystem::path& into, const char* what,
              const char* program) {
    std::error_code error;
    if (!std::filesystem::is_directory(seed, error))
        return true;
    std::filesystem::create_directories(into, error);
    if (!error)
        std::filesystem::copy(seed, into,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              error);
    if (!error)
        return true;
    std::fprintf(stderr, "%s: the journey's %s data cannot be copied: %s\n", program, what, error.message().c_str());
    return false;
}

// One line per analytics record the collector received: its event id and page.
std::vector<std::string> analyticsLines(const sandbox::AnalyticsCollectorRoad::Upload& upload) {
    std::vector<std::string> lines;
    for (const auto& package : upload.packages)
        for (const auto& record : package.records) {
            auto fields = base::split(record, "||");
            if (fields.size() >= 4)
                lines.push_back("event " + fields[3] + " on " + (fields[2].empty() ? "-" : fields[2]));
        }
    if (!upload.accepted)
        lines.push_back("upload refused: " + upload.error);
    return lines;
}

std::string screenName() {
    auto window = ui::Window::keyWindow();
    if (!window || !window->rootViewController())
        return "";
    auto controller = window->rootViewController();
    for (int depth = 0; controller && depth < 32; ++depth) {
        if (auto presented = controller->presentedViewController()) {
            controller = presented;
        } else if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller);
                   navigation && navigation->visibleViewController()) {
            controller = navigation->visibleViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller);
                   tabs && tabs->selectedViewController()) {
            controller = tabs->selectedViewController();
        } else {
            break;
        }
    }
    return controller ? controller->className() : "";
}

// The app's work still under way when it has terminated ends before the servers it talks to
// stop and before the process's statics go: the requests in flight quietly, the tasks of the
// worker queues by running to their end (bounded, so a stuck one cannot hold the exit); a
// task falling due later, or given to them after this, is dropped.
void endBackgroundWork(const char* program) {
    net::HttpRequest::abandonAll();
    if (!base::DispatchQueue::endWorkers(kBackgroundWorkLimit))
        std::fprintf(stderr, "%s: background work still running after %.0f s; exiting anyway\n",
                     program, kBackgroundWorkLimit);
}

// Takes the loopback port that a server of the marketplace had (bound, never listening), so
// that a connection there is refused, as at the address of a server that has gone, and no
// server started later is given it; -1 when it cannot.
int holdPort(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The marketplace a journey's app talks to, with the phone's push channel to it. It starts
// again over the same data on new ports, as when the servers start again elsewhere: the ports
// it had stay taken, refusing connections, until the journey ends.
class JourneyServers {
public:
    explicit JourneyServers(sandbox::Options options) : options_(std::move(options)) {}
    ~JourneyServers() {
        stop();
        for (int fd : heldPorts_)
            ::close(fd);
    }
    JourneyServers(const JourneyServers&) = delete;
    JourneyServers& operator=(const JourneyServers&) = delete;

    // The reason when the marketplace cannot start.
    std::optional<std::string> start() {
        auto marketplace = std::make_unique<sandbox::MarketplaceSandbox>(options_);
        if (!marketplace->start())
            return "the sandbox cannot start: " + marketplace->error();
        marketplace_ = std::move(marketplace);
        base::AppSettings::setOverrides(sandboxSettings(*marketplace_));
        connectPaymentApp(*marketplace_);
        pushes_ = std::make_shared<PushChannel>(marketplace_->baseURL(), PushChannel::phoneDeviceId());
        base::Application::shared()->setRemoteNotificationService(pushes_);
        return std::nullopt;
    }
    // The app has ended: what it had in flight ends with it, the servers stop and start again
    // over their data, on other ports.
    std::optional<std::string> restartOnNewPorts() {
        net::HttpRequest::abandonAll();
        const std::vector<int> old = ports();
        stop();
        // The last ports are held below; a port the system had not let go of yet would be
        // taken again by a sandbox that keeps its port.
        options_.keepLastPort = false;
        for (int port : old)
            if (const int fd = holdPort(port); fd >= 0)
                heldPorts_.push_back(fd);
        // A port the system had not let go of yet could not be held, and may come back.
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (auto reason = start())
                return reason;
            const std::vector<int> now = ports();
            if (std::none_of(now.begin(), now.end(),
                             [&](int port) { return std::find(old.begin(), old.end(), port) != old.end(); }))
                return std::nullopt;
            stop();
        }
        return std::string("the sandbox found no ports other than its last ones");
    }
    bool running() const { return marketplace_ != nullptr; }
    sandbox::MarketplaceSandbox& marketplace() { return *marketplace_; }
    void stopPushes() {
        if (!pushes_)
            return;
        pushes_->stop();
        base::Application::shared()->setRemoteNotificationService(nullptr);
        pushes_.reset();
    }
    void stopMarketplace() {
        if (!marketplace_)
            return;
        PaymentApp::shared().setPayer(nullptr);
        marketplace_->stop();
        marketplace_.reset();
    }
    void stop() {
        stopPushes();
        stopMarketplace();
    }

private:
    // The ports the marketplace's servers listen on: its HTTP server, the messenger's server
    // and allot service.
    std::vector<int> ports() {
        std::vector<int> list{marketplace_->port()};
        if (auto* messenger = dynamic_cast<sandbox::MessengerRoad*>(marketplace_->road("messenger")))
            list.insert(list.end(), {messenger->messengerPort(), messenger->allotPort()});
        return list;
    }

    sandbox::Options options_;
    std::unique_ptr<sandbox::MarketplaceSandbox> marketplace_;
    std::shared_ptr<PushChannel> pushes_;
    std::vector<int> heldPorts_;
};

int runPage(const HostOptions& options, const AppFactory& makeDelegate, int argc, char** argv) {
    sandbox::Options sandboxOptions;
    if (!options.dataFolder.empty())
        sandboxOptions.dataFolder = options.dataFolder + "/sandbox";
    sandboxOptions.port = options.sandboxPort;
    sandbox::MarketplaceSandbox marketplace(sandboxOptions);
    if (!marketplace.start()) {
        std::fprintf(stderr, "%s: the sandbox cannot start: %s\n", argv[0], marketplace.error().c_str());
        return 1;
    }
    base::AppSettings::setOverrides(sandboxSettings(marketplace));
    connectPaymentApp(marketplace);
    const auto pushes = std::make_shared<PushChannel>(marketplace.baseURL(), PushChannel::phoneDeviceId());
    base::Application::shared()->setRemoteNotificationService(pushes);

    bool restart = false;
    auto inputs = std::make_shared<InputMapper>(ui::Screen::mainScreen()->scale(),
                                                [](const std::string& error) { base::appLog("device: " + error); });
    std::unique_ptr<Controls> controls;
    // The page's input events applied so far (each frame tells the page how many it shows),
    // and a look for a new frame right after each: the app answers a touch within the same
    // run-loop turn, and its first frame then goes out without waiting for the frame timer.
    uint64_t inputsApplied = 0;
    std::function<void()> frameAfterInput;
    const auto inputApplied = [&] {
        ++inputsApplied;
        if (frameAfterInput)
            frameAfterInput();
    };
    inputs->setAppliedObserver(inputApplied);
    PageServer page([&](const base::Json& event) {
        std::string error;
        if (event.is_object() && event.value("type", "") == "down") {
            const ui::Point at = inputs->pointOfPixel(event.value("x", 0.0), event.value("y", 0.0));
            char line[96];
            std::snprintf(line, sizeof line, "touch down at %g,%g%s", at.x, at.y,
                          ui::Window::windowAtScreenPoint(at) ? "" : " (no window there)");
            std::string text = line;
            if (auto key = KeyboardPanel::keyAt(at))
                text += " on the keyboard's " + key->label;
            page.publishLog("device", text);
        }
        const bool mapped = !(controls && controls->handles(event));
        const bool done = mapped ? inputs->apply(event, &error) : controls->apply(event, &error);
        if (!done)
            page.publishLog("device", error);
        // The mapper's events count when it applies them (a touch may wait for its time).
        if (!mapped)
            inputApplied();
    });
    if (!options.continueLog.empty())
        page.takeOverLog(options.continueLog);
    // A restart hands the page's input token on, so the page open in the browser goes on.
    if (const char* token = std::getenv(kPageTokenVariable); token && *token) {
        page.setInputToken(token);
        ::unsetenv(kPageTokenVariable);
    }
    controls = std::make_unique<Controls>(
        [&page](const std::string& line) { page.publishLog("device", line); },
        [&restart] {
            restart = true;
            base::RunLoop::main().quit();
        });
    base::setAppLogObserver([&page](std::string_view line) { page.publishLog("app", std::string(line)); });
    // What the phone's speaker plays goes to the page, which plays it to the person.
    base::Speaker::setListener([&page](const base::Data& wav, double) {
        const uint32_t byteRate = wav.size() >= 44 ? wav[28] | (wav[29] << 8) | (wav[30] << 16) | (wav[31] << 24) : 0;
        page.publishSound(wav, byteRate ? static_cast<double>(wav.size() - 44) / byteRate : 0);
    });
    const int requestLog = net::HttpRequest::addCompletionObserver([&page](const net::HttpRequest& request, bool failed) {
        page.publishLog("request", requestLogLine(request, failed));
    });
    if (auto* collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(marketplace.road("analytics"))) {
        collector->setUploadObserver([&page](const sandbox::AnalyticsCollectorRoad::Upload& upload) {
            for (const auto& line : analyticsLines(upload))
                page.publishLog("analytics", line);
        });
    }

    page.setAccounts(Controls::sampleAccounts(marketplace.dataFolder()));
    if (!page.start(options.port)) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d\n", argv[0], options.port);
        base::setAppLogObserver(nullptr);
        base::Speaker::setListener(nullptr);
        pushes->stop();
        base::Application::shared()->setRemoteNotificationService(nullptr);
        return 1;
    }
    std::printf("sandbox: %s (data in %s)\n", marketplace.baseURL().c_str(), marketplace.dataFolder().c_str());
    std::printf("device page: http://127.0.0.1:%d/\n", page.port());
    std::fflush(stdout);

    auto app = base::Application::shared();
    app->setDelegate(makeDelegate());
    if (!app->launch())
        page.publishLog("device", "the app declined its launch");
    page.publishLog("device", "launched");

    // Frames: the screen is composed on a short timer, and soon after each input, and sent
    // when its pixels changed.
    FrameSource frames;
    const auto publishChangedFrame = [&] {
        if (auto png = frames.nextFrame())
            page.publishFrame(std::move(*png), inputsApplied);
    };
    std::string shownScreen;
    size_t openedShown = app->openedURLs().size();
    NotificationsLog notifications(*app);
    size_t soundsShown = base::playedSounds().size();
    std::string paymentShown;
    std::string contactsShown;
    std::optional<std::string> noiseShown;
    std::optional<bool> dimShown;
    page.publishLog("payment-app-installed", PaymentApp::shared().isInstalled() ? "yes" : "no");
    auto tick = [&] {
        if (stopRequested)
            base::RunLoop::main().quit();
        publishChangedFrame();
        std::string name = screenName();
        if (name != shownScreen) {
            shownScreen = name;
            if (!name.empty())
                page.publishLog("screen", name);
        }
        // What the app handed to an outside app (the browser): the page shows it as a link a
        // person can open in their own browser.
        const auto& opened = app->openedURLs();
        for (; openedShown < opened.size(); ++openedShown)
            page.publishLog("opened", opened[openedShown]);
        notifications.publish(page, *app);
        // The payment app's pay page: the order the app handed it, until it is answered.
        // After a payment, its receipt (no order to pay then).
        const auto payment = PaymentApp::shared().pending();
        const std::string paymentKind = payment ? "payment-app" : "payment-app-receipt";
        const std::string paymentText = payment ? payment->shown() : PaymentApp::shared().receipt();
        if (paymentKind + "\n" + paymentText != paymentShown) {
            paymentShown = paymentKind + "\n" + paymentText;
            page.publishLog(paymentKind, paymentText);
        }
        // The phone's address book, as the page lists it, whenever it changed.
        const std::string contactsText = Controls::contactsListing();
        if (contactsText != contactsShown) {
            contactsShown = contactsText;
            page.publishLog("contacts", contactsText);
        }
        // The camera's sensor noise and the room's light, so that the page's boxes show them
        // after a reload too.
        if (const std::string noise = sensorNoiseName(ui::CameraScene::sensorNoiseLevel()); noise != noiseShown) {
            noiseShown = noise;
            page.publishLog("camera-noise", noise);
        }
        if (const bool dim = ui::CameraScene::dimRoom(); dim != dimShown) {
            dimShown = dim;
            page.publishLog("camera-light", dim ? "dim" : "normal");
        }
        const auto sounds = base::playedSounds();
        for (; soundsShown < sounds.size(); ++soundsShown)
            page.publishLog("sound", sounds[soundsShown].name);
    };
    tick();
    int status = 0;
    if (!options.exitAfterStart) {
        // One look a run-loop turn however many events came in it; the look is dropped when
        // the page has gone.
        auto frameLook = std::make_shared<int>(0);
        bool frameLookPosted = false;
        frameAfterInput = [&, receiver = std::weak_ptr<int>(frameLook)] {
            if (frameLookPosted)
                return;
            frameLookPosted = true;
            base::RunLoop::main().post(receiver, [&] {
                frameLookPosted = false;
                publishChangedFrame();
            });
        };
        auto timer = base::Timer::scheduled(kFrameInterval, true, [&](base::Timer&) { tick(); });
        base::RunLoop::main().run();
        timer->invalidate();
        frameAfterInput = nullptr;
    }
    app->terminate();
    pushes->stop();
    app->setRemoteNotificationService(nullptr);
    // The delegate goes while the services it lets go of on its way out still exist.
    app->setDelegate(nullptr);
    endBackgroundWork(argv[0]);
    base::setAppLogObserver(nullptr);
    net::HttpRequest::removeCompletionObserver(requestLog);
    if (auto* collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(marketplace.road("analytics")))
        collector->setUploadObserver(nullptr);
    const int port = page.port();
    // The log goes on in the next process: the file sits in the data folder's device area.
    const std::string continueLog = base::appendPath(base::Sandbox::device(), "device-page-log.jsonl");
    const bool logSaved = restart && page.saveLog(continueLog);
    page.stop();
    PaymentApp::shared().setPayer(nullptr);
    marketplace.stop();
    std::fflush(stdout);

    if (restart) {
        // A new launch over the same data: the program again, on the same page address, with
        // the log so far. The sandbox takes its port again (it keeps the one it had over its
        // data, and the app fetches what it kept from an address gone from where it is now).
        std::vector<std::string> arguments{argv[0]};
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            if (flag == "--port" || flag == "--continue-log") {
                ++i;
                continue;
            }
            arguments.push_back(argv[i]);
        }
        arguments.push_back("--port");
        arguments.push_back(std::to_string(port));
        if (logSaved) {
            arguments.push_back("--continue-log");
            arguments.push_back(continueLog);
        }
        ::setenv(kPageTokenVariable, page.inputToken().c_str(), 1);
        std::vector<char*> pointers;
        for (auto& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        execv("/proc/self/exe", pointers.data());
        std::perror("restart");
        status = 1;
    }
    return status;
}

}  // namespace

bool parseHostOptions(int argc, char** argv, HostOptions& options) {
    const char* program = argc > 0 ? argv[0] : "darev";
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--tablet") {
            options.phone.tablet = true;
            continue;
        }
        if (flag == "--exit-after-start") {
            options.exitAfterStart = true;
            continue;
        }
        if (flag != "--port" && flag != "--sandbox-port" && flag != "--system" && flag != "--data" &&
            flag != "--journey" && flag != "--out" && flag != "--date" && flag != "--continue-log") {
            std::fprintf(stderr, "%s: unknown option %s\n", program, flag.c_str());
            std::fprintf(stderr, kUsage, program, program);
            return false;
        }
        if (i + 1 >= argc || !*argv[i + 1]) {
            std::fprintf(stderr, "%s: %s needs a value\n", program, flag.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--port" || flag == "--sandbox-port") {
            auto port = parsePort(value);
            if (!port) {
                std::fprintf(stderr, "%s: bad port %s\n", program, value.c_str());
                return false;
            }
            (flag == "--port" ? options.port : options.sandboxPort) = *port;
        } else if (flag == "--continue-log") {
            options.continueLog = value;
        } else if (flag == "--system") {
            options.phone.systemVersion = value;
        } else if (flag == "--data") {
            options.dataFolder = value;
        } else if (flag == "--journey") {
            options.journey = value;
        } else if (flag == "--date") {
            options.journeyStart = parseJourneyDate(value);
            if (!options.journeyStart) {
                std::fprintf(stderr, "%s: bad date %s (expected yyyy-MM-dd HH:mm)\n", program, value.c_str());
                return false;
            }
        } else {
            options.outDir = value;
        }
    }
    return true;
}

int hostMain(int argc, char** argv, const AppFactory& app) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::printf(kUsage, argv[0], argv[0]);
            return 0;
        }
    }
    HostOptions options;
    if (!parseHostOptions(argc, argv, options))
        return 2;
    // The app's and the sandbox's data (stores, logins, the sample passwords, the payment
    // signing key) are for the person running darev alone: every file and folder the process
    // makes, the libraries' too (SQLite, downloads), is the owner's only.
    ::umask(077);
    base::keepHeapBetweenFrames();
    if (!options.journey.empty())
        startJourneyClock(options.journeyStart.value_or(*parseJourneyDate(kJourneyStart)));
    base::RunLoop::main();
    if (!options.dataFolder.empty()) {
        base::Sandbox::setRoot(options.dataFolder);
    } else if (!options.journey.empty() && !options.outDir.empty()) {
        // A journey starts as a fresh install, its data kept beside its output for a look
        // afterwards.
        const auto home = std::filesystem::path(options.outDir) / "home";
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        // A journey's folder may hold a "home" folder of app data to start from (what earlier
        // launches left, such as the first-run guide already seen).
        if (!copySeed(std::filesystem::path(options.journey).parent_path() / "home", home, "home", argv[0]))
            return 1;
        base::Sandbox::setRoot(home.string());
    }
    // The app starts only over a data folder of the user's own, closed to others.
    if (auto refusal = base::Sandbox::claimRoot()) {
        std::fprintf(stderr, "%s: %s; give a folder of your own with --data DIR\n", argv[0], refusal->c_str());
        return 1;
    }
    setUpPhone(options.phone);
    if (!options.journey.empty()) {
        // The app talks to a sandbox of its own, its data beside the app's: in the data folder
        // given, else beside the journey's output.
        sandbox::Options sandboxOptions;
        if (!options.dataFolder.empty())
            sandboxOptions.dataFolder = (std::filesystem::path(options.dataFolder) / "sandbox").string();
        else if (!options.outDir.empty())
            sandboxOptions.dataFolder = (std::filesystem::path(options.outDir) / "home" / "sandbox").string();
        // A journey's folder may hold a "sandbox" folder of data to start from (shoppers with
        // known passwords, say), and a journey its own "<name>.sandbox" folder laid over it
        // (a release the server publishes, say). A data folder that has a sandbox already
        // carries on from it, as a phone's does from an earlier launch.
        const std::filesystem::path journeyFile(options.journey);
        std::error_code ignored;
        if (!sandboxOptions.dataFolder.empty() && !std::filesystem::exists(sandboxOptions.dataFolder, ignored))
            for (const auto& seed : {journeyFile.parent_path() / "sandbox",
                                     journeyFile.parent_path() / (journeyFile.stem().string() + ".sandbox")})
                if (!copySeed(seed, sandboxOptions.dataFolder, "sandbox", argv[0]))
                    return 1;
        JourneyServers servers(sandboxOptions);
        if (auto reason = servers.start()) {
            std::fprintf(stderr, "%s: %s\n", argv[0], reason->c_str());
            return 1;
        }
        JourneyOptions journey;
        journey.path = options.journey;
        journey.outDir = options.outDir;
        journey.phone = options.phone;
        journey.server = [&servers](const std::string& order,
                                    const std::vector<std::string>& arguments) -> std::optional<std::string> {
            if (!servers.running())
                return "the sandbox is not running";
            return serverOrder(servers.marketplace(), order, arguments);
        };
        const auto reach = [&servers, &journey] {
            journey.marketplaceURL = servers.marketplace().baseURL();
            journey.received = &servers.marketplace().callRecord();
        };
        journey.restartServers = [&servers, &journey, reach]() -> std::optional<std::string> {
            if (auto reason = servers.restartOnNewPorts()) {
                journey.received = nullptr;
                return reason;
            }
            reach();
            return std::nullopt;
        };
        reach();
        const int status = runJourney(journey, app);
        servers.stopPushes();
        endBackgroundWork(argv[0]);
        servers.stop();
        return status;
    }
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    return runPage(options, app, argc, argv);
}

}  // namespace device
