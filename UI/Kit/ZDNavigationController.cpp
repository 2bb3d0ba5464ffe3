#include "UI/Kit/ZDNavigationController.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UINavigationItemZD.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace {

constexpr char kBackArrowImageName[] = "darev_nav_button_arrow";
constexpr char kLeftShadowImageName[] = "leftside_shadow_bg";
constexpr ui::Rect kTitleLabelFrame{70, 20, 180, 44};
constexpr ui::Size kTitleShadowOffset{-1, -1.732};

bool oldSystem() { return DeviceSystemMajorVersion() < 7; }

}  // namespace

// --- creation -------------------------------------------------------------------------------

std::shared_ptr<ZDNavigationController> ZDNavigationController::create() {
    return withNavigationBarClass(nullptr, nullptr);
}

std::shared_ptr<ZDNavigationController> ZDNavigationController::withNavigationBarClass(BarFactory bar,
                                                                                       ToolbarFactory toolbar) {
    auto nav = std::shared_ptr<ZDNavigationController>(new ZDNavigationController());
    nav->init();
    if (!bar)
        bar = [] { return ZDNavigationBar::create(); };
    nav->initWithNavigationBarClass(std::move(bar), std::move(toolbar));
    nav->setUp();
    return nav;
}

std::shared_ptr<ZDNavigationController> ZDNavigationController::withRootViewController(
    std::shared_ptr<ui::ViewController> root) {
    auto nav = create();
    if (root)
        nav->giveTitleLabel(*root, kRootTitleFontSize);
    nav->initWithRootViewController(std::move(root));
    return nav;
}

ZDNavigationController::~ZDNavigationController() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(statusBarToken_);
    center.removeObserver(removalToken_);
}

std::shared_ptr<ZDNavigationController> ZDNavigationController::self() {
    return std::static_pointer_cast<ZDNavigationController>(sharedFromThis());
}

void ZDNavigationController::setUp() {
    // Every title of a screen in the shell's stacks is the white fitted label.
    UINavigationItemZD::installTitleOverride();
    std::weak_ptr<ZDNavigationController> weakSelf = self();
    statusBarToken_ = base::NotificationCenter::defaultCenter().addObserver(
        self(), ui::kApplicationWillChangeStatusBarFrameNotification, nullptr,
        [weakSelf](const base::Notification& notification) {
            if (auto nav = weakSelf.lock())
                nav->resizeViewForStatusBarChanged(notification);
        });
}

// --- appearance -----------------------------------------------------------------------------

void ZDNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    const auto& bar = navigationBar();
    if (oldSystem()) {
        if (auto background = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgNavBG))
            bar->setBackgroundImage(background->resizable({0, 1, 0, 1}));
    } else {
        bar->setBarTintColor(UIColorEX::colorWithHexValue(kBarTintColor));
        auto arrow = ZDImage::imageNamed(kBackArrowImageName);
        bar->setBackIndicatorImage(arrow);
        bar->backIndicatorTransitionMaskImage = arrow;
    }
    bar->setTintColor(ui::Color::whiteColor());

    std::weak_ptr<ZDNavigationController> weakSelf = self();
    removalToken_ = base::NotificationCenter::defaultCenter().addObserver(
        self(), ZDNavigationViewControllersRemoveNotification, nullptr,
        [weakSelf](const base::Notification& notification) {
            if (auto nav = weakSelf.lock())
                nav->onViewControllersRemoved(notification);
        });

    if (oldSystem()) {
        // The shadow a sliding screen casts on its left edge.
        auto shadow = ui::ImageView::create({-kShadowWidth, 0, kShadowWidth, view()->frame().height()});
        shadow->setImage(ZDImage::imageNamed(kLeftShadowImageName));
        view()->addSubview(shadow);
        screenEdgeGesture_ = ui::PanGestureRecognizer::create(
            [weakSelf](ui::GestureRecognizer& recognizer) {
                if (auto nav = weakSelf.lock())
                    nav->handleEdgePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
            },
            self());
        screenEdgeGesture_->delegate = self();
        view()->addGestureRecognizer(screenEdgeGesture_);
        screenEdgeGesture_->setEnabled(gestureEnabled_);
    } else if (const auto& pop = interactivePopGestureRecognizer()) {
        pop->setEnabled(gestureEnabled_);
    }
    if (DeviceSystemMajorVersion() >= 6)
        bar->shadowImage = ui::Image::filled({0, 0}, ui::Color::clear());  // no hairline under the bar
}

