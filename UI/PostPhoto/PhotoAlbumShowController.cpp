#include "UI/PostPhoto/PhotoAlbumShowController.h"

#include <any>
#include <cmath>

#include "Assist/NSURLEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "Assist/ZDDownloadCache.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "ui/Color.h"
#include "ui/ImageView.h"

std::shared_ptr<PhotoAlbumShowController> PhotoAlbumShowController::create(const std::vector<std::string>& urls) {
    auto controller = std::make_shared<PhotoAlbumShowController>();
    controller->init();
    for (const auto& url : urls) controller->imageUrls.push_back(KVImageUtilEX::getImageUrl(url, 400, 400, true));
    controller->needLoop = urls.size() > 1;
    controller->showingImageIndex = -1;
    return controller;
}

PhotoAlbumShowController::~PhotoAlbumShowController() {
    if (downloader) {
        downloader->removeAllTasks();
        downloader->delegate.reset();
    }
}

void PhotoAlbumShowController::loadView() {
    setView(ui::View::create({5, 5, kPageSize, kPageSize}));
    view()->setBackgroundColor(ui::Color::clear());
    scrollView = ui::ScrollView::create(view()->bounds());
    scrollView->setBackgroundColor(
        ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley)));
    scrollView->pagingEnabled = false;
    scrollView->showsHorizontalScrollIndicator = false;
    scrollView->showsVerticalScrollIndicator = false;
    scrollView->setDelegate(std::static_pointer_cast<PhotoAlbumShowController>(shared_from_this()));
    if (count() == 1) scrollView->scrollEnabled = false;
    buildScrollView();
    view()->addSubview(scrollView);
    pageCtrl = ZDPageControl::create({0, 270, kPageSize, 24});
    pageCtrl->hidesForSinglePage = true;
    pageCtrl->setNumberOfPages(count());
    pageCtrl->normalImage = ZDImage::imageNamed("darev_icon_detail_normal");
    pageCtrl->selectedImage = ZDImage::imageNamed("darev_icon_detail_choose");
    pageCtrl->setStyle(1);
    pageCtrl->setCurrentPage(std::max(showingImageIndex, 0));
    view()->addSubview(pageCtrl);
}

void PhotoAlbumShowController::buildScrollView() {
    const int n = count();
    if (!downloader) {
        downloader = VariableOrderDownloader::create(static_cast<uint32_t>(std::max(n, 1)));
        downloader->delegate = shared_from_this();
        std::weak_ptr<PhotoAlbumShowController> weak = std::static_pointer_cast<PhotoAlbumShowController>(shared_from_this());
        downloader->itemFinishedSelector = [weak](const ZDCacheObject& item, const std::any& info) {
            auto self = weak.lock();
            if (!self) return;
            if (const int* index = std::any_cast<int>(&info)) self->loadImageFinished(item, *index);
        };
        downloader->useMemoryCache = true;
        downloader->downloadCache = ZDURLCache::permanenceCache();
    }
    downloader->removeAllTasks();
    for (const auto& sub : scrollView->subviews())
        if (sub->tag >= kPageTagBase - 1) sub->removeFromSuperview();
    std::vector<std::pair<int, std::shared_ptr<ui::Image>>> cached;
    const auto placeholder = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgDefault520);
    for (int i = -1; i <= n; ++i) {
        auto page = ui::View::create({(i + 1) * kPageSize, 0, kPageSize, kPageSize});
        page->setBackgroundColor(ui::Color::clear());
        page->tag = i + kPageTagBase;
        auto imageView = ui::ImageView::create({0, 0, kPageSize, kPageSize});
        imageView->tag = kImageTag;
        imageView->setBackgroundColor(ui::Color::whiteColor());
        imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
        imageView->setClipsToBounds(true);
        imageView->setImage(placeholder);
        page->addSubview(imageView);
        scrollView->addSubview(page);
        if (i < 0 || i >= n) continue;
        if (auto image = ZDURLCache::sharedCache()->imageWithUrl(imageUrls[static_cast<size_t>(i)])) {
            imageView->setImage(image);
            cached.emplace_back(i, image);
        } else if (auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(imageUrls[static_cast<size_t>(i)])) {
            downloader->addTask(*escaped);
            downloader->startTaskAtIndex(downloader->count() - 1, std::any(i));
        }
    }
    for (const auto& [index, image] : cached) setFakeImage(index, image);
    scrollView->setContentSize({(n + 2) * kPageSize, scrollView->bounds().size.height});
    setShowAtIndex(0, false);
}

