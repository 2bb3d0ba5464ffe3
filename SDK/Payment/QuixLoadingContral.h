// The payment library's loading layer: a full-screen view (it takes every touch while shown)
// with a transparent black backdrop (tag 1001) and a "加载中" toast with a spinner, and its
// one-per-process controller that lays it over the first window.
//
// Contract: showLoading and dismissLoading may be called from any thread; they run
// themselves on the main thread and wait. The view is made once and reused. While it is in a
// window, including the 0.2-second fade after a dismissal, showLoading does nothing.
#pragma once

#include <memory>

#include "ui/View.h"

// Makes `view` the size of the screen and gives it a transparent black backdrop (tagged) as
// its first subview: the base of the library's alert and loading layers.
void quixInitFullScreenWithBackdrop(ui::View& view, int backdropTag);

class QuixLoadingView final : public ui::View {
public:
    static constexpr int kBackdropTag = 1001;
    static std::shared_ptr<QuixLoadingView> create();
    std::string className() const override { return "QuixLoadingView"; }
    std::shared_ptr<ui::View> backdrop() const;
};

class QuixLoadingContral final {
public:
    static std::shared_ptr<QuixLoadingContral> shared();

    void showLoading();
    void dismissLoading();

    bool isShowing() const { return view_ && view_->window() != nullptr; }
    std::shared_ptr<QuixLoadingView> loadingView() const { return view_; }

private:
    std::shared_ptr<QuixLoadingView> view_;
};
