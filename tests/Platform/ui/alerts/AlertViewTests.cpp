// Alert views: buttons tapped through the window, the delegate's order, the queue of alerts,
// and a question answered inside a nested run of the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "base/TestingReset.h"
#include "support/TestEnvironment.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using ui::AlertView;
using Log = std::vector<std::string>;

// Logs every delegate call as "<name>.<call>[:index]".
struct LoggingDelegate : ui::AlertViewDelegate {
    LoggingDelegate(std::string n, Log* l) : name(std::move(n)), log(l) {}
    std::string name;
    Log* log;
    std::function<std::optional<bool>(AlertView&)> enableFirstOther = [](AlertView&) { return std::nullopt; };
    bool handlesCancel = false;
    void note(const std::string& call, int index = -2) {
        log->push_back(name + "." + call + (index == -2 ? "" : ":" + std::to_string(index)));
    }
    void alertViewClickedButtonAtIndex(AlertView&, int i) override { note("clicked", i); }
    bool alertViewCancel(AlertView&) override {
        note("cancel");
        return handlesCancel;
    }
    void willPresentAlertView(AlertView&) override { note("willPresent"); }
    void didPresentAlertView(AlertView&) override { note("didPresent"); }
    void alertViewWillDismissWithButtonIndex(AlertView&, int i) override { note("willDismiss", i); }
    void alertViewDidDismissWithButtonIndex(AlertView&, int i) override { note("didDismiss", i); }
    std::optional<bool> alertViewShouldEnableFirstOtherButton(AlertView& a) override { return enableFirstOther(a); }
};

class AlertViewTest : public testing::Test {
protected:
    void SetUp() override { appWindow->makeKeyAndVisible(); }

    std::shared_ptr<LoggingDelegate> delegate(const std::string& name) {
        auto d = std::make_shared<LoggingDelegate>(name, &log);
        delegates.push_back(d);
        return d;
    }
    std::shared_ptr<AlertView> makeAlert(const std::string& name) {
        return AlertView::create("Title " + name, "Message", delegate(name), "Cancel", {"OK", "Later"});
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> appWindow = ui::Window::create();
    std::vector<std::shared_ptr<LoggingDelegate>> delegates;
    Log log;
};

TEST_F(AlertViewTest, ButtonsAreIndexedCancelFirstThenOthersThenAdded) {
    auto alert = AlertView::create("T", "", nullptr, "Cancel", {"OK"});
    EXPECT_EQ(alert->addButtonWithTitle("More"), 2);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "More");
    EXPECT_EQ(alert->buttonTitleAtIndex(3), "");

    auto plain = AlertView::create("T", "M");
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), -1);
    plain->addButtonWithTitle("OK");
    EXPECT_EQ(plain->firstOtherButtonIndex(), -1);  // only titles given at creation count
}

TEST_F(AlertViewTest, TappedButtonReachesDelegateThenAlertFadesOut) {
    struct Case {
        bool byTitle;
        std::string title;
        int index;
    };
    for (const Case& c : {Case{false, "", 1}, Case{true, "Later", 2}, Case{true, "Cancel", 0}}) {
        SCOPED_TRACE(c.index);
        log.clear();
        auto alert = makeAlert("a");
        alert->show();
        ASSERT_EQ(AlertView::visibleAlert(), alert);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(log, (Log{"a.willPresent"}));
        // Its own window lies over the app's window and is key while the alert is up.
        auto window = alert->alertWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window);
        EXPECT_EQ(ui::Window::windowAtScreenPoint(window->bounds().center()), window);
        EXPECT_TRUE(window->isKeyWindow());
        env.fastForwardBy(ui::kAlertAnimationDuration);
        EXPECT_EQ(log, (Log{"a.willPresent", "a.didPresent"}));

        log.clear();
        EXPECT_TRUE(c.byTitle ? alert->tapButtonWithTitle(c.title) : alert->tapButtonAtIndex(c.index));
        std::string i = std::to_string(c.index);
        EXPECT_EQ(log, (Log{"a.clicked:" + i, "a.willDismiss:" + i}));
        EXPECT_FALSE(alert->tapButtonAtIndex(c.index));  // a second tap while it fades does nothing
        env.fastForwardBy(ui::kAlertAnimationDuration - 0.01);
        EXPECT_EQ(log.size(), 2u);
        env.fastForwardBy(0.01);
        EXPECT_EQ(log, (Log{"a.clicked:" + i, "a.willDismiss:" + i, "a.didDismiss:" + i}));
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(AlertView::visibleAlert(), nullptr);
        EXPECT_TRUE(window->isHidden());
        EXPECT_TRUE(appWindow->isKeyWindow());
    }
}

