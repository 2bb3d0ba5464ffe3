#include "UI/FrontPage/ZDChannelViewController.h"

#include "Assist/ZDConfig.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDLogicEngine_DarevChannel.h"
#include "Logic/Engine/ZDResponse.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTabBar.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Orientation.h"

std::shared_ptr<ZDChannelViewController> ZDChannelViewController::self() {
    return std::static_pointer_cast<ZDChannelViewController>(shared_from_this());
}

std::shared_ptr<BannerCarouselHost> ZDChannelViewController::carouselHost() { return self(); }

void ZDChannelViewController::init() {
    ZDViewController::init();
    entryDataArray.reserve(8);
    setUpCarouselDownloader();
    std::weak_ptr<ZDChannelViewController> weak = self();
    base::NotificationCenter::defaultCenter().addObserver(
        self(),
        base::kApplicationWillEnterForegroundNotification, nullptr, [weak](const base::Notification&) {
            if (auto page = weak.lock()) page->handleApplicationEnter();
        });
}

ZDChannelViewController::~ZDChannelViewController() {
    tearDownCarousel();
    if (contentView) contentView->setDelegate(nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<ZDLogicEngineDelegate*>(this));
}

unsigned ZDChannelViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait;
}

void ZDChannelViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    ui::Rect frame = view()->bounds();
    auto navigation = navigationController();
    frame.size.height -= (navigation ? navigation->navigationBar()->frame().size.height : 44) + ZDTabBar::kHeight;
    contentView = ui::ScrollView::create(frame);
    contentView->setBackgroundColor(ui::Color::clear());
    contentView->showsHorizontalScrollIndicator = false;
    contentView->showsVerticalScrollIndicator = false;
    contentView->alwaysBounceVertical = true;
    contentView->setDelegate(self());
    view()->addSubview(contentView);
    addBannerView(*contentView, {0, 0, view()->frame().size.width, kCarouselHeight});

    if (!title()) setTitle(base::Bundle::localizedString("channel_title"));
    if (auto pattern = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgGrayWhite))
        view()->setBackgroundColor(ui::Color::patternImage(pattern));
#ifdef DAREV_DEVELOPER_PANEL
    if (ZDConfig::boolValue("ZC_DEBUG")) {
        std::weak_ptr<ZDChannelViewController> weak = self();
        navigationItem()->setRightBarButtonItem(
            ZDNavigationBar::createBarButtonForMe("test", "", "", self(), [weak] {
                if (auto page = weak.lock()) page->actionTest();
            }));
    }
#endif
    buildCarousel();
    ZDLogicEngine_Banner::sharedEngine()->getBannerListDelegate(
        self());
    if (auto cached = ZDDarevChannelResponse::readCachedResponse()) entryDataArray = cached->cells;
    drawEntries();
}

void ZDChannelViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (!ZDShellServices::shared().channelConfigLoaded())
        ZDLogicEngine_DarevChannel::sharedEngine()->getDarevChannelConfig(
            self());
}

void ZDChannelViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
}

void ZDChannelViewController::actionTest() {
    ZDShellServices::shared().doAction(carouselHost(), std::string("internal:url=") + kTestPage, navigationController(),
                                       nullptr);
}

void ZDChannelViewController::requestCellData() {
    if (flags.isRequsting) return;
    ZDLogicEngine_DarevChannel::sharedEngine()->getDarevChannelConfig(
        self());
    flags.isRequsting = true;
}

void ZDChannelViewController::handleApplicationEnter() { requestCellData(); }

void ZDChannelViewController::drawEntries() {
    if (entryDataArray.empty() || !contentView) return;
    if (!gridView) {
        gridView = ui::View::create();
        contentView->addSubview(gridView);
    }
    size_t count = 0;
    for (const auto& entry : entryDataArray) count += entry && entry->style == 1;
    const size_t rows = count / 3 + (count % 3 ? 1 : 0);
    const double width = view()->frame().size.width;
    gridView->setFrame({0, kCarouselHeight, width, static_cast<double>(rows) * kCellHeight});
    while (!gridView->subviews().empty()) gridView->subviews().back()->removeFromSuperview();
    contentView->setContentSize({width, kCarouselHeight + static_cast<double>(rows) * kCellHeight});

    auto page = self();
    double x = 0, y = 0;
    for (const auto& entry : entryDataArray) {
        auto style1 = std::dynamic_pointer_cast<ZDDarevChannelStyle1>(entry);
        if (!style1 || entry->style != 1) continue;
        auto cell = DarevChannelStyle1CellView::create({x, y, kCellWidth, kCellHeight}, style1);
        cell->delegate = page;
        gridView->addSubview(cell);
        if (x + kCellWidth > 300) {
            x = 0;
            y += kCellHeight;
        } else {
            x += kCellWidth;
        }
    }
}

void ZDChannelViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                   const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    if (data->publicCMDID == ZDLogicEngine_Banner::kGetBannerList) {
        bannerListArrived(data);
        return;
    }
    auto reply = std::dynamic_pointer_cast<ZDDarevChannelResponse>(data);
    if (!reply || data->publicCMDID != ZDLogicEngine_DarevChannel::kChannelConfig) return;
    flags.isRequsting = false;
    ZDShellServices::shared().setChannelConfigLoaded(true);
    entryDataArray = reply->cells;
    reply->writeCachedResponse();
    drawEntries();
}

void ZDChannelViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_DarevChannel::kChannelConfig) return;
    flags.isRequsting = false;
    ZDTipsManager::sharedManager()->postMessage(data->errorString);
}

void ZDChannelViewController::onCellClicked(DarevChannelStyle1CellView& cell) {
    auto entry = cell.styleData;
    if (!entry) return;
    UserTrackManagerV2::ctrlClicked("Button-ChannelCell-" + entry->caption.value_or(""), UTPage(*this));
    base::Json context = entry->cellId == 7 ? base::Json{{"fromAction", 2}} : base::Json();
    ZDShellServices::shared().doAction(carouselHost(), entry->action.value_or(""), navigationController(),
                                       context);
}
