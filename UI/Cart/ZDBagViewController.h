// The cart screen: the shopper's cart as a table whose sections are cart groups and whose
// rows are lines, with the price toolbar fixed at the bottom. Logged out it shows the local
// cart; logged in the server cart, read as the normal cart and then one cart per supermarket,
// one query at a time. After a login it first moves the local lines into the server cart.
// Lines are selected for checkout or deletion; quantities change on the server or in the
// local store; checkout hands the selected cart ids to the order form.
//
// Every cart screen (the cart tab's and those pushed from an item) shares one snapshot of
// the server cart, shown again without a request for 300 seconds after a load started unless
// something marked it stale (a login, ZDRefreshShopCartNotification, any add, change or
// delete). Each screen shows copies of the snapshot's groups.
//
// Contract: main thread only. Made with create() (the tab's) or create(type, item, SKU,
// market) (type 1: pushed from an item). The merge after login removes a local line only
// once the server took it or refused it for good, keeps the lines of a full cart, stops on a
// transport failure and never runs twice at once; a logout ends the loading state; the
// screen cancels its requests when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Logic/Engine/KVBagGroup.h"
#include "UI/Cart/BagModels.h"
#include "UI/Cart/ZDBagCellDelegate.h"
#include "UI/Cart/ZDBagDeleteRequest.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDRefreshNotifications.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Order/ZDOrderViewController.h"
#include "base/NotificationCenter.h"
#include "ui/TableView.h"

class PriceToolbarView;
class ZDBagCell;
class ZDCartQueryResponse;
class ZDQuantityInputBox;
class ZDTableView;


