// What a screen that hosts the banner carousel carries: the carousel itself, one styled cell
// per banner (the logo banner until the banner list arrives), the banner pictures' downloads,
// slide and tap tracking, the routing of a tapped banner's action and the preparation of the
// screen it opens. The home page and the channel page inherit it beside their controller
// base and forward the banner-list reply to bannerListArrived().
//
// Contract: main thread only. The host controller owns this part; the carousel, its cells and
// the downloader hold the host weakly. A host calls setUpCarouselDownloader() when it is made
// and addBannerView() + buildCarousel() when its view loads, then asks ZDLogicEngine_Banner
// for the banner list with itself as delegate; its destructor calls tearDownCarousel().
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UI/FrontPage/BannerListController.h"
#include "UI/FrontPage/BannerScrollView.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDStyledCell.h"
#include "base/Json.h"

class JsonCellData;
class VariableOrderDownloader;
class ZDResponse;
class ZDCacheObject;

class BannerCarouselHost : public ZDBannerViewDelegate,
                           public ZDStyledCellDelegate,
                           public ActionProcessDelegate,
                           public BannerListControllerDelegate {
public:
    static constexpr double kBannerHeight = 140;
    static constexpr int kSpinnerTag = 512;
    static constexpr char kCellIdentifier[] = "test";
    // The network queue priority of the banner pictures: between pictures in sight
    // (net::QueuePriorityLow) and those out of sight (net::QueuePriorityVeryLow).
    static constexpr int kCarouselPicturePriority = -6;

    ~BannerCarouselHost() override = default;

    // The carousel's picture downloader: capacity 5 (five downloads at a time), memory cache
    // on, the permanent cache, kCarouselPicturePriority.
    void setUpCarouselDownloader();
    // Makes the carousel at (0, 0, width, 140) and adds it to `content`.
    void addBannerView(ui::View& content, const ui::Rect& frame);
    void tearDownCarousel();

    // The logo banner, before any reply.
    void buildCarousel();
    void addCarousel();
    static std::string getLogoBannerImagePath();
    void downloadImgInCell(const std::shared_ptr<JsonCellData>& cellData);
    void startDownloadImgInCell(const std::shared_ptr<JsonCellData>& cellData, const std::shared_ptr<ZDStyledCell>& cell);
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    void loadImageFailed(const std::any& userInfo);
    // A banner-list reply (command 200); false for any other reply.
    bool bannerListArrived(const std::shared_ptr<ZDResponse>& data);

    // ZDBannerViewDelegate.
    void onTouchesBegan(BannerScrollView& carousel) override;
    void onTouchesEnded(BannerScrollView& carousel) override;
    std::optional<bool> bannerViewShouldRespondTouch(BannerScrollView&) override { return true; }
    void setUserTrack(int fromDot, int toDot) override;
    // ZDStyledCellDelegate.
    bool cellTouchBegin() override;
    bool cellTouchEnd() override;
    void cellDidSelect(ZDStyledCell& cell, const std::shared_ptr<JsonCellData>& cellData) override;
    // ActionProcessDelegate.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

    std::shared_ptr<BannerScrollView> bannerView;
    std::vector<std::shared_ptr<ZDStyledCell>> carouselCells;
    std::vector<std::shared_ptr<JsonCellData>> bannerDataList;
    std::vector<std::string> bids;
    std::map<std::string, std::vector<uint32_t>> imgUrlMap;
    std::shared_ptr<VariableOrderDownloader> varDownloader;

protected:
    // The hosting controller and this part of it, as shared objects.
    virtual ui::ViewController& carouselPage() = 0;
    virtual std::shared_ptr<BannerCarouselHost> carouselHost() = 0;
    // The list parameter "横幅<position>" of a banner id; a missing id counts as position 0.
    std::string bannerPosition(const std::string& id) const;

private:
    std::shared_ptr<ZDStyledCell> makeCell(const std::shared_ptr<JsonCellData>& cellData);
};
