// Bar items: what navigation bars, toolbars and tab bars show. An item is a description (title,
// image, enabled, action); the bar that shows it makes the view for it (a button, or the item's
// custom view).
//
// Contract:
// - Main thread only. Items live in shared_ptr and are held strongly by whoever lists them
//   (navigation items, controllers' toolbarItems, tab bars). The target of an action is held
//   weakly: once it has gone the action no longer runs; an action set without a target always
//   runs.
// - A bar that shows an item registers itself as the item's change handler (one at a time) and
//   rebuilds the item's view when a property changes.
// - A bar draws an item's image in the item's tint (else the bar's): only the image's shape
//   shows, as system bars draw theirs; a custom view is shown as it is.
// - performAction() runs the action synchronously; bars call it when the item's view is tapped
//   (touch up inside). A disabled item does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class BarItem : public std::enable_shared_from_this<BarItem> {
public:
    virtual ~BarItem() = default;
    BarItem(const BarItem&) = delete;
    BarItem& operator=(const BarItem&) = delete;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    EdgeInsets imageInsets;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag = 0;

    // For bars: the one handler told after any property change (null to stop).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    BarItem() = default;
    void changed();

private:
    std::optional<std::string> title_;
    std::shared_ptr<Image> image_;
    bool enabled_ = true;
    std::function<void()> changed_;
};

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// Numbered as the platform numbers them.
enum class BarButtonSystemItem {
    Done = 0, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action,
    Organize, Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward,
    Undo, Redo, PageCurl
};

class BarButtonItem : public BarItem {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::optional<std::string> title,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    std::shared_ptr<void> target = nullptr,
                                                    Action action = nullptr);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    std::shared_ptr<void> target = nullptr,
                                                    Action action = nullptr);
    // Done, Cancel, Edit, Save, Undo and Redo carry their text as title (Done in the Done
    // style); the others show an icon and have no title.
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item,
                                                         std::shared_ptr<void> target = nullptr,
                                                         Action action = nullptr);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }
    bool isFixedSpace() const { return systemItem_ == BarButtonSystemItem::FixedSpace; }
    // The width on the bar; 0: as wide as its content (a fixed space of 0 is empty).
    double width() const { return width_; }
    void setWidth(double width);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    // Titles that may be shown; only kept (the bar sizes to the current title).
    std::vector<std::string> possibleTitles;

    // Target-action.
    void setTarget(std::shared_ptr<void> target, Action action);
    bool hasAction() const { return static_cast<bool>(action_); }
    // Runs the action when the item is enabled and its target (if it had one) is alive.
    void performAction();

    // The view a bar shows for the item: the custom view, else a button the item keeps and
    // updates (none for spaces). `tint` is the bar's tint, used when the item has none.
    std::shared_ptr<View> viewForBar(const std::optional<Color>& tint);

protected:
    BarButtonItem() = default;

private:
    void updateButton(const std::optional<Color>& tint);

    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    double width_ = 0;
    std::shared_ptr<View> customView_;
    std::optional<Color> tintColor_;
    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    Action action_;
    std::shared_ptr<View> button_;  // the button made for the bar
};

}  // namespace ui
