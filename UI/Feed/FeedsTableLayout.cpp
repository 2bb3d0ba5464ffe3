#include "UI/Feed/FeedsTableLayout.h"

#include <string>
#include <utility>

#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "UI/Feed/FeedCellConfig.h"
#include "UI/Feed/FeedCellUtility.h"
#include "ui/Image.h"

void FeedsTableLayout::startLayouting(Feeds feeds) {
    cancelLayouting();
    feeds_ = std::move(feeds);
    feedHeights_.reserve(feeds_.size());
    for (const auto& feed : feeds_)
        feedHeights_.push_back(feed ? heightForFeed(*feed) : kCellFrameHeight);
    notifyIfFinished();
}

void FeedsTableLayout::cancelLayouting() { feedHeights_.clear(); }

void FeedsTableLayout::notifyIfFinished() {
    if (auto listener = delegate.lock())
        listener->onPrepareFinished(*this);
}

double FeedsTableLayout::heightForFeed(const PersonalFeed& feed) {
    const FeedCellConfig* config = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(feed.template_id);
    if (!config)
        return kCellFrameHeight;
    if (!config->isHeightVariable())
        return config->contentSectionHeight(feed) + kCellFrameHeight;

    // Only what memory holds shapes the row; the cell corrects it once the picture is in.
    auto cache = ZDURLCache::sharedCache();
    std::shared_ptr<ui::Image> picture;
    if (!feed.pics.empty() && feed.pics.front()) {
        picture = cache->imageWithUrl(config->normalizedURL(feed.pics.front()->content, 0), true, false);
        if (!picture)
            picture = cache->imageWithUrl("feed" + std::to_string(feed.feed_id), true, false);
    }
    if (!picture)
        return config->imageDefaultHeight() + kCellFrameHeight;
    return FeedCellUtility::calculateImageShowSize(picture.get(), {kLargePictureWidth, kLargePictureHeight}).height +
           kCellFrameHeight;
}
