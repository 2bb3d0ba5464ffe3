#include "UI/Kit/CustomModalStyle.h"

#include <cmath>
#include <numbers>

#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/TestingReset.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {

constexpr double kModalAnimationDuration = 0.3;

std::shared_ptr<CustomModalStyleData>& sharedSlot() {
    static std::shared_ptr<CustomModalStyleData> data;
    return data;
}

std::shared_ptr<ui::View>& baseViewSlot() {
    static std::shared_ptr<ui::View> view;
    return view;
}

bool isZeroRect(const ui::Rect& rect) {
    return rect == ui::Rect{};
}

// Whether `controller` is the receiver or the receiver's parent.
bool isSelfOrParent(const std::shared_ptr<ui::ViewController>& controller, const ui::ViewController& self) {
    if (!controller)
        return false;
    if (controller.get() == &self)
        return true;
    auto parent = self.parentViewController();
    return parent && parent == controller;
}

// A screen opened from a tracked screen carries on its tracking record unless it has a list
// type of its own.
void inheritTracking(const std::shared_ptr<ui::ViewController>& presenting,
                     const std::shared_ptr<ui::ViewController>& presented) {
    auto source = std::dynamic_pointer_cast<ZDViewController>(presenting);
    if (!source)
        return;
    auto target = presented;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented))
        target = navigation->topViewController();
    auto screen = std::dynamic_pointer_cast<ZDViewController>(target);
    if (!screen)
        return;
    if (screen->userTrackRecordV2 && !screen->userTrackRecordV2->listType.empty())
        return;
    screen->userTrackRecordV2 = source->userTrackRecordV2 ? source->userTrackRecordV2->copy() : nullptr;
}

void tearDown(const CustomStyleModalItem& item) {
    item.presentDrop->removeFromSuperview();
    item.presentMask->removeFromSuperview();
    const auto& view = item.presentedVC->view();
    view->removeFromSuperview();
    view->setTransform(ui::AffineTransform::identity());
}

}  // namespace

void resetCustomModalStyleForTesting() {
    sharedSlot().reset();
    baseViewSlot().reset();
}

std::shared_ptr<CustomModalStyleData> CustomModalStyleData::sharedData() {
    auto& data = sharedSlot();
    if (!data) {
        data.reset(new CustomModalStyleData());
        data->observeOrientation();
    }
    return data;
}

std::shared_ptr<CustomModalStyleData> CustomModalStyleData::existingData() {
    return sharedSlot();
}

CustomModalStyleData::~CustomModalStyleData() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void CustomModalStyleData::observeOrientation() {
    std::weak_ptr<CustomModalStyleData> weak = shared_from_this();
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::kApplicationDidChangeStatusBarOrientationNotification, nullptr,
        [weak](const base::Notification& notification) {
            if (auto data = weak.lock())
                data->rotationToStatusBarOrientation(notification);
        });
}

std::shared_ptr<ui::View> CustomModalStyleData::getKeyWindow() {
    if (auto& base = baseViewSlot())
        return base;
    if (auto key = ui::Window::keyWindow())
        return key;
    auto windows = ui::Window::windows();
    return windows.empty() ? nullptr : windows.front();
}

void CustomModalStyleData::setBaseView(std::shared_ptr<ui::View> view) {
    baseViewSlot() = std::move(view);
}

const std::shared_ptr<ui::View>& CustomModalStyleData::baseView() {
    return baseViewSlot();
}

void CustomModalStyleData::rotationModalVCWithDropView(ui::View& drop) {
    if (baseViewSlot())
        return;
    ui::Point center = drop.center();
    double s = ui::StatusBar::frame().width();
    ui::Rect window = getKeyWindow() ? getKeyWindow()->bounds() : ui::Rect{};
    double angle = 0;
    switch (ui::StatusBar::orientation()) {
    case ui::InterfaceOrientation::PortraitUpsideDown:
        angle = std::numbers::pi;
        break;
    case ui::InterfaceOrientation::LandscapeRight:
        angle = std::numbers::pi / 2;
        center = {window.width() - center.y - s, center.x};
        break;
    case ui::InterfaceOrientation::LandscapeLeft:
        angle = -std::numbers::pi / 2;
        center = {s + center.y, window.height() - center.x};
        break;
    default:
        break;
    }
    drop.setTransform(ui::AffineTransform::rotation(angle));
    drop.setCenter(center);
}

