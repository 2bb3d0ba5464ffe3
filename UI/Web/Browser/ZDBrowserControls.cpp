#include "UI/Web/Browser/ZDBrowserControls.h"

#include "UI/Web/Browser/ZDBrowserPage.h"
#include "UI/Web/Browser/ZDBrowserView.h"
#include "UI/Web/Browser/ZDImagePoolBinder.h"
#include "ui/Color.h"
#include "ui/TapGestureRecognizer.h"

namespace {

ui::Color browserControlColor(int64_t color) {
    return color == -1 ? ui::Color::clear() : ui::Color::hex(static_cast<uint32_t>(color) & 0xFFFFFF);
}

ui::Rect browserControlFrame(const ZDBrowserView& view) {
    return {static_cast<double>(view.getX()), static_cast<double>(view.getY()), static_cast<double>(view.getWidth()),
            static_cast<double>(view.getHeight())};
}

// A single tap on the control sends it onClick; the recogniser goes with the control.
template <class Control>
void attachBrowserTap(const std::shared_ptr<Control>& control) {
    control->userInteractionEnabled = true;
    std::weak_ptr<Control> weak = control;
    control->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto target = weak.lock()) target->onClick();
        },
        weak));
}

}  // namespace

std::shared_ptr<ZDBrowserImageControl> ZDBrowserImageControl::create() {
    std::shared_ptr<ZDBrowserImageControl> control(new ZDBrowserImageControl());
    control->initWithFrame({});
    attachBrowserTap(control);
    return control;
}

void ZDBrowserImageControl::setLogicView(const std::shared_ptr<ZDBrowserView>& view) {
    logicView_ = view;
    if (!view) return;
    setFrame(browserControlFrame(*view));
    accessibilityIdentifier = view->getId();
}

void ZDBrowserImageControl::setBgColor(int64_t color) { setBackgroundColor(browserControlColor(color)); }

void ZDBrowserImageControl::setImageUrl(const std::string& url) {
    auto view = getLogicView();
    auto page = view ? view->getPage() : nullptr;
    if (!page || !page->getImagePoolBinder()) return;
    page->getImagePoolBinder()->setImageDrawableURL(
        url, std::static_pointer_cast<ui::ImageView>(shared_from_this()), false);
}

void ZDBrowserImageControl::onClick() { ZDBrowserEventUtil::handleEvent(ZDBrowserAction::kTriggerClick, this); }

std::shared_ptr<ZDBrowserPanelControl> ZDBrowserPanelControl::create() {
    std::shared_ptr<ZDBrowserPanelControl> control(new ZDBrowserPanelControl());
    control->initWithFrame({});
    control->setBackgroundColor(ui::Color::clear());
    attachBrowserTap(control);
    return control;
}

void ZDBrowserPanelControl::setLogicView(const std::shared_ptr<ZDBrowserView>& view) {
    logicView_ = view;
    if (!view) return;
    setFrame(browserControlFrame(*view));
    accessibilityIdentifier = view->getId();
}

void ZDBrowserPanelControl::setBgColor(int64_t color) { setBackgroundColor(browserControlColor(color)); }

void ZDBrowserPanelControl::onClick() { ZDBrowserEventUtil::handleEvent(ZDBrowserAction::kTriggerClick, this); }

std::shared_ptr<ZDBrowserImageControl> ZDBrowserUIFactory::getImage() { return ZDBrowserImageControl::create(); }

std::shared_ptr<ZDBrowserPanelControl> ZDBrowserUIFactory::getPanel() { return ZDBrowserPanelControl::create(); }

void ZDBrowserEventUtil::handleEvent(int triggerType, ZDBrowserViewControl* control) {
    if (!control) return;
    for (auto view = control->getLogicView(); view; view = view->getParent())
        if (view->handleAction(triggerType)) return;
}

// The element-side halves of control creation (ZDBrowserView.h).

std::shared_ptr<ui::View> ZDBrowserPanel::bindControl() {
    auto page = getPage();
    auto factory = page ? page->getUIFactory() : nullptr;
    if (!factory) return nullptr;
    auto control = factory->getPanel();
    bindControl_ = control;
    control->setLogicView(shared_from_this());
    for (const auto& child : childrenArray)
        if (auto childControl = child->bindControl()) control->addChild(childControl);
    return control;
}

std::shared_ptr<ui::View> ZDBrowserImage::bindControl() {
    auto page = getPage();
    auto factory = page ? page->getUIFactory() : nullptr;
    if (!factory) return nullptr;
    auto control = factory->getImage();
    bindControl_ = control;
    control->setLogicView(shared_from_this());
    control->setImageUrl(url);
    control->setBgColor(bgColor);
    return control;
}
