// The full item list of one shop: every item of the shop or of one of its categories,
// paged, sorted by newest, sales or price, and searchable by keyword within the shop. A thin
// host around the universal item list: it runs the list's pages as the gateway's shop item
// search and takes the list's sort tabs over with the shop list's own orders; the list
// always opens on the newest items.
//
// Contract: main thread only; a ZDViewController made with create(). Openers set the fields
// before the page is pushed; they are read when the view loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "UI/Search/MainSearchController.h"
#include "UI/Search/UniversalItemListViewController.h"

class ZOZEGetShopCategoryItemListRequestEX;

class ShopItemListController : public ZDViewController,
                               public ItemListDataSource,
                               public ItemListViewControllerDelegate,
                               public MainSearchControllerDelegate {
public:
    static std::shared_ptr<ShopItemListController> create() {
        return ZDViewController::create<ShopItemListController>();
    }
    std::string className() const override { return "ShopItemListController"; }
    void init() override;
    ~ShopItemListController() override;

    std::string shopId;  // required
    std::string sellerId;
    std::string keyword;  // the first search word; then the last one searched
    std::string categoryId;
    uint32_t startPrice = 0;
    uint32_t endPrice = 0;
    bool isPriceUpper = false;
    bool showSearch = false;  // focus the search field when the page first shows

    const std::shared_ptr<UniversalItemListViewController>& internalItemList() const { return internalItemList_; }
    const std::shared_ptr<MainSearchController>& searchController() const { return searchController_; }
    bool searchHasShow() const { return searchHasShow_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ItemListDataSource.
    void requestItemList(ItemSearchFilter& filter) override;
    bool onToolBarPressed(UniversalItemListViewController& list, int index) override;
    // ItemListViewControllerDelegate.
    void navigationBarDidDecrease(double decrease) override;
    std::optional<std::string> titleForNavigationBarHide() override { return title(); }
    // MainSearchControllerDelegate.
    void onBeginInputSearchWord() override;
    void onBeginSearch(const std::string& word, int type) override;
    void searchWillEnd() override;

    void requestDidFinish(ZOZEGetShopCategoryItemListRequestEX& request);
    void requestDidFail(ZOZEGetShopCategoryItemListRequestEX& request);

private:
    std::shared_ptr<ShopItemListController> self();
    void track(const std::string& control);

    std::shared_ptr<UniversalItemListViewController> internalItemList_;
    std::shared_ptr<MainSearchController> searchController_;
    std::shared_ptr<ZOZEGetShopCategoryItemListRequestEX> request_;
    bool searchHasShow_ = false;
};

// Reports the page property "shop_id" of a screen whose tracking record carries one.
void reportShopIdPageProperty(ZDViewController& screen);