TEST_F(AlertViewTest, DismissedByProgramOrSystem) {
    struct Case {
        const char* name;
        std::function<void(AlertView&)> close;
        Log expected;
    };
    const Case cases[] = {
        // The program's dismissal is no click: the delegate hears only the dismissal.
        {"program", [](AlertView& a) { a.dismissWithClickedButtonIndex(1, false); },
         {"a.willDismiss:1", "a.didDismiss:1"}},
        // The system's cancel acts as a tap on the cancel button unless the delegate handles it.
        {"system", [](AlertView& a) { a.systemCancel(); },
         {"a.cancel", "a.clicked:0", "a.willDismiss:0", "a.didDismiss:0"}},
        {"system handled", [this](AlertView& a) { delegates.back()->handlesCancel = true; a.systemCancel(); },
         {"a.cancel", "a.willDismiss:0", "a.didDismiss:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = makeAlert("a");
        alert->show();
        env.fastForwardBy(1);
        log.clear();
        c.close(*alert);
        EXPECT_EQ(log, c.expected);  // at once: no animation
        EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    }
}

TEST_F(AlertViewTest, DisabledFirstOtherButtonTakesNoTap) {
    auto alert = makeAlert("a");
    delegates.back()->enableFirstOther = [](AlertView&) { return false; };
    alert->show();
    EXPECT_FALSE(alert->buttonAtIndex(1)->isEnabled());
    EXPECT_FALSE(alert->tapButtonAtIndex(1));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->tapButtonAtIndex(2));
}

TEST_F(AlertViewTest, LoginStyleEnablesSignInOnceTheUserTypesALogin) {
    auto alert = AlertView::create("Sign in", "", delegate("a"), "Cancel", {"Sign in"});
    delegates.back()->enableFirstOther = [](AlertView& a) { return !a.textFieldAtIndex(0)->text().empty(); };
    alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
    ASSERT_TRUE(alert->textFieldAtIndex(1));
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
    EXPECT_EQ(alert->textFieldAtIndex(2), nullptr);

    alert->show();
    auto login = alert->textFieldAtIndex(0);
    EXPECT_TRUE(login->isEditing());
    EXPECT_FALSE(alert->buttonAtIndex(1)->isEnabled());
    // Above the keyboard.
    EXPECT_LE(alert->frame().maxY(), ui::Keyboard::shownFrame().y());
    ASSERT_TRUE(ui::Keyboard::typeText("bob"));
    EXPECT_TRUE(alert->buttonAtIndex(1)->isEnabled());
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    env.fastForwardBy(ui::kAlertAnimationDuration);
    EXPECT_EQ(log.back(), "a.didDismiss:1");
    EXPECT_EQ(login->text(), "bob");
    EXPECT_FALSE(login->isEditing());

    alert->setAlertViewStyle(ui::AlertViewStyle::Default);
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
}

// The return key reads "next" in the login field and moves to the password; in the password
// it reads "done" and signs in, once the sign-in button is enabled.
TEST_F(AlertViewTest, LoginStyleReturnKeyMovesToThePasswordThenSignsIn) {
    auto alert = AlertView::create("Sign in", "", delegate("a"), "Cancel", {"Sign in"});
    delegates.back()->enableFirstOther = [](AlertView& a) { return !a.textFieldAtIndex(0)->text().empty(); };
    alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
    alert->show();
    env.fastForwardBy(ui::kAlertAnimationDuration);
    auto login = alert->textFieldAtIndex(0), password = alert->textFieldAtIndex(1);
    EXPECT_EQ(login->returnKeyType, ui::ReturnKeyType::Next);
    EXPECT_EQ(password->returnKeyType, ui::ReturnKeyType::Done);

    ASSERT_TRUE(ui::Keyboard::pressReturn());
    EXPECT_TRUE(password->isEditing());
    // No login typed: the sign-in button is off, and so is the return key's answer.
    ASSERT_TRUE(ui::Keyboard::pressReturn());
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(password->isEditing());

    ASSERT_TRUE(login->becomeFirstResponder());
    ASSERT_TRUE(ui::Keyboard::typeText("bob"));
    ASSERT_TRUE(ui::Keyboard::pressReturn());
    ASSERT_TRUE(ui::Keyboard::typeText("pw"));
    ASSERT_TRUE(ui::Keyboard::pressReturn());
    env.fastForwardBy(ui::kAlertAnimationDuration);
    EXPECT_EQ(log, (Log{"a.willPresent", "a.didPresent", "a.clicked:1", "a.willDismiss:1", "a.didDismiss:1"}));
    EXPECT_EQ(login->text(), "bob");
    EXPECT_EQ(password->text(), "pw");
}

TEST_F(AlertViewTest, SecondAlertWaitsBehindTheFirst) {
    auto first = makeAlert("a");
    auto second = makeAlert("b");
    auto third = makeAlert("c");
    first->show();
    second->show();
    third->show();
    EXPECT_EQ(AlertView::visibleAlert(), first);
    EXPECT_TRUE(second->isQueued());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(AlertView::queuedAlertCount(), 2u);
    EXPECT_FALSE(second->tapButtonAtIndex(0));

    // Dismissing a waiting alert takes it out of the queue and releases whoever waits on it.
    third->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(AlertView::queuedAlertCount(), 1u);

    env.fastForwardBy(ui::kAlertAnimationDuration);
    ASSERT_TRUE(first->tapButtonWithTitle("OK"));
    env.fastForwardBy(ui::kAlertAnimationDuration);
    EXPECT_EQ(AlertView::visibleAlert(), second);
    EXPECT_TRUE(second->alertWindow()->isKeyWindow());
    env.fastForwardBy(ui::kAlertAnimationDuration);
    ASSERT_TRUE(second->tapButtonAtIndex(0));
    env.fastForwardBy(ui::kAlertAnimationDuration);
    EXPECT_EQ(log, (Log{"a.willPresent", "c.willDismiss:0", "c.didDismiss:0", "a.didPresent",
                        "a.clicked:1", "a.willDismiss:1", "a.didDismiss:1", "b.willPresent",
                        "b.didPresent", "b.clicked:0", "b.willDismiss:0", "b.didDismiss:0"}));
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_TRUE(appWindow->isKeyWindow());
}

// As the app's login alert does: a subclass that keeps itself open while a field is empty.
class LoginAlert : public AlertView {
public:
    static std::shared_ptr<LoginAlert> create(const std::shared_ptr<ui::AlertViewDelegate>& delegate) {
        auto alert = std::shared_ptr<LoginAlert>(new LoginAlert());
        alert->initWithFrame({});
        alert->initWithTitle("Sign in", "", delegate, "Cancel", {"Sign in"});
        alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
        return alert;
    }
    void dismissWithClickedButtonIndex(int index, bool animated) override {
        if (index == 1 && textFieldAtIndex(0)->text().empty())
            return;
        AlertView::dismissWithClickedButtonIndex(index, animated);
    }
};

TEST_F(AlertViewTest, SubclassMayRefuseTheDismissalOfATap) {
    auto alert = LoginAlert::create(delegate("a"));
    alert->show();
    env.fastForwardBy(ui::kAlertAnimationDuration);
    log.clear();
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    env.fastForwardBy(1);
    EXPECT_EQ(log, (Log{"a.clicked:1"}));
    EXPECT_TRUE(alert->isVisible());
    ASSERT_TRUE(ui::Keyboard::typeText("bob"));
    ASSERT_TRUE(alert->tapButtonAtIndex(1));
    env.fastForwardBy(1);
    EXPECT_EQ(log, (Log{"a.clicked:1", "a.clicked:1", "a.willDismiss:1", "a.didDismiss:1"}));
}

TEST_F(AlertViewTest, AlertStaysAliveWhileShown) {
    std::weak_ptr<AlertView> weak;
    {
        auto alert = makeAlert("a");
        weak = alert;
        alert->show();
    }
    ASSERT_FALSE(weak.expired());
    ASSERT_TRUE(weak.lock()->tapButtonAtIndex(0));
    env.fastForwardBy(ui::kAlertAnimationDuration);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log.back(), "a.didDismiss:0");
}

