#include "UI/Campaign/WHTCheckinShopsViewController.h"

#include "Assist/ZDImage.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/TextLayout.h"

namespace {

constexpr char kCheckinInternalPage[] = "internal:url=darev://zidevezazuz/page/";

std::shared_ptr<ui::Label> whtShopRowLabel(const ui::Rect& frame, double size, uint32_t colour) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::hex(colour));
    label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

void whtShowStripes(ui::View& view) {
    if (auto stripes = ZDImage::imageNamed("wht_checkin_stripes_bg")) view.setBackgroundColor(ui::Color::patternImage(stripes));
}

}  // namespace

// --- row --------------------------------------------------------------------------------------

std::shared_ptr<WHTCheckinShopCell> WHTCheckinShopCell::create() {
    auto cell = std::make_shared<WHTCheckinShopCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void WHTCheckinShopCell::doInitialization() {
    const double W = frame().width();
    if (auto stripes = ZDImage::imageNamed("wht_checkin_stripes_bg"))
        setBackgroundImage(ui::Image::filled({W, cellHeight()}, ui::Color::patternImage(stripes), 2));
    if (auto press = ZDImage::imageNamed("wht_checkin_list_press")) setSelectedBackgroundImage(press->stretchable(3, 2));
    auto frameView = ui::ImageView::create({10, 9, 47, 47});
    if (auto picture = ZDImage::imageNamed("wht_checkin_list_pic")) frameView->setImage(picture->stretchable(20, 20));
    contentView()->addSubview(frameView);
    shopLogoView = ui::ImageView::create({13, 12, 41, 41});
    shopLogoView->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(shopLogoView);
    shopNameLabel = whtShopRowLabel({65, 19, 190, 14}, 14, 0x3e3e3e);
    contentView()->addSubview(shopNameLabel);
    sellerLabel = whtShopRowLabel({65, 38, 190, 10}, 10, 0x3e3e3e);
    contentView()->addSubview(sellerLabel);
    statusLabel = whtShopRowLabel({W - 45, 19, 28, 28}, 12, 0x868686);
    statusLabel->setNumberOfLines(2);
    statusLabel->setLineBreakMode(ui::LineBreakMode::CharWrap);
    statusLabel->setText("今日已签");
    contentView()->addSubview(statusLabel);
    statusView = ui::ImageView::create({W - 54, 14, 40, 40});
    statusView->setImage(ZDImage::imageNamed("wht_checkin_dont_today"));
    statusView->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(statusView);
    lineView = ui::ImageView::create();
    addSubview(lineView);
    cutLineView(false);
}

void WHTCheckinShopCell::layoutSubviews() {
    WHTCustomCell::layoutSubviews();
    // The line was added after the content view, so it stays above it.
    if (lineView) lineView->setFrame({0, frame().height() - 2, frame().width(), 2});
}

void WHTCheckinShopCell::setHighlighted(bool highlighted, bool animated) {
    WHTCustomCell::setHighlighted(highlighted, animated);
    if (lineView) lineView->setHidden(highlighted);
}

void WHTCheckinShopCell::cutLineView(bool cut) {
    lineView->setImage(cut ? nullptr : ZDImage::imageNamed("wht_checkin_line"));
}

void WHTCheckinShopCell::configCellData(const std::shared_ptr<WHTLogicModel_ShopInfo>& shop) {
    if (!shop) return;
    shopNameLabel->setText(shop->shopName);
    sellerLabel->setText("掌柜：" + shop->shopNick);
    statusLabel->setHidden(!shop->checkinFlag);
    statusView->setHidden(shop->checkinFlag);
}

// --- history ----------------------------------------------------------------------------------

std::shared_ptr<WHTCheckinShopsViewController> WHTCheckinShopsViewController::create() {
    auto screen = ZDViewController::create<WHTCheckinShopsViewController>();
    screen->setTabBarHidden(true);
    screen->setBackgroundImageHidden(true);
    return screen;
}

void WHTCheckinShopsViewController::viewDidLoad() {
    WHTBaseViewController::viewDidLoad();
    whtShowStripes(*view());
    setNavTitle("签到过的店铺");
    std::weak_ptr<WHTCheckinShopsViewController> weak =
        std::static_pointer_cast<WHTCheckinShopsViewController>(sharedFromThis());
    setNavRightButtonWithTitle("签到规则", sharedFromThis(), [weak] {
        if (auto screen = weak.lock()) screen->RightNavButtonAction();
    });
    if (tableView) tableView->removeFromSuperview();
    const ui::Size V = view()->bounds().size;
    tableView = ui::TableView::create({0, 0, V.width, V.height - 44}, ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->rowHeight = WHTCheckinShopCell::cellHeight();
    tableView->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
    tableView->setDelegate(std::static_pointer_cast<WHTCheckinShopsViewController>(sharedFromThis()));
    tableView->setDataSource(std::static_pointer_cast<WHTCheckinShopsViewController>(sharedFromThis()));
    view()->addSubview(tableView);
    requestCheckinShops();
}

void WHTCheckinShopsViewController::RightNavButtonAction() {
    if (auto navigation = navigationController()) navigation->pushViewController(WHTCheckinRuleViewController::create(), true);
}

void WHTCheckinShopsViewController::requestCheckinShops() {
    removeNoResultView();
    showLoadingGifView("加载中...");
    WHTLogicEngine_CheckinShops::sharedEngine()->getShops(
        ZAPI::userId(), std::static_pointer_cast<WHTCheckinShopsViewController>(sharedFromThis()));
}

void WHTCheckinShopsViewController::whtLogicEngineSuccess(WHTLogicEngine&, WHTURLRequest& request,
                                                          const std::shared_ptr<WHTURLResponse>& data) {
    hideLoadingGifView();
    if (request.publicCMDID != WHTLogicEngine_CheckinShops::kCommand) return;
    auto reply = std::dynamic_pointer_cast<WHTCheckinShopsResponse>(data);
    checkinShops = reply ? reply->checkinShops : decltype(checkinShops){};
    if (!checkinShops.empty()) {
        tableView->reloadData();
        return;
    }
    tableView->reloadData();
    removeNoResultView();
    noResultView = addNoResultPageWithImage("wht_checkin_tips",
                                            base::Bundle::localizedString("WhtCheckinLogNoResultString"), {});
    whtShowStripes(*noResultView);
}

void WHTCheckinShopsViewController::whtLogicEngineFail(WHTLogicEngine&, WHTURLRequest&,
                                                       const std::shared_ptr<WHTResponseError>& error) {
    hideLoadingGifView();
    std::weak_ptr<WHTCheckinShopsViewController> weak =
        std::static_pointer_cast<WHTCheckinShopsViewController>(sharedFromThis());
    showFailurePage(error ? *error : WHTResponseError(), [weak] {
        if (auto screen = weak.lock()) screen->requestCheckinShops();
    });
    whtShowStripes(*noResultView);
}

int WHTCheckinShopsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(checkinShops.size());
}

std::shared_ptr<ui::TableViewCell> WHTCheckinShopsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<WHTCheckinShopCell>(
        table.dequeueReusableCellWithIdentifier(WHTCheckinShopCell::kReuseIdentifier));
    if (!cell) cell = WHTCheckinShopCell::create();
    if (path.row >= 0 && path.row < static_cast<int>(checkinShops.size()))
        cell->configCellData(checkinShops[static_cast<size_t>(path.row)]);
    cell->cutLineView(false);
    return cell;
}

