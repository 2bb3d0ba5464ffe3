#include "Core/Guide/ZDNewFeatureGuideController.h"

#include <map>

#include "Assist/ZDImage.h"
#include "Core/Guide/ZDGuideFollowCategoryViewController.h"
#include "Core/Guide/ZDGuideFollowItemViewController.h"
#include "UI/Kit/ZDNavigationController.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/SwipeGestureRecognizer.h"

namespace {

constexpr char kWillOpenScheme[] = "_ZDWillOpenSchemeNotification_";

ui::Size guideSize() {
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    return {screen.width(), screen.height() - 20};
}

}  // namespace

std::shared_ptr<ZDNewFeatureGuideController> ZDNewFeatureGuideController::create() {
    auto guide = std::shared_ptr<ZDNewFeatureGuideController>(new ZDNewFeatureGuideController());
    guide->init();
    return guide;
}

void ZDNewFeatureGuideController::init() {
    ui::ViewController::init();
    hidesBottomBarWhenPushed = true;
    std::weak_ptr<ZDNewFeatureGuideController> weak = self();
    base::NotificationCenter::defaultCenter().addObserver(
        self(), kWillOpenScheme, nullptr,
        base::bindWeak(weak, [](ZDNewFeatureGuideController& guide, const base::Notification&) {
            guide.schemeEventRestoreUI();
        }));
}

ZDNewFeatureGuideController::~ZDNewFeatureGuideController() {
    if (contentScrollView_) contentScrollView_->setDelegate(nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (recommendRequest_) recommendRequest_->cancel();
}

bool ZDNewFeatureGuideController::isTallScreen() {
    const auto idiom = base::Device::userInterfaceIdiom();
    return idiom == base::UserInterfaceIdiom::Phone && ui::Screen::mainScreen()->bounds().height() == 568;
}

std::string ZDNewFeatureGuideController::backgroundImageName() {
    return isTallScreen() ? "guide_bg_1136.jpg" : "guide_bg_960.jpg";
}

void ZDNewFeatureGuideController::loadView() {
    const ui::Size size = guideSize();
    auto root = ui::View::create({0, 0, size.width, size.height});
    root->setBackgroundColor(ui::Color::clear());

    auto picture = ZDImage::imageNamed(backgroundImageName(), true);
    const double pictureWidth = picture ? picture->size().width : size.width;
    backgroundScrollView_ = ui::ScrollView::create({0, 0, size.width, size.height});
    auto background = ui::ImageView::create({0, 0, pictureWidth, size.height});
    background->setImage(picture);
    backgroundScrollView_->addSubview(background);
    backgroundScrollView_->setContentSize({pictureWidth, size.height});
    backgroundScrollView_->showsHorizontalScrollIndicator = false;
    backgroundScrollView_->showsVerticalScrollIndicator = false;
    backgroundScrollView_->bounces = false;
    root->addSubview(backgroundScrollView_);

    contentScrollView_ = ui::ScrollView::create({0, 0, size.width, size.height});
    contentScrollView_->showsHorizontalScrollIndicator = false;
    contentScrollView_->showsVerticalScrollIndicator = false;
    contentScrollView_->bounces = false;
    contentScrollView_->pagingEnabled = true;
    contentScrollView_->setBackgroundColor(ui::Color::clear());
    contentScrollView_->setContentSize({2 * size.width, size.height});
    contentScrollView_->setDelegate(self());
    root->addSubview(contentScrollView_);

    animationView_ = UIAnimationDirector::createWithScriptFile(base::Bundle::pathForResource(kScriptName, kScriptType),
                                                               {0, 0, 2 * size.width, size.height});
    animationView_->setBackgroundColor(ui::Color::clear());
    animationView_->setScriptInvokeResponder(self());
    animationView_->compile();
    contentScrollView_->addSubview(animationView_);
    animationView_->run(1.0);
    setView(root);
}

void ZDNewFeatureGuideController::viewDidLoad() {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
    navBase_ = ZDNavigationController::create();
    const ui::Size size = guideSize();
    auto me = self();
    auto root = view();
    if (opening) {
        auto launch = ui::ImageView::create({0, 0, size.width, size.height});
        launch->setImage(ZDImage::imageNamed(isTallScreen() ? "Default-568h@2x" : "Default@2x", true));
        root->addSubview(launch);
        ui::View::animateWithDuration(
            kLaunchFadeDuration, [launch] { launch->setAlpha(0); },
            [launch](bool) { launch->removeFromSuperview(); });
        recommendRequest_ = ZDSFollowRecommendRequest::create();
        recommendRequest_->delegate = me;
        recommendRequest_->requestDidFinishSelector =
            ZDSRequest::selector(&ZDNewFeatureGuideController::loadFollowRecommendFinish);
        recommendRequest_->sendRequest();
    } else {
        root->setAlpha(0);
        ui::Rect frame = root->frame();
        frame.origin.x = size.width;
        root->setFrame(frame);
        ui::View::animateWithDuration(kSlideDuration, [root] {
            ui::Rect shown = root->frame();
            shown.origin.x = 0;
            root->setFrame(shown);
            root->setAlpha(1);
        });
    }
    std::weak_ptr<ZDNewFeatureGuideController> weak = me;
    base::RunLoop::main().postDelayed(kFlashIconsDelay, weak, [weak] {
        if (auto guide = weak.lock()) guide->startFlashIcons();
    });
}

void ZDNewFeatureGuideController::loadFollowRecommendFinish(ZDSRequest&) {
    if (recommendRequest_) followRecommendList_ = recommendRequest_->getFollowRecommendList();
    recommendRequest_.reset();
}

void ZDNewFeatureGuideController::startFlashIcons() {
    auto* program = animationView_ ? animationView_->program() : nullptr;
    if (!program) return;
    auto value = std::make_shared<UIADPropertyValue>();
    value->init();
    value->setType(UIADPropertyValue::kNumberType);
    value->setNumberValue(1.0);
    program->executeEvent("flashIcon", UIADArguments{UIADArgument{value, nullptr}}, nullptr);
}

void ZDNewFeatureGuideController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != contentScrollView_.get() || !backgroundScrollView_) return;
    const double extra = backgroundScrollView_->contentSize().width - backgroundScrollView_->frame().width();
    const double width = scrollView.frame().width();
    const double x = width > 0 ? extra * (scrollView.contentOffset().x / width) : 0;
    backgroundScrollView_->setContentOffset({x, 0}, false);
}

