// The shop's home, the content of the shop page. It first asks the dynamic page engine for
// the shop's page "shopWindow"; when the server says to use the built-in page, or the page
// cannot be had, it builds its native home: three rows (newest, hot sales, all items), each a
// header over up to six item tiles. It also learns the shop's like count and item total for
// the shop profile, and hides the shop page's bottom bar while the shopper scrolls.
//
// The rows: ShopHomeViewTableCell (a header that opens the row's list, and its tiles),
// ShopHomeViewTableSub (one tile: picture, two name lines, price, sold count).
//
// Contract: main thread only. Made with create(frame, shopInfo); nothing without a shop info.
// The owning screen, the navigation and the tool bar are held weakly. A view that goes
// cancels its requests and leaves the page engine.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Shop/ShopItemListDataSource.h"
#include "UI/Web/Browser/ZDBrowserCore.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ItemListData;
class ShopToolBar;
class VariableOrderDownloader;
class ZDCacheObject;
class ZOZEQueryShopInfoResultEX;

class ShopHomeViewTableSub : public ui::Button {
public:
    static constexpr int kPictureTask = 543;
    static std::shared_ptr<ShopHomeViewTableSub> create(const ui::Rect& frame);
    std::string className() const override { return "ShopHomeViewTableSub"; }
    void initWithFrame(const ui::Rect& frame) override;
    ~ShopHomeViewTableSub() override;

    void updataData(const ItemListData& item);
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

    const std::shared_ptr<ui::ImageView>& background() const { return background_; }
    const std::shared_ptr<ui::Label>& nameLine1() const { return nameLine1_; }
    const std::shared_ptr<ui::Label>& nameLine2() const { return nameLine2_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::Label>& soldLabel() const { return soldLabel_; }
    const std::string& pictureURL() const { return pictureURL_; }

protected:
    ShopHomeViewTableSub() = default;

private:
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::shared_ptr<ui::ImageView> selectBackground_;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::Label> nameLine1_, nameLine2_, priceLabel_, soldLabel_;
    std::string pictureURL_;
};

class ShopHomeViewTableCell : public ui::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "shopContentCell";
    static constexpr double kRowWidth = 306;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kTileHeight = 228;
    static constexpr int kHeaderTag = 0x4000;
    static constexpr int kArrowTag = 0x4100;
    static constexpr int kPanelTag = 0x5000;
    static constexpr int kTileTag = 0x3000;

