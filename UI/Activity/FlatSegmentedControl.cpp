#include "UI/Activity/FlatSegmentedControl.h"

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/Layer.h"

std::shared_ptr<FlatSegmentedControl> FlatSegmentedControl::create(const ui::Rect& frame) {
    auto control = std::shared_ptr<FlatSegmentedControl>(new FlatSegmentedControl());
    control->initWithFrame(frame);
    return control;
}

std::shared_ptr<FlatSegmentedControl> FlatSegmentedControl::withItems(const std::vector<ui::SegmentItem>& items) {
    auto control = create();
    for (const auto& item : items) {
        if (item.image)
            control->insertSegmentWithImage(item.image, control->numberOfSegments());
        else
            control->insertSegmentWithTitle(item.title.value_or(""), control->numberOfSegments());
    }
    control->sizeToFit();
    return control;
}

std::shared_ptr<FlatSegmentedControl> FlatSegmentedControl::fromInterfaceFile(const ui::Rect& frame,
                                                                              const std::vector<ui::SegmentItem>& items) {
    auto control = create(frame);
    for (const auto& item : items) {
        if (item.image)
            control->insertSegmentWithImage(item.image, control->numberOfSegments());
        else
            control->insertSegmentWithTitle(item.title.value_or(""), control->numberOfSegments());
    }
    control->awakeFromNib();
    return control;
}

void FlatSegmentedControl::awakeFromNib() { setUpStyle(); }

void FlatSegmentedControl::setUpStyle() {
    mainColor = ui::Color::rgba(0.69, 0.09, 0, 1);
    font = ui::Font::named("HelveticaNeue", 14);
    apperance();
    layer()->setCornerRadius(kCornerRadius);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(mainColor);
    setFrame({frame().origin, {200, 30}});
}

void FlatSegmentedControl::apperance() {
    ui::TextAttributes normal;
    normal.font = font;
    normal.foregroundColor = mainColor;
    setTitleTextAttributes(normal, ui::ControlStateNormal);
    ui::TextAttributes highlighted;
    highlighted.foregroundColor = ui::Color::whiteColor();
    setTitleTextAttributes(highlighted, ui::ControlStateHighlighted);
    // The selected segment is filled with the main colour: its title is white, or it could
    // not be read.
    ui::TextAttributes selected = normal;
    selected.foregroundColor = ui::Color::whiteColor();
    setTitleTextAttributes(selected, ui::ControlStateSelected);

    setBackgroundImage(imageWithColor(ui::Color::clear(), {10, 40}, kCornerRadius), ui::ControlStateNormal);
    setBackgroundImage(imageWithColor(mainColor, {10, 40}, kCornerRadius), ui::ControlStateSelected);
    setDividerImage(imageWithColor(ui::Color::clear()), ui::ControlStateNormal, ui::ControlStateNormal);
}

std::shared_ptr<ui::Image> FlatSegmentedControl::imageWithColor(const ui::Color& color, ui::Size size, double roundSize) {
    auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Transparent, 0);
    if (!context) return nullptr;
    context->setFillColor(color);
    if (roundSize > 0)
        ui::BezierPath::roundedRect({{}, size}, roundSize).fill(*context);
    else
        context->fillRect({{}, size});
    return context->makeImage();
}

std::shared_ptr<ui::Image> FlatSegmentedControl::imageWithColor(const ui::Color& color) {
    return imageWithColor(color, {1, 1}, 0);
}
