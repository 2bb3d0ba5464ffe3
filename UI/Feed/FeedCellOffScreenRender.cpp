#include "UI/Feed/FeedCellOffScreenRender.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "UI/Feed/FeedCellUtility.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace {

constexpr int kFeedRenderConcurrency = 2;
constexpr double kImageWithTextSquare = 120;
constexpr double kImagesWithTextSquare = 114;
constexpr double kStripPicture = 96;
constexpr double kStripStep = 102;  // a picture and the gap after it

// A picture that is not square (within 5 percent) gives way to its centred square.
std::shared_ptr<ui::Image> prepareForSquare(const std::shared_ptr<ui::Image>& picture) {
    if (!picture || FeedCellUtility::isSquare(picture->size()))
        return picture;
    return FeedCellUtility::cropImage2Square(picture);
}

// The picture filling a framed square of `side` points at the screen scale.
std::shared_ptr<ui::Image> drawFramedSquare(const std::shared_ptr<ui::Image>& picture, double side) {
    auto context = ui::GraphicsContext::imageContext({side, side}, ui::Opacity::Opaque, 0);
    if (!context)
        return nullptr;
    const ui::Rect square{0, 0, side, side};
    if (picture)
        context->drawImage(*picture, square);
    if (const auto& frame = FeedCellOffScreenRenderFactory::defaultFactory().frameImage())
        context->drawImage(*frame, square);
    return context->makeImage();
}

// The composed images of a background render under their memory-cache keys.
using StoredImages = std::vector<std::pair<std::string, std::shared_ptr<ui::Image>>>;

// Stores the images and hands them to the target in one turn of the main loop, so a composed
// image is found in memory only once its cell has it: a frame drawn between the two never
// shows the cell without a picture that has landed. The render thread goes on.
void storeAndDeliverOnMain(StoredImages stored, const std::shared_ptr<FeedRenderTarget>& target, FeedImages images) {
    base::RunLoop::main().post([stored = std::move(stored), target, images = std::move(images)] {
        for (const auto& [key, image] : stored)
            ZDURLCache::sharedCache()->addUrl(key, image);
        if (target)
            target->imageContentsReady(images);
    });
}

}  // namespace

std::string FeedCellOffScreenRender::feedKey(int64_t feedId) { return "feed" + std::to_string(feedId); }

std::string FeedCellOffScreenRender::feedKey(int64_t feedId, int index) {
    return feedKey(feedId) + "-" + std::to_string(index);
}

void LargePictureStyleRender::renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed&,
                                                      const std::shared_ptr<FeedRenderTarget>& target) {
    // An entry without a picture stores nothing and delivers an empty list.
    FeedImages shown;
    StoredImages stored;
    if (!images.empty() && images.front()) {
        stored.emplace_back(feedKey(feedId), images.front());
        shown.push_back(
            FeedCellUtility::imageForDisplay(images.front(), target ? target->pictureDisplaySize() : ui::Size{}));
    }
    storeAndDeliverOnMain(std::move(stored), target, std::move(shown));
}

void ImageWithTextStyleRender::renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed&,
                                                       const std::shared_ptr<FeedRenderTarget>& target) {
    FeedImages composed;
    StoredImages stored;
    if (!images.empty() && images.front()) {
        if (auto square = drawFramedSquare(prepareForSquare(images.front()), kImageWithTextSquare)) {
            stored.emplace_back(feedKey(feedId), square);
            composed.push_back(square);
        }
    }
    storeAndDeliverOnMain(std::move(stored), target, std::move(composed));
}

void ImagesWithTextStyleRender::renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed&,
                                                        const std::shared_ptr<FeedRenderTarget>& target) {
    FeedImages composed;
    StoredImages stored;
    for (size_t i = 0; i < images.size(); ++i) {
        auto square = drawFramedSquare(prepareForSquare(images[i]), kImagesWithTextSquare);
        if (!square)
            continue;
        stored.emplace_back(feedKey(feedId, static_cast<int>(i)), square);
        composed.push_back(square);
    }
    storeAndDeliverOnMain(std::move(stored), target, std::move(composed));
}

void ScrollableImagesStyleRender::renderToCacheWithFeedID(int64_t feedId, const FeedImages& images,
                                                          const PersonalFeed&,
                                                          const std::shared_ptr<FeedRenderTarget>& target) {
    if (images.empty())
        return;
    const double n = static_cast<double>(images.size());
    auto context = ui::GraphicsContext::imageContext({kStripStep * n - 6, kStripPicture}, ui::Opacity::Opaque, 0);
    if (!context)
        return;
    context->setFillColor(ui::Color::whiteColor());
    context->fillRect({0, 0, kStripStep * n - 6, kStripPicture});
    const auto& frame = FeedCellOffScreenRenderFactory::defaultFactory().frameImage();
    for (size_t i = 0; i < images.size(); ++i) {
        const ui::Rect slot{kStripStep * static_cast<double>(i), 0, kStripPicture, kStripPicture};
        if (auto picture = prepareForSquare(images[i]))
            context->drawImage(*picture, slot);
        if (frame)
            context->drawImage(*frame, slot);
    }
    auto strip = context->makeImage();
    if (!strip)
        return;
    storeAndDeliverOnMain({{feedKey(feedId), strip}}, target, {strip});
}

FeedCellOffScreenRenderFactory& FeedCellOffScreenRenderFactory::defaultFactory() {
    // A function-local static is made once even when threads race to the first call.
    static FeedCellOffScreenRenderFactory factory;
    return factory;
}

FeedCellOffScreenRenderFactory::FeedCellOffScreenRenderFactory() {
    registerRenders();
    queue_ = base::OperationQueue::create("feed off-screen render");
    queue_->setMaxConcurrentOperationCount(kFeedRenderConcurrency);
    if (auto frame = ZDImage::imageNamed("darev_bian"))
        frameImage_ = frame->stretchable(10, 10);
}

FeedCellOffScreenRenderFactory::~FeedCellOffScreenRenderFactory() {
    if (queue_)
        queue_->cancelAllOperations();
}

void FeedCellOffScreenRenderFactory::registerRenders() {
    auto imageWithText = std::make_shared<ImageWithTextStyleRender>();
    renders_[1] = std::make_shared<LargePictureStyleRender>();
    renders_[2] = imageWithText;
    renders_[3] = imageWithText;
    renders_[4] = std::make_shared<ImagesWithTextStyleRender>();
    renders_[5] = std::make_shared<ScrollableImagesStyleRender>();
}

FeedCellOffScreenRender* FeedCellOffScreenRenderFactory::getCellRenderWithFeedStyle(int templateId) const {
    auto it = renders_.find(templateId);
    return it == renders_.end() ? nullptr : it->second.get();
}

std::shared_ptr<base::Operation> FeedCellOffScreenRenderFactory::startRender(
    const std::shared_ptr<const PersonalFeed>& feed, const FeedImages& images,
    const std::shared_ptr<FeedRenderTarget>& target, const std::shared_ptr<base::Operation>& previous) {
    if (!feed)
        return nullptr;
    FeedCellOffScreenRender* render = getCellRenderWithFeedStyle(feed->template_id);
    if (!render)
        return nullptr;
    if (!render->runInBackground()) {
        render->renderToCacheWithFeedID(feed->feed_id, images, *feed, target);
        return nullptr;
    }
    if (previous && !previous->isFinished())
        previous->cancel();
    auto operation = base::BlockOperation::create([render, feed, images, target] {
        render->renderToCacheWithFeedID(feed->feed_id, images, *feed, target);
    });
    queue_->addOperation(operation);
    return operation;
}