// What a test leaves on the screen goes with the reset at its end: shown and waiting alerts
// and a shown action sheet are taken down quietly (no delegate call) and freed, although each
// is held by its own window.
TEST_F(AlertViewTest, ResetAtATestsEndFreesWhatIsLeftShown) {
    std::weak_ptr<AlertView> shown, waiting;
    std::weak_ptr<ui::ActionSheet> sheet;
    {
        auto first = makeAlert("a");
        auto second = makeAlert("b");
        shown = first;
        waiting = second;
        first->show();
        second->show();
        auto actions = ui::ActionSheet::create("Sheet", nullptr, "Cancel", std::nullopt, {"One"});
        sheet = actions;
        actions->showInView(appWindow);
    }
    env.fastForwardBy(ui::kAlertAnimationDuration);
    ASSERT_FALSE(shown.expired());
    ASSERT_FALSE(sheet.expired());
    log.clear();
    ui::resetAlertsForTesting();
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(waiting.expired());
    EXPECT_TRUE(sheet.expired());
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(AlertViewTest, TitleChangedOnScreenResizesTheAlert) {
    auto alert = AlertView::create("\nWorking", "", nullptr);
    alert->show();
    double before = alert->bounds().height();
    ui::Point center = alert->center();
    alert->setTitle("\nWorking\nstill\nworking");
    alert->layoutIfNeeded();
    EXPECT_GT(alert->bounds().height(), before);
    EXPECT_EQ(alert->center(), center);
    // No buttons: only the program closes it.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
}

// The blocking question: the caller shows an alert and runs the main loop nested until the
// delegate stops it on dismissal; meanwhile the loop keeps serving other tasks.
struct ModalAnswer : ui::AlertViewDelegate {
    int index = -1;
    void alertViewDidDismissWithButtonIndex(AlertView&, int i) override {
        index = i;
        base::RunLoop::current().quit();
    }
};

int askBlocking(const std::string& title, const std::string& yes, const std::string& no) {
    auto answer = std::make_shared<ModalAnswer>();
    AlertView::create(title, "", answer, yes, {no})->show();
    base::RunLoop::current().run();
    return answer->index;
}

TEST_F(AlertViewTest, BlockingQuestionRunsTheLoopNestedUntilAnswered) {
    base::RunLoop::main().setAutoAdvance(true);
    struct Case {
        const char* name;
        std::function<void()> answerLater;
        int expected;
    };
    const Case cases[] = {
        {"tap", [] { AlertView::visibleAlert()->tapButtonWithTitle("No"); }, 1},
        {"closed from outside", [] { AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<int> answer;
        bool ranMeanwhile = false;
        base::RunLoop::main().post([&] {
            // The user answers a second later, from a task the nested loop runs.
            base::RunLoop::main().postDelayed(1, [&] {
                ranMeanwhile = true;
                c.answerLater();
            });
            answer = askBlocking("Sure?", "Yes", "No");
        });
        env.runUntil([&] { return answer.has_value(); });
        EXPECT_TRUE(ranMeanwhile);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    }
    base::RunLoop::main().setAutoAdvance(false);
}

}  // namespace
