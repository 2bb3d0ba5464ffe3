// A scroll view that lays out rows of items of any width and height, under an optional header
// and above an optional footer, over an optional background view. Only the items near the
// visible window are placed: every layout pass (and the scroll view lays out after each scroll
// step) removes the placed items and asks the data source again for those near the window.
// Items are ZDScrollItems (a picture above a caption) that report touches to a target; a data
// source usually hands out copies of a prototype registered under an identifier
// (dequeueReusableItemWithIdentifier).
//
// Contract: main thread only. Made with create(). The data source and the delegate (the
// scroll view's own delegate slot) are held weakly. Every layout pass asks the data source
// again, and each item near the window once: a scroll step, a change of size, reloadData() or
// any setNeedsLayout. Taking items out and putting them in does not ask for another pass, so
// the group comes to rest between passes. The near-window test widens the window by a row's
// height (and the row gap and top padding) vertically and by an item's width (and the column
// gap and left padding) sideways.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/ScrollView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZDScrollGroup;

struct ZDScrollIndexPath {
    int rowIndex = 0;
    int colIndex = 0;

    static ZDScrollIndexPath indexPathForColIndex(int colIndex, int rowIndex) { return {rowIndex, colIndex}; }
    bool operator==(const ZDScrollIndexPath&) const = default;
};

class ZDScrollItem : public ui::View {
public:
    using Action = std::function<void(ZDScrollItem&)>;

    // initWithStyle:identifier:
    static std::shared_ptr<ZDScrollItem> create(int style, const std::string& identifier);
    std::string className() const override { return "ZDScrollItem"; }

    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::ImageView> imageView;
    std::string identifier;
    // Only stored.
    int style = 0;
    // Set by the group that placed the item.
    std::optional<ZDScrollIndexPath> indexPath;

    // The target is not owned; the action runs only while it is alive.
    void setTarget(const std::shared_ptr<void>& target, Action action);
    // A copy with the same frame and settings, and copies of the caption and the picture as
    // its own textLabel and imageView.
    std::shared_ptr<ZDScrollItem> mutableCopy() const;

    // The picture at half its size, centred at the top; the caption fills the rest.
    void layoutSubviews() override;
    // Any touch that ends on the item reports the item to its target.
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;

protected:
    ZDScrollItem() = default;
    void initWithStyle(int style, const std::string& identifier);

private:
    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    Action action_;
};

// Every method is optional.
class ZDScrollGroupDataSource {
public:
    virtual ~ZDScrollGroupDataSource() = default;
    // Without it: no rows.
    virtual std::optional<int> numberOfRowAtScrollGroup(ZDScrollGroup&) { return std::nullopt; }
    // Without it: the previous row's count (0 for the first row).
    virtual std::optional<int> scrollGroupNumberOfColumnInRow(ZDScrollGroup&, int /*row*/) { return std::nullopt; }
    // Without them: 45.
    virtual std::optional<double> scrollGroupWidthOfItemAtIndexPath(ZDScrollGroup&, const ZDScrollIndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> scrollGroupHeightOfItemAtIndexPath(ZDScrollGroup&, const ZDScrollIndexPath&) {
        return std::nullopt;
    }
    // Without it, or null: no item there.
    virtual std::shared_ptr<ZDScrollItem> scrollGroupItemFroColumnAtIndexPath(ZDScrollGroup&,
                                                                             const ZDScrollIndexPath&) {
        return nullptr;
    }
};

class ZDScrollGroupDelegate : public ui::ScrollViewDelegate {
public:
    virtual void scrollGroupDidSelectedItemAtIndexPath(ZDScrollGroup&, const ZDScrollIndexPath&) {}
};

class ZDScrollGroup : public ui::ScrollView {
public:
    static constexpr double kDefaultItemSide = 45;

    static std::shared_ptr<ZDScrollGroup> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDScrollGroup"; }

    bool pageEnabled = false;
    std::weak_ptr<ZDScrollGroupDataSource> dataSource;
    double rowSpace = 0;
    double columnSpace = 0;
    ui::EdgeInsets paddingEdge;
    // Kept for the client; the group does not read it.
    std::optional<ZDScrollIndexPath> selectedIndexPath;
    // Identifier to prototype. Reuse works only once a client has set a dictionary.
    std::optional<std::map<std::string, std::shared_ptr<ZDScrollItem>>> reusableItemDictionary;
    // Setting these fields only stores the view; setFolderGroupHeader/Footer install it.
    std::shared_ptr<ui::View> scrollGroupHeader;
    std::shared_ptr<ui::View> scrollGroupFooter;

    // The scroll view's delegate, when it is a ZDScrollGroupDelegate.
    std::shared_ptr<ZDScrollGroupDelegate> scrollGroupDelegate() const;

    // Replace the previous view (taken out of the group) and request a layout.
    void setFolderGroupHeader(const std::shared_ptr<ui::View>& view);
    void setFolderGroupFooter(const std::shared_ptr<ui::View>& view);
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    // Also sent to the back.
    void setBackgroundView(const std::shared_ptr<ui::View>& view);

    // The next pass asks the data source again.
    void reloadData();
    // A copy of the prototype registered under the identifier, or null.
    std::shared_ptr<ZDScrollItem> dequeueReusableItemWithIdentifier(const std::string& identifier) const;
    // The placed item at that row and column, or null.
    std::shared_ptr<ZDScrollItem> itemForColumnAtIndexPath(const ZDScrollIndexPath& path) const;
    void removeAllItems();
    // The action of every placed item: tells the delegate the item's place.
    void itemDidSelected(ZDScrollItem& item);

    void layoutSubviews() override;

protected:
    ZDScrollGroup() = default;

private:
    // Takes `old` out of the group, adds `view` when it is not a subview yet.
    void install(std::shared_ptr<ui::View>& slot, const std::shared_ptr<ui::View>& view);

    // One layout pass: asks the data source and places the items near the window.
    void placeItems();

    std::shared_ptr<ui::View> backgroundView_;
    bool inPass_ = false;
};
