#include "UI/Kit/ZDSegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/UIViewEX.h"

std::shared_ptr<ZDSegmentedControl> ZDSegmentedControl::create(const ui::Rect& frame) {
    std::shared_ptr<ZDSegmentedControl> control(new ZDSegmentedControl());
    control->initWithFrame(frame);
    return control;
}

std::shared_ptr<ZDSegmentedControl> ZDSegmentedControl::withItems(const std::vector<ui::SegmentItem>& items) {
    std::shared_ptr<ZDSegmentedControl> control(new ZDSegmentedControl());
    control->ui::SegmentedControl::initWithFrame({});
    for (const auto& item : items) {
        if (item.image)
            control->insertSegmentWithImage(item.image, control->numberOfSegments());
        else
            control->insertSegmentWithTitle(item.title.value_or(""), control->numberOfSegments());
    }
    const ui::Size size = control->sizeThatFits({});
    control->ui::SegmentedControl::setFrame({0, 0, size.width, size.height});
    if (isOldSystem())
        control->segmentedControlInit();
    return control;
}

bool ZDSegmentedControl::isOldSystem() {
    return DeviceSystemMajorVersion() <= 6;
}

void ZDSegmentedControl::initWithFrame(const ui::Rect& frame) {
    ui::SegmentedControl::initWithFrame(frame);
    if (isOldSystem())
        segmentedControlInit();
}

void ZDSegmentedControl::segmentedControlInit() {
    layer()->setCornerRadius(4);
    layer()->setBorderWidth(1);
    ui::Rect f = frame();
    f.size.height = kHeight;
    ui::SegmentedControl::setFrame(f);
    backgroundColorUpdated();
}

void ZDSegmentedControl::setFrame(const ui::Rect& frame) {
    ui::Rect f = frame;
    if (isOldSystem()) {
        if (f.height() <= 1)
            f.size.height = kHeight;
        if (f.width() <= 1)
            f.size.width = 80.0 * static_cast<double>(numberOfSegments()) + 1;
    }
    ui::SegmentedControl::setFrame(f);
}

void ZDSegmentedControl::setTintColor(const ui::Color& color) {
    ui::SegmentedControl::setTintColor(color);
    if (isOldSystem())
        tintColorUpdated();
}

ui::Size ZDSegmentedControl::intrinsicContentSize() const {
    ui::Size size = sizeThatFits(bounds().size);
    size.height = std::max(size.height, kHeight);
    return size;
}

void ZDSegmentedControl::tintColorUpdated() {
    const ui::Color tint = tintColor();
    const double h = frame().height();
    auto self = std::static_pointer_cast<ui::View>(sharedFromThis());
    auto clearImage = UIColorEX::image(ui::Color::clear());
    auto selectedImage = UIImageEX::roundedImageWithSize({10, h}, tint, 4);
    auto highlightedImage = UIImageEX::roundedImageWithSize(
        {10, h}, UIColorEX::highligtedColorForBackgroundColor(tint, UIViewEX::stackedBackgroundColor(self)), 4);

    ui::TextAttributes normal = titleTextAttributesForState(ui::ControlStateNormal).value_or(ui::TextAttributes{});
    if (!normal.font)
        normal.font = ui::Font::named("HelveticaNeue-Medium", 13);
    normal.foregroundColor = tint;
    setTitleTextAttributes(normal, ui::ControlStateNormal);
    ui::TextAttributes highlighted =
        titleTextAttributesForState(ui::ControlStateHighlighted).value_or(ui::TextAttributes{});
    highlighted.foregroundColor = tint;
    setTitleTextAttributes(highlighted, ui::ControlStateHighlighted);

    setBackgroundImage(clearImage, ui::ControlStateNormal);
    setBackgroundImage(highlightedImage, ui::ControlStateHighlighted);
    setBackgroundImage(selectedImage, ui::ControlStateSelected);
    setDividerImage(UIColorEX::image(tint), ui::ControlStateNormal, ui::ControlStateNormal);
    layer()->setBorderColor(tint);
}

void ZDSegmentedControl::backgroundColorUpdated() {
    auto self = std::static_pointer_cast<ui::View>(sharedFromThis());
    ui::TextAttributes selected = titleTextAttributesForState(ui::ControlStateSelected).value_or(ui::TextAttributes{});
    selected.foregroundColor = UIViewEX::stackedBackgroundColor(self);
    setTitleTextAttributes(selected, ui::ControlStateSelected);
}

std::shared_ptr<ZDNonClearBgColorView> ZDNonClearBgColorView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDNonClearBgColorView> view(new ZDNonClearBgColorView());
    view->initWithFrame(frame);
    return view;
}

void ZDNonClearBgColorView::setBackgroundColor(const ui::Color& color) {
    if (std::fabs(color.alpha) <= 1.1920929e-7)
        return;
    ui::View::setBackgroundColor(color);
}
