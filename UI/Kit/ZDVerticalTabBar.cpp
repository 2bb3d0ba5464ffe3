#include "UI/Kit/ZDVerticalTabBar.h"

#include <algorithm>
#include <cmath>

#include "Assist/ZDImage.h"
#include "ui/GradientLayer.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr char kCellIdentifier[] = "vtbci";
// How far the icon sits above the row's middle, and the title above the row's bottom.
constexpr double kIconLift = 15;
constexpr double kTitleBottomMargin = 15;

}  // namespace

// ZDVerticalTabBarButton

std::shared_ptr<ZDVerticalTabBarButton> ZDVerticalTabBarButton::create(ui::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier) {
    std::shared_ptr<ZDVerticalTabBarButton> cell(new ZDVerticalTabBarButton());
    cell->initWithStyle(style, reuseIdentifier);
    return cell;
}

void ZDVerticalTabBarButton::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const auto& label = textLabel();
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::lightGray());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFont(12));
}

void ZDVerticalTabBarButton::setIconImage(std::shared_ptr<ui::Image> image) {
    iconImage_ = std::move(image);
    setNeedsDisplay();
}

ui::Color ZDVerticalTabBarButton::selectedImageTintColor() const {
    return selectedImageTintColor_.value_or(ui::Color::rgba(41 / 255.0, 147 / 255.0, 239 / 255.0));
}

void ZDVerticalTabBarButton::setSelectedImageTintColor(std::optional<ui::Color> color) {
    selectedImageTintColor_ = std::move(color);
    setNeedsDisplay();
}

void ZDVerticalTabBarButton::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    const auto& label = textLabel();
    const double lineHeight = label->font().lineHeight();
    label->setFrame({0, b.height() - lineHeight - kTitleBottomMargin, b.width(), lineHeight});
}

void ZDVerticalTabBarButton::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    setNeedsDisplay();
}

void ZDVerticalTabBarButton::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    setNeedsDisplay();
}

void ZDVerticalTabBarButton::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    if (!iconImage_)
        return;
    const ui::Rect b = bounds();
    const ui::Size icon = iconImage_->size();
    ui::GraphicsStateSaver saver(context);
    // Bottom-up coordinates: the icon's rectangle is counted from the row's bottom.
    context.flipVertically(b.height());
    const ui::Rect iconRect{std::floor((b.width() - icon.width) / 2),
                            std::floor((b.height() - icon.height) / 2 + kIconLift), icon.width, icon.height};
    if (!isSelected()) {
        context.drawImagePixels(*iconImage_, iconRect);
        return;
    }
    // The tinted icon and its gloss are composed apart (a transparency layer), so the shadow
    // falls from the whole picture once.
    auto layer = ui::GraphicsContext::imageContext(icon, ui::Opacity::Transparent, context.scale());
    if (!layer)
        return;
    const ui::Rect local{0, 0, icon.width, icon.height};
    layer->clipToMask(local, *iconImage_);
    layer->setFillColor(selectedImageTintColor());
    layer->fillRect(local);
    // In the picture's top-down space: from above the middle's left at the top down to the
    // middle at the bottom.
    const ui::Gradient gloss{{ui::Color::white(1, 0.8), ui::Color::white(1, 0.6), ui::Color::white(1, 0),
                              ui::Color::white(1, 0.1), ui::Color::white(1, 0.5)},
                             {0, 0.55, 0.55, 0.7, 1}};
    layer->drawLinearGradient(gloss, {icon.width / 2 - icon.height / 4, 0}, {icon.width / 2, icon.height});
    auto picture = layer->makeImage();
    if (!picture)
        return;
    context.setShadow({0, 1}, 3, ui::Color::black());
    context.drawImagePixels(*picture, iconRect);
}

// ZDVerticalTabBar

std::shared_ptr<ZDVerticalTabBar> ZDVerticalTabBar::create(const ui::Rect& frame) {
    std::shared_ptr<ZDVerticalTabBar> bar(new ZDVerticalTabBar());
    bar->initWithFrame(frame);
    return bar;
}

