#include "UI/Cart/ZDBagViewController.h"

#include <algorithm>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalBagManager.h"
#include "Logic/Engine/ZDCartResponses.h"
#include "Logic/Engine/ZDLogicEngine_Cart.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Cart/BagModelsConverter.h"
#include "UI/Cart/BagText.h"
#include "UI/Cart/PriceToolbarView.h"
#include "UI/Cart/ZDBagCell.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/TestingReset.h"
#include "base/Clock.h"
#include "base/JsonRead.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace bag_screen {

// The snapshot every cart screen shares: the sorted groups of the last completed server load.
struct Snapshot {
    std::vector<std::shared_ptr<BagGroupModel>> groups;
    bool shouldRefresh = false;
    double lastRefreshTime = 0;
};

Snapshot& snapshot() {
    static auto* shared = new Snapshot();
    return *shared;
}

std::string errorText(const ZDResponseError& error, const std::string& fallbackKey) {
    if (!error.errorString.empty() && error.errorCode != -700) return error.errorString;
    return bag_text::localized(fallbackKey);
}

// An error made from a reply whose ret code is not 0: the reply's text, else the default.
ZDResponseError replyError(const ZDResponse& reply, const std::string& fallbackKey) {
    ZDResponseError error;
    error.publicCMDID = reply.publicCMDID;
    error.errorCode = 0;
    error.errorString = reply.retMsg.empty() ? bag_text::localized(fallbackKey) : reply.retMsg;
    return error;
}

}  // namespace bag_screen

void resetBagViewControllerForTesting() { bag_screen::snapshot() = bag_screen::Snapshot(); }

ZDBagViewController::OrderFormMaker& ZDBagViewController::orderFormMaker() {
    static auto* maker = new OrderFormMaker();
    return *maker;
}

std::shared_ptr<ZDBagViewController> ZDBagViewController::create() { return create(2, "", "", false); }

std::shared_ptr<ZDBagViewController> ZDBagViewController::create(int type, const std::string& itemId,
                                                                  const std::string& skuId, bool isMarket) {
    auto screen = ZDViewController::create<ZDBagViewController>();
    screen->fromType_ = type;
    screen->fromItemId_ = itemId;
    screen->fromSkuId_ = skuId;
    screen->isMarket_ = isMarket;
    screen->registerNotification();
    return screen;
}

std::shared_ptr<ZDBagViewController> ZDBagViewController::self() {
    return std::static_pointer_cast<ZDBagViewController>(sharedFromThis());
}

void ZDBagViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
}

ZDBagViewController::~ZDBagViewController() {
    if (tableView_) {
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
    }
    ZDBagCell::clearStaticItemViewData();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    for (auto token : keyboardTokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    ZDLogicEngine_Cart::sharedEngine()->cancelRequest(this);
}

void ZDBagViewController::registerNotification() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<ZDBagViewController> weak = self();
    auto on = [&](const char* name, void (ZDBagViewController::*handler)()) {
        center.addObserver(self(), name, nullptr, [weak, handler](const base::Notification&) {
            if (auto screen = weak.lock()) ((*screen).*handler)();
        });
    };
    on(KV_NOTIFICATION_USER_LOGGED_IN, &ZDBagViewController::onSessionLogin);
    on(KV_NOTIFICATION_USER_LOGGED_OUT, &ZDBagViewController::onSessionLogout);
    on(_ZDVureroSuccessNotification_, &ZDBagViewController::actionVureroSuccess);
    on(_ZDVureroFailNotification_, &ZDBagViewController::actionVureroFail);
    on(ZDRefreshShopCartNotification, &ZDBagViewController::actionShouldRefresh);
}

