#include "UI/Campaign/EggLoadImage.h"

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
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
    imageView_ = ui::ImageView::create(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->userInteractionEnabled = false;
    addSubview(imageView_);
}

EggLoadImage::~EggLoadImage() {
    if (downloader_) {
        downloader_->itemFinishedSelector = nullptr;
        downloader_->itemFailedSelector = nullptr;
        downloader_->removeAllTasks();
    }
}

void EggLoadImage::setTargetAction(const std::shared_ptr<void>& target, std::function<void()> action) {
    addTarget(target, [action = std::move(action)](ui::Control&, unsigned) {
        if (action) action();
    }, ui::ControlEventTouchUpInside);
}

void EggLoadImage::loadImage(const std::string& url) {
    if (url.empty()) {
        failed();
        return;
    }
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(url)) {
        finished(cached);
        return;
    }
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create(1);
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
    downloader_->removeAllTasks();
    downloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(""));
    downloader_->startTaskAtIndex(0, 0);
}

void EggLoadImage::finished(const ZDCacheObject& object) {
    auto image = object.isImage() ? object.image() : object.isData() && object.data() ? ui::Image::withData(*object.data()) : nullptr;
    if (!image) {
        failed();
        return;
    }
    imageView_->setImage(image);
    if (auto listener = delegate_.lock()) listener->imageDidDownload();
}

void EggLoadImage::failed() {
    if (auto listener = delegate_.lock()) listener->imageDidFailed();
}
