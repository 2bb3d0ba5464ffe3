#include "UI/FrontPage/BannerScrollView.h"

#include <cmath>
#include <cstdio>

#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Kit/ZDPageControl.h"
#include "UI/Kit/ZDStyledCell.h"
#include "base/FileManager.h"
#include "base/Timer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Touch.h"

std::shared_ptr<BannerScrollView> BannerScrollView::create(const ui::Rect& frame) {
    std::shared_ptr<BannerScrollView> view(new BannerScrollView);
    view->initWithFrame(frame);
    return view;
}

BannerScrollView::~BannerScrollView() {
    if (timer_)
        timer_->invalidate();
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
}

std::shared_ptr<ui::ScrollView> BannerScrollView::scrollView() {
    return std::dynamic_pointer_cast<ui::ScrollView>(viewWithTag(kScrollViewTag));
}

void BannerScrollView::initElements() {
    scrollView_ = ui::ScrollView::create(bounds());
    scrollView_->tag = kScrollViewTag;
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->bounces = true;
    scrollView_->alwaysBounceHorizontal = true;
    scrollView_->alwaysBounceVertical = false;
    scrollView_->pagingEnabled = true;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->directionalLockEnabled = true;
    scrollView_->setDelegate(std::static_pointer_cast<BannerScrollView>(sharedFromThis()));
    scrollView_->userInteractionEnabled = true;
    addSubview(scrollView_);

    pageControl_ = ZDPageControl::create();
    pageControl_->setStyle(1);
    pageControl_->hidesForSinglePage = true;
    pageControl_->normalImage = ZDImage::imageNamed("darev_dot_white_nor");
    pageControl_->selectedImage = ZDImage::imageNamed("darev_dot_white_hl");
    addSubview(pageControl_);
}

namespace {

// The app's own picture in a file, decoded once for the process and shared through the named
// pictures' table, as a named picture is: each home page made anew would otherwise decode the
// same file on the main loop. The key holds the file's time and size, so a file replaced since
// is read again.
std::shared_ptr<ui::Image> sharedFilePicture(const std::string& file) {
    const auto modified = base::modificationDate(file);
    const auto size = base::fileSize(file);
    if (!modified || !size)
        return ui::Image::withContentsOfFile(file);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "|%.6f|%llu", modified->timeIntervalSince1970(),
                  static_cast<unsigned long long>(*size));
    const std::string key = file + stamp;
    auto manager = ZDImageManager::sharedManager();
    if (auto image = manager->imageForKey(key))
        return image;
    auto image = ui::Image::withContentsOfFile(file);
    manager->setImage(image, key);
    return image;
}

}  // namespace

// A wrap copy's picture, from where the item's own cell takes it: a file only where the cell
// may read one (the app's own logo banner, a picture of the package), else the URL cache. The
// carousel is built again as each banner's picture lands, so a file is read once and kept. A
// downloaded picture is taken from memory only when it is decoded there already; else it is
// decoded on a worker and set on the copies when it lands, if they still copy that item: the
// main loop never decodes a downloaded picture.
void BannerScrollView::showPicture(const ZDStyledCell& item, const std::vector<std::shared_ptr<ui::ImageView>>& copies) {
    if (!item.jsonCell || item.jsonCell->image.empty())
        return;
    const std::string file = ZDStyledCell::localImageFile(*item.jsonCell);
    std::shared_ptr<ui::Image> picture;
    if (!file.empty()) {
        std::shared_ptr<ui::Image>& kept = filePictures_[file];
        if (!kept)
            kept = sharedFilePicture(file);
        picture = kept;
    } else if (!item.jsonCell->localImage) {
        const std::string url = item.jsonCell->image;
        auto cache = ZDURLCache::sharedCache();
        picture = cache->decodedImageWithUrl(url);
        if (!picture) {
            std::vector<std::weak_ptr<ui::ImageView>> waiting(copies.begin(), copies.end());
            std::weak_ptr<ui::ScrollView> strip = scrollView_;
            std::weak_ptr<const JsonCellData> element = item.jsonCell;
            cache->imageWithUrlInBackground(url, true, [waiting, strip, element, url](std::shared_ptr<ui::Image> image, bool) {
                auto stillCopied = element.lock();
                auto shown = strip.lock();
                if (!image || !stillCopied || stillCopied->image != url || !shown)
                    return;
                for (const auto& weakCopy : waiting) {
                    auto copy = weakCopy.lock();
                    if (copy && copy->superview() == shown && !copy->image())
                        copy->setImage(image);
                }
            });
        }
    }
    for (const auto& copy : copies)
        copy->setImage(picture);
}

void BannerScrollView::buildScrollBanner(const std::vector<std::shared_ptr<ZDStyledCell>>& items) {
    if (!scrollView_ || items.empty())
        return;
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(scrollView_->subviews()))
        subview->removeFromSuperview();
    items_ = items;
    const double w = pageWidth();
    const double h = scrollView_->frame().size.height;
    const int n = static_cast<int>(items_.size());
    for (int i = 1; i <= n; ++i) {
        const auto& item = items_[static_cast<size_t>(i - 1)];
        item->userInteractionEnabled = true;
        scrollView_->addSubview(item);
        item->setHidden(false);
        item->setFrame({w * i, 0, w, h});
    }
    // A single item is both copies: its picture is read once.
    auto firstCopy = ui::ImageView::create({w * (n + 1), 0, w, h});
    scrollView_->addSubview(firstCopy);
    auto lastCopy = ui::ImageView::create({0, 0, w, h});
    scrollView_->addSubview(lastCopy);
    if (n == 1) {
        showPicture(*items_.front(), {firstCopy, lastCopy});
    } else {
        showPicture(*items_.front(), {firstCopy});
        showPicture(*items_.back(), {lastCopy});
    }

    scrollView_->scrollEnabled = n > 1;
    pageControl_->setNumberOfPages(n);
    pageControl_->pageSpacing = 5.0;
    pageControl_->sizeToFit();
    pageControl_->setCenter({160, bounds().size.height - 10});

    scrollView_->setContentSize({w * (n + 2), h});
    scrollView_->setContentOffset({w, 0});
    pageControl_->setCurrentPage(0);
    bringSubviewToFront(pageControl_.get());
    stopScrollBannerTimer();
    startScrollBannerTimer();
}

