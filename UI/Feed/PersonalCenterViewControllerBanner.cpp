// The feed tab's advertisement banner: the type-1 advertisements of the app server, the first
// one the shopper has not closed today shown as the table's header once its picture is at
// hand, the next one tried when a picture fails.
#include "UI/Feed/PersonalCenterViewController.h"

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "Logic/Engine/ZDLogicEngine_Advertisement.h"
#include "Logic/Engine/ZDLogicModel_Advertisement.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Feed/AdvertisementView.h"
#include "UI/Feed/FeedShellServices.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Device.h"
#include "base/TextEncoding.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

// --- the banner -----------------------------------------------------------------------------

void PersonalCenterViewController::loadAdvertisementData() {
    if (!ZAPI::isLoggedIn())
        return;
    ZDLogicEngine_Advertisement::sharedEngine()->getAdvertisements(kAdvType, self());
    flags_.advWaitForRefresh = false;
}

void PersonalCenterViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                        const std::shared_ptr<ZDResponse>&) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    if (request.publicCMDID != ZDLogicEngine_Advertisement::kAdvertisements)
        return;
    advValid_ = ZDLocalAdvertisementManager::sharedManager()->validAdvertisement(kAdvType);
    if (advValid_)
        showAdvertisementView();
    else
        hideAdvertisementView();
}

void PersonalCenterViewController::showAdvertisementView() {
    if (!advValid_ || !ZAPI::isLoggedIn())
        return;
    const std::string url = advValid_->imgUrl.value_or("");
    if (auto image = ZDURLCache::sharedCache()->imageWithUrl(url)) {
        installAdvertisementView(image, true);
        return;
    }
    downloadAdvertisement();
}

void PersonalCenterViewController::installAdvertisementView(const std::shared_ptr<ui::Image>& image,
                                                            bool tiledBackground) {
    if (!feedsTableView_ || !advValid_)
        return;
    advView_ = AdvertisementView::create({0, 0, view()->bounds().size.width, kAdvHeight});
    advView_->imageView()->setImage(image);
    std::weak_ptr<PersonalCenterViewController> weak = self();
    advView_->closeButton()->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto page = weak.lock())
            page->closeAdvertisement();
    }, ui::ControlEventTouchUpInside);
    advView_->setTarget(self(), [weak] {
        if (auto page = weak.lock())
            page->gotoAdvertisement();
    });
    if (tiledBackground)
        advView_->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("darev_bg_Detail_bg.png")));
    feedsTableView_->setTableHeaderView(advView_);
    UserTrackManagerV2::ctrlClicked("Result-ShowTips", UTPage(*this), base::Json{{"advID", advValid_->advId}});
}

void PersonalCenterViewController::downloadAdvertisement() {
    if (!varDownloader_) {
        varDownloader_ = VariableOrderDownloader::create(1);
        varDownloader_->delegate = std::static_pointer_cast<void>(sharedFromThis());
        std::weak_ptr<PersonalCenterViewController> weak = self();
        varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
            if (auto page = weak.lock())
                page->loadImageFinished(object);
        };
        varDownloader_->itemFailedSelector = [weak](const std::optional<net::Error>&, const std::any&) {
            if (auto page = weak.lock())
                page->advertisementImageFailed();
        };
        varDownloader_->useMemoryCache = true;
        varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    }
    const std::string url = advValid_->imgUrl.value_or("");
    const double scale = base::Device::current().screenScale;
    const double width = view()->bounds().size.width;
    const bool full = ZDURLCache::sharedCache()->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk) ||
                      KVSDKEX::isHighResolutionMode();
    const int pixelsWide = static_cast<int>(full ? width * scale : width * scale / 1.5);
    const int pixelsHigh = static_cast<int>(full ? scale * kAdvHeight : scale * kAdvHeight / 1.5);
    const std::string sized = KVImageUtilEX::getImageUrl(url, pixelsWide, pixelsHigh);
    varDownloader_->addTask(base::percentEncode(sized, std::string(base::kUrlUnreservedCharacters) +
                                                           ":/?#[]@!$&'()*+,;=%"),
                            "");
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::any());
}

void PersonalCenterViewController::loadImageFinished(const ZDCacheObject& object) {
    if (object.isNil())
        return;
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data() && !object.data()->empty())
        image = ui::Image::withData(*object.data(), base::Device::current().screenScale);
    if (image && ZAPI::isLoggedIn()) {
        installAdvertisementView(image, false);
        return;
    }
    advertisementImageFailed();
}

void PersonalCenterViewController::advertisementImageFailed() {
    advValid_ = ZDLocalAdvertisementManager::sharedManager()->validAdvertisementAfterAdv(advValid_, kAdvType);
    if (advValid_)
        showAdvertisementView();
    else
        hideAdvertisementView();
}

void PersonalCenterViewController::hideAdvertisementView() {
    if (feedsTableView_ && feedsTableView_->tableHeaderView())
        feedsTableView_->setTableHeaderView(nullptr);
    advView_.reset();
}

void PersonalCenterViewController::closeAdvertisement() {
    if (advValid_)
        advValid_->setInvalid(1);
    advValid_ = ZDLocalAdvertisementManager::sharedManager()->validAdvertisement(kAdvType);
    if (advValid_)
        showAdvertisementView();
    else
        hideAdvertisementView();
}

void PersonalCenterViewController::gotoAdvertisement() {
    if (!advValid_ || FeedShellServices::shared().barHiddenState() == FeedShellServices::kBarsMoving)
        return;
    UserTrackManagerV2::ctrlClicked("Button-Tips", UTPage(*this), base::Json{{"advID", advValid_->advId}});
    ZDShellServices::shared().doAction(self(), advValid_->action.value_or(""), navigationController(),
                                       base::Json{{"advID", advValid_->advId}});
}

void PersonalCenterViewController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                                     const base::Json& context) {
    if (FeedShellServices::shared().barHiddenState() == FeedShellServices::kBarsHidden)
        FeedShellServices::shared().showBarsNow();
    auto banner = std::dynamic_pointer_cast<BannerListController>(screen);
    if (banner)
        banner->notNeededRefresh = true;
    // Only a push from the banner carries the advertisement as its context.
    if (!advValid_ || !context.is_object() || !context.contains("advID") ||
        context["advID"] != base::Json(advValid_->advId))
        return;
    auto page = std::dynamic_pointer_cast<ZDViewController>(screen);
    if (!page)
        return;
    auto record = std::make_shared<UserTrackRecordV2>();
    record->setListParam(std::to_string(advValid_->advId), 0);
    if (banner) {
        record->listType = "tips_活动";
    } else if (std::dynamic_pointer_cast<ZDWebViewController>(screen)) {
        record->listType = "tips_活动";
        record->setListParam("0", 1);
        record->setListParam("tip活动", 2);
    } else if (std::dynamic_pointer_cast<ThemeMultiController>(screen)) {
        record->listType = "tips_主题";
    } else {
        record->listType = "tips";
    }
    page->userTrackRecordV2 = record;
}
