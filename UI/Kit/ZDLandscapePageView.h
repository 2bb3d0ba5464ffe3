// A horizontal pager: a paging scroll view holding one page view per page, supplied by a data
// source, with the platform's page dots at the bottom. It reports the page where a fling
// stopped.
//
// Contract: main thread only. The data source and the delegate are not owned (held weakly).
// Each layout asks the data source for every page again and places the answers; a page view
// already in the scroll view is moved, not added twice, and a page the data source no longer
// answers leaves the scroll view. Tapping the dots changes selectedIndex without scrolling.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

class ZDLandscapePageView;

class ZDLandscapePageViewDataSource {
public:
    virtual ~ZDLandscapePageViewDataSource() = default;
    virtual int numberOfPagesInPageView(ZDLandscapePageView& view) = 0;
    virtual std::shared_ptr<ui::View> zdLandscapePageViewViewForPageAtIndex(ZDLandscapePageView& view,
                                                                            int index) = 0;
};

class ZDLandscapePageViewDataDelegate {
public:
    virtual ~ZDLandscapePageViewDataDelegate() = default;
    // Optional: answers false when not implemented.
    virtual bool zdLandscapePageViewDidStopToPage(ZDLandscapePageView&, int /*page*/) { return false; }
};

class ZDLandscapePageView : public ui::View, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<ZDLandscapePageView> create(const ui::Rect& frame = {});
    ~ZDLandscapePageView() override;
    std::string className() const override { return "ZDLandscapePageView"; }

    const std::shared_ptr<ui::ScrollView>& pagingScrollView() const { return pagingScrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    unsigned numberOfPage() const { return numberOfPage_; }

    std::weak_ptr<ZDLandscapePageViewDataSource> dataSource;
    std::weak_ptr<ZDLandscapePageViewDataDelegate> delegate;
    int selectedIndex = 0;

    // Stores the index and scrolls its page into view.
    void setSelectedIndex(int index, bool animated);
    // Places every page of the data source in the scroll view.
    void loadAllPages();
    // The page control's value changed: its page becomes selectedIndex (the pages stay).
    void pageWillChange(ui::PageControl& pageControl);

    void layoutSubviews() override;
    void initWithFrame(const ui::Rect& frame) override;

    // ScrollViewDelegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    ZDLandscapePageView() = default;

private:
    std::shared_ptr<ui::ScrollView> pagingScrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    unsigned numberOfPage_ = 0;
    std::vector<std::weak_ptr<ui::View>> pages_;  // the page views placed by the last load
};
