#include "UI/VIP/VIPCells.h"

#include <algorithm>
#include <cmath>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDVIPModels.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDDeleteLineLabel.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/VIP/VIPText.h"
#include "base/Bundle.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

namespace {

constexpr uint32_t kClubRed = 0xB00000;
constexpr uint32_t kClubGreen = 0x2B8C00;
constexpr uint32_t kClubGray = 0x555555;

size_t clubLength(const std::optional<std::string>& text) { return text ? base::utf16Length(*text) : 0; }
bool clubFilled(const std::optional<std::string>& text) { return text && !text->empty(); }

std::shared_ptr<ui::Button> clubTapArea(const ui::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

}  // namespace

std::shared_ptr<ui::Label> createNewLabel(const ui::Rect& frame, const ui::Font& font, const ui::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// The coupon card.

std::shared_ptr<CouponItemCell> CouponItemCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<CouponItemCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->build();
    return cell;
}

void CouponItemCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    bgView = ui::ImageView::create({8, 0, 304, 100});
    bgView->setBackgroundColor(ui::Color::whiteColor());
    bgView->userInteractionEnabled = true;
    contentView()->addSubview(bgView);
    auto card = ui::ImageView::create({10, 0, 284, 100});
    card->setImage(ZDImage::imageNamed("darev_bg_club_coupon"));
    bgView->addSubview(card);
    couponTitleLabel = createNewLabel({20, 15, 165, 17}, ui::Font::boldSystemFont(14), ui::Color::hex(0x000000));
    bgView->addSubview(couponTitleLabel);
    couponDetailLabel = ui::Label::create({20, 35, 165, 36});
    couponDetailLabel->setBackgroundColor(ui::Color::clear());
    bgView->addSubview(couponDetailLabel);
    useConditionLabel = createNewLabel({20, 77, 165, 12}, ui::Font::systemFont(12), ui::Color::hex(0x888888));
    bgView->addSubview(useConditionLabel);
    pointLabel = createNewLabel({194, 30, 96, 12}, ui::Font::systemFont(12), ui::Color::hex(0x888888));
    pointLabel->setTextAlignment(ui::TextAlignment::Center);
    bgView->addSubview(pointLabel);
    captionLabel = createNewLabel({194, 56, 96, 14}, ui::Font::systemFont(14), ui::Color::hex(0x333333));
    captionLabel->setTextAlignment(ui::TextAlignment::Center);
    captionLabel->setText(base::Bundle::localizedString("vip_couponItem_receiveLabel"));
    bgView->addSubview(captionLabel);
    std::weak_ptr<CouponItemCell> weak = std::static_pointer_cast<CouponItemCell>(shared_from_this());
    shopButton = clubTapArea({10, 0, 180, 100});
    shopButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        auto cell = weak.lock();
        if (!cell) return;
        if (auto del = cell->delegate.lock()) del->onShopButtonClick(*cell, cell->cellData);
    }, ui::ControlEventTouchUpInside);
    bgView->addSubview(shopButton);
    actionButton = clubTapArea({194, 0, 96, 100});
    actionButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        auto cell = weak.lock();
        if (!cell) return;
        if (auto del = cell->delegate.lock()) del->onCellButtonClick(*cell, cell->cellData);
    }, ui::ControlEventTouchUpInside);
    bgView->addSubview(actionButton);
}

void CouponItemCell::resetItemCell(const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon, bool taken) {
    cellData = coupon;
    captionLabel->setText(base::Bundle::localizedString(taken ? "vip_taken" : "vip_couponItem_receiveLabel"));
    captionLabel->setTextColor(ui::Color::hex(taken ? 0x888888 : 0x333333));
    actionButton->setEnabled(!taken);
    if (!coupon) return;
    couponTitleLabel->setText(coupon->itemName.value_or(""));
    pointLabel->setText(vipLocalized("vip_couponItem_pointLabel", {coupon->point.value_or("")}));
    const ui::Color red = ui::Color::hex(kClubRed);
    auto detail = vipPlainText(vipLocalized("vip_couponItem_detailLabel", {coupon->price.value_or("")}),
                               ui::Font::systemFont(18), red);
    vipStyleRange(detail, 1, clubLength(coupon->price), ui::Font::systemFont(30), red);
    couponDetailLabel->setAttributedText(detail);
    useConditionLabel->setText(coupon->useCondition.value_or(""));
}

// The banner.

std::shared_ptr<HomeBannerCell> HomeBannerCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<HomeBannerCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    cell->contentView()->setBackgroundColor(ui::Color::clear());
    cell->bannerImageView = ui::ImageView::create({0, 0, 320, 70});
    cell->bannerImageView->userInteractionEnabled = true;
    std::weak_ptr<HomeBannerCell> weak = cell;
    cell->bannerImageView->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto del = self->delegate.lock()) del->onImageViewClick(*self, self->cellData);
    }));
    cell->contentView()->addSubview(cell->bannerImageView);
    return cell;
}