void ZDBagViewController::startObservingKeyboard() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<ZDBagViewController> weak = self();
    keyboardTokens_.push_back(
        center.addObserver(self(), ui::KeyboardWillShowNotification, nullptr, [weak](const base::Notification& n) {
            if (auto screen = weak.lock()) screen->keyboardWillShow(n);
        }));
    keyboardTokens_.push_back(
        center.addObserver(self(), ui::KeyboardWillHideNotification, nullptr, [weak](const base::Notification& n) {
            if (auto screen = weak.lock()) screen->keyboardWillHide(n);
        }));
}

void ZDBagViewController::stopObservingKeyboard() {
    for (auto token : keyboardTokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    keyboardTokens_.clear();
}

// --- login state -------------------------------------------------------------------------------

void ZDBagViewController::setToolbarForLogin(bool loggedIn) {
    if (!priceToolView_) return;
    std::weak_ptr<ZDBagViewController> weak = self();
    if (loggedIn) {
        priceToolView_->setBtnTitle(bag_text::localized("ShopCart_btn_balance"));
        priceToolView_->setAction([weak] {
            if (auto screen = weak.lock()) screen->actionBalanceOrBatDelete();
        });
    } else {
        priceToolView_->setBtnTitle(bag_text::localized("MyDarev_Login"));
        priceToolView_->setAction([weak] {
            if (auto screen = weak.lock()) screen->actionLoginOrBatLocalDelete();
        });
    }
}

void ZDBagViewController::onSessionLogin() {
    bag_screen::snapshot().shouldRefresh = false;
    setToolbarForLogin(true);
}

void ZDBagViewController::onSessionLogout() {
    setToolbarForLogin(false);
    ZDLogicEngine_Cart::sharedEngine()->cancelRequest(this);
    // Nothing answers the cancelled requests: the loading state ends here.
    isLoading_ = false;
    updatesInFlight_ = 0;
    updating_.clear();
    queuedUpdates_.clear();
    localCartItems_.reset();
    queryShopIdList_.reset();
    groupModelsByQueue_.clear();
    deleteRequestsByQueue_.reset();
    ZDTipsManager::sharedManager()->cleanUp(true);
    if (refreshView_) refreshView_->refreshScrollViewDidFinishedLoading();
}

void ZDBagViewController::actionShouldRefresh() { bag_screen::snapshot().shouldRefresh = false; }

// --- layout and life cycle ---------------------------------------------------------------------

void ZDBagViewController::loadView() {
    ZDViewController::loadView();
    navigationItem()->setTitle(title());
    const ui::Rect bounds = view()->bounds();
    double height = bounds.height() - 44;
    if (!hidesBottomBarWhenPushed && tabBarController()) height -= 49;
    const double toolbarTop = height - 50;
    tableView_ = ZDTableView::create({0, 0, bounds.width(), height}, ui::TableViewStyle::Plain);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setSeparatorColor(ui::Color::clear());
    auto footer = ui::View::create({0, 0, 320, 49});
    footer->setBackgroundColor(ui::Color::clear());
    tableView_->setTableFooterView(footer);
    view()->addSubview(tableView_);

    refreshView_ = ZDRefreshControl::create(tableView_);
    refreshView_->delegate = self();
    refreshView_->refreshLastUpdatedDate();

    priceToolView_ = PriceToolbarView::create({0, toolbarTop, bounds.width(), 50});
    priceToolView_->cellDelegate = self();
    view()->addSubview(priceToolView_);
    setToolbarForLogin(ZAPI::isLoggedIn());
    setRightButtonEdit();
    updateViews();
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
}

void ZDBagViewController::setRightButtonEdit() {
    std::weak_ptr<ZDBagViewController> weak = self();
    navigationItem()->setRightBarButtonItem(
        ZDNavigationBar::createBarButtonForMe(bag_text::localized("common_edit"), "", "", self(), [weak] {
            if (auto screen = weak.lock()) screen->actionEdit();
        }));
}

void ZDBagViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    if (auto counts = ZDShellServices::shared().countNotification()) counts->markShopCartRead();
}

void ZDBagViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    startObservingKeyboard();
    if (!ZAPI::isLoggedIn()) {
        loadLocalCartItems();
        updateViews();
        tableView_->reloadData();
        return;
    }
    if (syncLocalCartItems()) return;
    const auto& shared = bag_screen::snapshot();
    if (shared.shouldRefresh && base::Clock::now() - shared.lastRefreshTime <= kSnapshotSeconds) {
        if (!isEditing_) updateGroupModelsFromGlobal();
        return;
    }
    if (isLoading_) return;  // a load of this screen is on its way
    ZDTipsManager::sharedManager()->postLoading(bag_text::localized("common_loading"));
    requestBagList();
}

void ZDBagViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    stopObservingKeyboard();
    ZDTipsManager::sharedManager()->cleanUp(false);
}

// --- display -------------------------------------------------------------------------------------

void ZDBagViewController::updateViews() {
    if (!priceToolView_) return;
    if (groupModels_.empty()) {
        priceToolView_->setHidden(true);
        setRightButtonEdit();
        isEditing_ = false;
    } else {
        priceToolView_->setHidden(false);
    }
    updateBalanceAndEditBtnStatus();
    priceToolView_->checkBtn->setSelected(isAllBagItemSelected());

    const auto selected = getSelectedItemModels();
    double total = 0, saved = 0;
    int weight = 0;
    for (const auto& line : selected) {
        total += line->totalPrice + line->totalServicePrice();
        saved += line->savePrice * line->quantity;
        if (line->isMarket) weight += line->weight * line->quantity;
    }
    priceToolView_->setTotalPrice(total, saved, weight);
    priceToolView_->setBtnTitle(bag_text::format(
        "%@(%d)", {bag_text::localized(isEditing_ ? "ShopCart_btn_bash_del" : "ShopCart_btn_balance"),
                   static_cast<int64_t>(selected.size())}));
    updateSupermarketHints();
    setRefreshControlState();
}

void ZDBagViewController::updateBalanceAndEditBtnStatus() {
    auto edit = navigationItem()->rightBarButtonItem();
    if (groupModels_.empty()) {
        if (edit) edit->setEnabled(false);
        return;
    }
    if (edit) edit->setEnabled(true);
    priceToolView_->setBtnEnable(!selectedItemsId_.empty());
}

void ZDBagViewController::updateSupermarketHints() {
    struct Sum {
        double price = 0;
        double kilograms = 0;
    };
    std::map<std::string, Sum> sums;
    for (const auto& line : getSelectedItemModels()) {
        if (!line->isMarket || !line->isValid) continue;
        Sum& sum = sums[line->sellerId];
        sum.price += line->totalPrice;
        sum.kilograms += static_cast<double>(static_cast<float>(line->weight) / 1000.0f) * line->quantity;
    }
    for (const auto& group : groupModels_) {
        if (group->groupType != "shop") continue;
        auto found = sums.find(group->groupId);
        group->staticHint = found == sums.end()
                                ? std::nullopt
                                : ZDShellServices::shared().supermarketLogisticHint(group->groupId, found->second.kilograms,
                                                                                    found->second.price);
        if (group->headerView) group->headerView->setNeedsDisplay();
    }
}

void ZDBagViewController::setRefreshControlState() {
    if (!refreshView_) return;
    const bool canTrigger = !isEditing_ && !usingLocalData_;
    refreshView_->canTriggerRefresh = canTrigger;
    // A header that may trigger shows only while the list is pulled (the control follows the
    // offset): shown at rest it would sit behind the first row, in sight through an empty cart.
    if (canTrigger)
        refreshView_->refreshScrollViewDidScroll();
    else
        refreshView_->setHidden(true);
}

// --- loading ----------------------------------------------------------------------------------------

void ZDBagViewController::updateGroupModelsFromGlobal() {
    groupModels_.clear();
    for (const auto& group : bag_screen::snapshot().groups) groupModels_.push_back(group->duplicate());
    usingLocalData_ = false;
    pruneSelection();
    updateViews();
    if (tableView_) tableView_->reloadData();
}

