// Message boxes, the busy box, the blocking question and the alerts that close themselves when
// an outside app opens a page.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/ModalAlert.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UIAlertViewAUTOHIDE.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/Login/ZDLogInAlertView.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

using ui::AlertView;
using Log = std::vector<std::string>;

std::string text(const char* key) {
    return base::Bundle::localizedString(key);
}

std::vector<std::string> buttonTitles(const AlertView& alert) {
    std::vector<std::string> titles;
    for (int i = 0; i < alert.numberOfButtons(); ++i)
        titles.push_back(alert.buttonTitleAtIndex(i));
    return titles;
}

void postSchemeNotification() {
    base::NotificationCenter::defaultCenter().postNotificationName(_ZDWillOpenSchemeNotification_);
}

struct RecordingAlertDelegate : ui::AlertViewDelegate {
    Log log;
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override {
        log.push_back("clicked " + std::to_string(a.tag) + ":" + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override {
        log.push_back("dismissed " + std::to_string(a.tag) + ":" + std::to_string(i));
    }
};

struct RecordingSheetDelegate : ui::ActionSheetDelegate {
    Log log;
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int i) override {
        log.push_back("dismissed " + std::to_string(i));
    }
};

class AlertTest : public testing::Test {
protected:
    void SetUp() override { appWindow->makeKeyAndVisible(); }

