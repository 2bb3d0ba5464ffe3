#include "ui/TabBar.h"

#include <algorithm>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewSupport.h"

namespace ui {

namespace {

constexpr double kImageSize = 30;
constexpr double kTitleHeight = 12;
constexpr double kBadgeHeight = 18;

}  // namespace

// Items.

std::shared_ptr<TabBarItem> TabBarItem::create(std::optional<std::string> title, std::shared_ptr<Image> image,
                                               int tag) {
    auto item = std::shared_ptr<TabBarItem>(new TabBarItem());
    item->setTitle(std::move(title));
    item->setImage(std::move(image));
    item->tag = tag;
    return item;
}

std::shared_ptr<TabBarItem> TabBarItem::create(std::optional<std::string> title, std::shared_ptr<Image> image,
                                               std::shared_ptr<Image> selectedImage) {
    auto item = create(std::move(title), std::move(image), 0);
    item->selectedImage_ = std::move(selectedImage);
    return item;
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    badgeValue_ = std::move(value);
    changed();
}

void TabBarItem::setFinishedSelectedImage(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected) {
    selectedImage_ = std::move(selected);
    setImage(std::move(unselected));
}

// Buttons.

std::shared_ptr<TabBarButton> TabBarButton::create(std::shared_ptr<TabBarItem> item) {
    auto button = std::shared_ptr<TabBarButton>(new TabBarButton());
    button->initWithFrame({});
    button->item_ = std::move(item);
    button->imageView_ = ImageView::create();
    button->addSubview(button->imageView_);
    button->titleLabel_ = Label::create();
    button->titleLabel_->setFont(Font::systemFont(10));
    button->titleLabel_->setTextAlignment(TextAlignment::Center);
    button->titleLabel_->setBackgroundColor(Color::clear());
    button->titleLabel_->userInteractionEnabled = false;
    button->addSubview(button->titleLabel_);
    return button;
}

std::shared_ptr<Label> TabBarButton::badgeLabel() const {
    return badgeLabel_ && badgeLabel_->superview().get() == this ? badgeLabel_ : nullptr;
}

std::optional<std::string> TabBarButton::dumpText() const {
    return item_ ? item_->title() : std::nullopt;
}

void TabBarButton::update() {
    if (!item_ || !titleLabel_)
        return;
    auto bar = std::dynamic_pointer_cast<TabBar>(superview());
    bool selected = isSelected();
    imageView_->setImage(selected && item_->selectedImage() ? item_->selectedImage() : item_->image());
    titleLabel_->setText(item_->title().value_or(""));
    titleLabel_->setTextColor(bar ? bar->titleColorFor(selected) : Color::gray());
    if (isEnabled() != item_->isEnabled())
        setEnabled(item_->isEnabled());
    if (item_->badgeValue()) {
        if (!badgeLabel_) {
            badgeLabel_ = Label::create();
            badgeLabel_->setFont(Font::systemFont(13));
            badgeLabel_->setTextColor(Color::whiteColor());
            badgeLabel_->setBackgroundColor(Color::rgba(1, 59 / 255.0, 48 / 255.0));
            badgeLabel_->setTextAlignment(TextAlignment::Center);
            badgeLabel_->userInteractionEnabled = false;
        }
        badgeLabel_->setText(*item_->badgeValue());
        if (badgeLabel_->superview().get() != this)
            addSubview(badgeLabel_);
    } else if (badgeLabel_) {
        badgeLabel_->removeFromSuperview();
    }
    layoutSubviews();
}

void TabBarButton::layoutSubviews() {
    Control::layoutSubviews();
    if (!imageView_)
        return;
    Rect b = bounds();
    double imageTop = 4;
    imageView_->setFrame({(b.width() - kImageSize) / 2, imageTop, kImageSize, kImageSize});
    titleLabel_->setFrame({0, b.height() - kTitleHeight - 3, b.width(), kTitleHeight});
    if (auto badge = badgeLabel()) {
        double w = std::max(kBadgeHeight, badge->sizeThatFits({0, 0}).width + 10);
        badge->setFrame({b.width() / 2 + kImageSize / 2 - 8, 2, w, kBadgeHeight});
    }
}

// The bar.

std::shared_ptr<TabBar> TabBar::create(const Rect& frame) {
    auto bar = std::shared_ptr<TabBar>(new TabBar());
    bar->initWithFrame(frame);
    return bar;
}

void TabBar::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    translucent_ = view_support::flatBars();
    autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin;
    updateBackground();
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    for (const auto& item : items_)
        item->setChangeHandler(nullptr);
    for (const auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    items_ = std::move(items);
    auto selected = selectedItem();
    if (selected && std::find(items_.begin(), items_.end(), selected) == items_.end())
        selectedItem_.reset();
    std::weak_ptr<View> weakSelf = sharedFromThis();
    for (const auto& item : items_) {
        auto button = TabBarButton::create(item);
        std::weak_ptr<TabBarItem> weakItem = item;
        button->addTarget(nullptr, [weakSelf, weakItem](Control&, unsigned) {
            auto self = std::static_pointer_cast<TabBar>(weakSelf.lock());
            if (auto item = weakItem.lock(); self && item)
                self->itemTapped(item);
        }, ControlEventTouchUpInside);
        std::weak_ptr<TabBarButton> weakButton = button;
        item->setChangeHandler([weakButton] {
            if (auto b = weakButton.lock())
                b->update();
        });
        buttons_.push_back(button);
        addSubview(button);
    }
    layoutButtons();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end())
        return;
    selectedItem_ = item;
    for (const auto& button : buttons_)
        button->setSelected(button->item() == item);
}

void TabBar::itemTapped(const std::shared_ptr<TabBarItem>& item) {
    if (!item->isEnabled())
        return;
    auto self = std::static_pointer_cast<TabBar>(sharedFromThis());
    auto d = delegate.lock();
    if (d && d->tabBarShouldSelectItem(*this, *item) == false)
        return;
    setSelectedItem(item);
    if (d)
        d->tabBarDidSelectItem(*this, *item);
}

std::shared_ptr<TabBarButton> TabBar::buttonForItem(const TabBarItem& item) const {
    for (const auto& button : buttons_) {
        if (button->item().get() == &item)
            return button;
    }
    return nullptr;
}

Color TabBar::titleColorFor(bool selected) const {
    if (selected)
        return tintColor_.value_or(view_support::defaultBarItemTint());
    return Color::gray();
}

void TabBar::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    for (const auto& button : buttons_)
        button->update();
}

void TabBar::setSelectedImageTintColor(std::optional<Color> color) {
    selectedImageTintColor_ = std::move(color);
}

void TabBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = std::move(color);
    updateBackground();
}

void TabBar::setBackgroundImage(std::shared_ptr<Image> image) {
    backgroundImage_ = std::move(image);
    updateBackground();
}

void TabBar::updateBackground() {
    setBackgroundColor(barTintColor_.value_or(view_support::flatBars() ? Color::white(0.97) : Color::white(0.1)));
    view_support::showBarBackgroundImage(*this, backgroundView_, backgroundImage_);
}

Size TabBar::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : frame().width(), kHeight};
}

void TabBar::layoutSubviews() {
    View::layoutSubviews();
    layoutButtons();
}

void TabBar::layoutButtons() {
    if (buttons_.empty())
        return;
    double width = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({width * static_cast<double>(i), 0, width, bounds().height()});
        buttons_[i]->setSelected(buttons_[i]->item() == selectedItem());
        buttons_[i]->update();
    }
}

}  // namespace ui
