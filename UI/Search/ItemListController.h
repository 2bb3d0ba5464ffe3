// The item list page: the items of a keyword or a category listed outside the search tab (the
// category pop-up, a search action, the scan screens). A thin host around the universal item
// list: it passes its starting conditions into the list's filter, runs the list's searches as
// the app server's item search (command 1904), puts the list's sift button and a search bar
// (mode 2) into its navigation bar so that the shopper can search again within the page,
// follows the list's shrinking bar, and can return to an app that opened it.
//
// Contract: main thread only; a ZDViewController made with create(). Openers set the fields
// before the page is pushed; they are read when the view loads. The delegate is held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Search/MainSearchController.h"
#include "UI/Search/UniversalItemListViewController.h"

class ItemListController;
class ItemListData;
struct ItemSearchQuery;

class ItemListControllerDelegate {
public:
    virtual ~ItemListControllerDelegate() = default;
    // The page's back action; true when handled (optional).
    virtual bool itemListControllerBack(ItemListController& /*page*/) { return false; }
};

class ItemListController : public ZDViewController,
                           public ItemListDataSource,
                           public ItemListViewControllerDelegate,
                           public MainSearchControllerDelegate {
public:
    static constexpr char kFailureText[] = "操作失败";

    static std::shared_ptr<ItemListController> create() { return ZDViewController::create<ItemListController>(); }
    std::string className() const override { return "ItemListController"; }
    void init() override;
    ~ItemListController() override;

    // The item search of a list's filter and page.
    static ItemSearchQuery searchQuery(const ItemSearchFilter& filter, uint32_t page);

    // --- starting conditions -------------------------------------------------------------------
    const std::string& keyword() const { return _keyword; }
    void setKeyword(const std::string& keyword) { _keyword = keyword; }
    const std::string& categoryId() const { return _categoryId; }
    void setCategoryId(const std::string& categoryId) { _categoryId = categoryId; }
    // The sale-property condition ("pid:vid" pairs) the list starts with; none when empty.
    std::optional<std::string> prop() const { return _prop.empty() ? std::nullopt : std::optional(_prop); }
    void setProp(const std::optional<std::string>& prop) { _prop = prop.value_or(""); }
    bool _isPriceUpper = false;  // not passed on to the list
    std::weak_ptr<ItemListControllerDelegate> delegate;
    std::string _orderBy;
    std::string _brandIds;
    std::string _prop;
    std::string _location;
    uint32_t _startPrice = 0;
    uint32_t _endPrice = 0;
    int32_t _pzOnline = 0;
    int32_t _manyPoints = 0;
    int32_t _vip = 0;
    int32_t _miaoSha = 0;
    int32_t _postFee = 0;
    std::optional<std::string> _auctionTag;

    const std::shared_ptr<UniversalItemListViewController>& itemList() const { return _internalListController; }
    const std::shared_ptr<MainSearchController>& searchController() const { return _searchController; }
    // The rows listed so far.
    const std::vector<std::shared_ptr<ItemListData>>& items() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The back button shown for a calling app.
    void actionBack();

    // ItemListDataSource.
    void requestItemList(ItemSearchFilter& filter) override;
    // ItemListViewControllerDelegate: the list keeps its top under the shrinking bar.
    void navigationBarDidDecrease(double decrease) override;
    std::optional<std::string> titleForNavigationBarHide() override { return title(); }
    // MainSearchControllerDelegate.
    void onBeginInputSearchWord() override;
    void onBeginSearch(const std::string& keyword, int type) override;
    void searchWillEnd() override;
    // Without a title the search field offers to search within the keyword.
    std::optional<std::string> searchScopeName() override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

private:
    std::shared_ptr<ItemListController> self();

    std::shared_ptr<UniversalItemListViewController> _internalListController;
    std::shared_ptr<MainSearchController> _searchController;
    std::string _keyword;
    std::string _categoryId;
};
