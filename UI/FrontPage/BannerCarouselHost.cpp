#include "UI/FrontPage/BannerCarouselHost.h"

#include <algorithm>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/NavigationController.h"

namespace {

constexpr char kLogoBannerName[] = "darev_banner_main_banner1";

std::shared_ptr<ZDStyledCell> cellOf(const std::any& userInfo) {
    if (const auto* cell = std::any_cast<std::shared_ptr<ZDStyledCell>>(&userInfo))
        return *cell;
    return nullptr;
}

void stopSpinner(ZDStyledCell& cell) {
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(
            cell.viewWithTag(BannerCarouselHost::kSpinnerTag))) {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
    }
    cell.setNeedsDisplay();
}

}  // namespace

void BannerCarouselHost::setUpCarouselDownloader() {
    varDownloader = VariableOrderDownloader::create(5);
    // The banners are few and all wanted at once: fetch them side by side.
    varDownloader->maxConcurrentTaskCount = 5;
    // One page of the carousel shows at a time (its cell fetches its own picture too), so
    // these wait behind the pictures of the screen's other views in sight, but go before
    // those out of sight.
    varDownloader->setQueuePriority(kCarouselPicturePriority);
    varDownloader->useMemoryCache = true;
    // Decoded off the main thread as each picture lands, so memory holds the image a banner
    // draws at once when it slides in (drawing never decodes; see ZDStyledCell).
    varDownloader->convertDataToImage = true;
    varDownloader->downloadCache = ZDURLCache::permanenceCache();
}

void BannerCarouselHost::addBannerView(ui::View& content, const ui::Rect& frame) {
    auto host = carouselHost();
    if (varDownloader) {
        std::weak_ptr<BannerCarouselHost> weak = host;
        varDownloader->delegate = weak;
        varDownloader->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
            if (auto self = weak.lock())
                self->loadImageFinished(object, userInfo);
        };
        varDownloader->itemFailedSelector = [weak](const std::optional<net::Error>&, const std::any& userInfo) {
            if (auto self = weak.lock())
                self->loadImageFailed(userInfo);
        };
    }
    bannerView = BannerScrollView::create(frame);
    bannerView->setBackgroundColor(ui::Color::clear());
    bannerView->setZdBannerViewDelegate(host);
    content.addSubview(bannerView);
    bannerView->initElements();
}

void BannerCarouselHost::tearDownCarousel() {
    if (varDownloader) {
        varDownloader->delegate.reset();
        varDownloader->removeAllTasks();
    }
    if (bannerView)
        bannerView->stopScrollBannerTimer();
}

std::string BannerCarouselHost::getLogoBannerImagePath() {
    const std::string file = std::string(kLogoBannerName) + "@2x.png";
    const std::string inLibrary = base::appendPath(ZDProjectConfiguration::libDir(), file);
    if (base::fileExists(inLibrary))
        return inLibrary;
    return base::Bundle::pathForResource(std::string(kLogoBannerName) + "@2x", "png");
}

std::shared_ptr<ZDStyledCell> BannerCarouselHost::makeCell(const std::shared_ptr<JsonCellData>& cellData) {
    auto cell = ZDStyledCell::create(kCellIdentifier);
    cell->configWithJsonCell(cellData);
    if (bannerView)
        cell->setFrame(bannerView->bounds());
    cell->zdStyledCellDelegate = carouselHost();
    cell->setHidden(true);
    return cell;
}

void BannerCarouselHost::buildCarousel() {
    auto logo = std::make_shared<JsonCellData>();
    logo->top = 0;
    logo->left = 0;
    logo->width = 320;
    logo->height = kBannerHeight;
    logo->action = "static";
    logo->setLocalImage(getLogoBannerImagePath());
    carouselCells.insert(carouselCells.begin(), makeCell(logo));
    if (bannerView)
        bannerView->buildScrollBanner(carouselCells);
}

bool BannerCarouselHost::bannerListArrived(const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDBannerListResponse>(data);
    if (!reply)
        return false;
    if (reply->rows.empty())
        return true;
    bannerDataList.clear();
    bids.clear();
    for (const auto& row : reply->rows) {
        bannerDataList.push_back(row->toJsonCellData());
        char id[24];
        std::snprintf(id, sizeof id, "%lld", static_cast<long long>(row->bid));
        bids.push_back(id);
    }
    if (varDownloader)
        varDownloader->removeAllTasks();
    imgUrlMap.clear();
    while (!carouselCells.empty()) {
        carouselCells.back()->removeFromSuperview();
        carouselCells.pop_back();
    }
    addCarousel();
    return true;
}

void BannerCarouselHost::addCarousel() {
    if (bannerDataList.empty())
        return;
    for (const auto& description : bannerDataList)
        downloadImgInCell(description);
    for (auto description = bannerDataList.rbegin(); description != bannerDataList.rend(); ++description) {
        auto cell = makeCell(*description);
        carouselCells.insert(carouselCells.begin(), cell);
        auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setCenter({160, 70});
        spinner->tag = kSpinnerTag;
        spinner->setHidesWhenStopped(true);
        cell->addSubview(spinner);
        spinner->startAnimating();
        startDownloadImgInCell(*description, cell);
    }
    if (bannerView)
        bannerView->buildScrollBanner(carouselCells);
}