void ZDNavigationController::giveTitleLabel(ui::ViewController& controller, double fontSize) {
    auto label = ui::Label::create(kTitleLabelFrame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(UIColorEX::colorWithHexValue(kTitleColor));
    label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    label->shadowColor = UIColorEX::colorWithHexValue(0x000000);
    label->shadowOffset = kTitleShadowOffset;
    controller.navigationItem()->setTitleView(label);
}

// --- push -----------------------------------------------------------------------------------

void ZDNavigationController::pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) {
    if (isMoving_ || !controller)
        return;
    const auto& stack = viewControllers();
    // The platform refuses a screen already in the stack; nothing of the push may happen then
    // (the screenshot list would grow without a screen).
    if (std::find(stack.begin(), stack.end(), controller) != stack.end())
        return;
    auto top = topViewController();
    if (top)
        giveTitleLabel(*controller, kTitleFontSize);
    beforePushViewController(controller);

    if (!oldSystem()) {
        NavigationController::pushViewController(std::move(controller), animated);
        return;
    }
    if (top) {
        std::shared_ptr<ui::Image> shot;
        auto hooks = std::dynamic_pointer_cast<ZDNavigationControllerHooks>(top);
        std::optional<std::shared_ptr<ui::Image>> own = hooks ? hooks->captureForTransition() : std::nullopt;
        shot = own ? *own : capture();
        screenShotsList_.push_back(std::move(shot));
    }
    if (animated) {
        isMoving_ = true;
        NavigationController::pushViewController(controller, false);
        prepareNavigationAnimation();
        moveViewWithX(kSlideDistance);
        willPerformPushAnimation(controller);
        std::weak_ptr<ZDNavigationController> weakSelf = self();
        animateSlide(0, [weakSelf] {
            if (auto nav = weakSelf.lock()) {
                nav->isMoving_ = false;
                if (nav->backgroundView_)
                    nav->backgroundView_->removeFromSuperview();
            }
        });
    } else {
        willPerformPushAnimation(controller);
        NavigationController::pushViewController(controller, false);
    }
}

void ZDNavigationController::beforePushViewController(const std::shared_ptr<ui::ViewController>& controller) {
    auto top = topViewController();
    if (!top)
        return;
    auto from = std::dynamic_pointer_cast<ZDViewController>(top);
    auto to = std::dynamic_pointer_cast<ZDViewController>(controller);
    if (from && to && (!to->userTrackRecordV2 || to->userTrackRecordV2->listType.empty()) && from->userTrackRecordV2)
        to->userTrackRecordV2 = from->userTrackRecordV2->copy();
    if (auto hooks = std::dynamic_pointer_cast<ZDNavigationControllerHooks>(top))
        hooks->prePushTransition(*this);
    if (!oldSystem()) {
        std::weak_ptr<ZDNavigationController> weakSelf = self();
        top->navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle(
            base::Bundle::localizedString("nav_back"), ui::BarButtonItemStyle::Plain, self(),
            [weakSelf](ui::BarButtonItem&) {
                if (auto nav = weakSelf.lock())
                    nav->defaultActionBack();
            }));
    }
}

void ZDNavigationController::willPerformPushAnimation(const std::shared_ptr<ui::ViewController>& controller) {
    if (!oldSystem())
        return;
    const auto& stack = viewControllers();
    auto at = std::find(stack.begin(), stack.end(), controller);
    const bool screenBelow = at == stack.end() ? !stack.empty() : at != stack.begin();
    const auto& item = controller->navigationItem();
    if (item->leftBarButtonItem() || !screenBelow)
        return;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDNavigationController> weakSelf = self();
    item->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("nav_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, self(),
        [weakSelf] {
            if (auto nav = weakSelf.lock())
                nav->defaultActionBack();
        }));
}

// --- pop ------------------------------------------------------------------------------------

