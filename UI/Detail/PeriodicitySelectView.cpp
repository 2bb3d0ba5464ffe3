#include "UI/Detail/PeriodicitySelectView.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/UIViewEX.h"
#include "Logic/Gateway/ZDDetailPeriodicOrder.h"
#include "UI/Detail/SKUView.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

std::shared_ptr<PeriodicitySelectView> PeriodicitySelectView::create(
    const ui::Rect& frame, const std::shared_ptr<ZDDetailPeriodicOrder>& periodicInfo) {
    auto view = std::shared_ptr<PeriodicitySelectView>(new PeriodicitySelectView());
    view->ui::View::initWithFrame(frame);
    auto heading = ui::Label::create({10, 0, frame.width(), 30});
    heading->setBackgroundColor(ui::Color::clear());
    heading->setFont(ui::Font::boldSystemFont(14));
    heading->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    heading->setText(base::Bundle::localizedString("purchase_periodicity"));
    view->addSubview(heading);

    sku_value_button::RowFlow flow{.y = heading->frame().maxY(), .rowStep = 50, .gap = 15};
    double lastY = -1;
    std::weak_ptr<PeriodicitySelectView> weak = view;
    if (periodicInfo) {
        for (const auto& plan : periodicInfo->itemList) {
            const std::string title = plan ? plan->periodicityName : "";
            auto button = sku_value_button::make(kFirstPlanTag + view->planCount_, title, true);
            button->addTarget(
                view,
                [weak](ui::Control& sender, unsigned) {
                    if (auto self = weak.lock()) self->didPeriodicitySelect(static_cast<ui::Button&>(sender));
                },
                ui::ControlEventTouchUpInside);
            button->setFrame(flow.place(sku_value_button::widthFor(title)));
            lastY = button->frame().y();
            view->addSubview(button);
            ++view->planCount_;
        }
    }
    ui::Rect bounds = view->frame();
    bounds.size.height = view->planCount_ ? lastY + 60 : 20;
    view->setFrame(bounds);
    return view;
}

void PeriodicitySelectView::selectOnly(int tag) {
    for (int i = 0; i < planCount_; ++i)
        if (auto button = std::dynamic_pointer_cast<ui::Button>(viewWithTag(kFirstPlanTag + i)))
            button->setSelected(button->tag == tag);
}

void PeriodicitySelectView::didPeriodicitySelect(ui::Button& sender) {
    selectOnly(sender.tag);
    selectedPeriodicityIndex_ = sender.tag - kFirstPlanTag;
    if (auto listener = delegate.lock())
        listener->periodicitySelectViewDidSelectPeriodicity(*this, selectedPeriodicityIndex_);
}

void PeriodicitySelectView::setSelectedPeriodicityIndex(int index) {
    if (index == selectedPeriodicityIndex_) return;
    selectedPeriodicityIndex_ = index;
    selectOnly(index + kFirstPlanTag);
    if (auto listener = delegate.lock()) listener->periodicitySelectViewDidSelectPeriodicity(*this, index);
}

std::shared_ptr<PeriodicIntervalView> PeriodicIntervalView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<PeriodicIntervalView>(new PeriodicIntervalView());
    view->initWithFrame(frame);
    const ui::Font bold = ui::Font::boldSystemFont(14);
    const ui::Font plain = ui::Font::systemFont(14);
    auto heading = ui::Label::create({10, 0, frame.width(), bold.lineHeight()});
    heading->setBackgroundColor(ui::Color::clear());
    heading->setFont(bold);
    heading->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    heading->setText(base::Bundle::localizedString("purchase_periodic_interval"));
    view->addSubview(heading);
    auto value = ui::Label::create({10, heading->frame().maxY() + 5, frame.width(), plain.lineHeight()});
    value->setBackgroundColor(ui::Color::clear());
    value->setFont(plain);
    value->setTextColor(UIColorEX::colorWithHexValue(0x666666));
    value->tag = kValueTag;
    view->addSubview(value);
    view->setFrame({frame.x(), frame.y(), frame.width(), value->frame().maxY() + 15});
    return view;
}

