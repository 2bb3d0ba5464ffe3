#include "UI/Detail/DetailPropsView.h"

#include <cmath>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetail.h"
#include "base/Bundle.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

std::shared_ptr<DetailPropsView> DetailPropsView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<DetailPropsView>(new DetailPropsView());
    view->initWithFrame(frame);
    view->setBackgroundColor(UIColorEX::colorWithHexValue(0xF6F6F6));
    return view;
}

void DetailPropsView::configWithData(std::shared_ptr<ZDDetail> itemDetail) {
    itemDetail_ = std::move(itemDetail);
    ui::Rect frame = this->frame();
    frame.size.height = drawInContext(nullptr);
    setFrame(frame);
    setNeedsDisplay();
}

double DetailPropsView::drawInContext(ui::GraphicsContext* context) {
    lines_.clear();
    std::optional<ui::GraphicsStateSaver> saved;
    if (context) saved.emplace(*context);
    const ui::Color colour = UIColorEX::colorWithHexValue(0x888888);
    const ui::Font font = ui::Font::systemFont(12);
    const double screenWidth = ui::Screen::mainScreen()->bounds().width();
    double y = 8;
    if (itemDetail_ && itemDetail_->item) {
        const std::string colon = base::Bundle::localizedString("detail_props_colon");
        for (const auto& prop : itemDetail_->item->props) {
            if (!prop) continue;
            const std::string text = prop->name + colon + prop->getValueDescription().value_or("");
            const ui::Size size = ui::sizeWithFont(text, font, {screenWidth - 20, 9999});
            if (context) ui::drawText(*context, text, {10, y, size.width, size.height}, font, colour);
            lines_.push_back(text);
            y += size.height + 3;
        }
    }
    if (y != 8) return std::floor(y + 5);
    if (context) {
        const ui::Size size = ui::sizeWithFont(kNoPropsText, font, {screenWidth - 20, 9999});
        ui::drawText(*context, kNoPropsText, {(screenWidth - size.width) / 2, (42 - size.height) / 2, size.width, size.height},
                     font, colour);
    }
    lines_.push_back(kNoPropsText);
    return 42;
}

void DetailPropsView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const double height = drawInContext(&context);
    ui::Rect frame = this->frame();
    if (frame.size.height != height) {
        frame.size.height = height;
        setFrame(frame);
    }
}

std::optional<std::string> DetailPropsView::dumpText() const {
    std::string text;
    for (size_t at = 0; at < lines_.size(); ++at) text += (at ? "\n" : "") + lines_[at];
    return text;
}
