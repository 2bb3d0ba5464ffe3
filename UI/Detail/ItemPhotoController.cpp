#include "UI/Detail/ItemPhotoController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Device.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace {

bool blurSupported() { return base::Device::systemMajorVersion() >= 5; }

constexpr double kBlurReduction = 4;

// The part of a picture under the strip (a rectangle of its pixels) at a quarter of its size
// each way, drawn from the picture in one step: a blur this wide keeps no detail a quarter of
// the pixels cannot hold, so the strip is blurred at that size and stretched to its view.
std::shared_ptr<ui::Image> reducedStrip(const ui::Image& picture, const ui::Rect& pixels) {
    const ui::Rect whole{0, 0, static_cast<double>(picture.pixelWidth()), static_cast<double>(picture.pixelHeight())};
    const ui::Rect area = pixels.integral().intersection(whole);
    if (area.isNull() || area.isEmpty())
        return nullptr;
    const ui::Size size{std::max(1.0, std::round(area.width() / kBlurReduction)),
                        std::max(1.0, std::round(area.height() / kBlurReduction))};
    auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Transparent, 1);
    if (!context)
        return nullptr;
    const double fx = size.width / area.width(), fy = size.height / area.height();
    context->drawImage(picture, {-area.x() * fx, -area.y() * fy, whole.width() * fx, whole.height() * fy});
    return context->makeImage();
}

}  // namespace

std::shared_ptr<ItemPhotoController> ItemPhotoController::create(const std::vector<std::string>& urls) {
    std::shared_ptr<ItemPhotoController> controller(new ItemPhotoController());
    controller->init();
    for (const auto& url : urls)
        controller->imageUrls_.push_back(KVImageUtilEX::getImageUrl310(url));
    controller->bluredImages_.assign(urls.size(), nullptr);
    controller->needLoop_ = urls.size() > 2;
    controller->showingImageIndex_ = -1;
    return controller;
}

ItemPhotoController::~ItemPhotoController() {
    if (varDownloader_) {
        varDownloader_->delegate.reset();
        varDownloader_->itemFinishedSelector = nullptr;
        varDownloader_->itemFailedSelector = nullptr;
    }
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
}

double ItemPhotoController::pageWidth() const { return ui::Screen::mainScreen()->bounds().width(); }

void ItemPhotoController::loadView() {
    const double w = pageWidth();
    auto root = ui::View::create({0, 0, w, w});
    root->setBackgroundColor(ui::Color::clear());
    setView(root);

    indicatorLbl_ = ui::Label::create({root->bounds().width() - 30, 5, 25, 20});
    indicatorLbl_->setBackgroundColor(ui::Color::clear());
    indicatorLbl_->setTextColor(ui::Color::hex(0x383838));
    indicatorLbl_->setAlpha(0.7);
    // "12/12" does not fit 25 points in the label's font: it shrinks rather than shows "…".
    indicatorLbl_->setAdjustsFontSizeToFitWidth(true);
    indicatorLbl_->setMinimumFontSize(8);

    scrollView_ = ui::ScrollView::create(root->bounds());
    scrollView_->setBackgroundColor(
        ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley)));
    scrollView_->pagingEnabled = false;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->setDelegate(self());

    buildScrollView();
    root->addSubview(scrollView_);
    root->addSubview(indicatorLbl_);
}