void ZDBagViewController::loadLocalCartItems() {
    auto store = ZDLocalBagManager::sharedManager();
    ZDCartQueryResponse local;
    local.validGroupList = store->getBagArray();
    for (const auto& group : store->getDarevMarketBagArray()) local.validGroupList.push_back(group);
    groupModels_.clear();
    if (!local.validGroupList.empty()) groupModels_ = BagModelsConverter::convertBagListResultToGroupModels(local);
    usingLocalData_ = true;
    pruneSelection();
    setRefreshControlState();
}

void ZDBagViewController::requestBagList() {
    isLoading_ = true;
    queryShopIdList_.emplace();
    queryShopIdList_->push_back(std::nullopt);
    for (const std::string& shopId : ZDShellServices::shared().supermarketShopIds()) queryShopIdList_->push_back(shopId);
    groupModelsByQueue_.clear();
    auto& shared = bag_screen::snapshot();
    shared.shouldRefresh = true;
    shared.lastRefreshTime = base::Clock::now();
    requestBagListFromQueue();
}

void ZDBagViewController::requestBagListFromQueue() {
    if (queryShopIdList_ && !queryShopIdList_->empty()) {
        const auto key = queryShopIdList_->front();
        queryShopIdList_->erase(queryShopIdList_->begin());
        ZDLogicEngine_Cart::sharedEngine()->queryCartList(key, self());
        return;
    }
    isLoading_ = false;
    ZDTipsManager::sharedManager()->cleanUp(true);
    // What the merge before this load refused shows once the cart is on screen.
    if (mergeError_) {
        ZDTipsManager::sharedManager()->postError(*mergeError_);
        mergeError_.reset();
    }
    auto& shared = bag_screen::snapshot();
    shared.groups.clear();
    for (const auto& group : groupModelsByQueue_)
        if (!group->itemList.empty()) shared.groups.push_back(group);
    std::stable_sort(shared.groups.begin(), shared.groups.end(),
                     [](const auto& a, const auto& b) { return a->weight > b->weight; });
    if (!isEditing_) updateGroupModelsFromGlobal();
    queryShopIdList_.reset();
    groupModelsByQueue_.clear();
    if (refreshView_) refreshView_->refreshScrollViewDidFinishedLoading();
}

void ZDBagViewController::handleQueryReply(const ZDCartQueryResponse& reply) {
    auto converted = BagModelsConverter::convertBagListResultToGroupModels(reply);
    // The invalid lines of every cart end in one group.
    auto held = std::find_if(groupModelsByQueue_.begin(), groupModelsByQueue_.end(),
                             [](const auto& g) { return g->groupId == "0"; });
    auto fresh = std::find_if(converted.begin(), converted.end(), [](const auto& g) { return g->groupId == "0"; });
    if (held != groupModelsByQueue_.end() && fresh != converted.end()) {
        for (const auto& line : (*fresh)->itemList) {
            line->bagGroupModel = *held;
            (*held)->itemList.push_back(line);
        }
        converted.erase(fresh);
    }
    for (auto& group : converted) groupModelsByQueue_.push_back(std::move(group));
    requestBagListFromQueue();
}

void ZDBagViewController::handleQueryBagListFailure(const ZDResponseError& error) {
    isLoading_ = false;
    mergeError_.reset();
    ZDTipsManager::sharedManager()->cleanUp(true);
    queryShopIdList_.reset();
    groupModelsByQueue_.clear();
    ZDTipsManager::sharedManager()->postError(bag_screen::errorText(error, "ShopCart_query_fail"));
    if (refreshView_) refreshView_->refreshScrollViewDidFinishedLoading();
    if (usingLocalData_) {
        usingLocalData_ = false;
        groupModels_.clear();
        updateViews();
        if (tableView_) tableView_->reloadData();
    }
}

