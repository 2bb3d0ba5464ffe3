// The sift screen of the shop search results: four shop promotions ("包邮|送积分|返现金|送礼品")
// as independent check rows, row i standing for bit i of a mask; the label beside "选择优惠"
// names the first marked promotion (with " 等" when more are marked). The confirm button
// reports the mask to the delegate (0 when nothing is marked), tracks the names of the marked
// promotions and goes back.
//
// Contract: main thread only; a ZDViewController made with create(). configWithData sets the
// mask before the view loads (the rows take their marks from it). The delegate is held
// strongly until the screen goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class ShopListSiftController;

class ZDShopSiftDelegate {
public:
    virtual ~ZDShopSiftDelegate() = default;
    virtual void onSiftConfirm(ShopListSiftController& sift, int32_t promotion) = 0;
};

class PromotionTableViewCellData {
public:
    std::string _name;
    bool _isSelect = false;
};

class PromotionTableViewCell : public ui::TableViewCell {
public:
    static std::shared_ptr<PromotionTableViewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "PromotionTableViewCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void configWithData(const PromotionTableViewCellData& data);

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& checkView() const { return checkView_; }

protected:
    PromotionTableViewCell() = default;

private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> checkView_;
};

class ShopListSiftController : public ZDViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr char kPromotions[] = "包邮|送积分|返现金|送礼品";
    static constexpr double kRowHeight = 45;

    static std::shared_ptr<ShopListSiftController> create();
    std::string className() const override { return "ShopListSiftController"; }
    void init() override;

    void configWithData(int32_t promotion) { promotionSelect_ = promotion; }
    int32_t promotionSelect() const { return promotionSelect_; }
    std::shared_ptr<ZDShopSiftDelegate> shopSiftDelegate;

    void viewDidLoad() override;
    // The right bar button.
    void confirm();

    const std::vector<std::shared_ptr<PromotionTableViewCellData>>& promotionArray() const { return promotionArray_; }
    const std::shared_ptr<ui::Label>& promotionSelectLabel() const { return promotionSelectLabel_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // ui::TableViewDataSource, ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    void buildPromotionView();
    void fillSelectLabel();

    std::vector<std::shared_ptr<PromotionTableViewCellData>> promotionArray_;
    int32_t promotionSelect_ = 0;
    std::shared_ptr<ui::Label> promotion_;
    std::shared_ptr<ui::Label> promotionSelectLabel_;
    std::shared_ptr<ui::TableView> tableView_;
};