void BannerCarouselHost::downloadImgInCell(const std::shared_ptr<JsonCellData>& cellData) {
    if (!cellData || !varDownloader)
        return;
    const std::string hostName = carouselPage().className();
    for (const std::string* url : {&cellData->bgImage, &cellData->image}) {
        if (url->empty())
            continue;
        const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(*url);
        if (!escaped)
            continue;
        if (url == &cellData->image)
            varDownloader->addTask(*escaped, hostName);
        else
            varDownloader->addTask(*escaped);
        imgUrlMap[*url].push_back(varDownloader->count() - 1);
    }
    for (const auto& child : cellData->cells)
        downloadImgInCell(child);
}

void BannerCarouselHost::startDownloadImgInCell(const std::shared_ptr<JsonCellData>& cellData,
                                                const std::shared_ptr<ZDStyledCell>& cell) {
    if (!cellData || !varDownloader)
        return;
    for (const std::string* url : {&cellData->bgImage, &cellData->image}) {
        if (url->empty())
            continue;
        auto tasks = imgUrlMap.find(*url);
        if (tasks == imgUrlMap.end() || tasks->second.empty())
            continue;
        varDownloader->startTaskAtIndex(tasks->second.front(), cell, true);
    }
    for (const auto& child : cellData->cells)
        startDownloadImgInCell(child, cell);
}

void BannerCarouselHost::loadImageFinished(const ZDCacheObject&, const std::any& userInfo) {
    auto cell = cellOf(userInfo);
    if (!cell)
        return;
    stopSpinner(*cell);
    if (bannerView)
        bannerView->buildScrollBanner(carouselCells);
}

void BannerCarouselHost::loadImageFailed(const std::any& userInfo) {
    if (auto cell = cellOf(userInfo))
        stopSpinner(*cell);
}

// --- touches and tracking --------------------------------------------------------------------

void BannerCarouselHost::onTouchesBegan(BannerScrollView& carousel) {
    carousel.stopScrollBannerTimer();
    carousel.fixScrollDisplay();
}

void BannerCarouselHost::onTouchesEnded(BannerScrollView& carousel) { carousel.startScrollBannerTimer(); }

bool BannerCarouselHost::cellTouchBegin() {
    if (bannerView)
        bannerView->stopScrollBannerTimer();
    return true;
}

bool BannerCarouselHost::cellTouchEnd() {
    if (bannerView)
        bannerView->startScrollBannerTimer();
    return true;
}

void BannerCarouselHost::setUserTrack(int fromDot, int toDot) {
    auto idAt = [this](int dot) {
        return dot >= 0 && static_cast<size_t>(dot) < bids.size() ? bids[static_cast<size_t>(dot)] : std::string();
    };
    UserTrackManagerV2::ctrlClicked("SlideShow-BannerSlide", UTPage(carouselPage()),
                                    base::Json{{"fromSlide", idAt(fromDot)}, {"toSlide", idAt(toDot)}});
}

void BannerCarouselHost::cellDidSelect(ZDStyledCell& cell, const std::shared_ptr<JsonCellData>& cellData) {
    if (!cellData)
        return;
    std::string selected;
    auto at = std::find_if(carouselCells.begin(), carouselCells.end(),
                           [&](const auto& candidate) { return candidate.get() == &cell; });
    const size_t index = static_cast<size_t>(at - carouselCells.begin());
    if (at != carouselCells.end() && index < bids.size()) {
        selected = bids[index];
        UserTrackManagerV2::ctrlClicked("Button-Banner", UTPage(carouselPage()), base::Json{{"bannerID", selected}});
    }
    const base::Json context{{"selectBannnerID", selected}, {"fromAction", 1}};
    ZDShellServices::shared().doAction(carouselHost(), cellData->action, carouselPage().navigationController(),
                                       context);
}

std::string BannerCarouselHost::bannerPosition(const std::string& id) const {
    auto at = std::find(bids.begin(), bids.end(), id);
    const long position = at == bids.end() ? 0 : static_cast<long>(at - bids.begin());
    return "横幅" + std::to_string(position);
}

void BannerCarouselHost::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                           const base::Json& context) {
    const bool isDictionary = context.is_object();
    std::string selected;
    if (isDictionary && context.contains("selectBannnerID") && context["selectBannnerID"].is_string())
        selected = context["selectBannnerID"].get<std::string>();
    if (auto list = std::dynamic_pointer_cast<BannerListController>(screen)) {
        auto record = std::make_shared<UserTrackRecordV2>();
        record->listType = "banner";
        record->setListParam(bannerPosition(selected), 0);
        list->delegate = std::shared_ptr<BannerListControllerDelegate>(carouselHost());
        list->userTrackRecordV2 = record;
        return;
    }
    auto web = std::dynamic_pointer_cast<ZDWebViewController>(screen);
    if (!web || !isDictionary)
        return;
    const int fromAction = context.contains("fromAction") && context["fromAction"].is_number_integer()
                               ? context["fromAction"].get<int>()
                               : 0;
    if (fromAction == 2) {
        auto record = std::make_shared<UserTrackRecordV2>();
        record->listType = "一周新发现";
        web->userTrackRecordV2 = record;
    } else if (fromAction == 1) {
        auto record = std::make_shared<UserTrackRecordV2>();
        record->listType = "banner";
        record->setListParam(bannerPosition(selected), 0);
        record->setListParam(selected, 1);
        record->setListParam("banner活动", 2);
        web->userTrackRecordV2 = record;
    }
    web->setScalesPageToFit(true);
}