std::string WHTCheckinShopsViewController::shopActivityAction(const std::string& shopId) {
    return std::string(kCheckinInternalPage) + "shopActivityList?defaultSelectedMenu=0&shopId=" + urlEncodedString(shopId);
}

void WHTCheckinShopsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(checkinShops.size())) return;
    // The id comes from the service: encoded, and routed as a string from outside the app.
    ZDShellServices::shared().doOutsideAction(nullptr, shopActivityAction(checkinShops[static_cast<size_t>(path.row)]->shopId),
                                              navigationController(), base::Json());
}

// --- rules ------------------------------------------------------------------------------------

std::shared_ptr<WHTCheckinRuleViewController> WHTCheckinRuleViewController::create() {
    auto screen = ZDViewController::create<WHTCheckinRuleViewController>();
    screen->setTabBarHidden(true);
    screen->setBackgroundImageHidden(true);
    return screen;
}

void WHTCheckinRuleViewController::viewDidLoad() {
    WHTBaseViewController::viewDidLoad();
    setNavTitle("规则说明");
    whtShowStripes(*view());
    const ui::Size V = view()->bounds().size;
    scrollView = ui::ScrollView::create({0, 0, V.width, V.height - 44});
    scrollView->showsVerticalScrollIndicator = false;
    scrollView->showsHorizontalScrollIndicator = false;
    scrollView->canCancelContentTouches = false;
    scrollView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(scrollView);
    requestCheckinRule();
}

