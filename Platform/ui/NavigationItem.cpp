#include "ui/NavigationItem.h"

namespace ui {

namespace {

NavigationItem::TitleSetter& installedTitleSetter() {
    static NavigationItem::TitleSetter setter;
    return setter;
}

}  // namespace

std::shared_ptr<NavigationItem> NavigationItem::create(std::optional<std::string> title) {
    auto item = std::shared_ptr<NavigationItem>(new NavigationItem());
    item->title_ = std::move(title);
    return item;
}

void NavigationItem::setTitle(const std::optional<std::string>& title) {
    if (auto setter = installedTitleSetter()) {
        setter(*this, title);
        return;
    }
    setStoredTitle(title);
}

void NavigationItem::setStoredTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleSetter(TitleSetter setter) {
    installedTitleSetter() = std::move(setter);
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setPrompt(std::optional<std::string> prompt) {
    prompt_ = std::move(prompt);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    backBarButtonItem_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    leftItemsSupplementBackButton_ = supplement;
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    if (item)
        items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    if (item)
        items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::changed() {
    if (changed_) {
        auto handler = changed_;
        handler();
    }
}

}  // namespace ui
