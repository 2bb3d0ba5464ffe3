// The pull-to-refresh control of the scrolling screens: it sits inside a scroll view behind
// the content (or under it, with attachBottom), fills a circular indicator as the user pulls,
// and on a release past 60 points tells its delegate to reload, holding the content 60 points
// away from the edge until the owner reports that loading has finished.
//
// Contract:
// - Main thread only. Made with create(scrollView), which inserts the control into the scroll
//   view at index 0; the scroll view owns it. The control holds the scroll view and its
//   delegate weakly.
// - The owner forwards the scroll view's scroll and end-of-drag events
//   (refreshScrollViewDidScroll, refreshScrollViewDidEndDragging) and reports the end of a
//   reload (refreshScrollViewDidFinishedLoading).
// - The scroll view's inset at rest is followed: a change of the inset made while the control
//   is not loading becomes the inset restored after the next refresh; one made while loading
//   is not taken.
// - Attached at the bottom, the pull counts from where the content's end rests: the content's
//   end, or for short content the view's bottom less the resting top inset. A table laid out
//   under the bars (a top inset) therefore shows the footer only when pulled past its end.
// - Removed from its scroll view, the control forgets it and all its entry points do nothing.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class ZDRefreshControl;
class ZDShapeProgressView;

// States of the control.
inline constexpr int ZDRefreshPulling = 0;  // released now, it would refresh
inline constexpr int ZDRefreshNormal = 1;
inline constexpr int ZDRefreshLoading = 2;

// The user-defaults key under which the last-updated text is kept.
inline constexpr char ZDRefreshControlLastRefreshKey[] = "ZDRefreshControl_LastRefresh";

class ZDRefreshControlDelegate {
public:
    virtual ~ZDRefreshControlDelegate() = default;
    // The user released past the trigger distance: start reloading.
    virtual void refreshDidTriggerRefresh(ZDRefreshControl& control) = 0;
    // A reload is running: scrolling does not change the state and no new refresh starts.
    virtual bool refreshDataSourceIsLoading(ZDRefreshControl& control) = 0;
    // The time of the last refresh for the last-updated label; nullopt: not implemented
    // (the label is then empty).
    virtual std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) {
        return std::nullopt;
    }
};

class ZDRefreshControl : public ui::View {
public:
    // The control for `scrollView`, already inserted into it behind every other subview;
    // hidden and in state Normal.
    static std::shared_ptr<ZDRefreshControl> create(const std::shared_ptr<ui::ScrollView>& scrollView);
    ~ZDRefreshControl() override;
    std::string className() const override { return "ZDRefreshControl"; }

    int state() const { return state_; }
    void setState(int state);
    // Stores the text of status 0, 1 or 2 (other statuses are ignored) and shows the current
    // state's text again.
    void setStatusText(const std::string& text, int status);
    bool attachBottom() const { return attachBottom_; }
    void setAttachBottom(bool attachBottom);

    void refreshScrollViewDidScroll();
    void refreshScrollViewDidEndDragging();
    void refreshScrollViewDidFinishedLoading();
    // Shows the delegate's last-refresh time ("HH:mm") and keeps the text in user defaults.
    void refreshLastUpdatedDate();
    // Sends the control to the back of the scroll view's subviews when it is not there.
    void ensureInBack();

    const std::shared_ptr<ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ZDShapeProgressView>& indicatorView() const { return indicatorView_; }
    // The scroll view the control is in; null once removed from it.
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    // The scroll view's inset at rest.
    const ui::EdgeInsets& originalContentInset() const { return originalContentInset_; }

    bool canTriggerRefresh = true;
    bool ignoreScrollViewContentInset = false;
    std::weak_ptr<ZDRefreshControlDelegate> delegate;

    void willMoveToSuperview(ui::View* newSuperview) override;

protected:
    ZDRefreshControl() = default;

private:
    void initInScrollView(const std::shared_ptr<ui::ScrollView>& scrollView);
    // Takes a change of the scroll view's inset made while not loading as the resting inset.
    void observeContentInset();
    bool delegateIsLoading();
    // The pull past the edge the control sits at (negative above the top, positive past the
    // bottom).
    double currentPull(const ui::ScrollView& scrollView) const;
    double contentEnd(const ui::ScrollView& scrollView) const;
    void trigger();

    std::weak_ptr<ui::ScrollView> scrollView_;
    ui::EdgeInsets originalContentInset_;
    ui::EdgeInsets seenContentInset_;  // the scroll view's inset when last looked at
    std::shared_ptr<ZDShapeProgressView> indicatorView_;
    std::array<std::string, 3> statusText_;
    bool attachBottom_ = false;
    int state_ = ZDRefreshNormal;
    std::shared_ptr<ui::Label> lastUpdatedLabel_;
    std::shared_ptr<ui::Label> statusLabel_;
};
