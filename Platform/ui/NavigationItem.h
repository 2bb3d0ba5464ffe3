// Navigation items: what a navigation bar shows for one level of a stack (a title or title view,
// the items on each side, the back item the next level shows, a prompt).
//
// Contract:
// - Main thread only. A view controller makes its item on first use and keeps it; a navigation
//   bar holds its items strongly. The bar showing an item registers as its change handler and
//   lays itself out again when the item changes (synchronously).
// - Title setter: the process may install one replacement for setTitle (as an app-wide
//   override of every item's title setter); it then runs instead of storing the title, and can
//   store it with setStoredTitle.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/BarButtonItem.h"

namespace ui {

class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
public:
    using TitleSetter = std::function<void(NavigationItem& item, const std::optional<std::string>& title)>;

    static std::shared_ptr<NavigationItem> create(std::optional<std::string> title = std::nullopt);

    const std::optional<std::string>& title() const { return title_; }
    // Goes through the installed title setter when there is one.
    void setTitle(const std::optional<std::string>& title);
    // Stores the title without the installed setter.
    void setStoredTitle(std::optional<std::string> title);
    // Installs the process-wide replacement of setTitle (null restores the plain setter).
    static void setTitleSetter(TitleSetter setter);

    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt);

    // The item the bar shows on the left when this item is below the top one (the back button's
    // title); when none, the bar shows a back button titled with this item's title.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);
    // With left items, the back button is still shown (before them) when this is set.
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplement);

    // The single-item accessors read and write the first of the lists.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    // Left items run from the left edge inwards, right items from the right edge inwards.
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // For bars: the one handler told after any change (null to stop).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    NavigationItem() = default;

private:
    void changed();

    std::optional<std::string> title_;
    std::shared_ptr<View> titleView_;
    std::optional<std::string> prompt_;
    std::shared_ptr<BarButtonItem> backBarButtonItem_;
    bool hidesBackButton_ = false;
    bool leftItemsSupplementBackButton_ = false;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::function<void()> changed_;
};

}  // namespace ui
