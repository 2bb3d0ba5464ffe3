// The behaviour the two load-more footers (ZDLoadMoreView, LoadMoreView) share; included only
// by their sources. A footer with an `isLoading` field also keeps that flag up to date.
//
// Contract: main thread only; Footer has indicator_, bottomDistance_ and a weak `delegate`
// whose methods take the footer itself.
#pragma once

#include <algorithm>
#include <memory>

#include "ui/ActivityIndicatorView.h"
#include "ui/ScrollView.h"

template <class Footer>
struct LoadMoreFooter {
    static constexpr bool kKeepsLoadingFlag = requires(Footer& f) { f.isLoading = true; };

    static void setUp(Footer& footer) {
        using ui::Autoresizing;
        footer.autoresizingMask =
            Autoresizing::FlexibleWidth | Autoresizing::FlexibleRightMargin | Autoresizing::FlexibleBottomMargin;
        auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        indicator->autoresizingMask = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin |
                                      Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin;
        const ui::Rect b = footer.bounds();
        indicator->setCenter({b.midX(), b.midY()});
        indicator->setHidesWhenStopped(true);
        footer.addSubview(indicator);
        footer.indicator_ = indicator;
        footer.setHidden(true);
    }

    static void didMoveToSuperview(Footer& footer) {
        if (auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(footer.superview()))
            footer.bottomDistance_ = scrollView->contentInset().bottom;
    }

    static void didScroll(Footer& footer, ui::ScrollView& scrollView) {
        if (!footer.isHidden() || footer.indicator_->isAnimating())
            return;
        const double contentH = scrollView.contentSize().height;
        const double frameH = scrollView.frame().height();
        const double offY = scrollView.contentOffset().y;
        const bool pastTheEnd = offY > std::max(contentH - frameH, 0.0);
        if (!pastTheEnd && !(contentH < frameH))
            return;

        auto delegate = footer.delegate.lock();
        const bool loading = delegate && delegate->loadMoreScrollViewIsLoading(footer);
        if constexpr (kKeepsLoadingFlag) {
            footer.isLoading = false;
            footer.isLoading = loading;
        }
        if (!delegate || loading || !delegate->loadMoreScrollViewNeedLoadMore(footer))
            return;

        // Show first, then tell the delegate: a delegate that ends (or refuses) the load inside
        // the call hides the footer again and it stays hidden.
        footer.indicator_->startAnimating();
        ui::Rect frame = footer.frame();
        frame.origin.y = contentH;
        footer.setFrame(frame);
        ui::EdgeInsets inset = scrollView.contentInset();
        inset.bottom = frame.height() + footer.bottomDistance_;
        scrollView.setContentInset(inset);
        footer.setHidden(false);
        if constexpr (kKeepsLoadingFlag)
            footer.isLoading = true;
        delegate->loadMoreScrollViewDidTriggerLoadMore(footer);
    }

    static void didFinishLoading(Footer& footer, ui::ScrollView& scrollView) {
        footer.indicator_->stopAnimating();
        ui::EdgeInsets inset = scrollView.contentInset();
        inset.bottom = footer.bottomDistance_;
        scrollView.setContentInset(inset);
        footer.setHidden(true);
        if constexpr (kKeepsLoadingFlag)
            footer.isLoading = false;
    }
};
