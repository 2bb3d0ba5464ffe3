#include "UI/Kit/LoadMoreView.h"

#include "UI/Kit/LoadMoreFooter.h"

std::shared_ptr<LoadMoreView> LoadMoreView::create(const ui::Rect& frame) {
    auto footer = std::shared_ptr<LoadMoreView>(new LoadMoreView());
    footer->initWithFrame(frame);
    return footer;
}

void LoadMoreView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    LoadMoreFooter<LoadMoreView>::setUp(*this);
}

void LoadMoreView::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    LoadMoreFooter<LoadMoreView>::didMoveToSuperview(*this);
}

void LoadMoreView::loadMoreScrollViewDidScroll(ui::ScrollView& scrollView) {
    LoadMoreFooter<LoadMoreView>::didScroll(*this, scrollView);
}

void LoadMoreView::loadMoreScrollViewDidFinishedLoading(ui::ScrollView& scrollView) {
    LoadMoreFooter<LoadMoreView>::didFinishLoading(*this, scrollView);
}