void CustomModalStyleData::addModalWithModalVC(const std::shared_ptr<ui::ViewController>& presentedVC,
                                               const std::shared_ptr<ui::ViewController>& presentingVC,
                                               const ui::Rect& presentFrame,
                                               const std::shared_ptr<ui::View>& presentMask,
                                               const std::shared_ptr<ui::View>& presentDrop,
                                               CustomModalTapHandler maskTapHandler) {
    if (!presentedVC || !presentingVC || !presentMask || !presentDrop)
        return;
    std::weak_ptr<CustomModalStyleData> weak = shared_from_this();
    presentMask->addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer& recognizer) {
            if (auto data = weak.lock())
                data->maskTaped(recognizer);
        },
        weak));
    presentStack.push_back({presentedVC, presentingVC, presentFrame, presentMask, presentDrop,
                            std::move(maskTapHandler)});
}

void CustomModalStyleData::maskTaped(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended || presentStack.empty())
        return;
    // A copy: the handler may dismiss the entry that holds it.
    CustomModalTapHandler handler = presentStack.back().maskTapHandler;
    if (handler)
        handler();
}

void CustomModalStyleData::rotationToStatusBarOrientation(const base::Notification&) {
    for (const CustomStyleModalItem& item : presentStack) {
        item.presentDrop->setTransform(ui::AffineTransform::identity());
        item.presentDrop->setFrame(item.presentFrame);
        rotationModalVCWithDropView(*item.presentDrop);
    }
}

const CustomStyleModalItem* CustomModalStyleData::itemAt(size_t index) const {
    return index < presentStack.size() ? &presentStack[index] : nullptr;
}

std::shared_ptr<ui::ViewController> CustomModalStyleData::presentedVC(size_t index) const {
    auto item = itemAt(index);
    return item ? item->presentedVC : nullptr;
}

std::shared_ptr<ui::ViewController> CustomModalStyleData::presentingVC(size_t index) const {
    auto item = itemAt(index);
    return item ? item->presentingVC : nullptr;
}

ui::Rect CustomModalStyleData::presentFrame(size_t index) const {
    auto item = itemAt(index);
    return item ? item->presentFrame : ui::Rect{};
}

std::shared_ptr<ui::View> CustomModalStyleData::presentMask(size_t index) const {
    auto item = itemAt(index);
    return item ? item->presentMask : nullptr;
}

std::shared_ptr<ui::View> CustomModalStyleData::presentDrop(size_t index) const {
    auto item = itemAt(index);
    return item ? item->presentDrop : nullptr;
}

CustomModalTapHandler CustomModalStyleData::maskTapHandler(size_t index) const {
    auto item = itemAt(index);
    return item ? item->maskTapHandler : nullptr;
}