void ItemPhotoController::buildScrollView() {
    const int n = count();
    if (!varDownloader_) {
        varDownloader_ = VariableOrderDownloader::create(static_cast<uint32_t>(n));
        std::weak_ptr<ItemPhotoController> weak = self();
        varDownloader_->delegate = weak;
        varDownloader_->useMemoryCache = true;
        varDownloader_->convertDataToImage = true;
        varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
            if (auto controller = weak.lock())
                controller->loadImageFinished(object, info);
        };
        varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    }
    varDownloader_->removeAllTasks();
    ++pagesBuilt_;

    const double w = pageWidth();
    auto placeholder = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgDefault520);
    auto cache = ZDURLCache::sharedCache();
    std::vector<std::pair<int, std::shared_ptr<ui::Image>>> cached;
    double x = 0;
    for (int i = -1; i <= n; ++i) {
        auto page = ui::View::create({x, 0, w, w});
        page->setBackgroundColor(ui::Color::clear());
        page->tag = i + kPageTagBase;
        auto imageView = ZDImageView::create({0, 0, w, w});
        imageView->setBackgroundColor(ui::Color::whiteColor());
        imageView->setStyle(ZDImageViewStyleAspectFit);
        imageView->tag = kImageViewTag;
        imageView->setImage(placeholder);
        page->addSubview(imageView);
        scrollView_->addSubview(page);
        addBlurOverlay(*page);
        if (i >= 0 && i < n) {
            const std::string& url = imageUrls_[static_cast<size_t>(i)];
            if (auto image = cache->decodedImageWithUrl(url)) {
                imageView->setImage(image);
                setBlurOverlay(image, i);
                cached.emplace_back(i, image);
            } else if (cache->holdsDataWithUrl(url)) {
                readCachedPicture(i);
            } else {
                downloadPicture(i);
            }
        }
        x += w;
    }
    for (const auto& [index, image] : cached)
        setFakeImage(index, image);
    scrollView_->setContentSize({(n + 2) * w, w});
    setShowAtIndex(0, false);
}

// A picture the URL cache holds undecoded (as data, or on disk) is read and decoded on the
// cache's worker, so the main loop decodes no downloaded picture, and shown when it lands;
// the placeholder shows until then. One that does not decode is downloaded after all.
void ItemPhotoController::readCachedPicture(int index) {
    std::weak_ptr<ItemPhotoController> weak = self();
    ZDURLCache::sharedCache()->imageWithUrlInBackground(
        imageUrls_[static_cast<size_t>(index)], true,
        [weak, build = pagesBuilt_, index](std::shared_ptr<ui::Image> image, bool) {
            auto controller = weak.lock();
            if (!controller || controller->pagesBuilt_ != build)
                return;  // gone, or its pages were built anew since
            if (image)
                controller->showPicture(image, index);
            else
                controller->downloadPicture(index);
        });
}

void ItemPhotoController::downloadPicture(int index) {
    const std::string& url = imageUrls_[static_cast<size_t>(index)];
    varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, index);
}

void ItemPhotoController::showPicture(const std::shared_ptr<ui::Image>& image, int index) {
    auto imageView = getImgViewAtIndex(index);
    if (!imageView)
        return;
    imageView->setImage(image);
    setBlurOverlay(image, index);
    setFakeImage(index, image);
}

void ItemPhotoController::addBlurOverlay(ui::View& page) {
    if (!blurSupported())
        return;
    const ui::Rect bounds = page.bounds();
    auto blur = ui::ImageView::create({0, bounds.height() - kBlurStripHeight, bounds.width(), kBlurStripHeight});
    blur->tag = kBlurViewTag;
    page.addSubview(blur);
}

void ItemPhotoController::setBlurOverlay(const std::shared_ptr<ui::Image>& image, int index) {
    if (!blurSupported() || !image || !image->surface())
        return;
    auto imageView = getImgViewAtIndex(index);
    auto blurView = getBlurImgViewAtIndex(index);
    if (!imageView || !blurView)
        return;
    const ui::Size pageSize = imageView->bounds().size;
    const double h = pageSize.height;
    const ui::Rect drawn =
        ZDImageView::calculateImageDrawRectWithSize(pageSize, image.get(), ZDImageViewStyleAspectFit);
    const double bottom = h / 2 + drawn.height() / 2;
    const double top = std::max(0.0, h / 2 - drawn.height() / 2);
    if (bottom <= h - kBlurStripHeight)
        return;  // the picture ends above the strip
    ui::Rect frame = blurView->frame();
    frame.size.height = std::min(kBlurStripHeight, bottom - h + kBlurStripHeight);
    blurView->setFrame(frame);
    // Page points are taken as bitmap pixels: pictures are asked for at 310 × 310, close to
    // the page's width, so the strip roughly matches the part of the picture it covers.
    auto reduced = reducedStrip(*image, {0, frame.y() - top, frame.width(), frame.height()});
    if (!reduced)
        return;
    auto blurred = reduced->blurred(30 / kBlurReduction, ui::Color::white(1, 0.3), 1.8);
    bluredImages_[static_cast<size_t>(index)] = blurred;
    blurView->setImage(blurred);
}