class ZDBagViewController : public ZDViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ZDRefreshControlDelegate,
                            public ZDBagCellDelegate,
                            public ZDPortableLoginDelegate,
                            public ZDOrderViewControllerDelegate {
public:
    static constexpr double kSnapshotSeconds = 300;

    // The cart tab's screen (type 2).
    static std::shared_ptr<ZDBagViewController> create();
    // A screen opened from an item (type 1).
    static std::shared_ptr<ZDBagViewController> create(int type, const std::string& itemId, const std::string& skuId,
                                                      bool isMarket);
    // What checkout pushes: the order form for cart lines (its form type 2), given the cart
    // ids joined by ",", the supermarket seller of the lines (none for normal lines) and the
    // cart screen. Unset, checkout pushes the order form of cart lines (ZDOrderViewController
    // form 2) with the cart screen as its delegate; tests set their own.
    using OrderFormMaker = std::function<std::shared_ptr<ui::ViewController>(
        const std::string& cartIds, const std::optional<std::string>& marketSellerId,
        const std::shared_ptr<ZDBagViewController>& cart)>;
    static OrderFormMaker& orderFormMaker();

    void init() override;
    ~ZDBagViewController() override;
    std::string className() const override { return "ZDBagViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- state, loading and merging ---
    void onSessionLogin();
    void onSessionLogout();
    void actionShouldRefresh();
    void updateViews();
    void updateGroupModelsFromGlobal();
    void loadLocalCartItems();
    void requestBagList();
    void requestBagListFromQueue();
    // True when a merge is running (started now or before).
    bool syncLocalCartItems();
    void continueSyncLocalCartItems();
    void setRefreshControlState();
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // --- table and selection ---
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView& table) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& path) override;
    bool implementsCommitEditingStyle() const override { return true; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    std::shared_ptr<BagItemModel> bagItemModeAtIndexPath(const ui::IndexPath& path) const;
    std::optional<ui::IndexPath> indexPathAtBagItemModel(const std::string& groupId, const std::string& cartId) const;
    static std::string selectionKey(const BagItemModel& item);
    void selectAllBagItem();
    void unSelectAllBagItem();
    void selectAllBagItemInGroup(const BagGroupModel& group);
    void unSelectAllBagItemInGroup(const BagGroupModel& group);
    std::vector<std::shared_ptr<BagItemModel>> getSelectedItemModels() const;
    bool isAllBagItemSelected() const;
    bool isAllSelectedInGroup(const BagGroupModel& group) const;
    bool resignEditingInputBox();
    void actionEmpty();
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide(const base::Notification& notification);

    // ZDBagCellDelegate.
    void onHeaderImageClicked(const std::shared_ptr<BagItemModel>& item) override;
    void onSelectAllBtnClicked(ui::Button& button) override;
    void onHeaderCheckBtnClicked(ui::Button& button, const std::shared_ptr<BagGroupModel>& group) override;
    void clearInvalidItems() override;
    void onQuantityChanged(ZDQuantityInputBox& box, const std::shared_ptr<BagItemModel>& item) override;
    void onQuantityBeginEditing(ZDQuantityInputBox& box) override;
    void onQuantityEndEditing(ZDQuantityInputBox& box) override;

    // --- editing, deletion, quantity and checkout ---
    // Edit mode: the toolbar button deletes the selected lines, each line shows its quantity
    // box, the back button hides and pull to refresh is off until actionComplete.
    void actionEdit();
    void actionComplete();
    void actionBalanceOrBatDelete();
    void actionLoginOrBatLocalDelete();
    void checkout();
    void requestDeleteBagItem(const std::shared_ptr<BagItemModel>& item);
    void requestBatchDelBag(const std::vector<std::shared_ptr<BagItemModel>>& items);
    void deleteItemsFromQueue();
    void deleteBagItem(const BagItemModel& item);
    void deleteCartItemsFromLocal(const std::vector<std::shared_ptr<BagItemModel>>& items);
    void requestUpdateBagItem(const std::shared_ptr<BagItemModel>& item, int quantity);
    void updateBagItemPrice(const KVUpdateBagGroup& group);
    void actionVureroSuccess();
    void actionVureroFail();

    // What tests and the shell read.
    const std::vector<std::shared_ptr<BagGroupModel>>& groupModels() const { return groupModels_; }
    const std::vector<std::string>& selectedItemsId() const { return selectedItemsId_; }
    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<PriceToolbarView>& priceToolView() const { return priceToolView_; }
    const std::shared_ptr<ZDRefreshControl>& refreshView() const { return refreshView_; }
    const std::shared_ptr<ZDPortableLogin>& portableLogin() const { return portableLogin_; }
    bool isLoading() const { return isLoading_; }
    bool isEditing() const { return isEditing_; }
    bool usingLocalData() const { return usingLocalData_; }
    bool isMerging() const { return localCartItems_.has_value(); }
    int fromType() const { return fromType_; }

private:
    // The back button (the left item's custom view), hidden in edit mode.
    void showBackButton(bool shown);
    std::shared_ptr<ZDBagViewController> self();
    void registerNotification();
    void startObservingKeyboard();
    void stopObservingKeyboard();
    void setToolbarForLogin(bool loggedIn);
    void setRightButtonEdit();
    void updateBalanceAndEditBtnStatus();
    void updateSupermarketHints();
    void pruneSelection();
    void add2SelectedItems(const std::string& key);
    void remove4SelectedItems(const std::string& key);
    bool isInSelectedItems(const std::string& key) const;
    std::shared_ptr<ui::TableViewCell> emptyCell();
    std::shared_ptr<KVBagGroupItem> syncItemAtHeader();
    void removeSyncItemAtHeaderFromMemory();
    void removeSyncItemAtHeaderFromDisk();
    void requestAddBag(const KVBagGroupItem& item);
    void endMerge();
    void handleQueryReply(const ZDCartQueryResponse& reply);
    void handleQueryBagListFailure(const ZDResponseError& error);
    void handleSyncBagFailure(const ZDResponseError& error, ZDURLRequest& request, bool transport);
    void handleDeleteFromCartFailure(const ZDResponseError& error);
    void handleUpdateCountFailure(const ZDResponseError& error, ZDURLRequest& request);
    void handleUpdateReply(const std::shared_ptr<ZDResponse>& reply, ZDURLRequest& request);
    void redrawLine(const BagItemModel& item);
    void confirmBatchDelete(const std::function<void()>& onConfirm);
    void reactToPayment(bool success);

    int fromType_ = 2;
    std::string fromItemId_;
    std::string fromSkuId_;
    bool isMarket_ = false;
    std::vector<std::shared_ptr<BagGroupModel>> groupModels_;
    std::vector<std::string> selectedItemsId_;
    std::shared_ptr<ZDTableView> tableView_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
    std::shared_ptr<PriceToolbarView> priceToolView_;
    std::shared_ptr<ui::TableViewCell> emptyCell_;
    bool usingLocalData_ = false;
    bool isEditing_ = false;
    std::weak_ptr<ZDQuantityInputBox> inputingQuantityBox_;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
    std::optional<std::vector<std::shared_ptr<KVBagGroup>>> localCartItems_;
    std::vector<std::optional<std::string>> fullShopCarts_;
    std::optional<std::string> mergeError_;  // the last refusal of a merge, shown after its load
    bool isLoading_ = false;
    std::optional<std::vector<std::optional<std::string>>> queryShopIdList_;
    std::vector<std::shared_ptr<BagGroupModel>> groupModelsByQueue_;
    std::optional<std::vector<std::shared_ptr<ZDBagDeleteRequest>>> deleteRequestsByQueue_;
    // Quantity changes in flight (at most one a line), the newest change waiting for each
    // line, and the newest change sent for each cart id: a reply of an older change is dropped.
    void updateAnswered(const std::string& cartId);
    std::set<std::string> updating_;
    std::map<std::string, std::pair<std::shared_ptr<BagItemModel>, int>> queuedUpdates_;
    int updatesInFlight_ = 0;
    uint64_t updateSequence_ = 0;
    std::map<std::string, uint64_t> latestUpdate_;
    std::weak_ptr<ui::ViewController> orderForm_;  // the order form this screen opened
    std::vector<base::NotificationCenter::Token> keyboardTokens_;
};


