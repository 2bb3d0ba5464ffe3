#include "SDK/Payment/QuixLoadingContral.h"

#include "SDK/Payment/NBRToastView.h"
#include "SDK/TestingReset.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "ui/Window.h"

void quixInitFullScreenWithBackdrop(ui::View& view, int backdropTag) {
    const ui::Rect screen = ui::Window::screenBounds();
    view.initWithFrame({0, 0, screen.size.width, screen.size.height});
    auto backdrop = ui::View::create({0, 0, screen.size.width, screen.size.height});
    backdrop->setBackgroundColor(ui::Color::black());
    backdrop->setAlpha(0);
    backdrop->tag = backdropTag;
    view.addSubview(backdrop);
}

std::shared_ptr<QuixLoadingView> QuixLoadingView::create() {
    std::shared_ptr<QuixLoadingView> view(new QuixLoadingView());
    quixInitFullScreenWithBackdrop(*view, kBackdropTag);
    auto toast = NBRToastView::create("加载中", 3);
    view->addSubview(toast);
    toast->showToast();
    return view;
}

std::shared_ptr<ui::View> QuixLoadingView::backdrop() const {
    for (const auto& subview : subviews()) {
        if (subview->tag == kBackdropTag)
            return subview;
    }
    return nullptr;
}

namespace {
base::SharedInstance<QuixLoadingContral>& sharedQuixLoadingContral() {
    static auto* slot = new base::SharedInstance<QuixLoadingContral>();
    return *slot;
}
}  // namespace

std::shared_ptr<QuixLoadingContral> QuixLoadingContral::shared() {
    return sharedQuixLoadingContral().get([] { return std::shared_ptr<QuixLoadingContral>(new QuixLoadingContral()); });
}

void resetQuixLoadingContralForTesting() { sharedQuixLoadingContral().resetForTesting(); }

void QuixLoadingContral::showLoading() {
    base::dispatchMainSync([this] {
        if (isShowing())
            return;
        if (!view_)
            view_ = QuixLoadingView::create();
        auto windows = ui::Window::windows();
        if (!windows.empty())
            windows.front()->addSubview(view_);
    });
}

void QuixLoadingContral::dismissLoading() {
    base::dispatchMainSync([this] {
        if (!view_)
            return;
        auto view = view_;
        ui::View::animateWithDuration(0.2, [view] {
            if (auto backdrop = view->backdrop())
                backdrop->setAlpha(0);
        }, [view](bool) { view->removeFromSuperview(); });
    });
}
