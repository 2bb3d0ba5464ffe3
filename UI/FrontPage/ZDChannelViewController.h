// The channel grid page, titled by its opener or "channel_title": the banner carousel's slot at the top (140 points) and below it the
// grid of configured channel entries, three to a row, each 107 x 106. The configuration comes
// from the app server (and its cached copy, shown at once); an entry's tap routes its action,
// with the context {"fromAction": 2} for the weekly-discovery entry (cellId 7).
//
// Contract: main thread only; a ZDViewController made with create() (the page registry makes
// it by class name). The configuration is asked once per run when the page is about to be
// shown, and again each time the application returns to the foreground while the page lives
// (one request at a time). The page hosts the banner carousel like the home page does: the
// logo banner at once, then the home banners (command 200) when they arrive; a tapped banner
// routes its action through the carousel host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/FrontPage/BannerCarouselHost.h"
#include "UI/FrontPage/DarevChannelStyle1CellView.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/ScrollView.h"

class ZDDarevChannelStyle;

class ZDChannelViewController : public ZDViewController,
                                public BannerCarouselHost,
                                public ui::ScrollViewDelegate,
                                public DarevChannelStyle1CellViewDeleagte {
public:
    static constexpr double kCarouselHeight = BannerCarouselHost::kBannerHeight;
    static constexpr double kCellWidth = 107;
    static constexpr double kCellHeight = 106;

    static std::shared_ptr<ZDChannelViewController> create() {
        return ZDViewController::create<ZDChannelViewController>();
    }
    void init() override;
    ~ZDChannelViewController() override;
    std::string className() const override { return "ZDChannelViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // Debug builds, with "ZC_DEBUG" on: the navigation bar's "test" button opens the developer
    // panel (the page "test").
    void actionTest();
    static constexpr char kTestPage[] = "darev://zidevezazuz/page/test";

    void requestCellData();
    void drawEntries();
    void onCellClicked(DarevChannelStyle1CellView& cell) override;
    void handleApplicationEnter();

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::View> gridView;
    std::vector<std::shared_ptr<ZDDarevChannelStyle>> entryDataArray;
    struct {
        bool isRequsting = false;
    } flags;

protected:
    ui::ViewController& carouselPage() override { return *this; }
    std::shared_ptr<BannerCarouselHost> carouselHost() override;

private:
    std::shared_ptr<ZDChannelViewController> self();
};
