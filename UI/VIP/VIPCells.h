// The member club's cards: the club coupon (CouponItemCell), the banner (HomeBannerCell) and
// the hot item (HomeItemCell). The cells draw an offer and report taps to their delegate;
// what a tap does is the screen's business.
//
// Contract: main thread only; made with create(reuseIdentifier); delegates held weakly and
// called only while they live.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Geometry.h"
#include "ui/TableViewCell.h"

class ZDDeleteLineLabel;
class ZDLogicModel_VIPBanner;
class ZDLogicModel_VIPCouponItem;
class ZDLogicModel_VIPItem;
namespace ui {
class Button;
class Color;
class Font;
class Image;
class ImageView;
class Label;
class View;
}  // namespace ui

class CouponItemCell;
class CouponItemCellDelegate {
public:
    virtual ~CouponItemCellDelegate() = default;
    virtual void onCellButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>&) {}
    virtual void onShopButtonClick(CouponItemCell&, const std::shared_ptr<ZDLogicModel_VIPCouponItem>&) {}
};

class CouponItemCell : public ui::TableViewCell {
public:
    static std::shared_ptr<CouponItemCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "CouponItemCell"; }
    // `taken`: the shopper took this coupon; the card says so instead of offering it.
    void resetItemCell(const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon, bool taken = false);
    static double getCellHeight(const ZDLogicModel_VIPCouponItem*) { return 100; }

    std::shared_ptr<ZDLogicModel_VIPCouponItem> cellData;
    std::weak_ptr<CouponItemCellDelegate> delegate;
    std::shared_ptr<ui::ImageView> bgView;
    std::shared_ptr<ui::Label> couponTitleLabel, couponDetailLabel, useConditionLabel, pointLabel, captionLabel;
    std::shared_ptr<ui::Button> actionButton, shopButton;

private:
    void build();
};

class HomeBannerCell;
class HomeBannerCellDelegate {
public:
    virtual ~HomeBannerCellDelegate() = default;
    virtual void onImageViewClick(HomeBannerCell&, const std::shared_ptr<ZDLogicModel_VIPBanner>&) {}
};

class HomeBannerCell : public ui::TableViewCell {
public:
    static std::shared_ptr<HomeBannerCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "HomeBannerCell"; }
    void showImage(std::shared_ptr<ui::Image> image);
    static double getCellHeight(const ZDLogicModel_VIPBanner*) { return 75; }

    std::shared_ptr<ZDLogicModel_VIPBanner> cellData;
    std::weak_ptr<HomeBannerCellDelegate> delegate;
    std::shared_ptr<ui::ImageView> bannerImageView;
};

class HomeItemCell;
class HomeItemCellDelegate {
public:
    virtual ~HomeItemCellDelegate() = default;
    virtual void onCellButtonClick(HomeItemCell&, const std::shared_ptr<ZDLogicModel_VIPItem>&) {}
    virtual void onImageViewClick(HomeItemCell&, const std::shared_ptr<ZDLogicModel_VIPItem>&) {}
};

class HomeItemCell : public ui::TableViewCell {
public:
    static std::shared_ptr<HomeItemCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "HomeItemCell"; }
    // `taken`: the shopper took this offer; its button says so and takes no tap.
    void resetItemCell(const std::shared_ptr<ZDLogicModel_VIPItem>& item, bool taken = false);
    void showImage(std::shared_ptr<ui::Image> image);
    static double getCellHeight(const ZDLogicModel_VIPItem*) { return 164; }

    // The offer text of an item; the time text of its seconds to start and to end.
    static ui::AttributedString getDetailString(const ZDLogicModel_VIPItem& item);
    static std::string getDisplayTimeString(int32_t nowToStart, int32_t nowToEnd);

    std::shared_ptr<ZDLogicModel_VIPItem> cellData;
    std::weak_ptr<HomeItemCellDelegate> delegate;
    std::shared_ptr<ui::ImageView> bgView, itemImageView;
    std::shared_ptr<ui::Label> homeTitleLabel, homeDetailLabel, useConditionLabel, specConditionLabel, remainLabel;
    std::shared_ptr<ZDDeleteLineLabel> deleteDetailLabel;
    std::shared_ptr<ui::View> specConditionView;
    std::shared_ptr<ui::Button> actionButton;

private:
    void build();
};

// A label with that frame, font and text colour on a clear background.
std::shared_ptr<ui::Label> createNewLabel(const ui::Rect& frame, const ui::Font& font, const ui::Color& colour);
