#include "UI/MyCenter/ZDSettingViews.h"

#include <algorithm>
#include <cmath>

#include "Assist/UIColorEX.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

std::shared_ptr<ZDSettingBgView> ZDSettingBgView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDSettingBgView>(new ZDSettingBgView());
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void ZDSettingBgView::setType(int type) {
    type_ = type;
    setNeedsDisplay();
}

void ZDSettingBgView::setIsPressed(bool pressed) {
    isPressed_ = pressed;
    setNeedsDisplay();
}

void ZDSettingBgView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ZDSettingBgView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    context.setFillColor(ui::Color::whiteColor());
    context.fillRect(rect);
    if (type_ < 0 || type_ > 3) return;
    const double from = type_ <= 1 ? 10 : 0;
    const double y = rect.height();
    context.setStrokeColor(ui::Color::rgba(0.8, 0.8, 0.8, 1));
    context.setLineWidth(1);
    context.beginPath();
    context.moveTo({from, y});
    context.addLineTo({1000, y});
    context.strokePath();
}

std::shared_ptr<ZDSettingContentView> ZDSettingContentView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDSettingContentView>(new ZDSettingContentView());
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void ZDSettingContentView::setTitle(const std::string& title) {
    title_ = title;
    setNeedsDisplay();
}

void ZDSettingContentView::setImage(std::shared_ptr<ui::Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ZDSettingContentView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ZDSettingContentView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect box = bounds();
    double x = 10;
    if (image_) {
        const ui::Size size = image_->size();
        context.drawImage(*image_, ui::Rect{10, (box.height() - size.height) / 2, size.width, size.height});
        x = size.width + 20;
    }
    const ui::Font font = ui::Font::systemFont(16);
    const ui::Size natural = ui::sizeWithFont(title_, font);
    const double width = std::min(std::floor(natural.width), std::floor(box.width() - 40));
    context.save();
    context.setShadow({0, 1}, 1, ui::Color::whiteColor());
    ui::drawText(context, title_, {x, (box.height() - font.lineHeight()) / 2, std::max(width, 0.0), font.lineHeight()},
                 font, UIColorEX::colorWithHexValue(0x1A1A1A), ui::LineBreakMode::TruncateTail);
    context.restore();
}

std::shared_ptr<ZDSettingTableCell> ZDSettingTableCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<ZDSettingTableCell>(new ZDSettingTableCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->normalView = ZDSettingBgView::create(cell->bounds());
    cell->selectedView = ZDSettingBgView::create(cell->bounds());
    cell->selectedView->setIsPressed(true);
    cell->setBackgroundView(cell->normalView);
    cell->setSelectedBackgroundView(cell->selectedView);
    return cell;
}