void HomeBannerCell::showImage(std::shared_ptr<ui::Image> image) { bannerImageView->setImage(std::move(image)); }

// The hot item.

std::shared_ptr<HomeItemCell> HomeItemCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<HomeItemCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->build();
    return cell;
}

void HomeItemCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    const ui::Color gray = ui::Color::hex(kClubGray);
    bgView = ui::ImageView::create({6, 2, 308, 160});
    if (auto card = ZDImage::imageNamed("darev_bg_feeds_bg")) bgView->setImage(card->stretchable(2, 2));
    bgView->userInteractionEnabled = true;
    contentView()->addSubview(bgView);
    homeTitleLabel = createNewLabel({152, 13, 153, 14}, ui::Font::boldSystemFont(14), ui::Color::hex(0x333333));
    bgView->addSubview(homeTitleLabel);
    itemImageView = ui::ImageView::create({12, 13, 129, 134});
    itemImageView->userInteractionEnabled = true;
    std::weak_ptr<HomeItemCell> weak = std::static_pointer_cast<HomeItemCell>(shared_from_this());
    itemImageView->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto del = self->delegate.lock()) del->onImageViewClick(*self, self->cellData);
    }));
    bgView->addSubview(itemImageView);
    homeDetailLabel = ui::Label::create({152, 47, 153, 25});
    homeDetailLabel->setBackgroundColor(ui::Color::clear());
    bgView->addSubview(homeDetailLabel);
    deleteDetailLabel = ZDDeleteLineLabel::create({152, 33, 153, 15});
    deleteDetailLabel->setBackgroundColor(ui::Color::clear());
    deleteDetailLabel->setFont(ui::Font::systemFont(11));
    deleteDetailLabel->setTextColor(gray);
    deleteDetailLabel->setDeleteLineColor(gray);
    deleteDetailLabel->setHidden(true);
    bgView->addSubview(deleteDetailLabel);
    useConditionLabel = createNewLabel({152, 59, 153, 11}, ui::Font::systemFont(11), gray);
    bgView->addSubview(useConditionLabel);
    specConditionView = ui::View::create({0, 111, 129, 23});
    specConditionView->setBackgroundColor(ui::Color::clear());
    auto backing = ui::View::create({0, 0, 129, 23});
    backing->setBackgroundColor(ui::Color::hex(0x000000));
    backing->setAlpha(0.35);
    specConditionView->addSubview(backing);
    specConditionLabel = createNewLabel({3, 0, 123, 23}, ui::Font::systemFont(11), ui::Color::whiteColor());
    specConditionView->addSubview(specConditionLabel);
    itemImageView->addSubview(specConditionView);
    remainLabel = createNewLabel({152, 76, 153, 11}, ui::Font::systemFont(11), gray);
    bgView->addSubview(remainLabel);
    actionButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    actionButton->setFrame({152, 112, 142, 35});
    if (auto face = ZDImage::imageNamed("darev_button_club_normal"))
        actionButton->setBackgroundImage(face->stretchable(5, 5), ui::ControlStateNormal);
    actionButton->setTitleColor(ZDNavigationBar::themeLib().colorWhite.value_or(ui::Color::whiteColor()),
                                ui::ControlStateNormal);
    actionButton->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    actionButton->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        auto self = weak.lock();
        if (!self) return;
        if (auto del = self->delegate.lock()) del->onCellButtonClick(*self, self->cellData);
    }, ui::ControlEventTouchUpInside);
    bgView->addSubview(actionButton);
}

void HomeItemCell::showImage(std::shared_ptr<ui::Image> image) { itemImageView->setImage(std::move(image)); }

ui::AttributedString HomeItemCell::getDetailString(const ZDLogicModel_VIPItem& item) {
    const ui::Font small = ui::Font::systemFont(11);
    const ui::Color gray = ui::Color::hex(kClubGray), red = ui::Color::hex(kClubRed), green = ui::Color::hex(kClubGreen);
    const size_t P = clubLength(item.price), O = clubLength(item.orgPrice), Q = clubLength(item.point);
    ui::AttributedString text;
    switch (item.activityType) {
    case 1:
        text = vipPlainText(vipLocalized("vip_homeItem_detail_coupon", {item.orgPrice.value_or("")}), small, gray);
        vipStyleRange(text, 0, 1, ui::Font::systemFont(18), red);
        vipStyleRange(text, 1, O, ui::Font::systemFont(20), red);
        break;
    case 2:
        text = vipPlainText(vipLocalized("vip_homeItem_detail_point", {item.point.value_or("")}), small, gray);
        vipStyleRange(text, 0, Q, ui::Font::systemFont(20), green);
        break;
    case 3:
    case 4:
        text = vipPlainText(vipLocalized(item.activityType == 3 ? "vip_homeItem_detail_moneyAddPoint"
                                                                : "vip_homeItem_detail_moneyGetPoint",
                                         {item.price.value_or(""), item.point.value_or("")}),
                            small, gray);
        vipStyleRange(text, 0, 1, ui::Font::systemFont(18), red);
        vipStyleRange(text, 1, P, ui::Font::systemFont(20), red);
        vipStyleRange(text, P + 2, Q, ui::Font::systemFont(20), green);
        break;
    default:
        text = vipPlainText("", small, gray);
    }
    return text;
}

