#include "UI/Kit/ZDTabBar.h"

#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "UI/Kit/ThemeLib.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

// --- ZDTabBarItem ---

std::shared_ptr<ZDTabBarItem> ZDTabBarItem::create(const ui::Rect& frame) {
    auto item = std::shared_ptr<ZDTabBarItem>(new ZDTabBarItem());
    item->initWithFrame(frame);
    return item;
}

void ZDTabBarItem::initWithFrame(const ui::Rect& frame) {
    ui::Button::initWithFrame(frame);
    hintView = ui::ImageView::create();
    hintView->setImage(ZDImage::imageNamed(kHintImageName));
    const auto& label = titleLabel();
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFont(9));
    label->setBackgroundColor(ui::Color::clear());
    if (DeviceSystemMajorVersion() >= 7) {
        setTitleShadowColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        label->shadowOffset = {0, 0.5};
    }
    setClipsToBounds(true);
}

void ZDTabBarItem::layoutSubviews() {
    ui::Button::layoutSubviews();
    // A dot shown before the bar laid its items out moves with the item's width.
    if (isHintShown())
        displayHintView();
    // The image goes above the title: each moves by half the other's size.
    const ui::Size title = ui::sizeWithFont(currentTitle().value_or(""), titleLabel()->font());
    const ui::EdgeInsets image{-title.height / 2, title.width / 2, title.height / 2, -title.width / 2};
    const ui::EdgeInsets text{12, -11, -12, 11};
    if (imageEdgeInsets() == image && titleEdgeInsets() == text)
        return;
    setImageEdgeInsets(image);
    setTitleEdgeInsets(text);
    ui::Button::layoutSubviews();
}

void ZDTabBarItem::displayHintView() {
    if (!hintView->superview())
        addSubview(hintView);
    hintView->setFrame({bounds().width() - kHintRightInset, kHintTop, kHintSize, kHintSize});
}

void ZDTabBarItem::dismissHintView() {
    if (hintView->superview())
        hintView->removeFromSuperview();
}

// --- ZDTabBar ---

std::shared_ptr<ZDTabBar> ZDTabBar::create(const ui::Rect& frame, std::shared_ptr<const ThemeLib> theme) {
    auto bar = std::shared_ptr<ZDTabBar>(new ZDTabBar());
    bar->initWithFrame(frame);
    bar->setBackgroundColor(ui::Color::clear());
    if (DeviceSystemMajorVersion() < 7) {
        bar->backgroundImageView = ui::ImageView::create(bar->bounds());
        bar->backgroundImageView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
        if (theme) {
            if (auto picture = ZDImage::imageNamed(theme->imgTabBarBG))
                bar->backgroundImageView->setImage(picture->stretchable(static_cast<int>(theme->config().fTabBarBKLeftCap),
                                                                        static_cast<int>(theme->config().fTabBarBKTopCap)));
        }
        bar->addSubview(bar->backgroundImageView);
    }
    return bar;
}

void ZDTabBar::setTabBarItems(std::vector<std::shared_ptr<ZDTabBarItem>> items) {
    for (const auto& item : customerizeItems_) {
        if (item->superview().get() == this)
            item->removeFromSuperview();
    }
    customerizeItems_ = std::move(items);
    // Each dot is named by its tab, as a screen reader (and a journey) finds it.
    for (size_t i = 0; i < customerizeItems_.size(); ++i)
        if (customerizeItems_[i]) customerizeItems_[i]->hintView->accessibilityIdentifier = "tab-hint-" + std::to_string(i);
    setNeedsLayout();
}

void ZDTabBar::setSelectIndex(int32_t index) {
    selectIndex_ = index;
    if (index < 0 || static_cast<size_t>(index) >= customerizeItems_.size())
        return;
    for (size_t i = 0; i < customerizeItems_.size(); ++i)
        customerizeItems_[i]->setSelected(i == static_cast<size_t>(index));
}

std::shared_ptr<ZDTabBarItem> ZDTabBar::itemsAtIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= customerizeItems_.size())
        return nullptr;
    return customerizeItems_[static_cast<size_t>(index)];
}

void ZDTabBar::itemDidClicked(ZDTabBarItem& item) {
    for (size_t i = 0; i < customerizeItems_.size(); ++i) {
        if (customerizeItems_[i].get() != &item)
            continue;
        selectIndex_ = static_cast<int32_t>(i);
        auto keepAlive = sharedFromThis();
        if (auto d = delegate.lock())
            d->tabBarDidSelectAtIndex(*this, selectIndex_);
        return;
    }
}

void ZDTabBar::setBackgroundImage(std::shared_ptr<ui::Image> image) {
    if (backgroundImageView)
        backgroundImageView->setImage(std::move(image));
}

void ZDTabBar::setTitle(const std::optional<std::string>& title, std::shared_ptr<ui::Image> normalImage,
                        std::shared_ptr<ui::Image> selectedImage, int32_t index) {
    setTitle(title, UIColorEX::colorWithHexValue(kNormalTitleColor), UIColorEX::colorWithHexValue(kSelectedTitleColor), nullptr, nullptr,
             std::move(normalImage), std::move(selectedImage), index);
}

void ZDTabBar::setTitle(const std::optional<std::string>& title, const std::optional<ui::Color>& normalTitleColor,
                        const std::optional<ui::Color>& selectedTitleColor, std::shared_ptr<ui::Image> normalBgImage,
                        std::shared_ptr<ui::Image> selectedBgImage, std::shared_ptr<ui::Image> normalImage,
                        std::shared_ptr<ui::Image> selectedImage, int32_t index) {
    auto item = itemsAtIndex(index);
    if (!item)
        return;
    item->setTitle(title, ui::ControlStateNormal);
    item->setTitleColor(normalTitleColor, ui::ControlStateNormal);
    item->setTitleColor(selectedTitleColor, ui::ControlStateSelected);
    item->setBackgroundImage(std::move(normalBgImage), ui::ControlStateNormal);
    item->setBackgroundImage(std::move(selectedBgImage), ui::ControlStateSelected);
    item->setImage(std::move(normalImage), ui::ControlStateNormal);
    item->setImage(std::move(selectedImage), ui::ControlStateSelected);
}

void ZDTabBar::displayHintAtIndex(int32_t index) {
    if (auto item = itemsAtIndex(index))
        item->displayHintView();
}

void ZDTabBar::dismissHintAtIndex(int32_t index) {
    if (auto item = itemsAtIndex(index))
        item->dismissHintView();
}

void ZDTabBar::layoutSubviews() {
    ui::View::layoutSubviews();
    if (customerizeItems_.empty())
        return;
    const double width = bounds().width() / static_cast<double>(customerizeItems_.size());
    const double height = bounds().height();
    std::weak_ptr<ZDTabBar> weakSelf = std::static_pointer_cast<ZDTabBar>(sharedFromThis());
    for (size_t i = 0; i < customerizeItems_.size(); ++i) {
        const auto& item = customerizeItems_[i];
        item->setFrame({static_cast<double>(i) * width, 0, width, height});
        if (item->superview().get() != this)
            addSubview(item);
        // Wired once per item, whatever the number of layouts.
        if (item->controlEventsForTarget(static_cast<const ui::View*>(this)) & ui::ControlEventTouchUpInside)
            continue;
        std::weak_ptr<ZDTabBarItem> weakItem = item;
        item->addTarget(sharedFromThis(), [weakSelf, weakItem](ui::Control&, unsigned) {
            auto self = weakSelf.lock();
            auto tapped = weakItem.lock();
            if (self && tapped)
                self->itemDidClicked(*tapped);
        }, ui::ControlEventTouchUpInside);
    }
}