    // Runs `ask` on the main loop, nested; `answer` runs from a task posted before, a second
    // later on the clock, while the question waits.
    // A question nobody answers is failed and closed after a long while instead of hanging.
    template <class Ask>
    auto askAnswering(std::function<void()> answer, Ask ask) {
        auto& loop = base::RunLoop::main();
        loop.setAutoAdvance(true);
        loop.postDelayed(1, [answer = std::move(answer)] { answer(); });
        base::TaskId watchdog = loop.postDelayed(600, [] { closeAbandonedQuestions(); });
        auto result = ask();
        loop.cancel(watchdog);
        loop.setAutoAdvance(false);
        return result;
    }
    static void closeAbandonedQuestions() {
        if (auto alert = AlertView::visibleAlert()) {
            ADD_FAILURE() << "unanswered question: " << alert->title();
            alert->dismissWithClickedButtonIndex(0, false);
            base::RunLoop::main().postDelayed(600, [] { closeAbandonedQuestions(); });
        }
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> appWindow = ui::Window::create();
};

TEST_F(AlertTest, MessageBoxFamilyFillsInTitleButtonsTagAndOffset) {
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    struct Case {
        const char* name;
        std::function<void()> show;
        std::string title;
        std::vector<std::string> buttons;
        int tag;
        ui::Point offset;
    };
    const std::vector<std::string> ok{text("common_ok")};
    const Case cases[] = {
        {"message", [] { ZDUIKits::messageBox("m"); }, text("common_hint_title"), ok, 0, {}},
        {"title", [] { ZDUIKits::messageBox("m", "T"); }, "T", ok, 0, {}},
        {"delegate", [&] { ZDUIKits::messageBox("m", "T", 7, delegate); }, "T", ok, 7, {}},
        {"buttons", [&] { ZDUIKits::messageBox("m", "T", 8, delegate, {"Later", "Now", "Never"}); },
         "T", {"Later", "Now", "Never"}, 8, {}},
        {"no buttons", [] { ZDUIKits::messageBox("m", "T", 0, nullptr, std::vector<std::string>{}); },
         "T", {}, 0, {}},
        {"offset", [] { ZDUIKits::messageBox("m", ui::Point{5, -40}); }, text("common_hint_title"), ok, 0, {5, -40}},
        {"title offset", [] { ZDUIKits::messageBox("m", "T", ui::Point{0, 12}); }, "T", ok, 0, {0, 12}},
        {"buttons offset",
         [&] { ZDUIKits::messageBox("m", "T", 3, delegate, {"A", "B"}, ui::Point{1, 2}); }, "T", {"A", "B"}, 3, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        auto box = ZDUIKits::currentMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(AlertView::visibleAlert(), box);
        EXPECT_EQ(box->title(), c.title);
        EXPECT_EQ(box->message(), "m");
        EXPECT_EQ(buttonTitles(*box), c.buttons);
        EXPECT_EQ(box->cancelButtonIndex(), c.buttons.empty() ? -1 : 0);
        EXPECT_EQ(box->tag, c.tag);
        EXPECT_EQ(box->transform(), ui::AffineTransform::translation(c.offset.x, c.offset.y));
        ZDUIKits::killCurrentMessageBox();
        EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    }
    EXPECT_EQ(delegate->log, (Log{"dismissed 7:0", "dismissed 8:0", "dismissed 3:0"}));
}

TEST_F(AlertTest, TappedButtonOfAMessageBoxReachesItsDelegate) {
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    ZDUIKits::messageBox("Delete the address?", "Address", 4, delegate, {"Keep", "Delete"});
    env.fastForwardBy(ui::kAlertAnimationDuration);
    ASSERT_TRUE(ZDUIKits::currentMessageBox()->tapButtonWithTitle("Delete"));
    env.fastForwardBy(ui::kAlertAnimationDuration);
    EXPECT_EQ(delegate->log, (Log{"clicked 4:1", "dismissed 4:1"}));
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
}

TEST_F(AlertTest, KillTakesDownOnlyTheLastMessageBox) {
    ZDUIKits::messageBox("first");
    auto first = ZDUIKits::currentMessageBox();
    ZDUIKits::messageBox("second");
    auto second = ZDUIKits::currentMessageBox();
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    // Both are up: the second waits behind the first, as alerts do.
    EXPECT_EQ(AlertView::visibleAlert(), first);
    EXPECT_TRUE(second->isQueued());

    ZDUIKits::killCurrentMessageBox();
    EXPECT_FALSE(second->isQueued());
    EXPECT_EQ(ZDUIKits::currentMessageBox(), nullptr);
    ZDUIKits::killCurrentMessageBox();  // nothing is current any more
    env.fastForwardBy(1);
    EXPECT_EQ(AlertView::visibleAlert(), first);
    EXPECT_EQ(AlertView::queuedAlertCount(), 0u);
}

TEST_F(AlertTest, BusyBoxRetitlesRestartsItsTimerAndTimesOut) {
    ZDUIKits::showProcMsgBox("Paying");
    auto box = ZDUIKits::procMsgBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(ZDUIKits::isProcMsgBoxShowing());
    EXPECT_EQ(box->title(), "\nPaying");
    EXPECT_EQ(box->message(), "");
    EXPECT_EQ(box->numberOfButtons(), 0);
    ASSERT_EQ(box->subviews().empty(), false);
    auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(box->subviews().back());
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->center(), (ui::Point{box->bounds().width() / 2, box->bounds().height() - 50}));

    // It has no button, so an outside scheme leaves it open.
    postSchemeNotification();
    EXPECT_EQ(AlertView::visibleAlert(), box);

    env.fastForwardBy(50);
    ZDUIKits::showProcMsgBox("Still paying");
    EXPECT_EQ(ZDUIKits::procMsgBox(), box);
    EXPECT_EQ(box->title(), "\nStill paying");
    env.fastForwardBy(59);
    EXPECT_TRUE(ZDUIKits::isProcMsgBoxShowing());
    EXPECT_EQ(AlertView::visibleAlert(), box);

    env.fastForwardBy(1 + ui::kAlertAnimationDuration + 0.1);
    EXPECT_FALSE(ZDUIKits::isProcMsgBoxShowing());
    auto timeout = AlertView::visibleAlert();
    ASSERT_TRUE(timeout);
    EXPECT_NE(timeout, box);
    EXPECT_EQ(timeout->message(), text("common_hint_timeout"));
    EXPECT_EQ(timeout->title(), text("common_hint_title"));
    EXPECT_EQ(ZDUIKits::currentMessageBox(), timeout);
}

TEST_F(AlertTest, HiddenBusyBoxNeverTimesOut) {
    ZDUIKits::showProcMsgBox("Loading");
    env.fastForwardBy(10);
    ZDUIKits::hideProcMsgBox();
    EXPECT_FALSE(ZDUIKits::isProcMsgBoxShowing());
    env.fastForwardBy(120);
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(ZDUIKits::currentMessageBox(), nullptr);
}

TEST_F(AlertTest, SchemeNotificationClosesAlertsThroughTheirCancelLikeButton) {
    struct Case {
        const char* name;
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        int closedWith;  // -1: stays open
    };
    const Case cases[] = {
        {"cancel in any case", std::nullopt, {"Retry", "CaNcEL"}, 1},
        {"localized cancel", "OK", {text("common_cancel")}, 1},
        {"localized back", text("common_back"), {"Retry"}, 0},
        {"first match wins", "cancel", {"Cancel"}, 0},
        {"none of them", "Close", {"Retry"}, -1},
        {"no buttons", std::nullopt, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<RecordingAlertDelegate>();
        auto alert = UIAlertViewAUTOHIDE::create("T", "", delegate, c.cancel, c.others);
        alert->show();
        postSchemeNotification();
        if (c.closedWith < 0) {
            EXPECT_EQ(AlertView::visibleAlert(), alert);
            EXPECT_TRUE(delegate->log.empty());
            alert->dismissWithClickedButtonIndex(0, false);
        } else {
            // At once, without animation, and the delegate hears that index.
            EXPECT_EQ(AlertView::visibleAlert(), nullptr);
            EXPECT_EQ(delegate->log, (Log{"dismissed 0:" + std::to_string(c.closedWith)}));
        }
    }
}

TEST_F(AlertTest, SchemeNotificationClosesWaitingAlertsAndSheets) {
    auto first = std::make_shared<RecordingAlertDelegate>();
    auto second = std::make_shared<RecordingAlertDelegate>();
    UIAlertViewAUTOHIDE::create("one", "", first, "Cancel")->show();
    UIAlertViewAUTOHIDE::create("two", "", second, "Cancel")->show();  // waits behind the first
    auto sheetDelegate = std::make_shared<RecordingSheetDelegate>();
    auto sheet = UIActionSheetAUTOHIDE::create("Share", sheetDelegate, "Cancel", std::nullopt, {"Mail", "Chat"});
    sheet->showInView(appWindow);
    auto keptSheet = UIActionSheetAUTOHIDE::create("Pick", nullptr, std::nullopt, std::nullopt, {"Mail"});
    keptSheet->showInView(appWindow);

    postSchemeNotification();
    EXPECT_EQ(first->log, (Log{"dismissed 0:0"}));
    EXPECT_EQ(second->log, (Log{"dismissed 0:0"}));
    EXPECT_EQ(sheetDelegate->log, (Log{"dismissed 2"}));  // the sheet's cancel button comes last
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(AlertView::queuedAlertCount(), 0u);
    EXPECT_EQ(ui::ActionSheet::visibleSheets(), (std::vector<std::shared_ptr<ui::ActionSheet>>{keptSheet}));
}

TEST_F(AlertTest, SchemeNotificationReachesAlertsAndSheetsHoweverTheyWereMade) {
    // Made before the rule is in force and without the kit: straight from the platform (as the
    // photo viewer makes its save sheet) and through a subclass's factory (the login box).
    auto plainDelegate = std::make_shared<RecordingAlertDelegate>();
    auto plain = AlertView::create("plain", "", plainDelegate, text("common_cancel"), {"Go"});
    plain->tag = 1;
    auto login = ZDLogInAlertView::create();
    auto sheetDelegate = std::make_shared<RecordingSheetDelegate>();
    auto sheet = ui::ActionSheet::create("", sheetDelegate, text("common_cancel"), std::nullopt, {"Save"});
    plain->show();
    login->show();  // waits behind the first
    sheet->showInView(appWindow);
    UIAlertViewAUTOHIDE::install();
    UIAlertViewAUTOHIDE::install();  // a second install adds nothing

    postSchemeNotification();
    EXPECT_EQ(plainDelegate->log, (Log{"dismissed 1:0"}));
    EXPECT_EQ(sheetDelegate->log, (Log{"dismissed 1"}));
    EXPECT_EQ(AlertView::visibleAlert(), nullptr) << "the login box, shown after the first, closed too";
    EXPECT_EQ(AlertView::queuedAlertCount(), 0u);
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
}

TEST_F(AlertTest, GoneAlertsLeaveTheLiveList) {
    std::weak_ptr<AlertView> weak;
    auto kept = AlertView::create("kept", "", nullptr, "Cancel");
    {
        auto alert = UIAlertViewAUTOHIDE::create("T", "", nullptr, "Cancel");
        weak = alert;
        EXPECT_EQ(AlertView::liveAlerts(), (std::vector<std::shared_ptr<AlertView>>{kept, alert}));
    }
    EXPECT_TRUE(weak.expired()) << "the list holds none alive";
    EXPECT_EQ(AlertView::liveAlerts(), (std::vector<std::shared_ptr<AlertView>>{kept}));
    postSchemeNotification();  // reaches nothing that has gone
    auto sheet = ui::ActionSheet::create("");
    EXPECT_EQ(ui::ActionSheet::liveSheets(), (std::vector<std::shared_ptr<ui::ActionSheet>>{sheet}));
    sheet.reset();
    EXPECT_TRUE(ui::ActionSheet::liveSheets().empty());
}

TEST_F(AlertTest, BlockingQuestionAnswersTheTappedButton) {
    auto tap = [](int index) {
        return [index] {
            auto alert = AlertView::visibleAlert();
            ASSERT_NE(alert, nullptr);
            ASSERT_TRUE(alert->tapButtonAtIndex(index));
        };
    };
    struct Case {
        const char* name;
        std::function<void()> answer;
        std::function<unsigned()> ask;
        unsigned expected;
    };
    const Case cases[] = {
        {"ask ok", tap(0), [] { return unsigned(ModalAlert::ask("Follow all?")); }, 1},
        {"ask cancel", tap(1), [] { return unsigned(ModalAlert::ask("Follow all?")); }, 0},
        {"confirm ok", tap(1), [] { return unsigned(ModalAlert::confirm("Rate later")); }, 1},
        {"confirm cancel", tap(0), [] { return unsigned(ModalAlert::confirm("Rate later")); }, 0},
        {"one button", tap(0), [] { return ModalAlert::queryWith("T", "M", "Got it", std::nullopt); }, 0},
        {"second of two", tap(1), [] { return ZDUIKits::modalMessageBox("M", "T", "No", "Yes"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askAnswering(c.answer, c.ask), c.expected);
        env.fastForwardBy(1);
        EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    }
}

TEST_F(AlertTest, BlockingQuestionShowsItsTextsAndButtons) {
    Log seen;
    unsigned answer = askAnswering(
        [&] {
            auto alert = AlertView::visibleAlert();
            seen = {alert->title(), alert->message()};
            for (const auto& title : buttonTitles(*alert))
                seen.push_back(title);
            alert->dismissWithClickedButtonIndex(0, true);
        },
        [] { return ZDUIKits::modalMessageBox("Message", "Title", "No", "Yes"); });
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(seen, (Log{"Title", "Message", "No", "Yes"}));

    seen.clear();
    askAnswering(
        [&] {
            auto alert = AlertView::visibleAlert();
            seen = {alert->title(), alert->message(), alert->buttonTitleAtIndex(0), alert->buttonTitleAtIndex(1)};
            alert->dismissWithClickedButtonIndex(0, false);
        },
        [] { return ModalAlert::ask("Q"); });
    EXPECT_EQ(seen, (Log{"Q", "", text("common_ok"), text("common_cancel")}));
}

TEST_F(AlertTest, OutsideSchemeMakesAskAndConfirmAnswerNo) {
    EXPECT_FALSE(askAnswering(postSchemeNotification, [] { return ModalAlert::ask("Leave?"); }));
    EXPECT_FALSE(askAnswering(postSchemeNotification, [] { return ModalAlert::confirm("Leave?"); }));
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
}

// A question asked while another waits (a timer's, say): the first answer must not end the
// other's wait, and each call returns its own answer.
TEST_F(AlertTest, NestedQuestionsEachWaitForTheirOwnAnswer) {
    std::optional<unsigned> inner;
    Log order;
    unsigned outer = askAnswering(
        [&] {
            // The outer alert is up; the inner one waits behind it until it is answered.
            base::RunLoop::main().postDelayed(1, [&] {
                order.push_back("answer outer");
                ASSERT_TRUE(AlertView::visibleAlert()->tapButtonWithTitle("Outer B"));
            });
            base::RunLoop::main().postDelayed(2, [&] {
                order.push_back("answer inner");
                ASSERT_TRUE(AlertView::visibleAlert()->tapButtonWithTitle("Inner A"));
            });
            inner = ModalAlert::queryWith("inner", "", "Inner A", "Inner B");
            order.push_back("inner returned");
        },
        [&] {
            unsigned answer = ModalAlert::queryWith("outer", "", "Outer A", "Outer B");
            order.push_back("outer returned");
            return answer;
        });
    EXPECT_EQ(inner, 0u);
    EXPECT_EQ(outer, 1u);
    EXPECT_EQ(order, (Log{"answer outer", "answer inner", "inner returned", "outer returned"}));
}

}  // namespace
