#include "UI/Kit/ZDMaskView.h"

std::shared_ptr<ZDMaskView> ZDMaskView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDMaskView> view(new ZDMaskView);
    view->initWithFrame(frame);
    return view;
}

void ZDMaskView::touchesBegan(const ui::TouchSet& /*touches*/, ui::Event& /*event*/) {
    // Not passed on to the base: the touch ends here.
    if (auto target = delegate.lock()) target->didTouchMask(*this);
}
