#include "UI/Detail/SKUView.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetailSKU.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace sku_value_button {

namespace {
const ui::Font& buttonFont() {
    static const ui::Font font = ui::Font::systemFont(15);
    return font;
}
}  // namespace

std::shared_ptr<ui::Button> make(int tag, const std::string& title, bool shrinkTitle) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const auto white = UIColorEX::imageOfSize(ui::Color::whiteColor(), {10, 45});
    button->setBackgroundImage(white, ui::ControlStateNormal);
    button->setBackgroundImage(white, ui::ControlStateHighlighted);
    button->setBackgroundImage(white, ui::ControlStateDisabled);
    button->setBackgroundImage(UIColorEX::imageOfSize(UIColorEX::colorWithHexValue(0xB00000), {10, 45}),
                               ui::ControlStateSelected);
    button->adjustsImageWhenHighlighted = false;
    button->setTitleColor(UIColorEX::colorWithHexValue(0x666666), ui::ControlStateNormal);
    button->setTitleColor(UIColorEX::colorWithHexValue(0xFFFFFF), ui::ControlStateSelected);
    button->setTitleColor(UIColorEX::colorWithHexValue(0xD7D7D7), ui::ControlStateDisabled);
    button->titleLabel()->setFont(buttonFont());
    button->titleLabel()->setAdjustsFontSizeToFitWidth(shrinkTitle);
    button->setTitle(title, ui::ControlStateNormal);
    button->tag = tag;
    return button;
}

double widthFor(const std::string& title) {
    const double width = ui::sizeWithFont(title, buttonFont()).width + 16;
    return std::max(kMinWidth, std::min(kMaxWidth, width));
}

ui::Rect RowFlow::place(double width) {
    if (width > room) {
        y += rowStep;
        x = 10;
    }
    const ui::Rect frame{x, y, width, 40};
    x += width + gap;
    if (x + kMinWidth > 310) {
        y += rowStep;
        x = 10;
        room = 300;
    } else {
        room = 310 - x;
    }
    return frame;
}

}  // namespace sku_value_button

std::shared_ptr<SKUView> SKUView::initWithProperty(std::shared_ptr<ZDDetailProperty> prop) {
    auto view = std::shared_ptr<SKUView>(new SKUView());
    view->initWithFrame({0, 0, 320, 0});
    view->prop_ = std::move(prop);
    view->pid = view->prop_ ? view->prop_->propID : 0;
    view->build();
    return view;
}

void SKUView::build() {
    pidLabel_ = ui::Label::create({10, 0, 300, 30});
    pidLabel_->setBackgroundColor(ui::Color::clear());
    pidLabel_->setFont(ui::Font::boldSystemFont(14));
    pidLabel_->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    pidLabel_->setText(prop_ ? prop_->name : "");
    UILabelAutoResize::autoResizeHeight(*pidLabel_);
    addSubview(pidLabel_);

    sku_value_button::RowFlow flow{.y = pidLabel_->frame().maxY() + 6};
    double bottom = 0;
    const int count = prop_ ? static_cast<int>(prop_->values.size()) : 0;
    std::weak_ptr<SKUView> weak = std::static_pointer_cast<SKUView>(shared_from_this());
    for (int i = 0; i < count; ++i) {
        const auto& value = prop_->values[static_cast<size_t>(i)];
        const std::string title = value && !value->alias.empty() ? value->alias : value ? value->name : "";
        auto button = sku_value_button::make(kFirstValueTag + i, title, true);
        button->addTarget(
            shared_from_this(),
            [weak](ui::Control& sender, unsigned) {
                if (auto view = weak.lock()) view->vidItemPressed(static_cast<ui::Button&>(sender));
            },
            ui::ControlEventTouchUpInside);
        button->setFrame(flow.place(sku_value_button::widthFor(title)));
        bottom = button->frame().maxY();
        addSubview(button);
    }
    elementCount_ = count;
    ui::Rect frame = this->frame();
    frame.size.height = count ? bottom : 0;
    setFrame(frame);
}

std::shared_ptr<ui::Button> SKUView::valueButton(int index) {
    return std::dynamic_pointer_cast<ui::Button>(viewWithTag(kFirstValueTag + index));
}

void SKUView::setSelectedIndex(int index) {
    auto button = valueButton(index);
    if (!button || index == selectedIndex_) return;
    auto listener = delegate.lock();
    if (listener) {
        const std::optional<bool> answer = listener->skuViewShouldChangeSelectedProperty(*this, selectedIndex_, index);
        if (answer && !*answer) return;
    }
    if (auto old = valueButton(selectedIndex_)) old->setSelected(false);
    button->setSelected(true);
    selectedIndex_ = index;
    if (!enabled_) setEnabled(false);
    if ((listener = delegate.lock())) listener->skuViewDidChangeSelectedProperty(*this, index);
}

void SKUView::setEnabled(bool enabled) {
    enabled_ = enabled;
    for (int i = 0; i < elementCount_; ++i)
        if (auto button = valueButton(i); button && !button->isSelected()) button->setEnabled(enabled);
}

void SKUView::setElementEnabled(bool enabled, int index) {
    if (auto button = valueButton(index)) button->setEnabled(enabled);
}

std::shared_ptr<ZDDetailPropValue> SKUView::selectedValue() const {
    if (!prop_ || selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(prop_->values.size())) return nullptr;
    return prop_->values[static_cast<size_t>(selectedIndex_)];
}

void SKUView::vidItemPressed(ui::Button& sender) { setSelectedIndex(sender.tag - kFirstValueTag); }