std::string HomeItemCell::getDisplayTimeString(int32_t nowToStart, int32_t nowToEnd) {
    const bool begin = nowToStart >= 1;
    const int32_t seconds = begin ? nowToStart : nowToEnd;
    const char* suffix = begin ? "_begin" : "_end";
    if (seconds >= 86400) return vipLocalized(std::string("vip_homeItem_time_day") + suffix, {std::to_string(seconds / 86400)});
    if (seconds >= 3600) return vipLocalized(std::string("vip_homeItem_time_hour") + suffix, {std::to_string(seconds / 3600)});
    return vipLocalized(std::string("vip_homeItem_time_min") + suffix, {std::to_string(seconds / 60)});
}

void HomeItemCell::resetItemCell(const std::shared_ptr<ZDLogicModel_VIPItem>& item, bool taken) {
    cellData = item;
    if (!item) return;
    homeDetailLabel->setAttributedText(getDetailString(*item));
    if (item->activityType == 1) {
        homeTitleLabel->setText(item->shopName.value_or(""));
        deleteDetailLabel->setHidden(true);
        homeDetailLabel->setFrame({152, 30, 153, 25});
        std::string condition;
        if (clubFilled(item->validDate))
            condition = clubFilled(item->useCondition)
                            ? vipLocalized("vip_homeItem_useCondition_validDate", {*item->validDate, *item->useCondition})
                            : vipLocalized("vip_homeItem_useCondition", {*item->validDate});
        else
            condition = item->useCondition.value_or("");
        useConditionLabel->setHidden(false);
        useConditionLabel->setText(condition);
        // A date with a condition ("有效期至…，满199元可用") is wider than the column: it takes a
        // second line, and the remain line moves down under it, so the condition shows whole.
        const ui::Font font = ui::Font::systemFont(11);
        const bool twoLines = ui::sizeWithFont(condition, font).width > 153;
        const double height = twoLines ? std::ceil(font.lineHeight()) * 2 : 11;
        useConditionLabel->setNumberOfLines(twoLines ? 2 : 1);
        useConditionLabel->setFrame({152, 59, 153, height});
        remainLabel->setFrame({152, condition.empty() ? 56.0 : 65.0 + height, 153, 11});
    } else {
        homeTitleLabel->setText(item->itemName.value_or(""));
        const std::string orgPrice = vipLocalized("vip_homeItem_orgPrice", {item->orgPrice.value_or("")});
        deleteDetailLabel->setHidden(false);
        deleteDetailLabel->setAttributedText(vipPlainText(orgPrice, ui::Font::systemFont(11), ui::Color::hex(kClubGray)));
        const double width = std::min(153.0, ui::sizeWithFont(orgPrice, ui::Font::systemFont(11)).width);
        deleteDetailLabel->setFrame({152, 33, width, 15});
        homeDetailLabel->setFrame({152, 47, 153, 25});
        useConditionLabel->setHidden(true);
        remainLabel->setFrame({152, 76, 153, 11});
    }
    const std::string when = item->itemStatus == 3 ? base::Bundle::localizedString("vip_homeItem_activity_over")
                                                   : getDisplayTimeString(item->nowToStartTime, item->nowToEndTime);
    remainLabel->setText(vipLocalized("vip_homeItem_remain", {std::to_string(item->stockAmount), when}));
    const bool badge = clubFilled(item->specCondition) && item->activityType != 3 && item->activityType != 4;
    specConditionView->setHidden(!badge);
    specConditionLabel->setText(badge ? *item->specCondition : std::string());
    std::string caption;
    const bool open = item->itemStatus == 1 && !taken;
    switch (taken ? -1 : item->itemStatus) {
    case -1: caption = base::Bundle::localizedString("vip_taken"); break;
    case 0: caption = base::Bundle::localizedString("vip_homeItem_button_notstart"); break;
    case 2: caption = base::Bundle::localizedString("vip_homeItem_button_soldout"); break;
    case 3: caption = base::Bundle::localizedString("vip_homeItem_button_over"); break;
    default:
        if (item->activityType == 1) caption = vipLocalized("vip_homeItme_button_point_recieve", {item->point.value_or("")});
        else if (item->activityType == 2) caption = base::Bundle::localizedString("vip_homeItem_button_imme_recieve");
        else caption = base::Bundle::localizedString("vip_homeItem_button_imme_buy");
    }
    actionButton->setTitle(caption, ui::ControlStateNormal);
    actionButton->setEnabled(open);
    actionButton->setAlpha(open ? 1.0 : 0.5);
}