    static std::shared_ptr<ShopHomeViewTableCell> create(const std::string& reuseIdentifier,
                                                         const std::shared_ptr<ZDViewController>& owner,
                                                         const std::shared_ptr<ui::NavigationController>& navigation);
    std::string className() const override { return "ShopHomeViewTableCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // The tile panel: 684 above six items, else 228 a pair; the row 52 more.
    static double calculateSubHeightWithCellData(const ShopItemListDataSource& loader);
    static double cellHeightWithCellData(const ShopItemListDataSource& loader);
    ShopHomeViewTableCell& configWithCellData(const std::shared_ptr<ShopItemListDataSource>& loader);

    // The taps: the header or its arrow, and tile i.
    void headerTapped();
    void tileTapped(int index);

    std::weak_ptr<ZDViewController> owner;
    std::weak_ptr<ui::NavigationController> navigation;
    const std::shared_ptr<ui::Button>& parentCat() const { return parentCat_; }
    const std::shared_ptr<ui::Button>& expandButton() const { return expandButton_; }
    const std::shared_ptr<ui::ImageView>& headerIcon() const { return headerIcon_; }
    const std::shared_ptr<ui::View>& tilePanel() const { return tilePanel_; }
    const std::shared_ptr<ShopHomeViewTableSub>& tile(size_t index) const { return tiles_.at(index); }

protected:
    ShopHomeViewTableCell() = default;

private:
    void push(const std::shared_ptr<ZDViewController>& screen);

    std::weak_ptr<ShopItemListDataSource> loader_;
    std::shared_ptr<ui::Button> parentCat_;
    std::shared_ptr<ui::Button> expandButton_;
    std::shared_ptr<ui::ImageView> headerIcon_;
    std::shared_ptr<ui::View> tilePanel_;
    std::array<std::shared_ptr<ShopHomeViewTableSub>, 6> tiles_;
};

class ShopHomeView : public ZDView,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ShopItemListDSDelegate,
                     public ZDBrowserCoreDelegate,
                     public ActionProcessDelegate {
public:
    static constexpr char kPageResource[] = "shopWindow";
    static constexpr double kBarAnimation = 0.3;
    static constexpr double kBarShowDelay = 0.3;
    enum ToolBarState { kBarHidden = 0, kBarShown = 1, kBarMoving = 2 };

    // initWithFrame:shopInfo:; nullptr without a shop info.
    static std::shared_ptr<ShopHomeView> create(const ui::Rect& frame,
                                                const std::shared_ptr<ZOZEQueryShopInfoResultEX>& shopInfo);
    std::string className() const override { return "ShopHomeView"; }
    ~ShopHomeView() override;

    const std::shared_ptr<ZOZEQueryShopInfoResultEX>& shopInfoResult() const { return shopInfoResult_; }
    const std::string& shopId() const { return shopId_; }
    std::weak_ptr<ZDViewController> extViewController;
    std::weak_ptr<ui::NavigationController> shopNavigationController;
    std::weak_ptr<ShopToolBar> shopToolBar;
    int32_t likeNum = 0;
    int32_t totolItem = 0;

    const std::vector<std::shared_ptr<ShopItemListDataSource>>& contentRows() const { return contentRows_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ShopItemListDataSource>& hotLoader() const { return hotLoader_; }
    const std::shared_ptr<ShopItemListDataSource>& newestLoader() const { return newestLoader_; }
    const std::shared_ptr<ShopItemListDataSource>& moodsLoader() const { return moodsLoader_; }
    int toolBarState() const { return toolBarState_; }
    uint64_t likeCount() const { return likeCount_; }

    // ZDBrowserCoreDelegate.
    void nativePageWillAppear() override;
    void browserDidRendered(ui::ScrollView& page) override;
    void onBrowserElementClicked(const std::string& action) override;
    void browserWillBeginDragging(ui::ScrollView&) override { beganDragging(); }
    void browserDidEndDragging(ui::ScrollView&, bool decelerate) override { endedDragging(decelerate); }
    void browserDidEndDecelerating(ui::ScrollView&) override { endedDecelerating(); }

    // ui::TableViewDataSource, ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { beganDragging(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override { endedDragging(decelerate); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { endedDecelerating(); }

    // ShopItemListDSDelegate.
    void shopItemListDSLoadSuccess(ShopItemListDataSource& loader) override { loaderAnswered(loader); }
    void shopItemListDSLoadFail(ShopItemListDataSource& loader) override { loaderAnswered(loader); }

    // The like count's reply.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;

    // Hides or shows the page's bottom bar, over 0.3 s.
    void setToolBarShown(bool shown);

protected:
    ShopHomeView() = default;

private:
    void start();
    void askLikeCount();
    void loaderAnswered(ShopItemListDataSource& loader);
    void beganDragging();
    void endedDragging(bool decelerate);
    void endedDecelerating();
    std::shared_ptr<ShopHomeView> self();

    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult_;
    std::string shopId_;
    std::vector<std::shared_ptr<ShopItemListDataSource>> contentRows_;
    std::shared_ptr<ShopItemListDataSource> newestLoader_, hotLoader_, moodsLoader_;
    bool hotArrived_ = false;
    bool newestArrived_ = false;
    uint64_t likeCount_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ZDBrowserCore> browser_;
    int toolBarState_ = kBarShown;
};
