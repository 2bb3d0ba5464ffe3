#include "UI/Search/NavigationBarShrinker.h"

#include <algorithm>

#include "Assist/UIDeviceEX.h"
#include "UI/Kit/ZDNavigationController.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Snapshot.h"

NavigationBarShrinker::NavigationBarShrinker(Host host) : host_(std::move(host)) {}

NavigationBarShrinker::~NavigationBarShrinker() {
    if (snapshotView_) snapshotView_->removeFromSuperview();
    if (fakeTitleView_) fakeTitleView_->removeFromSuperview();
}

std::shared_ptr<ui::NavigationController> NavigationBarShrinker::barNavigation() const {
    auto navigation = host_.navigation ? host_.navigation() : nullptr;
    return navigation ? navigation : barNavigation_.lock();
}

void NavigationBarShrinker::dragBegan(const ui::ScrollView& scroll) {
    if (!respondsToScroll) return;
    lastDragPoint_ = scroll.contentOffset();
    beginDragPoint_ = scroll.contentOffset();
}

void NavigationBarShrinker::scrolled(const ui::ScrollView& scroll) {
    if (!respondsToScroll) return;
    const double y = scroll.contentOffset().y;
    if (state_ == kWhole && y < -scroll.contentInset().top) return;
    if (y > lastDragPoint_.y) {
        if (state_ != kShrunk) {
            state_ = kMoving;
            update(y - beginDragPoint_.y);
        }
    } else if (y < lastDragPoint_.y) {
        if (state_ != kWhole) {
            state_ = kMoving;
            update(std::max(0.0, kBarHeight - (beginDragPoint_.y - y)));
        }
    } else {
        return;
    }
    lastDragPoint_ = scroll.contentOffset();
}

void NavigationBarShrinker::update(double offset) {
    auto navigation = barNavigation();
    if (!navigation) return;
    if (!isSnapShotReady_) prepare(*navigation);
    auto bar = navigation->navigationBar();
    const double height = std::clamp(kBarHeight - offset, kShrunkBarHeight, kBarHeight);
    ui::Rect frame = bar->frame();
    frame.size.height = height;
    bar->setFrame(frame);
    // The picture is gone from 33 points down; the title stays to the end.
    snapshotView_->setAlpha(std::max(0.0, 1 - 2 * (kBarHeight - height) / 22));
    const double c = height / kBarHeight;
    const ui::Rect shrunk{160 - 160 * c, height / 2 - 22 * c, 320 * c, 44 * c};
    snapshotView_->setFrame(shrunk);
    fakeTitleView_->setFrame(shrunk);
    fakeTitleView_->setFont(ui::Font::named("Helvetica Neue", 15 * c));
    if (height == kShrunkBarHeight) {
        state_ = kShrunk;
    } else if (height == kBarHeight) {
        if (state_ != kWhole) restore();
        state_ = kWhole;
    }
    if (host_.barDidDecrease) host_.barDidDecrease(kBarHeight - height);
}

void NavigationBarShrinker::reset() {
    if (state_ != kWhole) update(0);
}

void NavigationBarShrinker::prepare(ui::NavigationController& navigation) {
    auto bar = navigation.navigationBar();
    barNavigation_ = std::static_pointer_cast<ui::NavigationController>(navigation.sharedFromThis());
    auto picture = ui::snapshotView(*bar, ui::Screen::mainScreen()->scale());
    hiddenBarViews_.clear();
    for (const auto& view : bar->subviews()) {
        if (bar->isBackgroundView(*view) || view->isHidden() || view == snapshotView_ || view == fakeTitleView_)
            continue;
        view->setHidden(true);
        hiddenBarViews_.push_back(view);
    }
    if (!snapshotView_) snapshotView_ = ui::ImageView::create({0, 0, 320, kBarHeight});
    snapshotView_->setImage(picture);
    snapshotView_->setHidden(false);
    bar->addSubview(snapshotView_);
    if (!fakeTitleView_) {
        fakeTitleView_ = ui::Label::create({0, 0, 320, kBarHeight});
        fakeTitleView_->setBackgroundColor(ui::Color::clear());
        fakeTitleView_->setTextColor(ui::Color::whiteColor());
        fakeTitleView_->setTextAlignment(ui::TextAlignment::Center);
        fakeTitleView_->setFont(ui::Font::named("Helvetica Neue", 15));
        fakeTitleView_->setAdjustsFontSizeToFitWidth(true);
        fakeTitleView_->setMinimumFontSize(7);
    }
    fakeTitleView_->setText(host_.fakeTitle ? host_.fakeTitle() : std::string());
    fakeTitleView_->setHidden(false);
    bar->addSubview(fakeTitleView_);
    isSnapShotReady_ = true;
    setBackGestureEnabled(false);
}

void NavigationBarShrinker::restore() {
    isSnapShotReady_ = false;
    auto zd = std::dynamic_pointer_cast<ZDNavigationController>(barNavigation());
    // A stack whose back swipe is off keeps it off.
    if (!zd || zd->isGestureEnabled()) setBackGestureEnabled(true);
    showBarContent();
    if (fakeTitleView_) fakeTitleView_->removeFromSuperview();
    if (snapshotView_) snapshotView_->removeFromSuperview();
}

void NavigationBarShrinker::showBarContent() {
    for (const auto& hidden : hiddenBarViews_)
        if (auto view = hidden.lock()) view->setHidden(false);
    hiddenBarViews_.clear();
}

void NavigationBarShrinker::setBackGestureEnabled(bool enabled) {
    auto navigation = barNavigation();
    if (!navigation) return;
    // Before system 7 the stack's own edge pan; from 7 the system's back swipe.
    if (DeviceSystemMajorVersion() >= 7) {
        if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(enabled);
    } else if (auto zd = std::dynamic_pointer_cast<ZDNavigationController>(navigation); zd && zd->screenEdgeGesture()) {
        zd->screenEdgeGesture()->setEnabled(enabled);
    }
}
