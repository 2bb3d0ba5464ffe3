#include "Assist/ZDWebPImageHelper.h"

#include <string_view>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

// --- registry ------------------------------------------------------------------------------

namespace {

struct HelperRegistry {
    std::mutex lock;
    std::vector<std::shared_ptr<ZDImageHelper>> helpers;
};

HelperRegistry& registry() {
    static HelperRegistry* shared = new HelperRegistry();  // lives for the whole process
    return *shared;
}

}  // namespace

void ZDImageHelperFactory::registerHelper(std::shared_ptr<ZDImageHelper> helper) {
    if (!helper)
        return;
    HelperRegistry& r = registry();
    std::lock_guard guard(r.lock);
    if (r.helpers.empty())
        r.helpers.reserve(2);
    r.helpers.push_back(std::move(helper));
}

std::shared_ptr<ZDImageHelper> ZDImageHelperFactory::getHelperForURL(const std::string& url,
                                                                     const base::Data&) {
    std::vector<std::shared_ptr<ZDImageHelper>> helpers;
    {
        HelperRegistry& r = registry();
        std::lock_guard guard(r.lock);
        helpers = r.helpers;
    }
    // Asked outside the lock: a helper may itself look at the registry.
    for (const auto& helper : helpers) {
        if (helper->isSupportURL(url))
            return helper;
    }
    return nullptr;
}

// --- WebP helper ---------------------------------------------------------------------------

ZDWebPImageHelper::ZDWebPImageHelper()
    : decodeQ_(base::DispatchQueue::create(kDecodeQueueLabel, base::QueueKind::Concurrent)) {}

ZDWebPImageHelper::~ZDWebPImageHelper() = default;

bool ZDWebPImageHelper::isSupportURL(const std::string& url) const {
    constexpr std::string_view suffix = "_.webp";
    return url.size() >= suffix.size() &&
           url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::shared_ptr<ui::Image> ZDWebPImageHelper::decodeWebP(const base::Data& data) {
    if (ui::sniffImageFormat(data) != ui::ImageFormat::WebP)
        return nullptr;
    std::optional<ui::Bitmap> bitmap = ui::decodeWebP(data);
    if (!bitmap || bitmap->empty())
        return nullptr;
    return ui::Image::withBitmap(*bitmap);
}

void ZDWebPImageHelper::convertData2Image(base::Data data, ZDImageCompletion complete,
                                          std::shared_ptr<base::DispatchQueue> replyQueue,
                                          std::optional<ZDImageProcesser> processer) {
    // The queue to answer on is settled now, on the caller's thread.
    if (!replyQueue && base::RunLoop::isMainThread())
        replyQueue = base::DispatchQueue::main();
    // The helper lives for the process; a weak reference still keeps a gone one from being
    // touched.
    std::weak_ptr<ZDWebPImageHelper> weakSelf = weak_from_this();
    decodeQ_->async([weakSelf, data = std::move(data), complete = std::move(complete),
                     replyQueue = std::move(replyQueue),
                     processer = std::move(processer)]() mutable {
        std::shared_ptr<ui::Image> image = decodeWebP(data);
        ZDImageProcesser apply;
        if (processer)
            apply = std::move(*processer);
        else if (auto self = weakSelf.lock())
            apply = self->imageProcesser();
        if (apply)
            image = apply(std::move(image));
        if (!complete)
            return;
        if (replyQueue)
            replyQueue->async([complete = std::move(complete), image = std::move(image)] {
                complete(image);
            });
        else
            complete(std::move(image));
    });
}

ZDImageProcesser ZDWebPImageHelper::imageProcesser() const {
    std::lock_guard guard(processerLock_);
    return imageProcesser_;
}

void ZDWebPImageHelper::setImageProcesser(ZDImageProcesser processer) {
    std::lock_guard guard(processerLock_);
    imageProcesser_ = std::move(processer);
}
