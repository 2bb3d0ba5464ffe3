#include "UI/Detail/DetailPromotionView.h"

#include <cmath>
#include <optional>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetail.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

std::shared_ptr<DetailPromotionView> DetailPromotionView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<DetailPromotionView>(new DetailPromotionView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::whiteColor());
    return view;
}

DetailPromotionView& DetailPromotionView::configWithData(std::shared_ptr<ZDDetail> itemDetail) {
    itemDetail_ = std::move(itemDetail);
    ui::Rect frame = this->frame();
    frame.size.height = calculateHeight();
    setFrame(frame);
    setNeedsDisplay();
    return *this;
}

double DetailPromotionView::calculateHeight() { return drawInContext(nullptr); }

double DetailPromotionView::drawInContext(ui::GraphicsContext* context) {
    lines_.clear();
    if (!itemDetail_ || !itemDetail_->price || itemDetail_->price->campaignInfos.empty()) return 0;
    std::optional<ui::GraphicsStateSaver> saved;
    if (context) saved.emplace(*context);
    const ui::Font font = ui::Font::systemFont(12);
    const ui::Color colour = UIColorEX::colorWithHexValue(0x888888);
    const double width = ui::Screen::mainScreen()->bounds().width() - 20;
    double y = 10;
    auto line = [&](const std::string& text) {
        lines_.push_back(text);
        const ui::Size size = ui::sizeWithFont(text, font, {width, 2147483648.0}, ui::LineBreakMode::TruncateTail);
        if (context)
            ui::drawText(*context, text, {10, y, size.width, size.height}, font, colour, ui::LineBreakMode::TruncateTail);
        y += size.height;
    };
    for (const auto& campaign : itemDetail_->price->campaignInfos) {
        if (!campaign) continue;
        if (!campaign->name.empty()) line(campaign->name + ":");
        for (const std::string& plan : campaign->promotionPlan)
            if (!NSStringEX::trim(plan).empty()) line("  " + plan);
    }
    return std::floor(y + 10);
}

std::optional<std::string> DetailPromotionView::dumpText() const {
    if (lines_.empty()) return std::nullopt;
    std::string text;
    for (size_t at = 0; at < lines_.size(); ++at) text += (at ? "\n" : "") + lines_[at];
    return text;
}

void DetailPromotionView::drawRect(ui::GraphicsContext& context, const ui::Rect&) { drawInContext(&context); }