void ItemPhotoController::setFakeImage(int index, const std::shared_ptr<ui::Image>& image) {
    if (!needLoop_)
        return;
    const int n = count();
    int target;
    if (index == 0)
        target = n;
    else if (index == n - 1)
        target = -1;
    else
        return;
    if (auto imageView = getImgViewAtIndex(target))
        imageView->setImage(image);
    auto blurred = bluredImages_[static_cast<size_t>(index)];
    if (auto blurView = getBlurImgViewAtIndex(target); blurView && blurred)
        blurView->setImage(blurred);
}

void ItemPhotoController::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const int* index = std::any_cast<int>(&userInfo);
    if (object.isNil() || !index || *index < 0 || *index >= count())
        return;
    // The copy the URL cache's memory holds decoded, else the downloader's own (decoded on its
    // worker): the main loop decodes nothing.
    auto image = ZDURLCache::sharedCache()->decodedImageWithUrl(imageUrls_[static_cast<size_t>(*index)]);
    if (!image)
        image = object.image();
    if (image)
        showPicture(image, *index);
}

std::shared_ptr<ZDImageView> ItemPhotoController::getImgViewAtIndex(int index) {
    if (!scrollView_)
        return nullptr;
    auto page = scrollView_->viewWithTag(index + kPageTagBase);
    return page ? std::dynamic_pointer_cast<ZDImageView>(page->viewWithTag(kImageViewTag)) : nullptr;
}

std::shared_ptr<ui::ImageView> ItemPhotoController::getBlurImgViewAtIndex(int index) {
    if (!scrollView_)
        return nullptr;
    auto page = scrollView_->viewWithTag(index + kPageTagBase);
    return page ? std::dynamic_pointer_cast<ui::ImageView>(page->viewWithTag(kBlurViewTag)) : nullptr;
}

int ItemPhotoController::getIndexWithOffset(double x) const {
    const double w = pageWidth();
    const int index = static_cast<int>(std::floor((x + w - 1) / w)) - 1;
    return std::clamp(index, -1, count());
}

bool ItemPhotoController::isFakeIndexByOffset(double x) const {
    const int index = getIndexWithOffset(x);
    return index == -1 || index == count();
}

int ItemPhotoController::getShowIndex() {
    view();
    return getIndexWithOffset(scrollView_->contentOffset().x);
}

std::shared_ptr<ui::Image> ItemPhotoController::getShowImage() {
    auto imageView = getImgViewAtIndex(getShowIndex());
    return imageView ? imageView->image() : nullptr;
}

std::vector<std::shared_ptr<ui::Image>> ItemPhotoController::getShowImages() {
    view();
    std::vector<std::shared_ptr<ui::Image>> images;
    // The wrap-around copy after the last page is not a picture of its own.
    for (int i = 0; i < count(); ++i) {
        auto imageView = getImgViewAtIndex(i);
        if (!imageView || !imageView->image())
            break;
        images.push_back(imageView->image());
    }
    return images;
}

void ItemPhotoController::setShowAtIndex(int index, bool animated) {
    if (index < 0 || index >= count())
        return;
    view();
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", index + 1, count());
    indicatorLbl_->setText(text);
    scrollView_->setContentOffset({(index + 1) * pageWidth(), 0}, animated);
    showingImageIndex_ = index;
}

void ItemPhotoController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    touchBeginXoffset_ = scrollView.contentOffset().x;
}

void ItemPhotoController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    if (!willDecelerate)
        handleEnd(scrollView);
}

void ItemPhotoController::scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) { handleEnd(scrollView); }

void ItemPhotoController::handleEnd(ui::ScrollView& scrollView) {
    const long d = static_cast<long>(static_cast<long>(scrollView.contentOffset().x) - touchBeginXoffset_);
    double target = touchBeginXoffset_;
    if (std::labs(d) > 49) {
        const double w = std::trunc(pageWidth());
        const double step = d >= 1 ? w : -w;
        if (needLoop_ || !isFakeIndexByOffset(touchBeginXoffset_ + step))
            target = touchBeginXoffset_ + step;
    }
    scrollView.setContentOffset({target, 0}, true);
}

void ItemPhotoController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    int index = getIndexWithOffset(scrollView.contentOffset().x);
    if (needLoop_) {
        if (index == -1)
            index = count() - 1;
        else if (index == count())
            index = 0;
    }
    setShowAtIndex(index, false);
}
