// View controller life cycle: the view, appearance through the window, navigation and modal
// presentation (logged calls against the platform's order, animated ones on the virtual clock),
// containment and memory warnings.
#include <memory>

#include "ControllerTestSupport.h"
#include "base/Device.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationItem.h"

namespace controllers_test {
namespace {

using ui::NavigationController;
using ui::Rect;
using ui::ViewController;

TEST_F(ControllerTest, RootOfAWindowLoadsOnceAndAppearsWithTheWindow) {
    auto hidden = ui::Window::create();
    auto a = make("A");
    hidden->setRootViewController(a);
    EXPECT_EQ(a->loads, 1);
    EXPECT_TRUE(take().empty()) << "a hidden window shows nothing";
    EXPECT_EQ(a->view()->frame(), hidden->bounds()) << "from system version 7 the root fills the window";
    EXPECT_EQ(a->view()->nextResponder(), a) << "the controller follows its view in the responder chain";
    EXPECT_EQ(a->nextResponder(), hidden);

    hidden->makeKeyAndVisible();
    hidden->setHidden(true);
    EXPECT_EQ(take(), (Log{"A.willAppear", "A.didAppear", "A.willDisappear", "A.didDisappear"}));

    hidden->setHidden(false);
    auto b = make("B");
    hidden->setRootViewController(b);
    EXPECT_EQ(take(), (Log{"A.willAppear", "A.didAppear", "A.willDisappear", "A.didDisappear", "B.willAppear",
                           "B.didAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(a->loads, 1);

    base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "6.1"; });
    auto c = make("C");
    hidden->setRootViewController(c);
    EXPECT_EQ(c->view()->frame(), Rect(0, 20, 320, 548)) << "before 7 the root keeps below the status bar";
    base::Device::resetForTesting();
}

// A navigation controller as the root of the visible window, logging its delegate calls.
class NavigationTest : public ControllerTest, public ui::NavigationControllerDelegate {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        nav = NavigationController::withRootViewController(a);
        nav->delegate = asDelegate;
        window->setRootViewController(nav);
        take();
        takeMoves();
    }
    void navigationControllerWillShowViewController(NavigationController&, ViewController& c, bool) override {
        log.push_back("willShow " + LoggedController::parentName(c));
    }
    void navigationControllerDidShowViewController(NavigationController&, ViewController& c, bool) override {
        log.push_back("didShow " + LoggedController::parentName(c));
    }

    std::shared_ptr<LoggedController> a = make("A"), b = make("B"), c = make("C");
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<NavigationControllerDelegate> asDelegate{this, [](auto*) {}};
};

TEST_F(NavigationTest, AnimatedPushAndPopFinishOnTheClockInThePlatformOrder) {
    EXPECT_EQ(a->view()->window(), window);
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (Log{"willShow B", "A.willDisappear(a)", "B.willAppear(a)"}));
    EXPECT_EQ(nav->topViewController(), b) << "the stack changes at once";
    EXPECT_EQ(takeMoves(), (Log{"B.willMove(NavigationController)"}));
    env.fastForwardBy(NavigationController::kTransitionDuration - 0.01);
    EXPECT_TRUE(take().empty());
    env.fastForwardBy(0.01);
    EXPECT_EQ(take(), (Log{"A.didDisappear(a)", "B.didAppear(a)", "didShow B"}));
    EXPECT_EQ(takeMoves(), (Log{"B.didMove(NavigationController)"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->frame(), nav->contentFrameFor(*b));

    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(take(), (Log{"willShow A", "B.willDisappear(a)", "A.willAppear(a)"}));
    EXPECT_EQ(b->navigationControllerWhenLeaving.lock(), nav) << "still a child while it leaves";
    EXPECT_EQ(takeMoves(), (Log{"B.willMove(nil)"}));
    env.fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"B.didDisappear(a)", "A.didAppear(a)", "didShow A"}));
    EXPECT_EQ(takeMoves(), (Log{"B.didMove(nil)"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->childViewControllers().size(), 1u);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
}

TEST_F(NavigationTest, FirstAppearanceAnnouncesTheTopControllerOnce) {
    auto second = NavigationController::withRootViewController(b);
    second->pushViewController(c, false);
    second->delegate = asDelegate;
    EXPECT_EQ(take(), Log{}) << "nothing is shown while the view is not loaded";
    window->setRootViewController(second);
    EXPECT_EQ(take(), (Log{"A.willDisappear", "A.didDisappear", "willShow C", "C.willAppear", "C.didAppear",
                           "didShow C"}));
    window->setHidden(true);
    window->setHidden(false);
    EXPECT_EQ(take(), (Log{"C.willDisappear", "C.didDisappear", "C.willAppear", "C.didAppear"}))
        << "appearing again announces nothing";
}

TEST_F(NavigationTest, PopToRootAndSetStackTellOnlyTheControllersOnScreen) {
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    EXPECT_EQ(take(), (Log{"willShow A", "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear", "didShow A"}));
    EXPECT_EQ(nav->popToViewController(c, false).size(), 0u) << "not in the stack";

    auto d = make("D");
    nav->setViewControllers({b, d}, true);
    EXPECT_EQ(take(), (Log{"willShow D", "A.willDisappear(a)", "D.willAppear(a)"}));
    env.fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"A.didDisappear(a)", "D.didAppear(a)", "didShow D"}));
    EXPECT_EQ(nav->navigationBar()->items().size(), 2u);
    auto back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), "B");
}

