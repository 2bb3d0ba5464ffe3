#include "UI/Shop/ShopItemListController.h"

#include <cstdlib>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEGetShopCategoryItemListRequestEX.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Shop/ShopItemListDataSource.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/NavigationItem.h"

namespace shop_item_list {

std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

int wholeNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : 0;
}

}  // namespace shop_item_list

void reportShopIdPageProperty(ZDViewController& screen) {
    if (!screen.userTrackRecordV2) return;
    const auto& middle = screen.userTrackRecordV2->midParam;
    auto found = middle.find("shop_id");
    if (found == middle.end() || found->second.empty()) return;
    UT::updatePageProperties(UTPage(screen), base::Json{{"shop_id", found->second}});
}

void ShopItemListController::init() {
    ZDViewController::init();
    internalItemList_ = UniversalItemListViewController::create();
    internalItemList_->enableSift = false;
    internalItemList_->setParentController(sharedFromThis());
    internalItemList_->pageNo = 1;
    internalItemList_->toolBarTitles = {base::Bundle::localizedString("itemlist_sort_new"),
                                        base::Bundle::localizedString("itemlist_sort_sales"),
                                        base::Bundle::localizedString("itemlist_sort_price")};
}

ShopItemListController::~ShopItemListController() {
    if (internalItemList_) {
        internalItemList_->setDataSource(nullptr);
        internalItemList_->setDelegate(nullptr);
        if (internalItemList_->isViewLoaded()) internalItemList_->view()->removeFromSuperview();
    }
    if (searchController_) searchController_->setDelegate(nullptr);
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

std::shared_ptr<ShopItemListController> ShopItemListController::self() {
    return std::static_pointer_cast<ShopItemListController>(sharedFromThis());
}

void ShopItemListController::track(const std::string& control) {
    UserTrackManagerV2::ctrlClicked(control, UTPage(*this));
}

void ShopItemListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the list starts below the navigation bar
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    if (title()) setTitle(title());

    auto me = self();
    auto& list = *internalItemList_;
    list.setDataSource(me);
    list.setDelegate(me);
    // Whatever the opener asked, the list opens on the newest items.
    ItemSearchFilter& filter = list.filter();
    filter.orderBy = ShopItemListSortTime;
    filter.keyword = shop_item_list::nonEmpty(keyword);
    filter.categoryId = shop_item_list::nonEmpty(categoryId);
    filter.startPrice = startPrice;
    filter.endPrice = endPrice;
    filter.isPriceUpper = isPriceUpper;
    addChildViewController(internalItemList_);
    list.view()->setFrame(view()->bounds());
    list.view()->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(list.view());

    searchController_ = MainSearchController::initWithMode(2, me);
    searchController_->setShowSearchHistory(false);
    searchController_->setDelegate(me);
}

void ShopItemListController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    reportShopIdPageProperty(*this);
}

void ShopItemListController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (showSearch && !searchHasShow_ && searchController_) {
        searchHasShow_ = true;
        // On the next turn, once the list has appeared too: as it appears the list shows the
        // bar's content again, which would come back through the field the search lays over it.
        std::weak_ptr<ShopItemListController> weak = self();
        base::RunLoop::main().post(weak, [weak] {
            if (auto page = weak.lock(); page && page->searchController_) page->searchController_->setBeginSearch();
        });
    }
    if (internalItemList_->isViewLoaded()) internalItemList_->viewDidAppear(animated);
}

void ShopItemListController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    internalItemList_->resetUIOnBarHidden();
}

// --- the pages -------------------------------------------------------------------------------

void ShopItemListController::requestItemList(ItemSearchFilter& filter) {
    // A newer page replaces one still on its way (a sort tapped while a page loads).
    if (request_) request_->cancel();
    request_ = ZOZEGetShopCategoryItemListRequestEX::create();
    request_->sellerId = shop_item_list::nonEmpty(sellerId);
    request_->shopId = shop_item_list::nonEmpty(shopId);
    request_->keyword = filter.keyword.value_or("");
    request_->categoryId = shop_item_list::wholeNumber(filter.categoryId);
    request_->currentPage = static_cast<int>(internalItemList_->pageNo);
    request_->startPrice = static_cast<int>(filter.startPrice);
    request_->endPrice = static_cast<int>(filter.endPrice);
    request_->sortType = ZOZEGetShopCategoryItemListRequestEX::string2sortType(filter.orderBy);
    request_->setDelegate(self());
    request_->requestDidFinishSelector = VADODServer::selector(&ShopItemListController::requestDidFinish);
    request_->requestDidFailedSelector = VADODServer::selector(&ShopItemListController::requestDidFail);
    request_->sendRequest();
}

void ShopItemListController::requestDidFinish(ZOZEGetShopCategoryItemListRequestEX& request) {
    if (&request != request_.get()) return;
    auto rows = request.buildItemList();
    if (!rows) {
        requestDidFail(request);
        return;
    }
    internalItemList_->refreshData(rows, request.total(), nullptr, nullptr, nullptr);
}

void ShopItemListController::requestDidFail(ZOZEGetShopCategoryItemListRequestEX& request) {
    if (&request != request_.get()) return;
    ZDTipsManager::sharedManager()->postMessage(base::Bundle::localizedString("common_network_error"));
    internalItemList_->refreshFailed();
}

bool ShopItemListController::onToolBarPressed(UniversalItemListViewController& list, int index) {
    ItemSearchFilter& filter = list.filter();
    switch (index) {
    case 0:
        filter.orderBy = ShopItemListSortTime;
        track("Tab-SortByNewShopItem");
        break;
    case 1:
        filter.orderBy = ShopItemListSortHotsale;
        track("Tab-SortBySalesShopItem");
        break;
    case 2:
        filter.orderBy = filter.isPriceUpper ? "_bid" : "bid";
        track("Tab-SortByPriceShopItem");
        break;
    default:
        return true;  // nothing changes
    }
    list.pageNo = 1;
    return true;
}

void ShopItemListController::navigationBarDidDecrease(double decrease) {
    ui::Rect frame = internalItemList_->view()->frame();
    frame.origin.y = -decrease;
    frame.size.height = view()->bounds().size.height + decrease;
    internalItemList_->view()->setFrame(frame);
}

// --- the search bar --------------------------------------------------------------------------

void ShopItemListController::onBeginInputSearchWord() { track("Button-SecondSearchItem"); }

void ShopItemListController::onBeginSearch(const std::string& word, int) {
    keyword = word;
    internalItemList_->filter().keyword = word;
    internalItemList_->pageNo = 1;
    internalItemList_->reqItemList();
    searchController_->quitSearch();
}

void ShopItemListController::searchWillEnd() {
    // The bar's cancel button goes; the page has no button of its own to put back.
    navigationItem()->setRightBarButtonItem(nullptr);
    const auto& typed = searchController_->currentInputWord();
    if (!typed || typed->empty()) {
        // Leaving the search with an empty field lists the whole shop again.
        internalItemList_->filter().keyword.reset();
        internalItemList_->pageNo = 1;
        internalItemList_->reqItemList();
    }
}
