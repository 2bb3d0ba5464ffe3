// The shop action page's view: the shop's head facts (avatar in the follow button, name,
// owner, location, followers), its action buttons (follow, search in the shop, shop details,
// contact the seller, collect, pin to the home screen, shop home, shopping pictorial) and
// the table the shop's category rows go in (the head is the table's header). Every button is
// passed to its delegate; the view only shows states.
//
// Contract: main thread only. Made with initWithFrame(frame, shopInfo); creatShopAcitonView()
// builds the parts, each once. The delegate and the owning screen are held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Shop/ShopItemCategoryCell.h"
#include "ui/TableView.h"
#include "ui/View.h"

class ZOZEQueryShopInfoResultEX;
class ShopItemCategoryCellData;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// View to controller: the buttons, without the navigation.
class ShopActionViewDelegate {
public:
    virtual ~ShopActionViewDelegate() = default;
    virtual void followShopClick(bool followed) = 0;
    virtual void collectShopClick(bool collected) = 0;
    virtual void searchInShopClick() = 0;
    virtual void shopDetailClick() = 0;
    virtual void chatClick() = 0;
    virtual void add2DesktopClick() = 0;
    virtual void homeClick() = 0;
    virtual void paperClick() = 0;
    virtual void categoryClick(const std::string& categoryId, const std::string& name) = 0;
};

class ShopActionView : public ui::View,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ShopItemCategoryCellDelegate {
public:
    static constexpr double kTableWidth = 260;
    static constexpr double kHeadHeight = 338.5;

    // initWithFrame:shopInfo: null without shop info.
    static std::shared_ptr<ShopActionView> initWithFrame(const ui::Rect& frame,
                                                         std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfo);
    std::string className() const override { return "ShopActionView"; }

    // "关注者：%d", a negative count as 0, above 9999 "关注者：%.1f万".
    static std::string followerText(int count);

    void isShopCanBeFollow(bool canBeFollow) { this->canBeFollow = canBeFollow; }
    // creatShopAcitonView: the head, the buttons and the table, each built once.
    void creatShopAcitonView(bool followed);
    void setFollowCount(int count);
    // −1: available without a number; 0 or less: not opened ("未开通", no taps).
    void setFeedCount(int count);
    void updateFollowedStatus(bool followed);
    void updateCollecedStatus(bool collected);
    void setCategoryCellDataList(std::vector<std::shared_ptr<ShopItemCategoryCellData>> list);
    void setShopActionViewDelegate(std::weak_ptr<ShopActionViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setExtViewController(std::weak_ptr<ZDViewController> controller) { extViewController_ = std::move(controller); }

    const std::shared_ptr<ZOZEQueryShopInfoResultEX>& shopInfoResult() const { return shopInfoResult_; }
    const std::string& shopId() const { return shopId_; }
    bool canBeFollow = true;
    int isBeFollowCount = 0;
    int FeedNum = 0;
    const std::vector<std::shared_ptr<ShopItemCategoryCellData>>& categoryCellDataList() const { return categoryCellDataList_; }

    // The parts, for the page and its tests.
    const std::shared_ptr<ui::View>& headView() const { return headView_; }
    const std::shared_ptr<ui::Button>& followButton() const { return followButton_; }
    const std::shared_ptr<ui::ImageView>& followIcon() const { return followIcon_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& ownerLabel() const { return ownerLabel_; }
    const std::shared_ptr<ui::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<ui::Label>& followerLabel() const { return followerLabel_; }
    const std::shared_ptr<ui::Button>& shopDetailButton() const { return shopDetailButton_; }
    const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
    const std::shared_ptr<ui::Button>& contactButton() const { return contactButton_; }
    const std::shared_ptr<ui::Button>& collectButton() const { return collectButton_; }
    const std::shared_ptr<ui::ImageView>& collectIcon() const { return collectIcon_; }
    const std::shared_ptr<ui::Label>& collectLabel() const { return collectLabel_; }
    const std::shared_ptr<ui::Button>& pinButton() const { return pinButton_; }
    const std::shared_ptr<ui::Button>& homeButton() const { return homeButton_; }
    const std::shared_ptr<ui::Button>& paperButton() const { return paperButton_; }
    const std::shared_ptr<ui::ImageView>& paperIcon() const { return paperIcon_; }
    const std::shared_ptr<ui::Label>& paperLabel() const { return paperLabel_; }
    const std::shared_ptr<ui::Label>& paperStatusLabel() const { return paperStatusLabel_; }
    const std::shared_ptr<ui::TableView>& categoryTable() const { return categoryTable_; }

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // ShopItemCategoryCellDelegate: one row unfolds at a time; a chosen category goes to the
    // delegate.
    void shopItemCategoryCellDidClickExpand(ShopItemCategoryCell& cell) override;
    void shopItemCategoryCellDidClickShop(const std::string& categoryId, const std::string& name) override;

protected:
    ShopActionView() = default;

private:
    std::shared_ptr<ShopActionView> self();
    void buildHead(bool followed);
    void buildButtons();
    void buildTable();
    std::shared_ptr<ui::Button> squareButton(const ui::Rect& frame, const char* icon, const std::string& title,
                                             std::shared_ptr<ui::ImageView>* iconView,
                                             std::shared_ptr<ui::Label>* label);
    std::shared_ptr<ui::Button> rowButton(double y, const ui::Rect& iconFrame, const char* icon, const std::string& title,
                                          std::shared_ptr<ui::ImageView>* iconView,
                                          std::shared_ptr<ui::Label>* label);
    void tapped(const std::shared_ptr<ui::Button>& button, void (ShopActionView::*action)());
    void followTapped();
    void collectTapped();
    void searchTapped();
    void detailTapped();
    void contactTapped();
    void pinTapped();
    void homeTapped();
    void paperTapped();

    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult_;
    std::string shopId_;
    std::weak_ptr<ShopActionViewDelegate> delegate_;
    std::weak_ptr<ZDViewController> extViewController_;
    std::vector<std::shared_ptr<ShopItemCategoryCellData>> categoryCellDataList_;

    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::Button> followButton_;
    std::shared_ptr<ui::ImageView> followIcon_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_, ownerLabel_, locationLabel_, followerLabel_;
    std::shared_ptr<ui::Button> shopDetailButton_, searchButton_, contactButton_, collectButton_, pinButton_;
    std::shared_ptr<ui::Button> homeButton_, paperButton_;
    std::shared_ptr<ui::ImageView> collectIcon_, paperIcon_;
    std::shared_ptr<ui::Label> collectLabel_, paperLabel_, paperStatusLabel_;
    std::shared_ptr<ui::TableView> categoryTable_;
};
