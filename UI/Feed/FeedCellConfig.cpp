#include "UI/Feed/FeedCellConfig.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

std::string FeedCellConfig::normalizedURL(const std::string& url, int /*index*/) const {
    const double scale = UIDeviceEX::screenScale();
    // The pixel size is formed in single precision, its reduced form in double.
    const float fullWidth = static_cast<float>(pictureWidth()) * static_cast<float>(scale);
    const float fullHeight = static_cast<float>(pictureHeight()) * static_cast<float>(scale);
    std::string sized = KVImageUtilEX::getImageUrl(url, static_cast<int>(fullWidth),
                                                   static_cast<int>(fullHeight), true);
    if (!KVSDKEX::isHighResolutionMode() &&
        !ZDURLCache::sharedCache()->cacheExistWithUrl(sized, ZDURLCache::kCacheTypeDisk)) {
        sized = KVImageUtilEX::getImageUrl(url, static_cast<int>(static_cast<double>(fullWidth) / 1.5),
                                           static_cast<int>(static_cast<double>(fullHeight) / 1.5), true);
    }
    return sized;
}

double ScrollableImagesStyleCellConfig::contentSectionHeight(const PersonalFeed& feed) const {
    double titleHeight = 0;
    if (!feed.title.empty())
        titleHeight = ui::sizeWithFont(feed.title, ui::Font::boldSystemFont(16), {282, 45},
                                       ui::LineBreakMode::WordWrap).height;
    return titleHeight + 120;
}

FeedCellConfigFactory& FeedCellConfigFactory::defaultFactory() {
    // A function-local static is made once even when threads race to the first call.
    static FeedCellConfigFactory factory;
    return factory;
}

FeedCellConfigFactory::FeedCellConfigFactory() { registerLayouts(); }

void FeedCellConfigFactory::registerLayouts() {
    layouts_[1] = std::make_unique<LargePictureStyleCellConfig>();
    layouts_[2] = std::make_unique<ImageWithTextStyleCellConfig>();
    layouts_[3] = std::make_unique<ImageWithTextAndPriceStyleCellConfig>();
    layouts_[4] = std::make_unique<ImagesWithTextStyleCellConfig>();
    layouts_[5] = std::make_unique<ScrollableImagesStyleCellConfig>();
}

const FeedCellConfig* FeedCellConfigFactory::getCellConfigWithFeedStyle(int templateId) const {
    auto it = layouts_.find(templateId);
    return it == layouts_.end() ? nullptr : it->second.get();
}
