// The banner carousel: a horizontally paging strip that shows one item view per page,
// advances by itself every 4 seconds while it has two or more items, wraps from the last
// item to the first (and back) without a visible jump, shows page dots and reports slides
// and touches to its host. It knows nothing of banners: its items are the host's styled
// cells.
//
// Contract: main thread only. Made with create(frame); the host sets the delegate, adds it,
// then calls initElements() once and buildScrollBanner() with at least one item. The inner
// scroll view (tag 47888) has n + 2 pages: page 0 is a copy of the last item, pages 1 to n
// the items, page n + 1 a copy of the first item. The timer holds the carousel weakly and is
// stopped when the carousel goes away. The host is held weakly.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class ImageView;
}
class BannerScrollView;
class ZDPageControl;
class ZDStyledCell;

class ZDBannerViewDelegate {
public:
    virtual ~ZDBannerViewDelegate() = default;
    // A single-finger touch began on the carousel.
    virtual void onTouchesBegan(BannerScrollView&) {}
    // A single-finger touch ended with a tap count other than 1.
    virtual void onTouchesEnded(BannerScrollView&) {}
    // Asked during hit-testing; nullopt: not implemented.
    virtual std::optional<bool> bannerViewShouldRespondTouch(BannerScrollView&) { return std::nullopt; }
    // The user slid from one dot to another.
    virtual void setUserTrack(int fromDot, int toDot) = 0;
};

class BannerScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr int kScrollViewTag = 47888;
    static constexpr double kAdvanceInterval = 4.0;

    static std::shared_ptr<BannerScrollView> create(const ui::Rect& frame = {});
    ~BannerScrollView() override;
    std::string className() const override { return "BannerScrollView"; }

    // Builds the inner scroll view and the dots over the current bounds.
    void initElements();
    // Lays out the pages for these items (at least one) and restarts the timer.
    void buildScrollBanner(const std::vector<std::shared_ptr<ZDStyledCell>>& items);
    void startScrollBannerTimer();
    void stopScrollBannerTimer();
    // Snaps a strip resting between pages onto a whole page.
    void fixScrollDisplay();

    std::shared_ptr<ZDBannerViewDelegate> zdBannerViewDelegate() const { return delegate_.lock(); }
    void setZdBannerViewDelegate(const std::shared_ptr<ZDBannerViewDelegate>& delegate) { delegate_ = delegate; }

    const std::vector<std::shared_ptr<ZDStyledCell>>& items() const { return items_; }
    std::shared_ptr<ui::ScrollView> scrollView();
    const std::shared_ptr<ZDPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<base::Timer>& timer() const { return timer_; }
    // The page under the strip's left edge: the integer part of offset / width.
    int pageShown();
    // The item a tap on the page shown means: page 0 is the last item, page n + 1 the first.
    int itemIndexShown();

    // One firing of the auto-advance timer.
    void advance();

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    // A touch taken over by a drag (the page's pull, the strip's own drag) lifts the finger
    // as far as the timer is concerned: it runs again (a drag of the strip stops it anew).
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;
    std::shared_ptr<ui::View> hitTest(ui::Point point, ui::Event* event) override;

    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

protected:
    BannerScrollView() = default;

private:
    double pageWidth() const { return bounds().size.width; }
    void jumpToPage(int page);
    void setDot(int dot);
    // Sets the item's picture on its wrap copies, now or when it is decoded.
    void showPicture(const ZDStyledCell& item, const std::vector<std::shared_ptr<ui::ImageView>>& copies);

    std::vector<std::shared_ptr<ZDStyledCell>> items_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ZDPageControl> pageControl_;
    std::shared_ptr<base::Timer> timer_;
    std::weak_ptr<ZDBannerViewDelegate> delegate_;
    std::map<std::string, std::shared_ptr<ui::Image>> filePictures_;  // read by showPicture()
};
