#include "TestApp.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/Shop/DesktopShopServices.h"
#include "base/Application.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace testapp {

namespace {

constexpr char kLaunchCountKey[] = "TestAppLaunchCount";
constexpr char kUrlScheme[] = "darevtest";
// How long a flashed text stays.
constexpr double kFlashSeconds = 0.4;
constexpr int kPageSize = 20;
constexpr int kRowLimit = 50;
constexpr double kPageLoadSeconds = 1;

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, const std::string& id) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(16));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->accessibilityIdentifier = id;
    return label;
}

std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const std::string& title, const std::string& id) {
    auto button = ui::Button::create(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::hex(0xFF5000));
    button->layer()->setCornerRadius(6);
    button->accessibilityIdentifier = id;
    return button;
}

// The paged table: pages of twenty rows, "Row 1" onwards, the next page a second after the
// shopper scrolls past the end, fifty rows in all.
class TableScreen final : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ZDTableViewPagingDelegate {
public:
    static std::shared_ptr<TableScreen> make() {
        auto screen = std::shared_ptr<TableScreen>(new TableScreen);
        screen->setTitle("Table");
        screen->edgesForExtendedLayout = ui::RectEdgeNone;
        return screen;
    }

    void viewDidLoad() override {
        auto self = std::static_pointer_cast<TableScreen>(shared_from_this());
        table_ = ZDTableView::create(view()->bounds());
        table_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
        table_->accessibilityIdentifier = "table";
        table_->setDataSource(self);
        table_->setDelegate(self);
        table_->pagingDataSource = self;
        table_->setIsPaging(true);
        view()->addSubview(table_);
        table_->reloadData();
    }

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows_; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(path.row + 1));
        return cell;
    }

    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 44;
    }

    bool hasMoreDataForTableView(ZDTableView&) override { return rows_ < kRowLimit; }
    bool loadMoreDataForTableView(ZDTableView&) override {
        std::weak_ptr<TableScreen> weak = std::static_pointer_cast<TableScreen>(shared_from_this());
        base::RunLoop::main().postDelayed(kPageLoadSeconds, [weak] {
            if (auto screen = weak.lock()) {
                screen->rows_ = std::min(kRowLimit, screen->rows_ + kPageSize);
                screen->table_->reloadData();
            }
        });
        return true;
    }

private:
    TableScreen() = default;
    std::shared_ptr<ZDTableView> table_;
    int rows_ = kPageSize;
};

class LoginCloser final : public MyDarevLoginViewControllerDelegate {
public:
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) override {}
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override {
        if (auto presenter = screen.navigationController() ? screen.navigationController()->presentingViewController() : nullptr)
            presenter->dismissViewController(true);
    }
};

// The first screen: the buttons, a place to hold, and the app's status line.
class HomeScreen final : public ui::ViewController, public ui::AlertViewDelegate {
public:
    static std::shared_ptr<HomeScreen> make(int launches) {
        auto screen = std::shared_ptr<HomeScreen>(new HomeScreen);
        screen->launches_ = launches;
        screen->setTitle("Kit");
        screen->edgesForExtendedLayout = ui::RectEdgeNone;
        return screen;
    }