std::shared_ptr<ui::Label> PeriodicIntervalView::valueLabel() {
    return std::dynamic_pointer_cast<ui::Label>(viewWithTag(kValueTag));
}

void PeriodicIntervalView::updateInterval(const std::shared_ptr<ZDDetailPeriodicOrderItem>& item) {
    std::string text = base::Bundle::localizedString("purchase_periodic_interval_value");
    const std::string name = item ? item->deliveryIntervalName : "";
    if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    if (auto label = valueLabel()) label->setText(text);
}

std::shared_ptr<PeriodicPriceDescriptionView> PeriodicPriceDescriptionView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<PeriodicPriceDescriptionView>(new PeriodicPriceDescriptionView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    auto line = UIViewEX::addOnePixelLine(view, {0, 0, frame.width(), 0}, UIColorEX::colorWithHexValue(0xCCCCCC));
    line->tag = kHairlineTag;
    view->setFrame(frame);
    return view;
}

void PeriodicPriceDescriptionView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    if (auto line = viewWithTag(kHairlineTag))
        line->setFrame({0, frame.height(), frame.width(), UIViewEX::getOnePixelLineHeight()});
}

void PeriodicPriceDescriptionView::setDescriptions(std::vector<std::string> descriptions) {
    descriptions_ = std::move(descriptions);
    setNeedsDisplay();
}

double PeriodicPriceDescriptionView::drawContent(ui::GraphicsContext* context) {
    const ui::Font font = ui::Font::systemFont(14);
    const ui::Color colour = UIColorEX::colorWithHexValue(0x888888);
    const double width = std::floor(frame().width() - 20);
    double y = 0;
    const double unlimited = static_cast<double>(std::numeric_limits<int32_t>::max());
    auto fits = [&](const std::string& text) { return ui::sizeWithFont(text, font, {unlimited, unlimited}).width <= width; };
    for (const std::string& description : descriptions_) {
        // A description too wide breaks after a comma where it can, so no amount is cut in two;
        // a part still too wide breaks by the width.
        std::vector<std::string> parts;
        const std::string comma = "，";
        for (size_t start = 0; start < description.size();) {
            const size_t at = description.find(comma, start);
            const size_t end = at == std::string::npos ? description.size() : at + comma.size();
            parts.push_back(description.substr(start, end - start));
            start = end;
        }
        std::vector<std::string> lines;
        std::string current;
        for (const std::string& part : parts) {
            if (current.empty() || fits(current + part)) {
                current += part;
                continue;
            }
            lines.push_back(current);
            current = part;
        }
        if (!current.empty()) lines.push_back(current);
        std::vector<std::string> drawn;
        for (const std::string& line : lines) {
            if (fits(line)) {
                drawn.push_back(line);
                continue;
            }
            if (const auto pieces = NSStringEX::splitStringForWidthUseFont(line, static_cast<int>(width), font))
                drawn.insert(drawn.end(), pieces->begin(), pieces->end());
        }
        for (const std::string& line : drawn) {
            const ui::Size size = ui::sizeWithFont(line, font, {width, static_cast<double>(std::numeric_limits<int32_t>::max())});
            if (context) ui::drawText(*context, line, {10, y, size.width, size.height}, font, colour);
            y += size.height + 2;
        }
    }
    return y + 10;
}

void PeriodicPriceDescriptionView::drawRect(ui::GraphicsContext& context, const ui::Rect&) { drawContent(&context); }

std::optional<std::string> PeriodicPriceDescriptionView::dumpText() const {
    std::string text;
    for (size_t at = 0; at < descriptions_.size(); ++at) text += (at ? "\n" : "") + descriptions_[at];
    return text;
}
