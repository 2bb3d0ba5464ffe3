// The logical view tree of a dynamic page: elements parsed from the layout's entries, with
// their frames in the layout's reference units, their actions, the data the content document
// binds onto them, and scaling to the screen. Containers own their children; every element
// knows its page and its parent weakly. The native controls that show an element are made
// by bindControl (ZDBrowserControls.h).
//
// Contract: the tree is built, bound and scaled on one thread at a time (the engine does it
// on a background queue); bindControl and everything that touches controls run on the main
// thread, after the tree is complete.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

namespace ui {
class View;
}

class ZDBrowserPage;

// An action an element carries: a trigger type (1 for a click, 0 for anything else, which
// nothing fires) and the script handed to the page's owner when it fires.
class ZDBrowserAction final {
public:
    static constexpr int kTriggerClick = 1;
    static constexpr int kTriggerOther = 0;

    // From an action entry ("trigger", "script").
    static std::shared_ptr<ZDBrowserAction> initWithDictionary(const base::Json& entry);
    // 1 when the text is non-empty and contains "click", else 0.
    static int triggerType(const std::string& trigger);

    int getTriggerType() const { return triggerType_; }
    const std::string& getTrigger() const { return action_; }  // the script

private:
    int triggerType_ = kTriggerOther;
    std::string action_;
};

class ZDBrowserView : public std::enable_shared_from_this<ZDBrowserView> {
public:
    virtual ~ZDBrowserView() = default;

    // Reads "id", "x", "y", "width", "height" (a numeric text is accepted, missing or null is
    // 0 and no id) and the "actions".
    virtual void parse(const base::Json& entry);
    // Every frame value becomes value × factor in single precision, rounded half away from
    // zero.
    virtual void layout(float factor);
    // Replaces the frame values the bind entry has and adds its actions (replacing those of
    // the same trigger type). A null or non-object entry changes nothing.
    virtual void bindData(const base::Json& bind);
    // Makes the element's native control (main thread); null for an element that shows none.
    virtual std::shared_ptr<ui::View> bindControl() { return nullptr; }
    virtual std::shared_ptr<ui::View> getBindControl() const { return nullptr; }

    void setParent(const std::shared_ptr<ZDBrowserView>& parent) { parent_ = parent; }
    std::shared_ptr<ZDBrowserView> getParent() const { return parent_.lock(); }
    void setPage(const std::shared_ptr<ZDBrowserPage>& page) { page_ = page; }
    std::shared_ptr<ZDBrowserPage> getPage() const { return page_.lock(); }
    void setId(const std::string& id) { mId_ = id; }
    const std::string& getId() const { return mId_; }
    void setX(int32_t x) { x_ = x; }
    int32_t getX() const { return x_; }
    void setY(int32_t y) { y_ = y; }
    int32_t getY() const { return y_; }
    void setWidth(int32_t width) { width_ = width; }
    int32_t getWidth() const { return width_; }
    void setHeight(int32_t height) { height_ = height; }
    int32_t getHeight() const { return height_; }

    // Passes the action of that trigger type to the page and answers true; false when the
    // element has none.
    bool handleAction(int triggerType);
    std::shared_ptr<ZDBrowserAction> actionOfType(int triggerType) const;

protected:
    void addActions(const base::Json& actions);

    std::string mId_;
    int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::weak_ptr<ZDBrowserPage> page_;
    std::weak_ptr<ZDBrowserView> parent_;
    std::map<int, std::shared_ptr<ZDBrowserAction>> actionMap_;
};

// An element with children, drawn in array order.
class ZDBrowserContainer : public ZDBrowserView {
public:
    // The deepest an element may stand below its page (a top-level element is at 1). Real
    // pages nest a few panels; the bound keeps the tree's recursive walks (binding, layout,
    // controls) within a small stack.
    static constexpr int kMaxNesting = 64;

    // Lets the subtree go level by level, from a list of its own, so a tree of any depth
    // goes without nesting a destructor a level.
    ~ZDBrowserContainer() override;

    // The element itself, then each entry of its "content" through the page's parser (an
    // entry that gives no view is skipped). A container at kMaxNesting reads no children and
    // marks the page broken when it has some.
    void parse(const base::Json& entry) override;
    void layout(float factor) override;
    // The element's own bind, then each of its "binds" to the child of that id at this level.
    void bindData(const base::Json& bind) override;

    // Enters the child under its id (a later child of the same id replaces the earlier one
    // there; one without id is not entered) and appends it.
    void addChild(const std::shared_ptr<ZDBrowserView>& child);

    std::map<std::string, std::shared_ptr<ZDBrowserView>> childrenDict;
    std::vector<std::shared_ptr<ZDBrowserView>> childrenArray;
};

// A plain area ("panel"): a clear, tappable view holding its children's controls.
class ZDBrowserPanel : public ZDBrowserContainer {
public:
    std::shared_ptr<ui::View> bindControl() override;
    std::shared_ptr<ui::View> getBindControl() const override { return bindControl_; }

protected:
    std::shared_ptr<ui::View> bindControl_;
};

// A picture ("image") with an optional background colour 0xRRGGBB (-1: clear).
class ZDBrowserImage : public ZDBrowserView {
public:
    void parse(const base::Json& entry) override;
    // The view's bind, and "url" when present (an empty text removes the picture).
    void bindData(const base::Json& bind) override;
    std::shared_ptr<ui::View> bindControl() override;
    std::shared_ptr<ui::View> getBindControl() const override { return bindControl_; }

    std::string url;
    int64_t bgColor = -1;

private:
    std::shared_ptr<ui::View> bindControl_;
};

// The vehicle of a reference entry: it parses the library component the entry names, places
// it at the entry's frame (scaled by the entry's width over the component's) and gives it the
// entry's id. It makes no control itself; its own actions do not reach the page.
class ZDBrowserWrapperView : public ZDBrowserContainer {
public:
    explicit ZDBrowserWrapperView(std::shared_ptr<const std::map<std::string, const base::Json*>> libDict)
        : libDict_(std::move(libDict)) {}

    // A component missing from the libraries gives no wrapped view; a component of width 0
    // gives none either and marks the page broken (its scale would divide by zero).
    void parse(const base::Json& entry) override;
    std::shared_ptr<ZDBrowserView> getWrappedView() const { return wrappedView_; }

private:
    std::shared_ptr<const std::map<std::string, const base::Json*>> libDict_;
    std::shared_ptr<ZDBrowserView> wrappedView_;
};
