#include "UI/Web/Browser/ZDBrowserView.h"

#include <cmath>

#include "UI/Web/Browser/ZDBrowserPage.h"
#include "UI/Web/Browser/ZDBrowserParser.h"
#include "base/JsonRead.h"

namespace {

// A frame member: an integer, a numeric text or nothing (0).
int32_t browserFrameValue(const base::Json& entry, const char* key) {
    return static_cast<int32_t>(base::jsonInt(entry, key));
}

// value × factor in single precision, halves away from zero.
int32_t browserScaled(int32_t value, float factor) {
    return static_cast<int32_t>(std::lround(static_cast<float>(value) * factor));
}

}  // namespace

std::shared_ptr<ZDBrowserAction> ZDBrowserAction::initWithDictionary(const base::Json& entry) {
    auto action = std::make_shared<ZDBrowserAction>();
    action->triggerType_ = triggerType(base::jsonString(entry, "trigger"));
    action->action_ = base::jsonString(entry, "script");
    return action;
}

int ZDBrowserAction::triggerType(const std::string& trigger) {
    return !trigger.empty() && trigger.find("click") != std::string::npos ? kTriggerClick : kTriggerOther;
}

void ZDBrowserView::parse(const base::Json& entry) {
    mId_ = base::jsonString(entry, "id");
    x_ = browserFrameValue(entry, "x");
    y_ = browserFrameValue(entry, "y");
    width_ = browserFrameValue(entry, "width");
    height_ = browserFrameValue(entry, "height");
    addActions(base::jsonArray(entry, "actions"));
}

void ZDBrowserView::layout(float factor) {
    x_ = browserScaled(x_, factor);
    y_ = browserScaled(y_, factor);
    width_ = browserScaled(width_, factor);
    height_ = browserScaled(height_, factor);
}

void ZDBrowserView::bindData(const base::Json& bind) {
    if (!bind.is_object()) return;
    if (bind.contains("x")) x_ = browserFrameValue(bind, "x");
    if (bind.contains("y")) y_ = browserFrameValue(bind, "y");
    if (bind.contains("width")) width_ = browserFrameValue(bind, "width");
    if (bind.contains("height")) height_ = browserFrameValue(bind, "height");
    addActions(base::jsonArray(bind, "actions"));
}

void ZDBrowserView::addActions(const base::Json& actions) {
    for (const base::Json& entry : actions) {
        if (!entry.is_object()) continue;
        auto action = ZDBrowserAction::initWithDictionary(entry);
        actionMap_[action->getTriggerType()] = action;
    }
}

std::shared_ptr<ZDBrowserAction> ZDBrowserView::actionOfType(int triggerType) const {
    auto found = actionMap_.find(triggerType);
    return found == actionMap_.end() ? nullptr : found->second;
}

bool ZDBrowserView::handleAction(int triggerType) {
    auto action = actionOfType(triggerType);
    if (!action) return false;
    if (auto page = getPage()) page->triggerAction(*action);
    return true;
}

ZDBrowserContainer::~ZDBrowserContainer() {
    childrenDict.clear();
    std::vector<std::shared_ptr<ZDBrowserView>> pending = std::move(childrenArray);
    childrenArray.clear();
    while (!pending.empty()) {
        std::shared_ptr<ZDBrowserView> child = std::move(pending.back());
        pending.pop_back();
        // A child held only here goes now: its own children move to the list first. One held
        // elsewhere too lets its subtree go the same way when its last holder does.
        auto* container = dynamic_cast<ZDBrowserContainer*>(child.get());
        if (!container || child.use_count() != 1) continue;
        container->childrenDict.clear();
        for (auto& grandchild : container->childrenArray)
            pending.push_back(std::move(grandchild));
        container->childrenArray.clear();
    }
}

void ZDBrowserContainer::parse(const base::Json& entry) {
    ZDBrowserView::parse(entry);
    auto page = getPage();
    auto parser = page ? page->getParser() : nullptr;
    if (!parser) return;
    int depth = 0;
    for (auto above = getParent(); above; above = above->getParent())
        ++depth;
    if (depth >= kMaxNesting) {
        if (!base::jsonArray(entry, "content").empty())
            page->markBroken("panels nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return;
    }
    for (const base::Json& child : base::jsonArray(entry, "content"))
        if (auto view = parser->parseView(child, shared_from_this(), page)) addChild(view);
}

void ZDBrowserContainer::addChild(const std::shared_ptr<ZDBrowserView>& child) {
    if (!child->getId().empty()) childrenDict[child->getId()] = child;
    childrenArray.push_back(child);
}

void ZDBrowserContainer::layout(float factor) {
    ZDBrowserView::layout(factor);
    for (const auto& child : childrenArray) child->layout(factor);
}

void ZDBrowserContainer::bindData(const base::Json& bind) {
    if (!bind.is_object()) return;
    ZDBrowserView::bindData(bind);
    for (const base::Json& childBind : base::jsonArray(bind, "binds")) {
        auto found = childrenDict.find(base::jsonString(childBind, "id"));
        if (found != childrenDict.end()) found->second->bindData(childBind);
    }
}

void ZDBrowserImage::parse(const base::Json& entry) {
    ZDBrowserView::parse(entry);
    url = base::jsonString(entry, "url");
    bgColor = entry.is_object() && entry.contains("bgColor") ? base::jsonInt64(entry, "bgColor", -1) : -1;
}

void ZDBrowserImage::bindData(const base::Json& bind) {
    if (!bind.is_object()) return;
    ZDBrowserView::bindData(bind);
    if (bind.contains("url")) url = base::jsonString(bind, "url");
}

void ZDBrowserWrapperView::parse(const base::Json& entry) {
    ZDBrowserContainer::parse(entry);
    auto page = getPage();
    auto parser = page ? page->getParser() : nullptr;
    if (!parser || !libDict_) return;
    auto component = libDict_->find(base::jsonString(entry, "ref"));
    if (component == libDict_->end()) return;
    auto view = parser->parseView(*component->second, getParent(), page);
    if (!view) return;
    if (view->getWidth() == 0) {
        page->markBroken("component \"" + component->first + "\" has no width");
        return;
    }
    view->setId(mId_);
    view->layout(static_cast<float>(width_) / static_cast<float>(view->getWidth()));
    view->setX(x_);
    view->setY(y_);
    wrappedView_ = view;
}