std::shared_ptr<ui::ImageView> PhotoAlbumShowController::imageViewAt(int position) const {
    if (!scrollView) return nullptr;
    auto page = scrollView->viewWithTag(position + kPageTagBase);
    return page ? std::dynamic_pointer_cast<ui::ImageView>(page->viewWithTag(kImageTag)) : nullptr;
}

void PhotoAlbumShowController::setFakeImage(int index, const std::shared_ptr<ui::Image>& image) {
    if (!needLoop) return;
    const int n = count();
    if (index == 0)
        if (auto copy = imageViewAt(n)) copy->setImage(image);
    if (index == n - 1)
        if (auto copy = imageViewAt(-1)) copy->setImage(image);
}

void PhotoAlbumShowController::loadImageFinished(const ZDCacheObject& item, int index) {
    if (item.isNil() || index < 0 || index >= count()) return;
    auto image = ZDURLCache::sharedCache()->imageWithUrl(imageUrls[static_cast<size_t>(index)], true, false);
    if (!image) return;
    if (auto view = imageViewAt(index)) view->setImage(image);
    setFakeImage(index, image);
}

void PhotoAlbumShowController::setShowAtIndex(int index, bool animated) {
    if (index < 0 || index >= count()) return;
    if (!scrollView) view();
    scrollView->setContentOffset({(index + 1) * kPageSize, 0}, animated);
    showingImageIndex = index;
    if (pageCtrl) pageCtrl->setCurrentPage(index);
}

int PhotoAlbumShowController::getIndexWithOffset(ui::Point offset) const {
    int index = static_cast<int>(std::trunc((offset.x + (kPageSize - 1)) / kPageSize)) - 1;
    return std::clamp(index, -1, count());
}

bool PhotoAlbumShowController::isFakeIndexByOffset(ui::Point offset) const {
    const int index = getIndexWithOffset(offset);
    return index == -1 || index == count();
}

int PhotoAlbumShowController::getShowIndex() const {
    return scrollView ? getIndexWithOffset(scrollView->contentOffset()) : -1;
}

std::shared_ptr<ui::Image> PhotoAlbumShowController::getShowImage() const {
    auto view = imageViewAt(getShowIndex());
    return view ? view->image() : nullptr;
}

std::vector<std::shared_ptr<ui::Image>> PhotoAlbumShowController::getShowImages() const {
    std::vector<std::shared_ptr<ui::Image>> images;
    for (int i = 0; i < count(); ++i) {
        auto view = imageViewAt(i);
        if (!view || !view->image()) break;
        images.push_back(view->image());
    }
    return images;
}

void PhotoAlbumShowController::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    touchBeginXoffset = scroll.contentOffset().x;
}

void PhotoAlbumShowController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) {
    if (!willDecelerate) handleEnd(scroll);
}

void PhotoAlbumShowController::scrollViewWillBeginDecelerating(ui::ScrollView& scroll) { handleEnd(scroll); }

void PhotoAlbumShowController::handleEnd(ui::ScrollView& scroll) {
    const double d = std::trunc(std::trunc(scroll.contentOffset().x) - touchBeginXoffset);
    double target = touchBeginXoffset;
    if (std::abs(d) >= 50) {
        target = touchBeginXoffset + (d > 0 ? kPageSize : -kPageSize);
        if (!needLoop && isFakeIndexByOffset({target, 0})) target = touchBeginXoffset;
    }
    scroll.setContentOffset({target, 0}, true);
}

void PhotoAlbumShowController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    int index = getShowIndex();
    if (needLoop) {
        if (index == -1) index = count() - 1;
        if (index == count()) index = 0;
    }
    setShowAtIndex(index, false);
}