void WHTCheckinRuleViewController::requestCheckinRule() {
    removeNoResultView();
    showLoadingGifView("加载中...");
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(
        std::static_pointer_cast<WHTCheckinRuleViewController>(sharedFromThis()));
}

void WHTCheckinRuleViewController::whtLogicEngineSuccess(WHTLogicEngine&, WHTURLRequest& request,
                                                         const std::shared_ptr<WHTURLResponse>& data) {
    hideLoadingGifView();
    if (request.publicCMDID != WHTLogicEngine_CheckinRules::kCommand) return;
    auto reply = std::dynamic_pointer_cast<WHTGetRuleResponse>(data);
    ruleString = reply ? reply->ruleDesc : "";
    if (!ruleString.empty()) {
        loadSectionView();
        return;
    }
    removeNoResultView();
    noResultView = addNoResultPageWithImage("wht_checkin_tips",
                                            base::Bundle::localizedString("WhtNetworkLoadDefaultString"), {});
    whtShowStripes(*noResultView);
}

void WHTCheckinRuleViewController::whtLogicEngineFail(WHTLogicEngine&, WHTURLRequest& request,
                                                      const std::shared_ptr<WHTResponseError>& error) {
    hideLoadingGifView();
    if (request.publicCMDID != WHTLogicEngine_CheckinRules::kCommand) return;
    std::weak_ptr<WHTCheckinRuleViewController> weak =
        std::static_pointer_cast<WHTCheckinRuleViewController>(sharedFromThis());
    showFailurePage(error ? *error : WHTResponseError(), [weak] {
        if (auto screen = weak.lock()) screen->requestCheckinRule();
    });
    whtShowStripes(*noResultView);
}

void WHTCheckinRuleViewController::loadSectionView() {
    if (iconView) iconView->removeFromSuperview();
    if (ruleLabel) ruleLabel->removeFromSuperview();
    const double W = view()->bounds().width();
    iconView = ui::ImageView::create();
    double bottom = 30;
    if (auto icon = ZDImage::imageNamed("wht_checkin_tips")) {
        iconView->setImage(icon);
        iconView->setFrame({(W - icon->size().width) / 2, 30, icon->size().width, icon->size().height});
        bottom = 30 + icon->size().height;
    }
    scrollView->addSubview(iconView);
    const ui::Font font = ui::Font::systemFont(12);
    const double width = W - 48;
    const ui::Size size = ui::sizeWithFont(ruleString, font, {width, ui::kUnlimited}, ui::LineBreakMode::WordWrap);
    ruleLabel = ui::Label::create({26, bottom + 25, width, size.height});
    ruleLabel->setFont(font);
    ruleLabel->setTextColor(ui::Color::hex(0x868686));
    ruleLabel->shadowColor = ui::Color::hex(0xFFFFFF);
    ruleLabel->shadowOffset = {0, 1};
    ruleLabel->setNumberOfLines(0);
    ruleLabel->setBackgroundColor(ui::Color::clear());
    ruleLabel->setText(ruleString);
    scrollView->addSubview(ruleLabel);
    scrollView->setContentSize({scrollView->frame().width(), bottom + size.height + 35});
}