void BannerScrollView::startScrollBannerTimer() {
    stopScrollBannerTimer();
    if (items_.size() <= 1)
        return;
    std::weak_ptr<BannerScrollView> weak = std::static_pointer_cast<BannerScrollView>(sharedFromThis());
    timer_ = base::Timer::scheduled(
        kAdvanceInterval, true,
        [weak](base::Timer&) {
            if (auto carousel = weak.lock())
                carousel->advance();
        },
        weak);
}

void BannerScrollView::stopScrollBannerTimer() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

int BannerScrollView::pageShown() {
    const double w = pageWidth();
    if (!scrollView_ || w <= 0)
        return 0;
    return static_cast<int>(std::floor(scrollView_->contentOffset().x / w));
}

int BannerScrollView::itemIndexShown() {
    const int n = static_cast<int>(items_.size());
    const int page = pageShown();
    if (page <= 0)
        return n - 1;
    if (page >= n + 1)
        return 0;
    return page - 1;
}

void BannerScrollView::jumpToPage(int page) {
    scrollView_->setContentOffset({pageWidth() * page, 0}, false);
}

void BannerScrollView::setDot(int dot) { pageControl_->setCurrentPage(dot); }

void BannerScrollView::advance() {
    if (!scrollView_)
        return;
    const int n = static_cast<int>(items_.size());
    const int page = pageShown();
    if (page == n + 1) {
        jumpToPage(1);
        advance();
        return;
    }
    const ui::Point offset = scrollView_->contentOffset();
    scrollView_->setContentOffset({offset.x + pageWidth(), 0}, true);
    setDot(page == n ? 0 : page);
}

void BannerScrollView::fixScrollDisplay() {
    if (!scrollView_)
        return;
    const long offset = static_cast<long>(scrollView_->contentOffset().x);
    const long width = static_cast<long>(pageWidth());
    if (width <= 0 || offset % width == 0)
        return;
    const int n = static_cast<int>(items_.size());
    const int page = pageShown();
    if (page <= 0) {
        jumpToPage(1);
        setDot(0);
    } else if (page >= n + 1) {
        jumpToPage(n);
        setDot(n - 1);
    } else {
        setDot(page - 1);
        jumpToPage(page);
    }
}

// --- dragging --------------------------------------------------------------------------------

void BannerScrollView::scrollViewWillBeginDragging(ui::ScrollView&) { stopScrollBannerTimer(); }

void BannerScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool) { startScrollBannerTimer(); }

void BannerScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    const int n = static_cast<int>(items_.size());
    if (n <= 1)
        return;
    const int before = pageControl_->currentPage();
    const int page = pageShown();
    if (page <= 0) {
        jumpToPage(n);
        setDot(n - 1);
    } else if (page >= n + 1) {
        jumpToPage(1);
        setDot(0);
    } else {
        setDot(page - 1);
    }
    const int after = pageControl_->currentPage();
    if (after != before)
        if (auto host = zdBannerViewDelegate())
            host->setUserTrack(before, after);
}

// --- touches ---------------------------------------------------------------------------------

void BannerScrollView::touchesBegan(const ui::TouchSet& touches, ui::Event& event) {
    if (event.allTouches().size() != 1)
        return;
    if (auto host = zdBannerViewDelegate())
        host->onTouchesBegan(*this);
    (void)touches;
}

void BannerScrollView::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    if (event.allTouches().size() != 1 || touches.empty())
        return;
    auto host = zdBannerViewDelegate();
    if (!host)
        return;
    if (touches.front()->tapCount() != 1) {
        host->onTouchesEnded(*this);
        return;
    }
    if (items_.empty())
        return;
    auto item = items_[static_cast<size_t>(itemIndexShown())];
    // A touch that began on the item itself has already been handled by it.
    if (auto origin = touches.front()->view(); origin && origin->isDescendantOfView(item.get()))
        return;
    // The item resolves the element under the finger as if the page shown were its own: a
    // wrap copy stands for its real item.
    const ui::Point inStrip = touches.front()->locationInView(scrollView_.get());
    const ui::Point inPage{inStrip.x - pageShown() * pageWidth(), inStrip.y};
    auto element = ZDStyledCell::findActionInCellData(item->jsonCell, inPage);
    auto itemDelegate = item->zdStyledCellDelegate.lock();
    if (element && itemDelegate)
        itemDelegate->cellDidSelect(*item, element);
}

void BannerScrollView::touchesCancelled(const ui::TouchSet&, ui::Event& event) {
    if (event.allTouches().size() != 1)
        return;
    startScrollBannerTimer();
}

std::shared_ptr<ui::View> BannerScrollView::hitTest(ui::Point point, ui::Event* event) {
    if (auto host = zdBannerViewDelegate()) {
        const auto respond = host->bannerViewShouldRespondTouch(*this);
        if (respond && !*respond)
            return nullptr;
    }
    return ui::View::hitTest(point, event);
}
