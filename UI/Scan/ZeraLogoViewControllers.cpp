#include "UI/Scan/ZeraLogoViewControllers.h"

#include <any>
#include <cmath>

#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Scan/ScanRouting.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PanGestureRecognizer.h"

namespace {

constexpr char kCampaignPath[] = "/channel/act/sale/action_20130917_saologo.php";
constexpr char kDefaultShopPicture[] = "https://img.darev.example/shop/default_shop_70x70.png";

std::string textOf(const std::optional<base::Json>& value) {
    if (!value || value->is_null())
        return "";
    return value->is_string() ? value->get<std::string>() : value->dump();
}

std::shared_ptr<ui::Label> makeLabel(double fontSize, uint32_t color, const ui::Rect& frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(ui::Color::hex(color));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

// The card rows' arrow and separator line.
void addArrowAndLine(const std::shared_ptr<ui::View>& card) {
    auto arrow = ui::ImageView::create({302, 60, 8, 11});
    arrow->setImage(ZDImage::imageNamed("darev_icon_profile_arrowright"));
    card->addSubview(arrow);
    auto line = ui::ImageView::create({10, 130, 300, 1});
    line->setImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine));
    card->addSubview(line);
}

template <class Screen>
void addBackButton(Screen& screen, void (Screen::*action)()) {
    std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.sharedFromThis());
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    screen.navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown,
        screen.sharedFromThis(), [weak, action] {
            if (auto page = weak.lock())
                ((*page).*action)();
        }));
}

// The app's own back swipe is off while a brand-scan page shows.
void setEdgeGesture(ui::ViewController& screen, bool enabled) {
    if (auto navigation = std::dynamic_pointer_cast<ZDNavigationController>(screen.navigationController()))
        if (const auto& gesture = navigation->screenEdgeGesture())
            gesture->setEnabled(enabled);
}

void onTap(const std::shared_ptr<ui::View>& view, std::function<void()> action) {
    view->userInteractionEnabled = true;
    view->addGestureRecognizer(ui::TapGestureRecognizer::create([action](ui::GestureRecognizer&) { action(); }));
}

}  // namespace

bool ZeraLogoCampaign::isRunning(int64_t serverTime) {
    const int days = NSDateEX::numberOfDayToGalaDay(static_cast<long>(serverTime));
    return days >= 1 && days <= 27;
}

std::string ZeraLogoCampaign::pageUrl() { return ScanRouting::mobileSitePrefix() + kCampaignPath; }

// --- success page ------------------------------------------------------------------------------

// Both pages lay out under the navigation bar, without the tab bar.
void ZeraLogoSuccessViewController::init() {
    ZDViewController::init();
    hidesBottomBarWhenPushed = true;
    edgesForExtendedLayout = ui::RectEdgeNone;
}

void ZeraLogoSuccessViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    addBackButton(*this, &ZeraLogoSuccessViewController::zeraSuccessBack);
    setTitle("扫品牌成功");
    navigationItem()->setTitle("扫品牌成功");
    isActionStart = ZeraLogoCampaign::isRunning(ZDShellServices::shared().serverTimeSince1970());
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    std::weak_ptr<ZeraLogoSuccessViewController> weak =
        std::static_pointer_cast<ZeraLogoSuccessViewController>(sharedFromThis());

    const ZOZEQueryShopInfoResultEX empty{base::Json::object()};
    const ZOZEQueryShopInfoResultEX& shop = shopInfoResult ? *shopInfoResult : empty;
    auto brandView = ui::View::create({0, 0, 320, 131});
    brandView->setBackgroundColor(ui::Color::clear());
    brandView->addSubview(makeLabel(15, 0x333333, {10, 10, 300, 20}, "您扫到的品牌："));
    shopImageView = ui::ImageView::create({10, 40, 80, 80});
    brandView->addSubview(shopImageView);
    shopNameLabel = makeLabel(15, 0x333333, {100, 40, 200, 20}, textOf(shop.title));
    shopCountLabel = makeLabel(12, 0x646464, {100, 65, 200, 15},
                               textOf(shop.productCount) + "件商品，" + textOf(shop.collectorCount) + "人喜欢");
    shopLocationLabel =
        makeLabel(12, 0x646464, {100, 85, 200, 15}, "所在地：" + textOf(shop.prov) + " " + textOf(shop.city));
    shopPhoneLabel = makeLabel(12, 0x646464, {100, 105, 200, 15}, "服务电话：" + textOf(shop.phone));
    for (const auto& label : {shopNameLabel, shopCountLabel, shopLocationLabel, shopPhoneLabel})
        brandView->addSubview(label);
    addArrowAndLine(brandView);
    onTap(brandView, [weak] {
        if (auto page = weak.lock())
            page->brandViewTapAction();
    });
    view()->addSubview(brandView);

    auto shareView = ui::View::create({0, 131, 320, 131});
    shareView->setBackgroundColor(ui::Color::clear());
    shareTitleLabel = makeLabel(15, 0x333333, {10, 10, 300, 20}, isActionStart ? "分享有惊喜：" : "分享：");
    shareView->addSubview(shareTitleLabel);
    // The scanned logo with the date and place of the scan under it.
    shareImageView = ui::ImageView::create({10, 40, 80, 80});
    shareImageView->setImage(logoImage);
    shareView->addSubview(shareImageView);
    dateLocationLabel = makeLabel(10, 0x646464, {10, 120, 120, 10}, dateLocationString);
    shareView->addSubview(dateLocationLabel);
    shareView->addSubview(makeLabel(15, 0x333333, {100, 45, 200, 20}, "分享照片到新浪微博"));
    shareBadgeLabel = makeLabel(12, 0xFFFFFF, {100, 75, 100, 20}, isActionStart ? "惊喜奖品等你来拿" : "告诉我的小伙伴");
    shareBadgeLabel->setBackgroundColor(ui::Color::hex(0xE90101));
    shareBadgeLabel->setTextAlignment(ui::TextAlignment::Center);
    shareView->addSubview(shareBadgeLabel);
    addArrowAndLine(shareView);
    view()->addSubview(shareView);

    // The shop picture, or the default one for a shop without.
    const std::string picture = shop.picUrl ? textOf(shop.picUrl) : std::string(kDefaultShopPicture);
    int side = static_cast<int>(160 * UIDeviceEX::screenScale());
    if (!KVImageUtilEX::isHighResolutionMode())
        side = static_cast<int>(side / 1.5);
    varDownloader_ = VariableOrderDownloader::create(1);
    varDownloader_->delegate = std::static_pointer_cast<void>(sharedFromThis());
    varDownloader_->convertDataToImage = true;
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
        if (auto page = weak.lock())
            if (auto image = object.image())
                page->shopImageView->setImage(image);
    };
    varDownloader_->addTask(KVImageUtilEX::getImageUrl(picture, side, side));
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::any());
}

void ZeraLogoSuccessViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    setEdgeGesture(*this, false);
}

void ZeraLogoSuccessViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    setEdgeGesture(*this, true);
}

void ZeraLogoSuccessViewController::brandViewTapAction() {
    auto navigation = navigationController();
    if (!navigation || !shopInfoResult)
        return;
    auto optionalText = [](const std::optional<base::Json>& value) -> std::optional<std::string> {
        if (!value || value->is_null())
            return std::nullopt;
        return textOf(value);
    };
    navigation->pushViewController(ShopController::initWithShopId(textOf(shopInfoResult->shopId),
                                                                  optionalText(shopInfoResult->sellerId),
                                                                  optionalText(shopInfoResult->sellerNick)),
                                   true);
}

void ZeraLogoSuccessViewController::zeraSuccessBack() {
    auto keep = sharedFromThis();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
    if (auto target = delegate.lock())
        target->exitZeraLogoSuccessController();
}

// --- failure page ------------------------------------------------------------------------------

void ZeraLogoFailedViewController::init() {
    ZDViewController::init();
    hidesBottomBarWhenPushed = true;
    edgesForExtendedLayout = ui::RectEdgeNone;
}

void ZeraLogoFailedViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    addBackButton(*this, &ZeraLogoFailedViewController::zeraFailedBack);
    setTitle("扫品牌完成");
    navigationItem()->setTitle("扫品牌完成");
    if (auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg"))
        view()->setBackgroundColor(ui::Color::patternImage(pattern));
    auto head = ui::ImageView::create({10, 15, 58, 58});
    head->setImage(ZDImage::imageNamed("lumeno_zera_finish_cathead"));
    view()->addSubview(head);
    auto message = makeLabel(15, 0x333333, {78, 15, 232, 58}, kMessage);
    message->setNumberOfLines(0);
    message->setLineBreakMode(ui::LineBreakMode::WordWrap);
    view()->addSubview(message);
}

void ZeraLogoFailedViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    setEdgeGesture(*this, false);
}

void ZeraLogoFailedViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    setEdgeGesture(*this, true);
}

void ZeraLogoFailedViewController::zeraFailedBack() {
    auto keep = sharedFromThis();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
    if (auto target = delegate.lock())
        target->exitZeraLogoFailedController();
}
