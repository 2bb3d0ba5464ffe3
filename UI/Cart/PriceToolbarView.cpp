#include "UI/Cart/PriceToolbarView.h"

#include "Assist/NSStringEX.h"
#include "Assist/ZDImage.h"
#include "UI/Cart/BagText.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

std::shared_ptr<PriceToolbarView> PriceToolbarView::create(const ui::Rect& frame) {
    std::shared_ptr<PriceToolbarView> bar(new PriceToolbarView);
    bar->initWithFrame(frame);
    return bar;
}

void PriceToolbarView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::white(0, 0.6));
    std::weak_ptr<PriceToolbarView> weak = std::static_pointer_cast<PriceToolbarView>(sharedFromThis());

    checkBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    checkBtn->setFrame({12, 14, 22, 22});
    checkBtn->setBackgroundColor(ui::Color::clear());
    checkBtn->setImage(ZDImage::imageNamed("darev_icon_shopcart_choose"), ui::ControlStateNormal);
    checkBtn->setImage(ZDImage::imageNamed("darev_icon_shopcart_chooseD"), ui::ControlStateSelected);
    checkBtn->addTarget(
        sharedFromThis(),
        [weak](ui::Control&, unsigned) {
            if (auto bar = weak.lock()) bar->onSelectAllBtnClicked();
        },
        ui::ControlEventTouchUpInside);
    checkBtn->accessibilityIdentifier = "cart-select-all";
    addSubview(checkBtn);

    balanceBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    balanceBtn->setFrame({frame.width() - 100, 7, 95, 36});
    balanceBtn->setTitle(bag_text::localized("ShopCart_btn_balance"), ui::ControlStateNormal);
    balanceBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    balanceBtn->titleLabel()->setFont(ui::Font::boldSystemFont(16));
    balanceBtn->setBackgroundColor(ui::Color::rgba(208 / 255.0, 0, 0));
    balanceBtn->layer()->setCornerRadius(3);
    balanceBtn->addTarget(
        sharedFromThis(),
        [weak](ui::Control&, unsigned) {
            auto bar = weak.lock();
            if (bar && bar->action_) {
                auto action = bar->action_;  // the action may replace itself
                action();
            }
        },
        ui::ControlEventTouchUpInside);
    balanceBtn->accessibilityIdentifier = "cart-settle";
    addSubview(balanceBtn);

    auto shadowed = [](const ui::Font& font, const ui::Color& colour) {
        auto label = ui::Label::create();
        label->setFont(font);
        label->setTextColor(colour);
        label->setBackgroundColor(ui::Color::clear());
        label->shadowColor = ui::Color::black();
        label->shadowOffset = {0, 0.6};
        label->userInteractionEnabled = false;
        return label;
    };
    const ui::Font font14 = ui::Font::systemFont(14);
    totalLbl = shadowed(font14, ui::Color::whiteColor());
    totalLbl->setText(bag_text::localized("TradeDetail_payment_total"));
    const ui::Size captionSize = ui::sizeWithFont(totalLbl->text(), font14);
    totalLbl->setFrame({44, 9, captionSize.width, captionSize.height});
    addSubview(totalLbl);
    totalPriceLbl = shadowed(font14, ui::Color::rgba(1, 24 / 255.0, 24 / 255.0));
    totalPriceLbl->setFrame({44 + captionSize.width - 2, 9, 100, font14.pointSize + 3});
    addSubview(totalPriceLbl);
    savedPriceLbl = shadowed(ui::Font::systemFont(12), ui::Color::whiteColor());
    savedPriceLbl->setAdjustsFontSizeToFitWidth(true);
    savedPriceLbl->setFrame({44, totalPriceLbl->frame().maxY() + 2, 170, 15});
    addSubview(savedPriceLbl);

    tapArea = ui::View::create({34, 0, balanceBtn->frame().x() - 10 - 34, frame.height()});
    tapArea->setBackgroundColor(ui::Color::clear());
    tapArea->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto bar = weak.lock()) bar->tapSelect();
        },
        weak));
    addSubview(tapArea);
    bringSubviewToFront(balanceBtn.get());
}

void PriceToolbarView::setTotalPrice(double total, double saved, int weightGrams) {
    const std::string coin = bag_text::coin();
    totalPriceLbl->setText(bag_text::format("%@%.2f", {coin, total}));
    if (weightGrams < 1)
        savedPriceLbl->setText(bag_text::format(bag_text::localized("ShopCart_saved_price_fmt"), {coin, saved}));
    else
        savedPriceLbl->setText(bag_text::format(bag_text::localized("ShopCart_saved_price_weight_fmt"),
                                                {coin, saved, NSStringEX::graceWeightValue(weightGrams / 1000.0)}));
}

void PriceToolbarView::setBtnTitle(const std::string& title) { balanceBtn->setTitle(title, ui::ControlStateNormal); }

void PriceToolbarView::setBtnEnable(bool enabled) {
    balanceBtn->userInteractionEnabled = enabled;
    balanceBtn->titleLabel()->setAlpha(enabled ? 1.0 : 0.5);
    balanceBtn->setEnabled(enabled);
}

void PriceToolbarView::setAction(std::function<void()> action) { action_ = std::move(action); }

void PriceToolbarView::onSelectAllBtnClicked() {
    if (auto delegate = cellDelegate.lock()) delegate->onSelectAllBtnClicked(*checkBtn);
}

void PriceToolbarView::tapSelect() { checkBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside); }

void PriceToolbarView::didPriceToolBarAppear() {
    if (auto delegate = cellDelegate.lock()) delegate->didPriceToolBarAppear();
}

void PriceToolbarView::didPriceToolBarDisappear() {
    if (auto delegate = cellDelegate.lock()) delegate->didPriceToolBarDisappear();
}
