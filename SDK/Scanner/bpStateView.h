// The scanner's loading overlay: an animated loading picture, in the full-screen variant over
// a dimmed panel with the message "正在联网获取数据". States: 0 hidden, 1 loading (animating),
// 2 shown without animation. A tap while loading tells the delegate.
//
// Contract: main thread. The two shared views live for the process (the test reset drops
// them); the delegate is held weakly.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

class bpStateViewDelegate {
public:
    virtual ~bpStateViewDelegate() = default;
    virtual void onStateViewTouchEnd() {}
};

class bpStateView final : public ui::View {
public:
    static std::shared_ptr<bpStateView> sharedInstSingle();  // the picture alone
    static std::shared_ptr<bpStateView> sharedInstAll();     // over the dimmed panel
    static std::shared_ptr<bpStateView> createWithFrame(const ui::Rect& frame, bool backView);
    static void resetForTesting();
    std::string className() const override { return "bpStateView"; }

    int32_t state() const { return state_; }
    void setState(int32_t state);
    // State 0 only: the picture grows and fades, then the view hides and `completed` runs.
    void setStateCompleted(int32_t state, std::function<void()> completed);
    void showStateViewSingleAtCenter(ui::Point centre, const std::shared_ptr<ui::View>& superview);
    // Over the application's key window.
    void showStateViewAll();
    void hideStateView();

    std::shared_ptr<bpStateViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<bpStateViewDelegate>& delegate) { delegate_ = delegate; }

    const std::shared_ptr<ui::ImageView>& loadingView() const { return loadingView_; }
    std::shared_ptr<ui::View> backView() const { return backView_.lock(); }

protected:
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;

private:
    void build(bool withBackView);

    std::shared_ptr<ui::ImageView> loadingView_;
    std::vector<std::shared_ptr<ui::Image>> loadingImages_;
    std::weak_ptr<ui::View> backView_;  // kept alive as a subview
    int32_t state_ = 0;
    std::weak_ptr<bpStateViewDelegate> delegate_;
};
