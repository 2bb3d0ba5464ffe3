#include "UI/Campaign/EggLoadImage.h"

#include <cmath>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

std::shared_ptr<EggLoadImage> EggLoadImage::create(const ui::Rect& frame) {
    std::shared_ptr<EggLoadImage> button(new EggLoadImage());
    button->initWithFrame(frame);
    return button;
}

void EggLoadImage::initWithFrame(const ui::Rect& frame) {
    ui::Button::initWithFrame(frame);
    imageBgView_ = ui::ImageView::create(bounds());
    imageBgView_->userInteractionEnabled = false;
    addSubview(imageBgView_);
    imageView_ = ui::ImageView::create(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->userInteractionEnabled = false;
    addSubview(imageView_);
    setClipsToBounds(true);
}

void EggLoadImage::layoutSubviews() {
    ui::Button::layoutSubviews();
    const ui::Rect box = bounds();
    imageBgView_->setFrame({0, 0, box.width(), box.height()});
    imageView_->setFrame({contentEdge.left, contentEdge.top, box.width() - contentEdge.left - contentEdge.right,
                          box.height() - contentEdge.top - contentEdge.bottom});
}

EggLoadImage::~EggLoadImage() {
    if (downloader_) {
        downloader_->itemFinishedSelector = nullptr;
        downloader_->itemFailedSelector = nullptr;
        downloader_->removeAllTasks();
    }
}

void EggLoadImage::setTargetAction(const std::shared_ptr<void>& target, std::function<void()> action) {
    // Without a target or an action the icon stops taking touches.
    if (!target || !action) {
        userInteractionEnabled = false;
        return;
    }
    userInteractionEnabled = true;
    if (hasTarget_) return;  // the first target and action stay
    hasTarget_ = true;
    addTarget(target, [action = std::move(action)](ui::Control&, unsigned) {
        if (action) action();
    }, ui::ControlEventTouchUpInside);
}

void EggLoadImage::loadImage(const std::string& url) {
    if (url.empty()) return;
    const ui::Rect box = bounds();
    const double w = std::floor(box.width() - contentEdge.left - contentEdge.right);
    const double h = std::floor(box.height() - contentEdge.top - contentEdge.bottom);
    const double scale = UIDeviceEX::screenScale();
    auto cache = ZDURLCache::sharedCache();
    const bool onDisk = cache->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk);
    // The icon never asks for more pixels than it shows; two thirds of them unless the
    // high-resolution flag is on or the plain picture is already on disk.
    const double factor = KVSDKEX::isHighResolutionMode() || onDisk ? 1.0 : 1.5;
    const int pixelWidth = static_cast<int>(w * scale / factor);
    const int pixelHeight = static_cast<int>(h * scale / factor);
    requestedUrl = KVImageUtilEX::getImageUrl(url, pixelWidth, pixelHeight);
    if (auto cached = cache->imageWithUrl(requestedUrl)) {
        imageView_->setImage(cached);
        if (auto listener = delegate_.lock()) listener->imageDidDownload();
        return;
    }
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create(3);
        downloader_->useMemoryCache = true;
        downloader_->convertDataToImage = true;
        downloader_->downloadCache = ZDURLCache::permanenceCache();
        downloader_->delegate = shared_from_this();
        std::weak_ptr<EggLoadImage> weak = std::static_pointer_cast<EggLoadImage>(shared_from_this());
        downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
            if (auto button = weak.lock()) button->finished(object);
        };
        downloader_->itemFailedSelector = [weak](const std::optional<net::Error>&, const std::any&) {
            if (auto button = weak.lock()) button->failed();
        };
        downloader_->continueDownload();
    }
    downloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(requestedUrl).value_or(""));
    downloader_->startTaskAtIndex(downloader_->count() - 1, std::any(requestedUrl));
}

void EggLoadImage::finished(const ZDCacheObject& object) {
    auto image = object.isImage() ? object.image() : object.isData() && object.data() ? ui::Image::withData(*object.data()) : nullptr;
    if (!image) {
        failed();
        return;
    }
    imageBgView_->setImage(nullptr);
    imageView_->setImage(image);
    if (auto listener = delegate_.lock()) listener->imageDidDownload();
}

void EggLoadImage::failed() {
    imageView_->setImage(nullptr);
    if (auto listener = delegate_.lock()) listener->imageDidFailed();
}
