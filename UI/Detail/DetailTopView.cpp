#include "UI/Detail/DetailTopView.h"

#include <cstdio>
#include <cstdlib>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailNewPriceView.h"
#include "UI/Detail/DetailOtherInfoView.h"
#include "UI/Detail/DetailPromotionView.h"
#include "UI/Detail/ItemPhotoController.h"
#include "UI/Detail/TopViewInfoBoxView.h"
#include "base/Bundle.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

namespace {

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatted(const char* format, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An image button of the top view: its pictures, its bold white title at `titleFrame`.
void dressButton(DetailCustomButton& button, const std::string& normal, const std::string& down,
                 const std::string& titleKey, const ui::Rect& titleFrame) {
    button.setNormalImg(ZDImage::imageNamed(normal));
    button.setHightlightImg(ZDImage::imageNamed(down));
    button.titleLabel()->setText(base::Bundle::localizedString(titleKey));
    button.titleLabel()->setFont(ui::Font::boldSystemFont(16));
    button.titleLabel()->setTextColor(ui::Color::whiteColor());
    button.titleLabel()->setFrame(titleFrame);
}

}  // namespace

std::shared_ptr<DetailTopView> DetailTopView::create(std::shared_ptr<ZDDetail> itemDetail, const ui::Rect& frame,
                                                     const std::shared_ptr<DetailTopViewActions>& extController) {
    std::shared_ptr<DetailTopView> view(new DetailTopView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->itemDetail_ = std::move(itemDetail);
    view->extController_ = extController;
    view->isItemCollected_ = false;
    view->createTopView();
    view->setNeedsDisplay();
    return view;
}

void DetailTopView::addLine(double y) {
    DetailController::addOnePixelLineAtPoint({0, y}, std::static_pointer_cast<ui::View>(shared_from_this()));
}

void DetailTopView::createTopView() {
    const double w = ui::Screen::mainScreen()->bounds().width();
    const ZDDetail& detail = *itemDetail_;
    std::weak_ptr<DetailTopView> weak = std::static_pointer_cast<DetailTopView>(shared_from_this());

    // Pictures, the title strip over them and the collect star.
    picController_ = ItemPhotoController::create(detail.item ? detail.item->images : std::vector<std::string>{});
    auto pictures = picController_->view();
    pictures->accessibilityIdentifier = "detail-pictures";
    pictures->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto top = weak.lock())
            if (auto screen = top->extController())
                screen->itemPicturePressed();
    }));
    addSubview(pictures);
    double y = pictures->frame().height();

    const double stripTop = w - kTitleStripHeight;
    auto strip = ui::View::create({0, stripTop, w, kTitleStripHeight});
    strip->setBackgroundColor(ui::Color::black());
    strip->setAlpha(0.5);
    addSubview(strip);

    const std::string title = detail.item ? detail.item->title : std::string();
    const ui::Font titleFont = ui::Font::systemFont(14);
    const ui::Size titleSize = ui::sizeWithFont(title, titleFont, {260, 40}, ui::LineBreakMode::TruncateTail);
    titleLbl_ = ui::Label::create({10, stripTop + 10, titleSize.width, titleSize.height});
    titleLbl_->setFont(titleFont);
    titleLbl_->setTextColor(ui::Color::hex(0xFFFFFF));
    titleLbl_->setBackgroundColor(ui::Color::clear());
    titleLbl_->setNumberOfLines(0);
    titleLbl_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    titleLbl_->setText(title);
    addSubview(titleLbl_);

    collectBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    collectBtn_->setFrame({w - 12 - 30, stripTop + 12, 30, 28});
    collectBtn_->addTarget(
        shared_from_this(),
        [weak](ui::Control& sender, unsigned) {
            if (auto top = weak.lock())
                if (auto screen = top->extController())
                    screen->didCollectItemButtonClicked(static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    addSubview(collectBtn_);
    setItemCollect(false);

    // The price block.
    priceView_ = DetailNewPriceView::create(itemDetail_, {0, y, w, 0});
    ui::Rect priceFrame = priceView_->frame();
    priceFrame.size.height = priceView_->calculateHeight();
    priceView_->setFrame(priceFrame);
    addSubview(priceView_);
    y += priceFrame.height() + 10;

    // Buy now and add to cart.
    buyBtn_ = DetailCustomButton::create({10, y, 145, 40});
    dressButton(*buyBtn_, "button_buynow_normal", "button_buynow_down", "purchase_title_buy_now", {50, 11, 80, 18});
    auto icon = ui::ImageView::create({29, 11.5, 17, 16});
    icon->setImage(ZDImage::imageNamed("detail_buybtn_icon"));
    icon->tag = kBuyIconTag;
    buyBtn_->bgView()->addSubview(icon);
    auto self = std::static_pointer_cast<DetailTopView>(shared_from_this());
    buyBtn_->setTarget(self, &DetailTopView::buyPressed);
    addSubview(buyBtn_);
    checkBuyBtnStatus();

    putcartBtn_ = DetailCustomButton::create({165, y, 145, 40});
    dressButton(*putcartBtn_, "button_cart_normal", "button_cart_down", "purchase_title_add_cart", {42, 11, 80, 18});
    putcartBtn_->setTarget(self, &DetailTopView::putcartPressed);
    addSubview(putcartBtn_);
    checkPutCartStatus();
    y += putcartBtn_->frame().height() + 15;
    addLine(y);

    // Status lines.
    otherInfoView_ = DetailOtherInfoView::create({0, y, w, 0});
    otherInfoView_->configWithData(itemDetail_);
    otherInfoView_->onCountdownEnded = [weak] {
        if (auto top = weak.lock())
            if (auto screen = top->extController())
                screen->countdownEnded();
    };
    addSubview(otherInfoView_);
    if (otherInfoView_->frame().height() > 0) {
        y += otherInfoView_->frame().height();
        addLine(y);
    }

    // Key facts.
    boxView_ = TopViewInfoBoxView::create({0, y, w, 60});
    boxView_->addServiceWithName(getDeliverLocation(), detail.delivery ? detail.delivery->deliveryFeesString() : "");
    if (detail.superMarket) {
        const double kilograms = std::atof(detail.superMarket->weight.c_str()) / 1000;
        if (kilograms > 0)
            boxView_->addServiceWithName("重量", formatted("%.2f kg", kilograms));
    }
    boxView_->addServiceWithName(
        "月销量", formatted("%llu 件", static_cast<long long>(detail.salesVolume ? detail.salesVolume->monthlySales : 0)));
    if (detail.item && detail.item->rateScore >= 0)
        boxView_->addServiceWithName("评价", formatted("%.3g", detail.item->rateScore));
    if (detail.price && detail.price->defaultPrice && detail.price->defaultPrice->darevPoints >= 0)
        boxView_->addServiceWithName(
            "尊达积分", formatted("送 %llu", static_cast<long long>(detail.price->defaultPrice->darevPoints)));
    boxView_->addServiceWithName("服务", getGuarantees());
    // The page's floating cart button (50 points wide, 5 from the right edge) stands over the
    // row's right end when the row lies low on the screen: the facts keep left of it, and at
    // rest none is cut at that edge.
    boxView_->showWholeBoxesWithin(w - 55);
    addSubview(boxView_);
    y += boxView_->frame().height();
    addLine(y);

    // Promotion lines.
    promotionView_ = DetailPromotionView::create({0, y, w, 0});
    promotionView_->configWithData(itemDetail_);
    addSubview(promotionView_);
    y += promotionView_->frame().height();
    if (promotionView_->frame().height() > 0)
        addLine(y);

    height_ = y;
}

void DetailTopView::buyPressed(DetailCustomButton& button) {
    if (auto screen = extController())
        screen->buyButtonPressed(button);
}

void DetailTopView::putcartPressed(DetailCustomButton& button) {
    if (auto screen = extController())
        screen->putcartButtonPressed(button);
}

void DetailTopView::setItemCollect(bool collected) {
    isItemCollected_ = collected;
    collectBtn_->setEnabled(true);
    auto star = ZDImage::imageNamed(collected ? "detail_button_yellowstar" : "detail_button_star");
    collectBtn_->setImage(star, ui::ControlStateNormal);
    collectBtn_->setImage(star, ui::ControlStateHighlighted);
}

void DetailTopView::checkBuyBtnStatus() {
    const ZDDetail& detail = *itemDetail_;
    const bool enabled = detail.trade && detail.trade->buyEnable;
    buyBtn_->setEnabled(enabled, 0.8);

    std::string title;
    if (detail.periodicOrder) {
        title = "立刻预定";
    } else if (detail.fkb) {
        switch (detail.fkb->status) {
        case 2: title = "还有机会"; break;
        case 0: title = "即将开始"; break;
        default: title = "参团购买"; break;
        }
    } else if (detail.item && detail.item->isWaitForStart) {
        title = "即将开始";
    } else if (detail.trade && detail.trade->isPresell() && detail.presale) {
        switch (detail.presale->status) {
        case 1: title = "即将开始"; break;
        case 2: title = detail.presale->isFullPayment ? "立刻预定" : "立刻付定金"; break;
        case 3: title = "预售已结束"; break;
        default: break;
        }
    } else if (detail.trade && detail.trade->isPreOrder()) {
        title = "立刻预定";
    }
    auto label = buyBtn_->titleLabel();
    if (!title.empty())
        label->setText(title);
    label->sizeToFit();
    if (base::utf16Length(label->text()) >= 5) {
        ui::Rect frame = label->frame();
        frame.origin.x -= 8;
        label->setFrame(frame);
        if (auto icon = buyBtn_->bgView()->viewWithTag(kBuyIconTag)) {
            ui::Rect iconFrame = icon->frame();
            iconFrame.origin.x -= 8;
            icon->setFrame(iconFrame);
        }
    }
}

void DetailTopView::checkPutCartStatus() {
    putcartBtn_->setEnabled(itemDetail_->trade && itemDetail_->trade->cartEnable, 0.9);
}

std::string DetailTopView::getDeliverLocation() const {
    const ZDDetail& detail = *itemDetail_;
    std::string origin;
    if (detail.delivery && !detail.delivery->placeOfOrigin.empty())
        origin = detail.delivery->placeOfOrigin;
    else if (detail.item)
        origin = detail.item->location;
    const std::string destination =
        detail.delivery && detail.delivery->deliveryAddress ? detail.delivery->deliveryAddress->address : "";
    return origin + " 至 " + destination;
}

std::string DetailTopView::getGuarantees() const {
    std::string text;
    if (!itemDetail_->consumerProtection)
        return text;
    bool first = true;
    for (const auto& item : itemDetail_->consumerProtection->items) {
        if (!first)
            text += " ";
        first = false;
        if (item)
            text += item->title;
    }
    return text;
}