    void viewDidLoad() override {
        auto self = std::static_pointer_cast<HomeScreen>(shared_from_this());
        const double width = view()->bounds().size.width;
        const double left = 20, inner = width - 40;
        view()->setBackgroundColor(ui::Color::white(0.95));

        view()->addSubview(makeLabel({left, 12, inner, 22}, "Launch " + std::to_string(launches_), "launches"));
        status_ = makeLabel({left, 38, inner, 22}, "Ready", "status");
        view()->addSubview(status_);

        struct Entry {
            const char* title;
            const char* id;
            void (HomeScreen::*action)();
        };
        const Entry entries[] = {{"Login", "open-login", &HomeScreen::openLogin},
                                 {"Table", "open-table", &HomeScreen::openTable},
                                 {"Alert", "open-alert", &HomeScreen::openAlert},
                                 {"Ask", "open-question", &HomeScreen::ask},
                                 {"Pin", "pin-shop", &HomeScreen::pin}};
        double top = 76;
        for (const Entry& entry : entries) {
            auto button = makeButton({left, top, inner, 44}, entry.title, entry.id);
            auto action = entry.action;
            button->addTarget(self, [weak = std::weak_ptr<HomeScreen>(self), action](ui::Control&, unsigned) {
                if (auto screen = weak.lock())
                    ((*screen).*action)();
            }, ui::ControlEventTouchUpInside);
            view()->addSubview(button);
            top += 56;
        }

        // Held down for half a second, it says so; swiped up or down, it says which way. It
        // lies on the first page of a pager that turns sideways, as a feature guide's pages do.
        auto pager = ui::ScrollView::create({left, top + 8, inner, 80});
        pager->pagingEnabled = true;
        pager->bounces = false;
        pager->showsHorizontalScrollIndicator = false;
        pager->setContentSize({2 * inner, 80});
        auto hold = makeLabel({0, 0, inner, 80}, "Hold here", "hold-area");
        hold->setBackgroundColor(ui::Color::white(0.85));
        hold->userInteractionEnabled = true;
        hold->addGestureRecognizer(ui::LongPressGestureRecognizer::create([weak = std::weak_ptr<HomeScreen>(self)](ui::GestureRecognizer& press) {
            if (press.state() == ui::GestureState::Began)
                if (auto screen = weak.lock())
                    screen->setStatus("Long pressed");
        }));
        for (auto [direction, name] : {std::pair{ui::SwipeDirectionUp, "up"}, std::pair{ui::SwipeDirectionDown, "down"}}) {
            auto swipe = ui::SwipeGestureRecognizer::create([weak = std::weak_ptr<HomeScreen>(self), name](ui::GestureRecognizer&) {
                if (auto screen = weak.lock())
                    screen->setStatus(std::string("Swiped ") + name);
            });
            swipe->direction = direction;
            hold->addGestureRecognizer(swipe);
        }
        pager->addSubview(hold);
        view()->addSubview(pager);

        auto hint = makeLabel({left, top + 108, inner, 100},
                              "Open a darevtest:// link, send a push or change the network: "
                              "the line under the launch count says what reached the app.",
                              "hint");
        hint->setFont(ui::Font::systemFont(14));
        hint->setTextColor(ui::Color::gray());
        hint->setNumberOfLines(0);
        view()->addSubview(hint);
    }

    void setStatus(const std::string& text) { status_->setText(text); }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        setStatus("Alert: " + alert.buttonTitleAtIndex(index));
    }

private:
    HomeScreen() = default;

    void openLogin() {
        auto login = MyDarevLoginViewController::create();
        login->setDelegate(loginCloser_);
        presentViewController(ZDNavigationController::withRootViewController(login), true);
    }
    void openTable() { navigationController()->pushViewController(TableScreen::make(), true); }
    void openAlert() {
        auto self = std::static_pointer_cast<HomeScreen>(shared_from_this());
        ui::AlertView::create("Delete the draft?", "It cannot be restored.", self, "Keep", {"Delete"})->show();
    }

    // A question that waits for its answer inside the tap, running the loop meanwhile, as
    // the app's modal questions do.
    void ask() {
        struct Answer final : ui::AlertViewDelegate {
            std::optional<std::string> title;
            void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
                title = alert.buttonTitleAtIndex(index);
                base::RunLoop::current().quit();
            }
        };
        auto answer = std::make_shared<Answer>();
        ui::AlertView::create("Really?", "The tap waits for the answer.", answer, "No", {"Yes"})->show();
        while (!answer->title)
            base::RunLoop::current().run();
        setStatus("Asked: " + *answer->title);
    }

    // Pins a sample shop: the phone's browser is handed the page server's address.
    void pin() {
        pinning_ = DesktopShopServices::create();
        pinning_->createDesktopShop(42, nullptr, "测试小店 & 朋友");
    }

    int launches_ = 0;
    std::shared_ptr<DesktopShopServices> pinning_;
    std::shared_ptr<ui::Label> status_;
    std::shared_ptr<LoginCloser> loginCloser_ = std::make_shared<LoginCloser>();
};

class TestApp final : public base::ApplicationDelegate {
public:
    ~TestApp() override {
        if (reachabilityToken_)
            base::NotificationCenter::defaultCenter().removeObserver(reachabilityToken_);
    }

