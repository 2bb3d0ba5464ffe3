#include "UI/Kit/ZDScrollView.h"

std::shared_ptr<ZDScrollView> ZDScrollView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDScrollView> view(new ZDScrollView());
    view->initWithFrame(frame);
    return view;
}