void ZDVerticalTabBar::initWithFrame(const ui::Rect& frame) {
    ui::TableView::initWithFrameStyle(frame, ui::TableViewStyle::Plain);
    setDataSource(std::static_pointer_cast<ZDVerticalTabBar>(sharedFromThis()));
    rowHeight = kRowHeight;
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    if (auto image = ZDImage::imageNamed("selectionIndicatorImage"))
        selectionIndicatorImage_ = image->resizable({2, 6, 2, 6});
}

void ZDVerticalTabBar::setItems(std::vector<std::shared_ptr<ui::TabBarItem>> items) {
    items_ = std::move(items);
    reloadData();
}

void ZDVerticalTabBar::setSelectedImageTintColor(std::optional<ui::Color> color) {
    selectedImageTintColor_ = std::move(color);
    reloadData();
}

void ZDVerticalTabBar::setSelectionIndicatorImage(std::shared_ptr<ui::Image> image) {
    selectionIndicatorImage_ = std::move(image);
    reloadData();
}

void ZDVerticalTabBar::setBackgroundImage(std::shared_ptr<ui::Image> image) {
    backgroundImage_ = std::move(image);
    if (!backgroundImage_)
        return;  // nothing to show: the background stays as it is
    if (backgroundImage_->isStretchable()) {
        auto view = ui::ImageView::create(bounds());
        view->setImage(backgroundImage_);
        setBackgroundView(view);
        return;
    }
    setBackgroundView(ui::View::create(bounds()));
    setBackgroundColor(ui::Color::black());
    backgroundView()->setBackgroundColor(ui::Color::patternImage(backgroundImage_));
}

void ZDVerticalTabBar::setBackgroundGradientColors(std::vector<ui::Color> colors) {
    if (colors == backgroundGradientColors_)
        return;
    backgroundGradientColors_ = colors;
    if (!backgroundView()) {
        setBackgroundView(ui::View::create(bounds()));
        setBackgroundColor(ui::Color::black());
    }
    const auto& layer = backgroundView()->layer();
    std::vector<std::shared_ptr<ui::Layer>> gradients;
    for (const auto& sublayer : layer->sublayers())
        if (std::dynamic_pointer_cast<ui::GradientLayer>(sublayer))
            gradients.push_back(sublayer);
    for (const auto& gradient : gradients)
        gradient->removeFromSuperlayer();
    auto gradient = ui::GradientLayer::create();
    gradient->setFrame(bounds());
    gradient->setColors(std::move(colors));
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    layer->addSublayer(gradient);
}

std::shared_ptr<ui::TabBarItem> ZDVerticalTabBar::selectedItem() const {
    const auto path = indexPathForSelectedRow();
    if (!path || path->row < 0 || static_cast<size_t>(path->row) >= items_.size())
        return nullptr;
    return items_[static_cast<size_t>(path->row)];
}

void ZDVerticalTabBar::setSelectedItem(const std::shared_ptr<ui::TabBarItem>& item) {
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return;
    const int row = static_cast<int>(it - items_.begin());
    selectRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), true, ui::TableViewScrollPosition::Bottom);
}

void ZDVerticalTabBar::layoutSubviews() {
    ui::TableView::layoutSubviews();
    scrollEnabled = rowHeight * static_cast<double>(items_.size()) > bounds().height();
}

int ZDVerticalTabBar::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(items_.size());
}

std::shared_ptr<ui::TableViewCell> ZDVerticalTabBar::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZDVerticalTabBarButton>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = ZDVerticalTabBarButton::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    auto selectedBackground = ui::ImageView::create();
    selectedBackground->setImage(selectionIndicatorImage_);
    cell->setSelectedBackgroundView(selectedBackground);
    cell->setBackgroundColor(ui::Color::black());
    const auto& item = items_[static_cast<size_t>(path.row)];
    cell->textLabel()->setText(item->title().value_or(""));
    cell->setIconImage(item->image());
    cell->setSelectedImageTintColor(selectedImageTintColor_);
    return cell;
}