std::shared_ptr<ui::ViewController> ZDNavigationController::popViewControllerAnimated(bool animated) {
    auto& center = base::NotificationCenter::defaultCenter();
    if (!oldSystem()) {
        auto popped = NavigationController::popViewControllerAnimated(animated);
        if (popped)
            center.postNotificationName(ZDNavigationPoppedNotification, popped);
        return popped;
    }
    if (viewControllers().size() < 2)
        return nullptr;
    if (gestureEnabled_ && animated) {
        auto top = topViewController();
        preparePopNavigationAnimation();
        center.postNotificationName(ZDNavigationPoppedNotification, top);
        top->viewWillDisappear(true);
        std::weak_ptr<ZDNavigationController> weakSelf = self();
        animateSlide(kSlideDistance, [weakSelf] {
            auto nav = weakSelf.lock();
            if (!nav)
                return;
            nav->removeLastScreenShot();
            if (nav->backgroundView_)
                nav->backgroundView_->removeFromSuperview();
            nav->NavigationController::popViewControllerAnimated(false);
            nav->moveViewWithX(0);
        });
        return top;
    }
    removeLastScreenShot();
    auto popped = NavigationController::popViewControllerAnimated(animated);
    if (popped)
        center.postNotificationName(ZDNavigationPoppedNotification, popped);
    return popped;
}

std::vector<std::shared_ptr<ui::ViewController>> ZDNavigationController::popToViewController(
    const std::shared_ptr<ui::ViewController>& controller, bool animated) {
    auto popped = NavigationController::popToViewController(controller, animated);
    trimScreenShotsToStack();
    return popped;
}

std::vector<std::shared_ptr<ui::ViewController>> ZDNavigationController::popToRootViewControllerAnimated(
    bool animated) {
    auto popped = NavigationController::popToRootViewControllerAnimated(animated);
    trimScreenShotsToStack();
    return popped;
}

void ZDNavigationController::defaultActionBack() { popViewControllerAnimated(true); }

void ZDNavigationController::removeLastScreenShot() {
    if (!screenShotsList_.empty())
        screenShotsList_.pop_back();
}

void ZDNavigationController::trimScreenShotsToStack() {
    const size_t below = viewControllers().empty() ? 0 : viewControllers().size() - 1;
    if (screenShotsList_.size() > below)
        screenShotsList_.resize(below);
}

// --- the slide ------------------------------------------------------------------------------

void ZDNavigationController::prepareNavigationAnimation() {
    auto superview = view()->superview();
    if (!backgroundView_) {
        const ui::Size screen = ui::Screen::mainScreen()->bounds().size;
        backgroundView_ = ui::View::create({0, 0, screen.width, screen.height});
    }
    if (superview && !backgroundView_->superview())
        superview->insertSubviewBelowSubview(backgroundView_, view().get());
    if (lastScreenShotView_)
        lastScreenShotView_->removeFromSuperview();
    std::shared_ptr<ui::Image> last = screenShotsList_.empty() ? nullptr : screenShotsList_.back();
    if (last) {
        lastScreenShotView_ = ui::ImageView::withImage(last);
        lastScreenShotView_->setFrame({{0, 0}, last->size()});
    } else {
        lastScreenShotView_ = ui::ImageView::create();
    }
    backgroundView_->addSubview(lastScreenShotView_);
}

void ZDNavigationController::preparePopNavigationAnimation() {
    prepareNavigationAnimation();
    moveViewWithX(0);
}

void ZDNavigationController::moveViewWithX(double x) {
    x = std::clamp(x, 0.0, kSlideDistance);
    ui::Rect frame = view()->frame();
    frame.origin.x = x;
    view()->setFrame(frame);
    if (backgroundView_) {
        ui::Rect behind = backgroundView_->frame();
        behind.origin.x = kParallaxFactor * (kSlideDistance - x);
        backgroundView_->setFrame(behind);
    }
}

void ZDNavigationController::animateSlide(double toX, std::function<void()> completion) {
    std::weak_ptr<ZDNavigationController> weakSelf = self();
    ui::View::animateWithDuration(
        kSlideDuration, 0, ui::AnimationOptions::CurveEaseOut,
        [weakSelf, toX] {
            if (auto nav = weakSelf.lock())
                nav->moveViewWithX(toX);
        },
        [completion = std::move(completion)](bool) { completion(); });
}

