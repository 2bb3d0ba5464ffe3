#include "UI/Detail/DetailPurchasePriceView.h"

#include "Assist/UIColorEX.h"
#include "base/Bundle.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

std::shared_ptr<DetailPurchasePriceView> DetailPurchasePriceView::initWithPriceString(
    const std::optional<std::string>& price) {
    auto view = std::shared_ptr<DetailPurchasePriceView>(new DetailPurchasePriceView());
    view->initWithFrame({});
    view->setBackgroundColor(ui::Color::clear());
    view->setPriceString(price.value_or(""));
    return view;
}

void DetailPurchasePriceView::setPriceString(const std::string& price) {
    priceString_ = price;
    const std::string unit = base::Bundle::localizedString("common_coin_desc");
    if (!unit.empty())
        if (const size_t at = priceString_.find(unit); at != std::string::npos) priceString_.resize(at);
    setNeedsDisplay();
}

void DetailPurchasePriceView::setPriceColor(const std::optional<ui::Color>& color) {
    priceColor_ = color;
    setNeedsDisplay();
}

ui::Size DetailPurchasePriceView::sizeThatFits(ui::Size) const {
    const ui::Size coin = ui::sizeWithFont(base::Bundle::localizedString("common_coin_type"), ui::Font::systemFont(14));
    const ui::Size amount = ui::sizeWithFont(priceString_, ui::Font::boldSystemFont(20));
    coinRect_ = {0, 7, coin.width, coin.height};
    priceRect_ = {coin.width, 2, amount.width, amount.height};
    return {coin.width + amount.width, amount.height};
}

void DetailPurchasePriceView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    if (!priceColor_) priceColor_ = UIColorEX::colorWithHexValue(0xB00000);
    ui::drawText(context, base::Bundle::localizedString("common_coin_type"), coinRect_, ui::Font::systemFont(14), *priceColor_);
    ui::drawText(context, priceString_, priceRect_, ui::Font::systemFont(20), *priceColor_);
}

std::optional<std::string> DetailPurchasePriceView::dumpText() const {
    return base::Bundle::localizedString("common_coin_type") + priceString_;
}
