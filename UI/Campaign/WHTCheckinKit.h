// The small views the check-in screens share: the table cell base with picture backgrounds,
// the seller coupon card (a face it draws itself), the pull-to-refresh header and the custom
// bar view.
//
// Contract: main thread only. Cells are made with their create(); their content is built by
// the doInitialization hook, which subclasses replace or extend.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Checkin/WHTLogicModels.h"
#include "base/Date.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class WHTCustomCell : public ui::TableViewCell {
public:
    static std::shared_ptr<WHTCustomCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "WHTCustomCell"; }
    // The background pictures, then doInitialization().
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    virtual void doInitialization();
    void setBackgroundImage(std::shared_ptr<ui::Image> image);
    void setSelectedBackgroundImage(std::shared_ptr<ui::Image> image);

    std::shared_ptr<ui::ImageView> bgView;
    std::shared_ptr<ui::ImageView> selectBgView;

protected:
    void setDefaultBackgrounds();
};

// The coupon's face: shop name, value, condition, validity and status, drawn in white and grey.
class WHTCouponCellContentView : public ui::View {
public:
    static std::shared_ptr<WHTCouponCellContentView> create(const ui::Rect& frame);
    std::string className() const override { return "WHTCouponCellContentView"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

    std::optional<std::string> shopName, discount, condition, startTime, endTime, status;
};

class WHTTMCouponCell : public WHTCustomCell {
public:
    static std::shared_ptr<WHTTMCouponCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "WHTTMCouponCell"; }
    void doInitialization() override;
    // Fills the card; colour 0 red, 1 yellow, 2 green, 3 blue, any other grey.
    void setObject(const std::shared_ptr<WHTLogicModel_CouponInfo>& coupon, int32_t couponStatus);
    // Hundredths as "5.00", a range "a~b" part by part; "￥" before each with `symbol`.
    static std::string formatPrice(const std::optional<std::string>& price, bool symbol);
    static std::string backgroundImageNameWithCouponStatus(int32_t status);
    static std::shared_ptr<ui::Image> backgroundImageWithCouponStatus(int32_t status);

    std::shared_ptr<WHTCouponCellContentView> textView;
    std::string backgroundName;  // the card picture shown
};

// A header above a scrolling list: 0 release to refresh, 1 pull down to refresh, 2 refreshing.
class WHTPullRefreshHeaderView : public ui::View {
public:
    static std::shared_ptr<WHTPullRefreshHeaderView> create(const ui::Rect& frame);
    std::string className() const override { return "WHTPullRefreshHeaderView"; }
    // Other numbers are ignored.
    void setStatus(int32_t status);
    void setUpdateDate(const std::optional<base::Date>& date);
    void setCurrentDate();
    void showActivity(bool show, bool animated);
    void setImageFlipped(bool flipped);

    std::optional<base::Date> lastUpdatedDate;
    std::shared_ptr<ui::Label> lastUpdatedLabel, statusLabel;
    std::shared_ptr<ui::ImageView> arrowImage;
    std::shared_ptr<ui::ActivityIndicatorView> activityView;

private:
    void build();
};

// A custom bar: a background picture holding a left and a right button.
class WHTNavBarView : public ui::View {
public:
    static std::shared_ptr<WHTNavBarView> create(const ui::Rect& frame);
    std::string className() const override { return "WHTNavBarView"; }
    void setBackgroundImage(std::shared_ptr<ui::Image> image);
    void setLeftButton(const std::shared_ptr<ui::Button>& button, ui::Size size);
    void setRightButton(const std::shared_ptr<ui::Button>& button, ui::Size size);
    // The button's frame in the bar's parent; zero without that button.
    ui::Rect convertRectFromLeftButton() const;
    ui::Rect convertRectFromRightButton() const;

    std::shared_ptr<ui::ImageView> backgroundView;
    std::shared_ptr<ui::Button> leftBtn, rightBtn;
    std::shared_ptr<ui::View> titleView;
};
