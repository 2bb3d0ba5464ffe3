#include "UI/Brand/ZDPromoteTopicController.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "base/NotificationCenter.h"
#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/NavigationItem.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace promote_topic {

constexpr char kDiscoverTab[] = "精品主题";
constexpr char kHotTab[] = "热门";
constexpr char kCategoryTab[] = "类目";
constexpr double kNavigationBarHeight = 44;
constexpr double kStatusBarHeight = 20;

}  // namespace promote_topic

std::shared_ptr<ZDPromoteTopicController> ZDPromoteTopicController::me() {
    return std::static_pointer_cast<ZDPromoteTopicController>(shared_from_this());
}

ZDPromoteTopicController::~ZDPromoteTopicController() {
    discardPanel();
    if (auto root = applicationView_.lock(); root && root->frame().origin.x < 0) {
        ui::Rect frame = root->frame();
        frame.origin.x = 0;
        root->setFrame(frame);
    }
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<ZDLogicEngineDelegate*>(this));
}

void ZDPromoteTopicController::init() {
    ZDViewController::init();
    std::weak_ptr<ZDPromoteTopicController> weak = me();
    base::NotificationCenter::defaultCenter().addObserver(me(), _ZDWillOpenSchemeNotification_, nullptr,
                                                          [weak](const base::Notification&) {
                                                              if (auto page = weak.lock()) page->schemeEventRestoreUI();
                                                          });
}

void ZDPromoteTopicController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setNavTitle(promote_topic::kDiscoverTab);
    userTrackRecordV2->listType = promote_topic::kDiscoverTab;
    currentTab = promote_topic::kDiscoverTab;

    auto root = view();
    if (auto ground = ZDImage::imageNamed("darev_bg_Detail_bg")) root->setBackgroundColor(ui::Color::patternImage(ground));

    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDPromoteTopicController> weak = me();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        "分类", theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown, me(), [weak] {
            if (auto page = weak.lock()) page->toggleShopActionPage();
        }));

    ui::Rect area = root->bounds();
    area.origin = {0, 0};
    if (DeviceSystemMajorVersion() < 7) area.size.height -= promote_topic::kNavigationBarHeight;
    contentHolder = ui::View::create(area);
    contentHolder->setBackgroundColor(ui::Color::clear());
    // The feed fills the page as the page is laid out (under the bars, to the screen's
    // bottom), not only as big as the view was when it was made.
    constexpr auto kFill = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    contentHolder->autoresizingMask = kFill;
    root->addSubview(contentHolder);

    discoveryView = DiscoverView::create({0, 0, area.size.width, area.size.height});
    discoveryView->autoresizingMask = kFill;
    discoveryView->del = me();
    discoveryView->userInteractionEnabled = true;
    contentHolder->addSubview(discoveryView);
    discoveryView->initView();
}

void ZDPromoteTopicController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
}

// The screen's title is the navigation item's (and what the screen names itself by).
void ZDPromoteTopicController::setNavTitle(const std::string& title) { setTitle(title); }

bool ZDPromoteTopicController::laysOutUnderTopBar() {
    return DeviceSystemMajorVersion() >= 7 && (edgesForExtendedLayout & ui::RectEdgeTop) != 0;
}

void ZDPromoteTopicController::track(const std::string& control) {
    UserTrackManagerV2::ctrlClicked(control, UTPage(*this));
}

// --- the panel -------------------------------------------------------------------------------

std::shared_ptr<ui::View> ZDPromoteTopicController::applicationView() const {
    if (auto known = applicationView_.lock()) return known;
    std::shared_ptr<ui::View> at = isViewLoaded() ? const_cast<ZDPromoteTopicController*>(this)->view() : nullptr;
    while (at && at->superview() && !std::dynamic_pointer_cast<ui::Window>(at->superview()))
        at = at->superview();
    if (!at || !at->superview()) return nullptr;
    const_cast<ZDPromoteTopicController*>(this)->applicationView_ = at;
    return at;
}

bool ZDPromoteTopicController::isActionPageOpen() const {
    auto root = applicationView();
    return root && root->frame().origin.x < 0;
}

void ZDPromoteTopicController::buildPanel() {
    categoryCtrl = CategoryListController::create();
    categoryCtrl->del = me();
    categoryNav = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    categoryNav->setViewControllers({categoryCtrl});
    categoryNav->setNavigationBarHidden(true, false);
    auto root = applicationView();
    auto window = root ? root->superview() : nullptr;
    if (!window) return;
    // From system 7 the status bar overlays the window's top: the panel starts below it, so
    // that its pinned header shows.
    ui::Rect frame = window->bounds();
    if (DeviceSystemMajorVersion() >= 7) {
        frame.origin.y += promote_topic::kStatusBarHeight;
        frame.size.height -= promote_topic::kStatusBarHeight;
    }
    categoryNav->view()->setFrame(frame);
    window->insertSubviewBelowSubview(categoryNav->view(), root.get());
    // The container lies in the window outside any controller: it is told that it appears, so
    // that its list screen loads and asks for the categories.
    categoryNav->beginAppearanceTransition(true, false);
    categoryNav->endAppearanceTransition();
}

