#include "UI/Shop/ShopActionController.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "Logic/Gateway/KVCollectStatusRequestEx.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Shop/ShopInfoFields.h"
#include "UI/Shop/ShopItemListController.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

void ShopActionController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    // Drawn at the screen's size: the page's view grows to the window once it is shown.
    const ui::Size size = ui::Screen::mainScreen()->bounds().size;
    if (auto background = ZDImage::imageNamed("darev_shop_actionbg"); background && size.width > 0 && size.height > 0) {
        auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Opaque, background->scale());
        context->drawImage(*background, ui::Rect{0, 0, size.width, size.height});
        view()->setBackgroundColor(ui::Color::patternImage(context->makeImage()));
    }
    if (ZAPI::isLoggedIn()) requestCollectShopStatus();
    if (followStatus == 1 || followStatus == 2) {
        shopFollowed = followStatus == 2;
        createCellsIgnoreFollowCell(false);
    } else {
        createCellsIgnoreFollowCell(true);
    }
    bgView_->setFollowCount(followerCount);
    bgView_->setFeedCount(feedCount);
    bgView_->updateFollowedStatus(shopFollowed);
}

void ShopActionController::createCellsIgnoreFollowCell(bool ignore) {
    if (!bgView_) {
        const ui::Rect bounds = view()->bounds();
        // From system 7 the page lies under the status bar: its facts start below it.
        const double top = DeviceSystemMajorVersion() >= 7 && !ui::StatusBar::isHidden() ? ui::StatusBar::frame().height() : 0;
        const ui::Rect frame{20, top, bounds.width() - 20, bounds.height() - top};
        bgView_ = ShopActionView::initWithFrame(frame, shopInfoResult);
        if (!bgView_) bgView_ = ShopActionView::initWithFrame(frame, std::make_shared<ZOZEQueryShopInfoResultEX>(base::Json::object()));
        // The page's view takes the container's size once it is shown: the action page follows.
        bgView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
        view()->addSubview(bgView_);
        bgView_->setCategoryCellDataList(categoryCellDataList);
        bgView_->setShopActionViewDelegate(std::static_pointer_cast<ShopActionController>(sharedFromThis()));
        bgView_->setExtViewController(extViewController);
    }
    bgView_->isShopCanBeFollow(!ignore);
    bgView_->creatShopAcitonView(shopFollowed);
    bgView_->updateCollecedStatus(shopCollected);
}

void ShopActionController::requestCollectShopStatus() {
    if (collectRequest_) collectRequest_->cancel();
    collectRequest_ = KVCollectStatusRequestEx::create();
    collectRequest_->itemType = 0;
    collectRequest_->itemID = shopId;
    collectRequest_->setDelegate(std::static_pointer_cast<ShopActionController>(sharedFromThis()));
    collectRequest_->requestDidFinishSelector = VADODServer::selector(&ShopActionController::collectStatusLoaded);
    collectRequest_->sendRequest();  // a failure changes nothing
}

void ShopActionController::collectStatusLoaded(KVCollectStatusRequestEx& request) {
    if (&request != collectRequest_.get()) return;
    shopCollected = request.isCollect();
    if (bgView_) bgView_->updateCollecedStatus(shopCollected);
}

void ShopActionController::setShopFollowSatus(bool followed) {
    shopFollowed = followed;
    if (bgView_) bgView_->updateFollowedStatus(followed);
}

void ShopActionController::setShopCollectStatus(bool collected) {
    shopCollected = collected;
    if (bgView_) bgView_->updateCollecedStatus(collected);
}

std::shared_ptr<ui::Window> ShopActionController::mainWindow() {
    auto navigation = navigationController();
    auto window = navigation && navigation->isViewLoaded() ? navigation->view()->window() : nullptr;
    return window ? window : ui::Window::keyWindow();
}

void ShopActionController::prePushTransition(ZDNavigationController& navigation) {
    navigation.setNavigationBarHidden(false, false);
    auto window = mainWindow();
    if (!window) return;
    ui::View* container = navigation.isViewLoaded() ? navigation.view().get() : nullptr;
    for (const auto& subview : window->subviews())
        if (subview.get() != container) subview->setHidden(true);
    if (container) window->bringSubviewToFront(container);
}

void ShopActionController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(true, animated);
    auto window = mainWindow();
    if (!window || !navigation->isViewLoaded()) return;
    ui::View* container = navigation->view().get();
    if (container->superview().get() != window.get()) return;
    for (const auto& subview : window->subviews()) subview->setHidden(false);
    window->sendSubviewToBack(container);
}

// --- the buttons -----------------------------------------------------------------------------

void ShopActionController::followShopClick(bool) {
    if (auto delegate = shopDelegate.lock()) delegate->followShopClick(shopFollowed);
}
void ShopActionController::collectShopClick(bool) {
    if (auto delegate = shopDelegate.lock()) delegate->collectShopClick(shopCollected);
}
void ShopActionController::searchInShopClick() {
    if (auto delegate = shopDelegate.lock()) delegate->searchInShopClick(navigationController());
}
void ShopActionController::shopDetailClick() {
    if (auto delegate = shopDelegate.lock()) delegate->shopDetailClick(navigationController());
}
void ShopActionController::chatClick() {
    if (auto delegate = shopDelegate.lock()) delegate->chatClick(navigationController());
}
void ShopActionController::add2DesktopClick() {
    if (auto delegate = shopDelegate.lock()) delegate->add2DesktopClick();
}
void ShopActionController::homeClick() {
    if (auto delegate = shopDelegate.lock()) delegate->homeClick();
}
void ShopActionController::paperClick() {
    if (auto delegate = shopDelegate.lock()) delegate->paperClick();
}
void ShopActionController::categoryClick(const std::string& categoryId, const std::string& name) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto list = ShopItemListController::create();
    const std::string infoShopId = shopInfoResult ? shopInfoText(shopInfoResult->shopId) : std::string();
    list->shopId = infoShopId.empty() ? shopId : infoShopId;
    list->categoryId = categoryId;
    list->setTitle(name);
    navigation->pushViewController(list, true);
}