namespace UIViewControllerCustomStyleModal {

void presentModalVC(const std::shared_ptr<ui::ViewController>& self,
                    const std::shared_ptr<ui::ViewController>& controller, const ui::Rect& frame,
                    CustomModalBlock animations, CustomModalBlock completion) {
    presentModalVC(self, controller, frame, std::move(animations), std::move(completion),
                   std::nullopt, nullptr);
}

void presentModalVC(const std::shared_ptr<ui::ViewController>& self,
                    const std::shared_ptr<ui::ViewController>& controller, const ui::Rect& givenFrame,
                    CustomModalBlock animations, CustomModalBlock completion,
                    const std::optional<ui::Color>& maskColor, CustomModalTapHandler maskTapHandler) {
    if (!base::RunLoop::isMainThread() || !controller)
        return;
    inheritTracking(self, controller);
    auto data = CustomModalStyleData::sharedData();

    ui::Rect frame = givenFrame;
    if (isZeroRect(frame))
        frame = data->presentStack.empty() ? ui::Rect{} : data->presentStack.back().presentFrame;
    const ui::Rect inner{0, 0, frame.width(), frame.height()};

    auto container = CustomModalStyleData::getKeyWindow();
    auto mask = ui::View::create(container ? container->bounds() : ui::Rect{});
    mask->setBackgroundColor(maskColor.value_or(ui::Color::white(0, 0.4)));
    mask->setAlpha(0);
    if (container)
        container->addSubview(mask);

    auto drop = ui::View::create(frame);
    drop->setBackgroundColor(ui::Color::clear());
    CustomModalStyleData::rotationModalVCWithDropView(*drop);
    if (container)
        container->addSubview(drop);

    const std::shared_ptr<ui::View> view = controller->view();
    if (animations) {
        ui::Rect screen = ui::Screen::mainScreen()->bounds();
        if (view->frame() == ui::Rect{0, 0, screen.width(), screen.height()})
            view->setFrame(inner);
    } else {
        view->setFrame(inner);
        view->setAlpha(0);
    }
    drop->addSubview(view);

    ui::View::animateWithDuration(
        kModalAnimationDuration,
        [mask, view, inner, animations = std::move(animations)]() mutable {
            mask->setAlpha(1);
            view->setFrame(inner);
            view->setAlpha(1);
            if (animations)
                animations();
        },
        [drop, completion = std::move(completion)](bool) mutable {
            drop->setClipsToBounds(true);
            if (completion)
                completion();
        });

    data->addModalWithModalVC(controller, self, frame, mask, drop, std::move(maskTapHandler));
}

void dismissModalVC(const ui::ViewController& self, CustomModalBlock animations, CustomModalBlock completion) {
    if (!base::RunLoop::isMainThread())
        return;
    auto data = CustomModalStyleData::existingData();
    if (!data)
        return;
    const auto& stack = data->presentStack;
    for (size_t i = 0; i < stack.size(); ++i) {
        if (isSelfOrParent(stack[i].presentedVC, self) || isSelfOrParent(stack[i].presentingVC, self)) {
            dismissModalVCAtIndex(static_cast<int32_t>(i), std::move(animations), std::move(completion));
            return;
        }
    }
}

void dismissModalVCAtIndex(int32_t index, CustomModalBlock animations, CustomModalBlock completion) {
    auto data = CustomModalStyleData::existingData();
    if (!data || index < 0 || static_cast<size_t>(index) >= data->presentStack.size())
        return;
    auto& stack = data->presentStack;
    CustomStyleModalItem top = stack.back();
    while (stack.size() >= static_cast<size_t>(index) + 1) {
        CustomStyleModalItem removed = std::move(stack[index]);
        stack.erase(stack.begin() + index);
        if (removed.presentDrop != top.presentDrop)
            tearDown(removed);
    }

    top.presentDrop->setClipsToBounds(false);
    std::shared_ptr<ui::View> topView = top.presentedVC->view();
    ui::View::animateWithDuration(
        kModalAnimationDuration,
        [mask = top.presentMask, topView, animations = std::move(animations)]() mutable {
            mask->setAlpha(0);
            if (animations)
                animations();
            else
                topView->setAlpha(0);
        },
        [top, completion = std::move(completion)](bool) mutable {
            tearDown(top);
            if (completion)
                completion();
        });
}

void dismissAllExistModalVC() {
    dismissModalVCAtIndex(0);
}

void setBaseViewCustomStyleModal(std::shared_ptr<ui::View> view) {
    CustomModalStyleData::setBaseView(std::move(view));
}

bool isPresentedCustomStyleModal(const ui::ViewController& self) {
    auto data = CustomModalStyleData::existingData();
    if (!data)
        return false;
    for (const auto& item : data->presentStack)
        if (isSelfOrParent(item.presentedVC, self))
            return true;
    return false;
}

ui::Rect presentedFrameForCustomStyle(const ui::ViewController& self) {
    auto data = CustomModalStyleData::existingData();
    if (!data)
        return {};
    for (const auto& item : data->presentStack)
        if (isSelfOrParent(item.presentedVC, self))
            return item.presentFrame;
    return {};
}

}  // namespace UIViewControllerCustomStyleModal
