// The navigation bar that shrinks while a result list scrolls down: from 44 points to a
// 20-point strip that keeps only a small fake title, and back to 44 as the list scrolls up.
// Meanwhile the bar's own views are hidden, replaced by a picture of the bar that shrinks and
// fades about the bar's centre and by the white fake title shrinking with it, and the stack's
// back swipe is off. The item list and the shop results both drive one from their table's
// scroll events.
//
// Contract: main thread only. The shrinker owns its picture and title views, holds the
// navigation weakly and shows again only the bar views it hid itself. States: 1 the bar whole
// (the start), 2 on its way, 0 shrunk to 20.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class ImageView;
class Label;
class NavigationController;
class ScrollView;
class View;
}  // namespace ui

class NavigationBarShrinker final {
public:
    static constexpr double kBarHeight = 44;
    static constexpr double kShrunkBarHeight = 20;
    static constexpr int kShrunk = 0, kWhole = 1, kMoving = 2;

    struct Host {
        // The navigation whose bar shrinks now; null once the host has left its stack.
        std::function<std::shared_ptr<ui::NavigationController>()> navigation;
        // The fake title, asked each time the bar begins to shrink.
        std::function<std::string()> fakeTitle;
        // After every update: how many points the bar is below 44.
        std::function<void(double decrease)> barDidDecrease;
    };

    explicit NavigationBarShrinker(Host host);
    ~NavigationBarShrinker();
    NavigationBarShrinker(const NavigationBarShrinker&) = delete;
    NavigationBarShrinker& operator=(const NavigationBarShrinker&) = delete;

    // The table's drag start and scroll events. Scrolling down shrinks the bar by the distance
    // from the drag's start; scrolling back up grows it once within 44 points of that start.
    // Pulling the list below its top with the bar whole changes nothing.
    void dragBegan(const ui::ScrollView& scroll);
    void scrolled(const ui::ScrollView& scroll);
    // Off while the host sets its table's insets: those scroll events are not the shopper's.
    bool respondsToScroll = true;

    // Lays the bar out `offset` points below 44 (held between 20 and 44).
    void update(double offset);
    // Brings a bar that is not whole back to 44, its own views shown again.
    void reset();
    // Shows again the bar views the shrinking hid (nothing when it hid none).
    void showBarContent();

    int state() const { return state_; }
    const std::shared_ptr<ui::ImageView>& snapshotView() const { return snapshotView_; }
    const std::shared_ptr<ui::Label>& fakeTitleView() const { return fakeTitleView_; }

private:
    void prepare(ui::NavigationController& navigation);
    void restore();
    void setBackGestureEnabled(bool enabled);
    // The host's navigation, else the one the bar began to shrink in (a host being popped has
    // left its stack before it disappears).
    std::shared_ptr<ui::NavigationController> barNavigation() const;

    Host host_;
    ui::Point lastDragPoint_;
    ui::Point beginDragPoint_;
    bool isSnapShotReady_ = false;
    int state_ = kWhole;
    std::shared_ptr<ui::ImageView> snapshotView_;
    std::shared_ptr<ui::Label> fakeTitleView_;
    std::weak_ptr<ui::NavigationController> barNavigation_;
    std::vector<std::weak_ptr<ui::View>> hiddenBarViews_;
};