TEST_F(NavigationTest, ChangesDuringATransitionFollowItWithoutLosingAny) {
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    env.fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"willShow B", "A.willDisappear(a)", "B.willAppear(a)", "A.didDisappear(a)", "B.didAppear(a)",
                           "didShow B", "willShow C", "B.willDisappear(a)", "C.willAppear(a)"}));
    env.fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"B.didDisappear(a)", "C.didAppear(a)", "didShow C"}));

    // A push and its pop within one transition: the pushed one only appears and leaves.
    auto d = make("D");
    nav->popViewControllerAnimated(true);
    nav->pushViewController(d, true);
    nav->popViewControllerAnimated(true);
    env.fastForwardUntilNoTasksRemain(5);
    EXPECT_EQ(take(), (Log{"willShow B", "C.willDisappear(a)", "B.willAppear(a)", "C.didDisappear(a)",
                           "B.didAppear(a)", "didShow B"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(d->parentViewController(), nullptr);
    EXPECT_EQ(c->parentViewController(), nullptr);
}

TEST_F(NavigationTest, BackButtonTapPopsTheTopController) {
    b->navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle("Return"));
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    auto back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), "Return") << "the back item of the controller below names the button";
    tap(*back);
    env.fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(take(), (Log{"willShow B", "C.willDisappear(a)", "B.willAppear(a)", "C.didDisappear(a)",
                           "B.didAppear(a)", "didShow B"}));
    back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->currentTitle(), "A");
    tap(*back);
    env.fastForwardBy(NavigationController::kTransitionDuration);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr) << "no back button on the root";
}

// An animator that fades the new view in over half a second and then completes.
struct FadeAnimator : ui::ViewControllerAnimatedTransitioning {
    double transitionDuration(ui::ViewControllerTransitionContext&) override { return 0.5; }
    void animateTransition(const std::shared_ptr<ui::ViewControllerTransitionContext>& context) override {
        auto to = context->viewControllerForKey(ui::TransitionContextKey::To);
        ASSERT_TRUE(to);
        ASSERT_TRUE(context->containerView());
        context->containerView()->addSubview(to->view());
        to->view()->setAlpha(0);
        ui::View::animateWithDuration(transitionDuration(*context), [to] { to->view()->setAlpha(1); },
                                      [context](bool) { context->completeTransition(true); });
    }
};

class AnimatorTest : public NavigationTest {
protected:
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
        NavigationController&, ui::NavigationControllerOperation op, ViewController&, ViewController&) override {
        operations.push_back(op);
        return std::make_shared<FadeAnimator>();
    }
    std::vector<ui::NavigationControllerOperation> operations;
};