void ZDBagViewController::refreshDidTriggerRefresh(ZDRefreshControl&) {
    if (isLoading_) return;
    requestBagList();
}

bool ZDBagViewController::refreshDataSourceIsLoading(ZDRefreshControl&) { return isLoading_; }

void ZDBagViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshView_) refreshView_->refreshScrollViewDidScroll();
}

void ZDBagViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView_) refreshView_->refreshScrollViewDidEndDragging();
}

// --- the merge after login ------------------------------------------------------------------------

bool ZDBagViewController::syncLocalCartItems() {
    if (!ZAPI::isLoggedIn()) return false;
    // A merge already running goes on by itself; starting it again would send a line twice.
    if (localCartItems_) return true;
    auto store = ZDLocalBagManager::sharedManager();
    std::vector<std::shared_ptr<KVBagGroup>> groups = store->getBagArray();
    for (const auto& group : store->getDarevMarketBagArray()) groups.push_back(group);
    if (groups.empty()) return false;
    localCartItems_ = std::move(groups);
    isLoading_ = true;
    ZDTipsManager::sharedManager()->postLoading(bag_text::localized("common_loading"));
    fullShopCarts_.clear();
    auto item = syncItemAtHeader();
    if (!item) {
        endMerge();
        requestBagList();
        return true;
    }
    requestAddBag(*item);
    return true;
}

std::shared_ptr<KVBagGroupItem> ZDBagViewController::syncItemAtHeader() {
    while (localCartItems_ && !localCartItems_->empty()) {
        if (!localCartItems_->front()->itemList.empty()) return localCartItems_->front()->itemList.front();
        localCartItems_->erase(localCartItems_->begin());
    }
    return nullptr;
}

void ZDBagViewController::removeSyncItemAtHeaderFromMemory() {
    if (!localCartItems_ || localCartItems_->empty()) return;
    auto& first = localCartItems_->front();
    if (!first->itemList.empty()) first->itemList.erase(first->itemList.begin());
    if (first->itemList.empty()) localCartItems_->erase(localCartItems_->begin());
}

void ZDBagViewController::removeSyncItemAtHeaderFromDisk() {
    if (!localCartItems_ || localCartItems_->empty() || localCartItems_->front()->itemList.empty()) return;
    const auto& group = localCartItems_->front();
    ZDLocalBagManager::sharedManager()->deleteBag(*group->groupInfo, *group->itemList.front());
}

void ZDBagViewController::requestAddBag(const KVBagGroupItem& item) {
    ZDLogicEngine_Cart::sharedEngine()->addCartItem(
        item.isMarket() ? std::optional<std::string>(item.sellerId()) : std::nullopt, item.itemId(), item.skuId(),
        std::to_string(item.quantity()), item.divisionCode(), item.serviceId(), std::string("0"), self());
    bag_screen::snapshot().shouldRefresh = false;
}

void ZDBagViewController::continueSyncLocalCartItems() {
    removeSyncItemAtHeaderFromMemory();
    while (auto item = syncItemAtHeader()) {
        const std::optional<std::string> key =
            item->isMarket() ? std::optional<std::string>(item->sellerId()) : std::nullopt;
        if (std::find(fullShopCarts_.begin(), fullShopCarts_.end(), key) != fullShopCarts_.end()) {
            // The server's cart is full: the line stays in the local cart for a later merge.
            removeSyncItemAtHeaderFromMemory();
            continue;
        }
        requestAddBag(*item);
        return;
    }
    endMerge();
    requestBagList();
}

void ZDBagViewController::endMerge() {
    localCartItems_.reset();
    fullShopCarts_.clear();
}