void ZDPromoteTopicController::discardPanel() {
    if (categoryNav && categoryNav->isViewLoaded()) categoryNav->view()->removeFromSuperview();
    categoryNav.reset();
    categoryCtrl.reset();
    if (maskView) maskView->removeFromSuperview();
    maskView.reset();
}

void ZDPromoteTopicController::toggleShopActionPage() {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden()) return;
    if (categoryCtrl) categoryCtrl->recheckData();
    else buildPanel();
    if (!maskView) {
        auto navigation = navigationController();
        const ui::Rect bounds = navigation ? navigation->view()->bounds() : view()->bounds();
        maskView = ZDMaskView::create(bounds);
        maskView->setBackgroundColor(ui::Color::clear());
        maskView->delegate = me();
    }
    if (isActionPageOpen()) hideActionPage(true);
    else showActionPage();
}

void ZDPromoteTopicController::showActionPage() {
    track("Button-ShowShopSiftPage");
    if (isActionPageOpen()) return;
    auto root = applicationView();
    if (!root) return;
    auto layer = root->layer();
    layer->setShadowOffset({0, 0});
    layer->setShadowOpacity(0.75);
    layer->setShadowRadius(10);
    layer->setShadowColor(ui::Color::black());
    layer->setShadowPath(ui::BezierPath::rect(layer->bounds()));
    root->setClipsToBounds(false);
    std::weak_ptr<ui::View> weak = root;
    ui::View::animateWithDuration(kPanelDuration, 0, ui::AnimationOptions::None, [weak] {
        if (auto view = weak.lock()) {
            ui::Rect frame = view->frame();
            frame.origin.x = -kPanelSlide;
            view->setFrame(frame);
        }
    });
    if (auto navigation = navigationController(); navigation && maskView) navigation->view()->addSubview(maskView);
}

void ZDPromoteTopicController::hideActionPage(bool animated) {
    if (auto root = applicationView()) {
        auto layer = root->layer();
        layer->setShadowPath(std::nullopt);
        layer->setShadowOpacity(0);
        layer->setShadowRadius(0);
        layer->setShadowColor(ui::Color::clear());
        std::weak_ptr<ui::View> weak = root;
        auto back = [weak] {
            if (auto view = weak.lock()) {
                ui::Rect frame = view->frame();
                frame.origin.x = 0;
                view->setFrame(frame);
            }
        };
        if (animated) ui::View::animateWithDuration(kPanelDuration, 0, ui::AnimationOptions::CurveEaseInOut, back);
        else back();
    }
    if (maskView) {
        maskView->removeFromSuperview();
        maskView.reset();
    }
}

void ZDPromoteTopicController::didTouchMask(ZDMaskView&) { hideActionPage(true); }

void ZDPromoteTopicController::schemeEventRestoreUI() {
    if (isActionPageOpen()) hideActionPage(false);
    discardPanel();
}

// --- switching the feed and opening themes ---------------------------------------------------

void ZDPromoteTopicController::categorySelected(const std::shared_ptr<ZDLogicModel_ChannelCategory>& category) {
    toggleShopActionPage();
    if (!category || !discoveryView) return;
    const std::string name = category->name.value_or("");
    std::string title, control;
    if (category->categoryId == CategoryListController::kDiscoverId) {
        discoveryView->setCurrentMode(0);
        discoveryView->requestCategoryThemes();
        title = currentTab = promote_topic::kDiscoverTab;
        control = "Button-Theme-发现";
    } else if (category->categoryId == CategoryListController::kHotId) {
        discoveryView->setCurrentMode(1);
        discoveryView->requestCategoryThemes();
        title = currentTab = promote_topic::kHotTab;
        control = "Button-Theme-热门";
    } else {
        discoveryView->setCurrentMode(2);
        discoveryView->requestCategoryThemesByChannelId(static_cast<int32_t>(category->categoryId));
        title = name;
        currentTab = promote_topic::kCategoryTab;
        control = "Button-Theme-" + name;
    }
    setNavTitle(title);
    track(control);
}

void ZDPromoteTopicController::discoverThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) {
    if (!theme) return;
    base::Json context = {{"id", theme->channelId}};
    if (theme->algID) context["algId"] = *theme->algID;
    ZDShellServices::shared().doAction(me(), theme->action.value_or(""), navigationController(), context);
}

void ZDPromoteTopicController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                                 const base::Json& context) {
    auto themeScreen = std::dynamic_pointer_cast<ThemeMultiController>(screen);
    if (!themeScreen) return;
    userTrackRecordV2->setListParam(currentTab, 0);
    if (discoveryView) themeScreen->availableThemes = discoveryView->getAvailableThemes();
    if (context.is_object() && context.contains("algId") && context["algId"].is_string() &&
        !context["algId"].get<std::string>().empty())
        userTrackRecordV2->setOtherParam("alg_id", context["algId"].get<std::string>());
}
