#include "UI/Kit/ZDLandscapePageView.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ZDLandscapePageView> ZDLandscapePageView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDLandscapePageView> view(new ZDLandscapePageView);
    view->initWithFrame(frame);
    return view;
}

ZDLandscapePageView::~ZDLandscapePageView() {
    if (pagingScrollView_)
        pagingScrollView_->setDelegate(nullptr);
}

void ZDLandscapePageView::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(false);

    pagingScrollView_ = ui::ScrollView::create(bounds());
    pagingScrollView_->pagingEnabled = true;
    pagingScrollView_->scrollsToTop = false;
    pagingScrollView_->showsHorizontalScrollIndicator = false;
    pagingScrollView_->showsVerticalScrollIndicator = false;
    pagingScrollView_->setBackgroundColor(ui::Color::clear());
    auto self = std::static_pointer_cast<ZDLandscapePageView>(sharedFromThis());
    pagingScrollView_->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(self, this));
    addSubview(pagingScrollView_);

    pageControl_ = ui::PageControl::create();
    pageControl_->setBackgroundColor(ui::Color::clear());
    pageControl_->setNumberOfPages(0);
    pageControl_->setCurrentPage(0);
    pageControl_->setHidesForSinglePage(true);
    std::weak_ptr<ZDLandscapePageView> weak = self;
    pageControl_->addTarget(
        self,
        [weak](ui::Control& sender, unsigned) {
            if (auto view = weak.lock())
                view->pageWillChange(static_cast<ui::PageControl&>(sender));
        },
        ui::ControlEventValueChanged);
    addSubview(pageControl_);
}

void ZDLandscapePageView::layoutSubviews() {
    View::layoutSubviews();
    auto source = dataSource.lock();
    if (!source)
        return;
    const int count = std::max(0, source->numberOfPagesInPageView(*this));
    numberOfPage_ = static_cast<unsigned>(count);
    pageControl_->setNumberOfPages(count);

    const ui::Rect area = bounds();
    pagingScrollView_->setContentSize({area.width() * count, area.height()});

    const ui::Size dots = pageControl_->sizeForNumberOfPages(count);
    const ui::Rect scrollFrame = pagingScrollView_->frame();
    const double centerX = scrollFrame.x() + scrollFrame.width() / 2;
    pageControl_->setFrame({centerX - dots.width / 2, pagingScrollView_->bounds().height() - dots.height,
                            dots.width, dots.height});
    loadAllPages();
}

void ZDLandscapePageView::loadAllPages() {
    auto source = dataSource.lock();
    std::vector<std::weak_ptr<ui::View>> loaded;
    if (source) {
        const double width = pagingScrollView_->frame().width();
        for (unsigned i = 0; i < numberOfPage_; ++i) {
            auto page = source->zdLandscapePageViewViewForPageAtIndex(*this, static_cast<int>(i));
            if (!page)
                continue;
            const ui::Size own = page->frame().size;
            page->setFrame({width * i, 0, own.width, own.height});
            if (page->superview().get() != pagingScrollView_.get())
                pagingScrollView_->addSubview(page);
            loaded.push_back(page);
        }
    }
    // Pages of the last load that the data source no longer answers leave the scroll view.
    for (const auto& weakOld : pages_) {
        auto old = weakOld.lock();
        if (!old || old->superview().get() != pagingScrollView_.get())
            continue;
        const bool kept = std::any_of(loaded.begin(), loaded.end(),
                                      [&](const std::weak_ptr<ui::View>& p) { return p.lock() == old; });
        if (!kept)
            old->removeFromSuperview();
    }
    pages_ = std::move(loaded);
}

void ZDLandscapePageView::setSelectedIndex(int index, bool animated) {
    selectedIndex = index;
    const ui::Size size = pagingScrollView_->frame().size;
    pagingScrollView_->scrollRectToVisible({size.width * index, 0, size.width, size.height}, animated);
}

void ZDLandscapePageView::pageWillChange(ui::PageControl& pageControl) {
    selectedIndex = pageControl.currentPage();
}

void ZDLandscapePageView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    if (width <= 0)
        return;
    const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
    if (page >= 0 && page < static_cast<int>(numberOfPage_) && page != pageControl_->currentPage()) {
        selectedIndex = page;
        pageControl_->setCurrentPage(page);
    }
}

void ZDLandscapePageView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (auto d = delegate.lock())
        d->zdLandscapePageViewDidStopToPage(*this, selectedIndex);
}
