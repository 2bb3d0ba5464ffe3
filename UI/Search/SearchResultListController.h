// The page a committed search opens: for one keyword either the matching items (the
// universal item list on the app server's item search) or the matching shops (the shop
// search results), with a brand header above either list when the keyword (or a given brand
// id) names a brand: its logo, name and description, a follow button and a link to the
// brand's shop. Its navigation bar carries the search bar in mode 0, so that the shopper can
// search again in place, switch between items and shops, and sift either list.
//
// Contract: main thread only; a ZDViewController. Openers make it with initItemShopListWith
// (or forCommittedSearch), may set the auction tag, and push it. Each list is made the first
// time its kind is shown and then kept, hidden while the other shows. The brand id is used
// for lookups until a new keyword is searched or the page goes away.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Search/CombinedShopResult.h"
#include "UI/Search/MainSearchController.h"
#include "UI/Search/UniversalItemListViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class ItemListData;
class VariableOrderDownloader;
class ZDBrandByKeywordResponse;
class ZDCacheObject;

class SearchResultListController : public ZDViewController,
                                   public ItemListDataSource,
                                   public ItemListViewControllerDelegate,
                                   public MainSearchControllerDelegate,
                                   public CombinedShopResultDelegate,
                                   public ZDPortableLoginDelegate {
public:
    static constexpr double kBrandHeight = 78;
    static constexpr char kFollowed[] = "已关注";
    static constexpr char kFollow[] = "+关注";
    static constexpr char kSaleDayTag[] = "20482";

    static std::shared_ptr<SearchResultListController> create() {
        return ZDViewController::create<SearchResultListController>();
    }
    // initItemShopListWith:withBrandId:isItem:.
    static std::shared_ptr<SearchResultListController> initItemShopListWith(
        const std::string& keyword, const std::optional<std::string>& brandId, bool isItem);
    // The page a search bar's committed keyword opens (type 1: shops, else items): the search
    // is tracked, the page carries its list record, and a sale day tags its item searches.
    static std::shared_ptr<SearchResultListController> forCommittedSearch(const std::string& keyword, int type,
                                                                          bool saleDay);
    std::string className() const override { return "SearchResultListController"; }
    ~SearchResultListController() override;

    const std::string& keyword() const { return keyword_; }
    // Also the page's title.
    void setKeyword(const std::string& keyword);
    bool isItem = true;
    std::optional<std::string> brandId;
    std::string auctionTag;
    void setAuctionTag(const std::string& tag) { auctionTag = tag; }

    // --- the parts, for the shell and tests ------------------------------------------------------
    const std::shared_ptr<UniversalItemListViewController>& itemList() const { return internalItemList_; }
    const std::shared_ptr<CombinedShopResult>& shopListCtrl() const { return shopListCtrl_; }
    const std::shared_ptr<MainSearchController>& searchController() const { return searchController_; }
    const std::shared_ptr<ui::View>& brandView() const { return brandView_; }
    const std::shared_ptr<ui::Label>& lblFocus() const { return lblFocus_; }
    const std::shared_ptr<ui::Label>& lblBrandTitle() const { return lblBrandTitle_; }
    const std::shared_ptr<ui::Label>& lblBrandDesc() const { return lblBrandDesc_; }
    const std::shared_ptr<ui::ImageView>& brandImgView() const { return brandImgView_; }
    const std::shared_ptr<ZDBrandByKeywordResponse>& rsp() const { return rsp_; }
    const std::shared_ptr<ZDPortableLogin>& portableLogin() const { return portableLogin_; }
    // The item rows listed so far.
    const std::vector<std::shared_ptr<ItemListData>>& items() const;

    // --- actions -----------------------------------------------------------------------------
    void toggleSiftPage();
    void btnFocusClick();
    void btnBrandClick();
    void restoreUIStatus();
    void relayoutViews();

    // ui::ViewController.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }

    // ItemListDataSource.
    void requestItemList(ItemSearchFilter& filter) override;
    // ItemListViewControllerDelegate and CombinedShopResultDelegate.
    void navigationBarDidDecrease(double decrease) override;
    void pushNewCtrl(const std::shared_ptr<ui::ViewController>& controller) override;
    bool laysViewUnderTopBars() const override;
    // MainSearchControllerDelegate.
    void onBeginInputSearchWord() override;
    void onBeginSearch(const std::string& keyword, int type) override;
    void searchWillEnd() override;
    void onChangeToSearchItem() override;
    void onChangeToSearchShop() override;
    // ZDPortableLoginDelegate.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

private:
    std::shared_ptr<SearchResultListController> self();
    void createSearchResult(bool items);
    void buildBrandView();
    void updateListViewShowItemOrShop();
    void updateBrandData();
    void brandArrived(const std::shared_ptr<ZDBrandByKeywordResponse>& reply);
    void followArrived(const ZDResponse& reply);
    void showBrandView(bool show);
    void setFollowLabel();
    void trackListType(const char* listType);
    void loadImageFinished(const ZDCacheObject& object);
    ui::View* visibleListView() const;

    std::string keyword_;
    std::shared_ptr<ui::View> brandView_;
    std::shared_ptr<ui::ImageView> brandImgView_;
    std::shared_ptr<ui::Button> btnFocus_;
    std::shared_ptr<ui::Label> lblFocus_;
    std::shared_ptr<ui::Label> lblBrandTitle_;
    std::shared_ptr<ui::Label> lblBrandDesc_;
    std::shared_ptr<ui::Button> btnBrand_;
    bool brandShown_ = false;
    std::shared_ptr<ZDBrandByKeywordResponse> rsp_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
    std::shared_ptr<UniversalItemListViewController> internalItemList_;
    std::shared_ptr<MainSearchController> searchController_;
    std::shared_ptr<CombinedShopResult> shopListCtrl_;
};
