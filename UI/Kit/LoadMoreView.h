// A load-more footer that screens attach themselves to plain tables, scroll views and
// waterfall views and drive from their own scroll callbacks. It behaves as ZDLoadMoreView
// and also keeps its own isLoading flag: cleared and then set to the delegate's answer on
// each qualifying scroll, set when it starts a load, cleared when the load ends.
//
// Contract: as ZDLoadMoreView (main thread; the delegate is held weakly; the footer is shown,
// the inset enlarged and isLoading set before the delegate hears of the load).
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
class ScrollView;
}  // namespace ui

class LoadMoreView;

class LoadMoreViewDelegate {
public:
    virtual ~LoadMoreViewDelegate() = default;
    // The footer has started showing: load the next page.
    virtual void loadMoreScrollViewDidTriggerLoadMore(LoadMoreView& footer) = 0;
    // A page load is still running.
    virtual bool loadMoreScrollViewIsLoading(LoadMoreView& footer) = 0;
    // More pages exist.
    virtual bool loadMoreScrollViewNeedLoadMore(LoadMoreView& footer) = 0;
};

class LoadMoreView : public ui::View {
public:
    static std::shared_ptr<LoadMoreView> create(const ui::Rect& frame);
    std::string className() const override { return "LoadMoreView"; }

    bool isLoading = false;
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
    // The bottom content inset the scroll view had when the footer was added to it.
    double bottomDistance() const { return bottomDistance_; }
    std::weak_ptr<LoadMoreViewDelegate> delegate;

    void loadMoreScrollViewDidScroll(ui::ScrollView& scrollView);
    void loadMoreScrollViewDidFinishedLoading(ui::ScrollView& scrollView);

    void didMoveToSuperview() override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    LoadMoreView() = default;

private:
    template <class Footer>
    friend struct LoadMoreFooter;

    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    double bottomDistance_ = 0;
};
