#include "UI/VIP/VIPHomeViewController.h"

#include <cmath>

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLogicEngine_VIP.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/VIP/VIPCouponListViewController.h"
#include "UI/VIP/VIPText.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr int kBannerSection = 0;
constexpr int kHotSection = 1;
constexpr int kCouponSection = 2;

bool clubHttpUrl(const std::optional<std::string>& url) { return url && url->rfind("http", 0) == 0; }

std::shared_ptr<VariableOrderDownloader> clubDownloader(uint32_t capacity, const std::shared_ptr<VIPHomeViewController>& owner) {
    auto downloader = VariableOrderDownloader::create(capacity);
    downloader->delegate = owner;
    downloader->useMemoryCache = true;
    downloader->downloadCache = ZDURLCache::permanenceCache();
    std::weak_ptr<VIPHomeViewController> weak = owner;
    downloader->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto screen = weak.lock()) screen->loadImageFinished(object, userInfo);
    };
    return downloader;
}

}  // namespace

VIPHomeViewController::~VIPHomeViewController() {
    if (bannerDownloader) bannerDownloader->delegate.reset();
    if (varDownloader) varDownloader->delegate.reset();
    if (homeTableView) {
        homeTableView->setDelegate(nullptr);
        homeTableView->setDataSource(nullptr);
    }
    if (refreshView) refreshView->delegate.reset();
}

void VIPHomeViewController::init() {
    VIPClubScreen::init();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts under the navigation bar
    auto self = std::static_pointer_cast<VIPHomeViewController>(shared_from_this());
    bannerDownloader = clubDownloader(1, self);
    varDownloader = clubDownloader(20, self);
}

void VIPHomeViewController::loadView() {
    ZDViewController::loadView();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("darev_bg_Detail_bg")));
    auto self = std::static_pointer_cast<VIPHomeViewController>(shared_from_this());
    homeTableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    homeTableView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    homeTableView->setBackgroundColor(ui::Color::clear());
    homeTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    homeTableView->setDataSource(self);
    homeTableView->setDelegate(self);
    view()->addSubview(homeTableView);
    refreshView = ZDRefreshControl::create(homeTableView);
    refreshView->delegate = self;
    refreshView->refreshLastUpdatedDate();
    initEmptyView(homeTableView->frame().size.height);
}

void VIPHomeViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    hidesBottomBarWhenPushed = true;
    setTitle(base::Bundle::localizedString("vip_home_title"));
    homeList = {};
    hasHomeList = false;
    userLevel.reset();
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    ZDLogicEngine_VIP::sharedEngine()->getVIPHomeListWithDelegate(
        std::static_pointer_cast<VIPHomeViewController>(shared_from_this()));
    isReloading = true;
}

void VIPHomeViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    // A coupon taken on the full list shows taken here too.
    if (homeTableView && hasHomeList) homeTableView->reloadData();
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->action = "kpv";
    userTrackRecordV2->objectType = "list_id";
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

std::string VIPHomeViewController::formatImageUrl(const std::string& url, double width, double height) {
    double w = width * UIDeviceEX::screenScale(), h = height * UIDeviceEX::screenScale();
    if (!KVSDKEX::isHighResolutionMode()) {
        w /= 1.5;
        h /= 1.5;
    }
    return KVImageUtilEX::getImageUrl(url, static_cast<int>(w), static_cast<int>(h));
}

std::optional<int> VIPHomeViewController::numberOfSectionsInTableView(ui::TableView&) { return hasHomeList ? 3 : 0; }

int VIPHomeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (!hasHomeList) return 0;
    switch (section) {
    case kBannerSection: return static_cast<int>(homeList.banners.size());
    case kHotSection: return static_cast<int>(homeList.hots.size());
    case kCouponSection: return static_cast<int>(homeList.coupons.size());
    default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> VIPHomeViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto self = std::static_pointer_cast<VIPHomeViewController>(shared_from_this());
    const auto row = static_cast<size_t>(path.row);
    std::any where = path;
    if (path.section == kBannerSection && row < homeList.banners.size()) {
        auto cell = std::dynamic_pointer_cast<HomeBannerCell>(table.dequeueReusableCellWithIdentifier("homeBannerCell"));
        if (!cell) cell = HomeBannerCell::create("homeBannerCell");
        const auto& banner = homeList.banners[row];
        cell->cellData = banner;
        cell->delegate = self;
        cell->showImage(nullptr);
        if (clubHttpUrl(banner->bannerImageUrl)) {
            if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(formatImageUrl(*banner->bannerImageUrl, 320, 70)))
                cell->showImage(cached);
            else
                bannerDownloader->startTaskAtIndex(static_cast<uint32_t>(row), where);
        }
        return cell;
    }
    if (path.section == kHotSection && row < homeList.hots.size()) {
        auto cell = std::dynamic_pointer_cast<HomeItemCell>(table.dequeueReusableCellWithIdentifier("homeItemCell"));
        if (!cell) cell = HomeItemCell::create("homeItemCell");
        const auto& item = homeList.hots[row];
        cell->delegate = self;
        cell->resetItemCell(item, isTaken(item->activityId));
        cell->showImage(nullptr);
        if (clubHttpUrl(item->itemImgUrl)) {
            if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(formatImageUrl(*item->itemImgUrl, 129, 134)))
                cell->showImage(cached);
            else
                varDownloader->startTaskAtIndex(static_cast<uint32_t>(row), where);
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<CouponItemCell>(table.dequeueReusableCellWithIdentifier("couponItemCell"));
    if (!cell) cell = CouponItemCell::create("couponItemCell");
    cell->delegate = self;
    if (path.section == kCouponSection && row < homeList.coupons.size())
        cell->resetItemCell(homeList.coupons[row], isTaken(homeList.coupons[row]->activityId));
    return cell;
}

void VIPHomeViewController::offerTaken() {
    if (homeTableView) homeTableView->reloadData();
}

std::optional<double> VIPHomeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section == kBannerSection) return 75.0;
    if (path.section == kCouponSection) return 100.0;
    return static_cast<size_t>(path.row) + 1 == homeList.hots.size() ? 168.0 : 164.0;
}

std::optional<double> VIPHomeViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    return section == kCouponSection ? 43.0 : 0.0;
}

std::shared_ptr<ui::View> VIPHomeViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    if (section != kCouponSection) return nullptr;
    auto header = ui::View::create({0, 0, 320, 43});
    header->setBackgroundColor(ui::Color::clear());
    auto panel = ui::View::create({8, 0, 304, 43});
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->userInteractionEnabled = true;
    std::weak_ptr<VIPHomeViewController> weak = std::static_pointer_cast<VIPHomeViewController>(shared_from_this());
    panel->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->handleCouponSectionTap();
    }));
    auto title = ui::Label::create({12, 18, 200, 20});
    title->setBackgroundColor(ui::Color::clear());
    title->setAttributedText(vipPlainText(base::Bundle::localizedString("vip_home_section_coupon_title"),
                                          ui::Font::boldSystemFont(15), ui::Color::hex(0x000000)));
    panel->addSubview(title);
    auto more = createNewLabel({223, 18, 60, 15}, ui::Font::systemFont(12), ui::Color::hex(0x888888));
    more->setTextAlignment(ui::TextAlignment::Right);
    more->setText(base::Bundle::localizedString("vip_home_section_coupon_title_more"));
    panel->addSubview(more);
    auto arrow = ui::ImageView::create({288, 20, 8, 11});
    arrow->setImage(ZDImage::imageNamed("darev_icon_profile_arrowright"));
    panel->addSubview(arrow);
    header->addSubview(panel);
    return header;
}

void VIPHomeViewController::handleCouponSectionTap() {
    if (auto navigation = navigationController()) navigation->pushViewController(VIPCouponListViewController::create(), true);
}

void VIPHomeViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshView) refreshView->refreshScrollViewDidScroll();
}

void VIPHomeViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView) refreshView->refreshScrollViewDidEndDragging();
}

void VIPHomeViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    isReloading = true;
    ZDLogicEngine_VIP::sharedEngine()->getVIPHomeListWithDelegate(
        std::static_pointer_cast<VIPHomeViewController>(shared_from_this()));
}

bool VIPHomeViewController::refreshDataSourceIsLoading(ZDRefreshControl&) { return isReloading; }

std::optional<base::Date> VIPHomeViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate) lastRefreshDate = base::Date(base::Clock::now());
    return lastRefreshDate;
}