void ZDBagViewController::handleSyncBagFailure(const ZDResponseError& error, ZDURLRequest& request, bool transport) {
    if (transport) {
        // The server never answered: nothing is known of the line, so it and the lines after
        // it stay in the local cart for the next merge.
        endMerge();
        isLoading_ = false;
        ZDTipsManager::sharedManager()->postError(bag_screen::errorText(error, "ShopCart_sync_fail"));
        return;
    }
    std::string text = error.errorString;
    if (error.errorCode == -1 && text.find("购物车已满") != std::string::npos) {
        text = bag_text::localized("CART_FULL");
        const base::Json sent = base::Json::parse(request.paramJsonString, nullptr, false);
        std::optional<std::string> key;
        if (sent.is_object() && sent.contains("tpId")) key = base::stringValue(sent["tpId"]);
        fullShopCarts_.push_back(key);
        mergeError_ = text.empty() ? bag_text::localized("ShopCart_sync_fail") : text;
        // Kept in the local cart: the server refused it only for want of room.
        continueSyncLocalCartItems();
        return;
    }
    mergeError_ = text.empty() ? bag_text::localized("ShopCart_sync_fail") : text;
    // Refused for good: the line leaves the local cart.
    removeSyncItemAtHeaderFromDisk();
    continueSyncLocalCartItems();
}

void ZDBagViewController::zdPortableLoginSuccess(ZDPortableLogin&) {
    if (!syncLocalCartItems()) {
        ZDTipsManager::sharedManager()->postLoading(bag_text::localized("common_loading"));
        requestBagList();
    }
}

// --- replies -------------------------------------------------------------------------------------

void ZDBagViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                               const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    switch (data->publicCMDID) {
    case ZDLogicEngine_Cart::kQueryCartList:
        if (data->retCode == 0) {
            if (auto reply = std::dynamic_pointer_cast<ZDCartQueryResponse>(data)) handleQueryReply(*reply);
        } else {
            handleQueryBagListFailure(bag_screen::replyError(*data, "ShopCart_query_fail"));
        }
        break;
    case ZDLogicEngine_Cart::kAddCart:
        if (!localCartItems_) break;
        if (data->retCode == 0) {
            removeSyncItemAtHeaderFromDisk();
            continueSyncLocalCartItems();
        } else {
            handleSyncBagFailure(bag_screen::replyError(*data, "ShopCart_sync_fail"), request, false);
        }
        break;
    case ZDLogicEngine_Cart::kUpdateCartCount: handleUpdateReply(data, request); break;
    case ZDLogicEngine_Cart::kDelCart:
        if (data->retCode != 0) {
            handleDeleteFromCartFailure(bag_screen::replyError(*data, "ShopCart_delete_fail"));
            break;
        }
        if (auto reply = std::dynamic_pointer_cast<ZDCartDeleteResponse>(data)) {
            if (const auto* lines = std::any_cast<std::vector<std::shared_ptr<BagItemModel>>>(&reply->deletedItems))
                for (const auto& line : *lines) {
                    deleteBagItem(*line);
                    UserTrackManagerV2::sharedInstance()->deleteUserTrackRecordWithItemID(
                        line->itemId, line->skuId.empty() ? "0" : line->skuId);
                }
            for (const auto& group : reply->relatedGroups) updateBagItemPrice(*group);
        }
        updateViews();
        if (tableView_) tableView_->reloadData();
        deleteItemsFromQueue();
        break;
    default: break;
    }
}

void ZDBagViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                            const std::shared_ptr<ZDResponseError>& data) {
    const ZDResponseError error = data ? *data : ZDResponseError();
    switch (request.publicCMDID) {
    case ZDLogicEngine_Cart::kQueryCartList: handleQueryBagListFailure(error); break;
    case ZDLogicEngine_Cart::kAddCart:
        // A business refusal carries -1; any other code is the transport's.
        if (localCartItems_) handleSyncBagFailure(error, request, error.errorCode != -1);
        break;
    case ZDLogicEngine_Cart::kUpdateCartCount: handleUpdateCountFailure(error, request); break;
    case ZDLogicEngine_Cart::kDelCart: handleDeleteFromCartFailure(error); break;
    default: break;
    }
}
