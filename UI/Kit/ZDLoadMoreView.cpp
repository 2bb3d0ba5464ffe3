#include "UI/Kit/ZDLoadMoreView.h"

#include "UI/Kit/LoadMoreFooter.h"

std::shared_ptr<ZDLoadMoreView> ZDLoadMoreView::create(const ui::Rect& frame) {
    auto footer = std::shared_ptr<ZDLoadMoreView>(new ZDLoadMoreView());
    footer->initWithFrame(frame);
    return footer;
}

void ZDLoadMoreView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    LoadMoreFooter<ZDLoadMoreView>::setUp(*this);
}

void ZDLoadMoreView::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    LoadMoreFooter<ZDLoadMoreView>::didMoveToSuperview(*this);
}

void ZDLoadMoreView::loadMoreScrollViewDidScroll(ui::ScrollView& scrollView) {
    LoadMoreFooter<ZDLoadMoreView>::didScroll(*this, scrollView);
}

void ZDLoadMoreView::loadMoreScrollViewDidFinishedLoading(ui::ScrollView& scrollView) {
    LoadMoreFooter<ZDLoadMoreView>::didFinishLoading(*this, scrollView);
}
