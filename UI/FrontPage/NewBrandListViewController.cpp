#include "UI/FrontPage/NewBrandListViewController.h"

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/NewBrandDetailViewController.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

NewBrandListViewController::~NewBrandListViewController() {
    if (varDownloader_) varDownloader_->delegate.reset();
    if (tableView) {
        tableView->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
    }
}

void NewBrandListViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    brandList.clear();
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    const ui::Size size = view()->frame().size;
    double height = size.height;
    if (DeviceSystemMajorVersion() <= 6) {
        auto navigation = navigationController();
        height -= navigation ? navigation->navigationBar()->frame().size.height : 44;
    }
    tableView = ui::TableView::create({0, 0, size.width, height});
    tableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView->setBackgroundColor(ui::Color::whiteColor());
    auto self = std::static_pointer_cast<NewBrandListViewController>(shared_from_this());
    tableView->setDelegate(self);
    tableView->setDataSource(self);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(tableView);

    refreshView = ZDRefreshControl::create(tableView);
    refreshView->delegate = self;
    refreshView->refreshLastUpdatedDate();
    if (!varDownloader_) {
        varDownloader_ = brandPictureDownloader(self);
    }
    refreshNewBrandList();
    setTitle("全部品牌新品");
}

void NewBrandListViewController::refreshNewBrandList() {
    if (flags.isRefreshing || flags.isLoadingMore) return;
    currentPage = 0;
    flags.isRefreshing = true;
    sendBrandRequest();
}

void NewBrandListViewController::requestMoreBrandList() {
    if (flags.isRefreshing || flags.isLoadingMore || !hasMore) return;
    currentPage += 1;
    flags.isLoadingMore = true;
    sendBrandRequest();
}

void NewBrandListViewController::sendBrandRequest() {
    auto request = ZOZEBrandNewGetBrandList::create();
    request->sid = ZAPI::wapSID();
    request->mid = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    request->page = std::to_string(currentPage + 1);
    request->size = kPageSize;
    request->setDelegate(std::static_pointer_cast<NewBrandListViewController>(shared_from_this()));
    request->requestDidFinishSelector = VADODServer::selector(&NewBrandListViewController::brandQueryFinished);
    request->requestDidFailedSelector = VADODServer::selector(&NewBrandListViewController::brandQueryFailed);
    request_ = request;
    request->sendRequest();
}

void NewBrandListViewController::brandQueryFinished(ZOZEBrandNewGetBrandList& request) {
    auto reply = request.buildResponse();
    if (!reply) {
        // Nothing readable: the path that asked ends, so pulling and paging work again.
        brandQueryFailed(request);
        return;
    }
    if (currentPage != 0) {
        flags.isLoadingMore = false;
    } else {
        brandList.clear();
        flags.isRefreshing = false;
        if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
        algId = reply->algId;
        if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
        userTrackRecordV2->action = "kpv";
        userTrackRecordV2->objectType = "list_id";
        userTrackRecordV2->setOtherParam("alg_id", algId.value_or(""));
        UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
    }
    for (const auto& brand : reply->brandList) brandList.push_back(brand);
    hasMore = reply->hasMore;
    if (tableView) tableView->reloadData();
}

void NewBrandListViewController::brandQueryFailed(ZOZEBrandNewGetBrandList&) {
    if (flags.isLoadingMore) {
        flags.isLoadingMore = false;
        currentPage = std::max(0, currentPage - 1);
    }
    if (flags.isRefreshing) {
        flags.isRefreshing = false;
        if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
    }
    ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("common_network_error"));
}

std::shared_ptr<ui::Image> NewBrandListViewController::requestImageWithUrl(const std::optional<std::string>& url,
                                                                           double width, double height,
                                                                           const std::shared_ptr<ui::View>& target) {
    if (!url || url->empty()) return nullptr;
    const std::string sized = sizedPictureURL(*url, width, height);
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(sized)) return cached;
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(sized);
    if (!escaped || !varDownloader_) return nullptr;
    varDownloader_->addTask(*escaped);
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::weak_ptr<ui::View>(target));
    return nullptr;
}

int NewBrandListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>((brandList.size() + 1) / 2);
}

std::optional<double> NewBrandListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> NewBrandListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<NewBrandListCell>(table.dequeueReusableCellWithIdentifier("CellIdentifier"));
    if (!cell) cell = NewBrandListCell::create("CellIdentifier");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto self = std::static_pointer_cast<NewBrandListViewController>(shared_from_this());
    const size_t first = static_cast<size_t>(path.row) * 2;
    NewBrandListItem* tiles[] = {cell->itemButton1.get(), cell->itemButton2.get()};
    for (size_t at = 0; at < 2; ++at) {
        NewBrandListItem& tile = *tiles[at];
        const size_t index = first + at;
        if (index >= brandList.size()) {
            tile.setHidden(true);
            continue;
        }
        const auto& brand = brandList[index];
        tile.setHidden(false);
        tile.delegate = self;
        tile.index = static_cast<int>(index);
        tile.imageButton->setImage(requestImageWithUrl(brand->itemImg, 158.5, 158.5, tile.imageButton));
        tile.logoView->setImage(requestImageWithUrl(brand->brandImg, 45, 22, tile.logoView));
        tile.textLabel->setText(brand->brandName.value_or(""));
    }
    return cell;
}

void NewBrandListViewController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&,
                                                          const ui::IndexPath& path) {
    const int count = static_cast<int>(brandList.size());
    if (count >= 2 && 2 * path.row >= count - 2) requestMoreBrandList();
}

void NewBrandListViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshView) refreshView->refreshScrollViewDidScroll();
}

void NewBrandListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView) refreshView->refreshScrollViewDidEndDragging();
}

bool NewBrandListViewController::newBrandItem(NewBrandListItem&, int index) {
    UserTrackManagerV2::ctrlClicked("Button-NewBrand-All-Item", UTPage(*this), {{"alg_id", algId.value_or("")}});
    if (index < 0 || static_cast<size_t>(index) >= brandList.size()) return true;
    auto detail = NewBrandDetailViewController::initWithBrand(brandList[static_cast<size_t>(index)]);
    detail->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
    return true;
}

void NewBrandListViewController::refreshDidTriggerRefresh(ZDRefreshControl& control) {
    if (&control != refreshView.get()) return;
    refreshNewBrandList();
}

bool NewBrandListViewController::refreshDataSourceIsLoading(ZDRefreshControl&) { return flags.isRefreshing; }

std::optional<base::Date> NewBrandListViewController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    return base::Date(base::Clock::now());
}