bool VIPHomeViewController::pageIsEmpty() const {
    return !hasHomeList || (homeList.banners.empty() && homeList.hots.empty() && homeList.coupons.empty());
}

void VIPHomeViewController::doneLoadingTableViewData() {
    isReloading = false;
    lastRefreshDate = base::Date(base::Clock::now());
    if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
    if (!homeTableView) return;
    handleEmptyView(*homeTableView, pageIsEmpty());
    addFootView(*homeTableView, hasHomeList && !homeList.coupons.empty());
}

void VIPHomeViewController::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo);
    if (!path || !homeTableView) return;
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data()) image = ui::Image::withData(*object.data());
    auto cell = homeTableView->cellForRowAtIndexPath(*path);
    if (auto banner = std::dynamic_pointer_cast<HomeBannerCell>(cell)) banner->showImage(image);
    else if (auto item = std::dynamic_pointer_cast<HomeItemCell>(cell)) item->showImage(image);
}

void VIPHomeViewController::openItem(const ZDLogicModel_VIPItem& item) {
    auto navigation = navigationController();
    if (!navigation || !item.itemId || item.itemId->empty()) return;
    auto detail = DetailController::create();
    detail->setItemID(*item.itemId);
    navigation->pushViewController(detail, true);
}

void VIPHomeViewController::onImageViewClick(HomeBannerCell&, const std::shared_ptr<ZDLogicModel_VIPBanner>& banner) {
    if (!banner || !banner->bannerAction || banner->bannerAction->empty()) return;
    ZDShellServices::shared().doAction(std::static_pointer_cast<VIPHomeViewController>(shared_from_this()),
                                       *banner->bannerAction, navigationController(), nullptr);
}

void VIPHomeViewController::onImageViewClick(HomeItemCell&, const std::shared_ptr<ZDLogicModel_VIPItem>& item) {
    if (!item) return;
    if (item->activityType == 1) vipOpenShop(*this, item->shopId);
    else openItem(*item);
}

void VIPHomeViewController::onCellButtonClick(HomeItemCell&, const std::shared_ptr<ZDLogicModel_VIPItem>& item) {
    if (!item) return;
    isSelectItem = true;
    if (item->activityType == 1) {
        UserTrackManagerV2::ctrlClicked("Button-VIP-HotCoupon", UTPage(*this));
        takeHotCoupon(item);
    } else if (item->itemId && !item->itemId->empty()) {
        UserTrackManagerV2::ctrlClicked("Button-VIP-HotPoint", UTPage(*this));
        openItem(*item);
    }
}

void VIPHomeViewController::onCellButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) {
    buyCoupon(coupon);
}

void VIPHomeViewController::onShopButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon) {
    if (coupon) vipOpenShop(*this, coupon->shopId);
}

void VIPHomeViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (handleClubReply(data)) return;
    auto reply = std::dynamic_pointer_cast<ZDVIPHomeListResponse>(data);
    if (!reply) return;
    hasHomeList = reply->homeItemArray.has_value();
    homeList = reply->homeItemArray.value_or(ZDVIPHomeListResponse::Lists{});
    // Task i of a downloader is row i of its section; a row without a usable URL keeps a task.
    if (!homeList.banners.empty()) {
        bannerDownloader->removeAllTasks();
        for (const auto& banner : homeList.banners)
            bannerDownloader->addTask(clubHttpUrl(banner->bannerImageUrl)
                                          ? NSURLEX::URLWithStringAddingPercentEscapes(
                                                formatImageUrl(*banner->bannerImageUrl, 320, 70)).value_or("")
                                          : std::string());
    }
    if (!homeList.hots.empty()) {
        varDownloader->removeAllTasks();
        for (const auto& item : homeList.hots)
            varDownloader->addTask(clubHttpUrl(item->itemImgUrl)
                                       ? NSURLEX::URLWithStringAddingPercentEscapes(
                                             formatImageUrl(*item->itemImgUrl, 129, 134)).value_or("")
                                       : std::string());
    }
    if (homeTableView) homeTableView->reloadData();
    doneLoadingTableViewData();
}

void VIPHomeViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& error) {
    ZDTipsManager::sharedManager()->cleanUp(false);
    if (handleClubFailure(error)) return;
    if (error && error->publicCMDID == ZDLogicEngine_VIP::kHomeList) doneLoadingTableViewData();
}
