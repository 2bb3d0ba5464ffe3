// The purchase sheet's amounts: a small currency sign followed by a large number, in a colour
// the sheet chooses (0xB00000 when none is set).
//
// Contract: main thread only. setPriceString does not resize; the host sizes the view from
// sizeThatFits, which also lays out the two rectangles drawn into.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

class DetailPurchasePriceView : public ui::View {
public:
    static std::shared_ptr<DetailPurchasePriceView> initWithPriceString(const std::optional<std::string>& price);
    std::string className() const override { return "DetailPurchasePriceView"; }

    const std::string& priceString() const { return priceString_; }
    // Kept up to the first occurrence of the localised "common_coin_desc".
    void setPriceString(const std::string& price);
    const std::optional<ui::Color>& priceColor() const { return priceColor_; }
    void setPriceColor(const std::optional<ui::Color>& color);
    ui::Rect coinRect() const { return coinRect_; }
    ui::Rect priceRect() const { return priceRect_; }

    ui::Size sizeThatFits(ui::Size size) const override;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override;

protected:
    DetailPurchasePriceView() = default;

private:
    std::string priceString_;
    std::optional<ui::Color> priceColor_;
    mutable ui::Rect coinRect_;
    mutable ui::Rect priceRect_;
};