TEST_F(AnimatorTest, DelegateAnimatorRunsTheTransitionUntilItCompletes) {
    nav->pushViewController(b, true);
    env.fastForwardBy(0.4);
    EXPECT_EQ(take(), (Log{"willShow B", "A.willDisappear(a)", "B.willAppear(a)"}));
    env.fastForwardBy(0.1);
    EXPECT_EQ(take(), (Log{"A.didDisappear(a)", "B.didAppear(a)", "didShow B"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    nav->popViewControllerAnimated(true);
    env.fastForwardBy(0.5);
    EXPECT_EQ(operations, (std::vector{ui::NavigationControllerOperation::Push, ui::NavigationControllerOperation::Pop}));
    EXPECT_EQ(a->view()->window(), window);
}

// A process-wide show observer that logs into the fixture's log.
struct LoggingShowObserver : ui::NavigationShowObserver {
    explicit LoggingShowObserver(Log* log) : log(log) {}
    void navigationControllerWillShow(NavigationController& n, ViewController& c, bool) override {
        log->push_back("observer willShow " + LoggedController::parentName(c) + " in " + n.className());
    }
    void navigationControllerDidShow(NavigationController& n, ViewController& c, bool) override {
        log->push_back("observer didShow " + LoggedController::parentName(c) + " in " + n.className());
    }
    Log* log;
};

// The picker's app delegate: logs its navigation and picker calls.
struct LoggingPickerDelegate : ui::ImagePickerControllerDelegate {
    explicit LoggingPickerDelegate(Log* log) : log(log) {}
    void navigationControllerDidShowViewController(NavigationController&, ViewController& c, bool) override {
        log->push_back("picker delegate didShow " + LoggedController::parentName(c));
    }
    void imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController&, const ui::PickedMedia& media) override {
        log->push_back(media.originalImage ? "picked" : "picked nothing");
    }
    void imagePickerControllerDidCancel(ui::ImagePickerController&) override { log->push_back("cancelled"); }
    Log* log;
};

TEST_F(AnimatorTest, ShowObserverHearsEveryControllersShowsBeforeItsDelegateButNoImagePicker) {
    auto observer = std::make_shared<LoggingShowObserver>(&log);
    NavigationController::setShowObserver(observer);
    nav->pushViewController(b, true);
    env.fastForwardBy(0.5);
    EXPECT_EQ(take(), (Log{"observer willShow B in NavigationController", "willShow B", "A.willDisappear(a)",
                           "B.willAppear(a)", "A.didDisappear(a)", "B.didAppear(a)",
                           "observer didShow B in NavigationController", "didShow B"}));
    EXPECT_EQ(operations.size(), 1u) << "the app's delegate still animates the transition";
    EXPECT_EQ(nav->delegate.lock(), asDelegate) << "the delegate is left as the app set it";

    auto picker = ui::ImagePickerController::create();
    auto pickerDelegate = std::make_shared<LoggingPickerDelegate>(&log);
    picker->delegate = pickerDelegate;
    picker->pushViewController(c, false);
    EXPECT_EQ(take(), Log{}) << "a picker that is not on screen shows nothing yet";
    b->presentViewController(picker, false);
    take();
    picker->popViewControllerAnimated(false);
    EXPECT_EQ(take(), (Log{"C.willDisappear", "C.didDisappear", "picker delegate didShow ViewController"}))
        << "the picker's shows reach its own delegate only";
    picker->choose(ui::Image::filled({4, 4}, ui::Color::whiteColor()));
    picker->choose(nullptr);
    picker->cancel();
    EXPECT_EQ(take(), (Log{"picked", "cancelled"}));

    NavigationController::setShowObserver(nullptr);
    b->dismissViewController(false);
    take();
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(take(), (Log{"willShow A", "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear",
                           "didShow A"}));
}

TEST_F(NavigationTest, ModalPresentAndDismissOnTheClockInThePlatformOrder) {
    auto m = make("M");
    Log done;
    nav->pushViewController(b, false);
    take();
    b->presentViewController(m, true, [&] { done.push_back("presented"); });
    EXPECT_EQ(take(), (Log{"B.willDisappear(a)", "M.willAppear(a)"}));
    EXPECT_EQ(m->presentingViewController(), nav) << "the presentation belongs to the topmost ancestor";
    EXPECT_EQ(b->presentedViewController(), m);
    EXPECT_EQ(nav->visibleViewController(), m);
    EXPECT_EQ(m->view()->window(), window);
    env.fastForwardBy(ViewController::kModalTransitionDuration - 0.01);
    EXPECT_TRUE(done.empty());
    env.fastForwardBy(0.01);
    EXPECT_EQ(take(), (Log{"M.didAppear(a)", "B.didDisappear(a)"}));
    EXPECT_EQ(done, (Log{"presented"}));
    EXPECT_EQ(nav->view()->window(), nullptr) << "the presenter leaves the window";
    EXPECT_EQ(m->view()->frame(), window->bounds());

    // Asked while the dismissal runs: a second dismissal waits, then finds nothing to dismiss.
    m->dismissViewController(true, [&] { done.push_back("dismissed"); });
    m->dismissViewController(true, [&] { done.push_back("again"); });
    EXPECT_EQ(take(), (Log{"M.willDisappear(a)", "B.willAppear(a)"}));
    EXPECT_EQ(nav->view()->window(), window) << "the presenter is back below the leaving view";
    env.fastForwardBy(ViewController::kModalTransitionDuration);
    EXPECT_EQ(take(), (Log{"B.didAppear(a)", "M.didDisappear(a)"}));
    EXPECT_EQ(done, (Log{"presented", "dismissed"}));
    EXPECT_EQ(m->view()->superview(), nullptr);
    EXPECT_EQ(m->presentingViewController(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(nav->visibleViewController(), b);
}

TEST_F(NavigationTest, UnanimatedDismissThenPresentInOneTurnAndChainedDismissal) {
    auto m1 = make("M1"), m2 = make("M2"), login = make("Login");
    a->presentModalViewController(m1, false);
    m1->presentViewController(m2, false);
    EXPECT_EQ(take(), (Log{"A.willDisappear", "M1.willAppear", "M1.didAppear", "A.didDisappear", "M1.willDisappear",
                           "M2.willAppear", "M2.didAppear", "M1.didDisappear"}));
    // Dismissing from the bottom takes the whole chain: only the top one leaves the screen.
    nav->dismissModalViewControllerAnimated(false);
    EXPECT_EQ(take(), (Log{"M2.willDisappear", "A.willAppear", "A.didAppear", "M2.didDisappear"}));
    EXPECT_EQ(m1->presentedViewController(), nullptr);
    EXPECT_EQ(m1->presentingViewController(), nullptr);
    // The platform's pattern: dismiss without animation, then present at once.
    nav->presentViewController(m1, false);
    nav->dismissViewController(false);
    nav->presentViewController(login, false);
    EXPECT_EQ(nav->presentedViewController(), login);
    EXPECT_EQ(login->view()->window(), window);
    EXPECT_EQ(m1->view()->window(), nullptr);
}

TEST_F(NavigationTest, NavigationBarHidesOnTheClockAndContentFollows) {
    EXPECT_EQ(nav->navigationBar()->frame(), Rect(0, 20, 320, 44)) << "below the status bar";
    a->edgesForExtendedLayout = ui::RectEdgeNone;
    nav->layoutContent();
    EXPECT_EQ(a->view()->frame(), Rect(0, 64, 320, 504));
    nav->setNavigationBarHidden(true, true);
    env.fastForwardBy(NavigationController::kBarHideShowDuration);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 320, 568));
    nav->setNavigationBarHidden(false, false);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->frame(), Rect(0, 64, 320, 504));
    a->edgesForExtendedLayout = ui::RectEdgeAll;
    nav->layoutContent();
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 320, 568)) << "under the translucent bar";
}

TEST_F(ControllerTest, ChildContainmentCalls) {
    auto parent = make("P"), child = make("K");
    parent->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
    child->didMoveToParentViewController(parent.get());
    child->willMoveToParentViewController(nullptr);
    child->removeFromParentViewController();
    EXPECT_EQ(takeMoves(), (Log{"K.willMove(P)", "K.didMove(P)", "K.willMove(nil)", "K.didMove(nil)"}));
    EXPECT_TRUE(parent->childViewControllers().empty());

    // A child whose view lies in its parent's view appears with it.
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    window->setRootViewController(parent);
    EXPECT_EQ(take(), (Log{"P.willAppear", "K.willAppear", "P.didAppear", "K.didAppear"}));
}

TEST_F(ControllerTest, MemoryWarningReachesEveryLivingController) {
    auto a = make("A");
    auto nav = NavigationController::withRootViewController(make("Root"));
    auto gone = make("Gone");
    gone.reset();
    takeMoves();
    ViewController::simulateMemoryWarning();
    EXPECT_EQ(takeMoves(), (Log{"A.memoryWarning", "Root.memoryWarning"}));
}

}  // namespace
}  // namespace controllers_test
