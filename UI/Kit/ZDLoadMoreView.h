// The load-more footer of the paged table: hidden under the content until the user scrolls
// past the end, then shown with a spinning indicator while its delegate loads the next page.
//
// Contract:
// - Main thread only. Made with create(frame); the owner adds it to a scroll view, whose
//   bottom content inset at that moment becomes bottomDistance().
// - The owner forwards the scroll view's scrolls (loadMoreScrollViewDidScroll) and reports the
//   end of a page load (loadMoreScrollViewDidFinishedLoading), which hides the footer and gives
//   the scroll view its bottom inset back.
// - When the footer starts a load it is already shown and the inset already enlarged when the
//   delegate hears loadMoreScrollViewDidTriggerLoadMore, so a delegate that finishes (or
//   refuses) at once can hide it again from inside that call.
// - The delegate is held weakly; a gone delegate counts as "not loading, no more pages".
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
class ScrollView;
}  // namespace ui

class ZDLoadMoreView;

class ZDLoadMoreViewDelegate {
public:
    virtual ~ZDLoadMoreViewDelegate() = default;
    // The footer has started showing: load the next page.
    virtual void loadMoreScrollViewDidTriggerLoadMore(ZDLoadMoreView& footer) = 0;
    // A page load is still running.
    virtual bool loadMoreScrollViewIsLoading(ZDLoadMoreView& footer) = 0;
    // More pages exist.
    virtual bool loadMoreScrollViewNeedLoadMore(ZDLoadMoreView& footer) = 0;
};

class ZDLoadMoreView : public ui::View {
public:
    static std::shared_ptr<ZDLoadMoreView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDLoadMoreView"; }

    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
    // The bottom content inset the scroll view had when the footer was added to it.
    double bottomDistance() const { return bottomDistance_; }
    std::weak_ptr<ZDLoadMoreViewDelegate> delegate;

    void loadMoreScrollViewDidScroll(ui::ScrollView& scrollView);
    void loadMoreScrollViewDidFinishedLoading(ui::ScrollView& scrollView);

    void didMoveToSuperview() override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDLoadMoreView() = default;

private:
    template <class Footer>
    friend struct LoadMoreFooter;

    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    double bottomDistance_ = 0;
};