void ZDNavigationController::handleEdgePan(ui::PanGestureRecognizer& recognizer) {
    const ui::View* area = view().get();
    const double dragged = recognizer.translationInView(area).x;
    std::weak_ptr<ZDNavigationController> weakSelf = self();
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        if (recognizer.locationInView(area).x < kSwipeEdgeWidth && viewControllers().size() >= 2) {
            isMoving_ = true;
            prepareNavigationAnimation();
            moveViewWithX(0);
        }
        return;
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
        if (!isMoving_)
            return;
        if (dragged > kSwipePopDistance) {
            animateSlide(kSlideDistance, [weakSelf] {
                auto nav = weakSelf.lock();
                if (!nav)
                    return;
                nav->removeLastScreenShot();
                nav->NavigationController::popViewControllerAnimated(false);
                if (nav->backgroundView_)
                    nav->backgroundView_->removeFromSuperview();
                ui::Rect frame = nav->view()->frame();
                frame.origin.x = 0;
                nav->view()->setFrame(frame);
                nav->isMoving_ = false;
            });
        } else {
            animateSlide(0, [weakSelf] {
                auto nav = weakSelf.lock();
                if (!nav)
                    return;
                nav->isMoving_ = false;
                if (nav->backgroundView_)
                    nav->backgroundView_->removeFromSuperview();
                // A press on the back button may have dimmed it.
                if (auto top = nav->topViewController())
                    if (auto left = top->navigationItem()->leftBarButtonItem())
                        if (const auto& custom = left->customView())
                            custom->setAlpha(1);
            });
        }
        return;
    default:
        if (isMoving_)
            moveViewWithX(dragged);
        return;
    }
}

std::optional<bool> ZDNavigationController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    ui::GestureRecognizer&, ui::GestureRecognizer&) {
    for (const auto& subview : view()->subviews())
        for (const auto& recognizer : subview->gestureRecognizers())
            if (std::dynamic_pointer_cast<ui::PinchGestureRecognizer>(recognizer))
                return false;
    return true;
}

// --- switches and notifications -------------------------------------------------------------

void ZDNavigationController::setGestureEnabled(bool enabled) {
    gestureEnabled_ = enabled;
    if (const auto& pop = interactivePopGestureRecognizer())
        pop->setEnabled(enabled);
    else if (screenEdgeGesture_)
        screenEdgeGesture_->setEnabled(enabled);
}

std::shared_ptr<ui::Image> ZDNavigationController::capture() {
    std::shared_ptr<ui::Window> window = isViewLoaded() ? view()->window() : nullptr;
    if (!window)
        window = ui::Window::keyWindow();
    if (!window)
        return nullptr;
    auto screen = ui::Screen::mainScreen();
    auto context = ui::GraphicsContext::imageContext(screen->bounds().size, ui::Opacity::Opaque,
                                                     UIDeviceEX::screenScale());
    if (!context)
        return nullptr;
    window->layer()->renderInContext(*context);
    return context->makeImage();
}

void ZDNavigationController::resizeViewForStatusBarChanged(const base::Notification& notification) {
    if (notification.userInfo.is_null())
        return;
    double height = 0;
    const auto frame = notification.userInfo.find(ui::kApplicationStatusBarFrameUserInfoKey);
    if (frame != notification.userInfo.end() && frame->is_object() && frame->contains("height") &&
        (*frame)["height"].is_number())
        height = (*frame)["height"].get<double>();
    std::weak_ptr<ZDNavigationController> weakSelf = self();
    ui::View::animateWithDuration(
        kStatusBarAnimationDuration,
        [weakSelf, height] {
            if (auto nav = weakSelf.lock()) {
                ui::Rect frame = nav->navigationBar()->frame();
                frame.origin.y = height;
                nav->navigationBar()->setFrame(frame);
            }
        },
        [weakSelf](bool) {
            if (auto nav = weakSelf.lock(); nav && nav->isViewLoaded())
                nav->view()->setNeedsLayout();
        });
}

void ZDNavigationController::onViewControllersRemoved(const base::Notification& notification) {
    const base::Json& info = notification.userInfo;
    if (!info.is_object() || !info.contains("keys") || !info["keys"].is_array() || info["keys"].size() != 2 ||
        !info.contains("target") || !info["target"].is_number_unsigned())
        return;
    const auto& keys = info["keys"];
    if (!keys[0].is_number_integer() || !keys[1].is_number_integer())
        return;
    // The target still lies in the stack of the controller it removed screens from.
    const auto target = info["target"].get<uintptr_t>();
    const auto& stack = viewControllers();
    const bool ours = std::any_of(stack.begin(), stack.end(), [&](const auto& controller) {
        return reinterpret_cast<uintptr_t>(static_cast<const ui::ViewController*>(controller.get())) == target;
    });
    const long long first = keys[0].get<long long>();
    const long long end = keys[1].get<long long>();
    const long long length = static_cast<long long>(screenShotsList_.size());
    if (!ours || first < 0 || first >= length)
        return;
    const long long last = std::min(end, length);
    if (last <= first)
        return;
    screenShotsList_.erase(screenShotsList_.begin() + first, screenShotsList_.begin() + last);
}