    bool didFinishLaunching(const base::Json&) override {
        // The count lives in the data folder, so a restart shows the next one.
        auto defaults = base::UserDefaults::standard();
        const int launches = static_cast<int>(defaults->integerForKey(kLaunchCountKey)) + 1;
        defaults->setInteger(launches, kLaunchCountKey);
        defaults->synchronize();

        home_ = HomeScreen::make(launches);
        window_ = ui::Window::create();
        window_->setBackgroundColor(ui::Color::whiteColor());
        window_->setRootViewController(ZDNavigationController::withRootViewController(home_));
        window_->makeKeyAndVisible();

        reachability_ = net::Reachability::reachabilityForInternetConnection();
        reachability_->startNotifier();
        reachabilityToken_ = base::NotificationCenter::defaultCenter().addObserverForName(
            net::kReachabilityChangedNotification, reachability_.get(), [this](const base::Notification&) {
                static const char* const kNames[] = {"offline", "cellular", "Wi-Fi"};
                home_->setStatus(std::string("Network: ") +
                                 kNames[static_cast<int>(reachability_->currentReachabilityStatus())]);
            });
        return true;
    }

    bool openURL(const std::string& url, const std::string&, const base::Json&) override {
        // A pinned shop's page opens the client's own scheme with the shop's action.
        if (url.starts_with("darev://")) {
            const std::string request = base::percentDecode(url.substr(url.find('?') + 1)).value_or("");
            const size_t at = request.find("shop:id=");
            if (at == std::string::npos)
                return false;
            const size_t end = request.find_first_not_of("0123456789", at + 8);
            home_->setStatus("Opened shop " + request.substr(at + 8, end == std::string::npos ? end : end - at - 8));
            return true;
        }
        if (url.rfind(std::string(kUrlScheme) + "://", 0) != 0)
            return false;
        // darevtest://remind/SECONDS/TEXT sets a reminder: a local notification that fires
        // that many seconds later with the text and the system's sound.
        const std::string remind = std::string(kUrlScheme) + "://remind/";
        if (url.rfind(remind, 0) == 0) {
            const std::string rest = url.substr(remind.size());
            const size_t slash = rest.find('/');
            const double seconds = std::atof(rest.substr(0, slash).c_str());
            const std::string text = slash == std::string::npos ? "" : base::percentDecode(rest.substr(slash + 1)).value_or("");
            base::Application::shared()->scheduleLocalNotification(
                {{base::kLocalNotificationFireDateKey, base::Clock::now() + seconds},
                 {base::kLocalNotificationAlertBodyKey, text},
                 {base::kLocalNotificationSoundNameKey, base::kLocalNotificationDefaultSoundName}});
            home_->setStatus("Reminder set");
            return true;
        }
        // darevtest://flash/TEXT shows the text for a moment, as a tip does, then "Flash over".
        const std::string flash = std::string(kUrlScheme) + "://flash/";
        if (url.rfind(flash, 0) == 0) {
            home_->setStatus(base::percentDecode(url.substr(flash.size())).value_or(""));
            base::RunLoop::main().postDelayed(kFlashSeconds, [weak = std::weak_ptr<HomeScreen>(home_)] {
                if (auto home = weak.lock())
                    home->setStatus("Flash over");
            });
            return true;
        }
        home_->setStatus("Opened " + url.substr(std::string(kUrlScheme).size() + 3));
        return true;
    }

    void didReceiveLocalNotification(const base::Json& notification) override {
        const bool opened = base::Application::shared()->applicationState() != base::ApplicationState::Active;
        home_->setStatus((opened ? "Opened reminder: " : "Reminder: ") +
                         notification.value(base::kLocalNotificationAlertBodyKey, std::string()));
    }

    void didReceiveRemoteNotification(const base::Json& userInfo) override {
        const bool opened = base::Application::shared()->applicationState() != base::ApplicationState::Active;
        std::string alert = userInfo.contains("aps") && userInfo["aps"].contains("alert") &&
                                    userInfo["aps"]["alert"].is_string()
                                ? userInfo["aps"]["alert"].get<std::string>()
                                : "(no text)";
        home_->setStatus((opened ? "Opened push: " : "Push: ") + alert);
    }

private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<HomeScreen> home_;
    std::shared_ptr<net::Reachability> reachability_;
    base::NotificationCenter::Token reachabilityToken_ = 0;
};

}  // namespace

std::shared_ptr<base::ApplicationDelegate> makeTestApp() { return std::make_shared<TestApp>(); }

}  // namespace testapp