void ZDNewFeatureGuideController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != contentScrollView_.get() || switchedView_) return;
    if (!(scrollView.contentOffset().x > scrollView.frame().width() / 2)) return;
    if (auto* program = animationView_->program()) program->executeEvent("switchedView", std::nullopt, nullptr);
    switchedView_ = true;
    std::weak_ptr<ZDNewFeatureGuideController> weak = self();
    auto swipe = ui::SwipeGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto guide = weak.lock()) guide->enterFollowRecommend();
        },
        weak);
    swipe->direction = ui::SwipeDirectionUp;
    animationView_->addGestureRecognizer(swipe);
}

void ZDNewFeatureGuideController::scroll() {
    if (!contentScrollView_) return;
    std::weak_ptr<ZDNewFeatureGuideController> weak = self();
    auto content = contentScrollView_;
    const double width = content->frame().width();
    ui::View::animateWithDuration(
        kScrollDuration, [content, width] { content->setContentOffset({width, 0}, false); },
        [weak](bool) {
            if (auto guide = weak.lock()) guide->scrollViewDidEndDecelerating(*guide->contentScrollView_);
        });
}

void ZDNewFeatureGuideController::enterFollowRecommend() {
    if (navMain_ || endingGuide_) return;  // the follow screens are up already
    animationView_->stop();
    categoryController = ZDGuideFollowCategoryViewController::create();
    categoryController->mainGuideController = self();
    categoryController->followRecommendList = followRecommendList_;
    navMain_ = ZDNavigationController::withRootViewController(categoryController);
    navBase_->setNavigationBarHidden(true, false);
    view()->addSubview(navBase_->view());
    navBase_->presentViewController(navMain_, true);
}

void ZDNewFeatureGuideController::scrollOut() {
    if (endingGuide_) return;
    endingGuide_ = true;
    if (animationView_) animationView_->stop();
    // The follow screens leave with the guide.
    if (navBase_ && navBase_->presentedViewController()) navBase_->dismissViewController(true);
    auto me = self();
    auto root = view();
    ui::View::animateWithDuration(
        kSlideDuration,
        [root] {
            ui::Rect frame = root->frame();
            frame.origin.x = -frame.width();
            root->setFrame(frame);
            root->setAlpha(0);
        },
        [me](bool) {
            // The follow screens' container goes with the guide, wherever their dismissal put it.
            if (me->navBase_ && me->navBase_->isViewLoaded()) me->navBase_->view()->removeFromSuperview();
            me->respondGuideFinished();
        });
}

void ZDNewFeatureGuideController::clearTimeout() {
    if (!categoryController) return;
    categoryController->mainGuideController.reset();
    if (auto items = categoryController->itemViewController) items->mainGuideController.reset();
}

void ZDNewFeatureGuideController::respondGuideFinished() {
    auto me = self();
    if (auto listener = delegate.lock()) listener->onGuideFinished(*this);
}

void ZDNewFeatureGuideController::schemeEventRestoreUI() {
    if (!opening) scrollOut();
}

namespace {

using GuideOperation = void (ZDNewFeatureGuideController::*)();

const std::map<std::string, GuideOperation>& guideScriptOperations() {
    static const std::map<std::string, GuideOperation> operations = {
        {"startFlashIcons", &ZDNewFeatureGuideController::startFlashIcons},
        {"scroll", &ZDNewFeatureGuideController::scroll},
        {"scrollOut", &ZDNewFeatureGuideController::scrollOut},
        {"enterFollowRecommend", &ZDNewFeatureGuideController::enterFollowRecommend},
        {"respondGuideFinished", &ZDNewFeatureGuideController::respondGuideFinished},
        {"clearTimeout", &ZDNewFeatureGuideController::clearTimeout},
    };
    return operations;
}

}  // namespace

bool ZDNewFeatureGuideController::respondsToScriptSelector(const std::string& selector) {
    return guideScriptOperations().contains(selector);
}

void ZDNewFeatureGuideController::performScriptSelector(const std::string& selector, const UIADArguments*) {
    auto found = guideScriptOperations().find(selector);
    if (found != guideScriptOperations().end()) (this->*found->second)();
}
