#include "UI/Scan/ZeraLogoViewControllers.h"

#include <any>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Assist/UIDeviceEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "UI/Kit/NSDateEX.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Scan/ScanRouting.h"
#include "UI/Shop/ShopController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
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

// The share picture's parts are read by their full file names, at double resolution.
std::shared_ptr<ui::Image> finishPicture(const std::string& name) {
    const std::string path = base::Bundle::pathForResource(name + "@2x", "png");
    return path.empty() ? nullptr : ui::Image::withContentsOfFile(path);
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

std::shared_ptr<ZeraLogoSuccessViewController> ZeraLogoSuccessViewController::self() {
    return std::static_pointer_cast<ZeraLogoSuccessViewController>(sharedFromThis());
}

ZeraLogoSuccessViewController::~ZeraLogoSuccessViewController() {
    if (tinyUrlRequest_)
        tinyUrlRequest_->cancel();
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

std::shared_ptr<ui::Label> ZeraLogoSuccessViewController::generateUILabel(const ui::Font& font, const ui::Color& color,
                                                                         const ui::Rect& rect) {
    auto label = ui::Label::create(rect);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

void ZeraLogoSuccessViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    addBackButton(*this, &ZeraLogoSuccessViewController::zeraSuccessBack);
    setTitle("扫品牌成功");
    navigationItem()->setTitle("扫品牌成功");
    isActionStart = ZeraLogoCampaign::isRunning(ZDShellServices::shared().serverTimeSince1970());
    std::weak_ptr<ZeraLogoSuccessViewController> weak = self();
    varDownloader_ = VariableOrderDownloader::create(1);
    varDownloader_->delegate = std::static_pointer_cast<void>(sharedFromThis());
    varDownloader_->convertDataToImage = true;
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto page = weak.lock())
            page->loadImageFinished(object, userInfo);
    };

    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    const ZOZEQueryShopInfoResultEX empty{base::Json::object()};
    const ZOZEQueryShopInfoResultEX& shop = shopInfoResult ? *shopInfoResult : empty;
    const ui::Color dark = ui::Color::hex(0x333333), grey = ui::Color::hex(0x646464);
    const ui::Font big = ui::Font::systemFont(15), small = ui::Font::systemFont(12);
    auto labelWithText = [](std::shared_ptr<ui::Label> label, const std::string& text) {
        label->setText(text);
        return label;
    };

    brandView = ui::View::create({0, 0, 320, 131});
    brandView->setBackgroundColor(ui::Color::clear());
    brandView->addSubview(labelWithText(generateUILabel(big, dark, {10, 10, 300, 20}), "您扫到的品牌："));
    shopImageView = ui::ImageView::create({10, 40, 80, 80});
    brandView->addSubview(shopImageView);
    shopNameLabel = labelWithText(generateUILabel(big, dark, {100, 40, 200, 20}), textOf(shop.title));
    shopCountLabel = labelWithText(generateUILabel(small, grey, {100, 65, 200, 15}),
                                   textOf(shop.productCount) + "件商品，" + textOf(shop.collectorCount) + "人喜欢");
    shopLocationLabel = labelWithText(generateUILabel(small, grey, {100, 85, 200, 15}),
                                      "所在地：" + textOf(shop.prov) + " " + textOf(shop.city));
    shopPhoneLabel = labelWithText(generateUILabel(small, grey, {100, 105, 200, 15}), "服务电话：" + textOf(shop.phone));
    for (const auto& label : {shopNameLabel, shopCountLabel, shopLocationLabel, shopPhoneLabel})
        brandView->addSubview(label);
    addArrowAndLine(brandView);
    onTap(brandView, [weak] {
        if (auto page = weak.lock())
            page->brandViewTapAction();
    });
    view()->addSubview(brandView);

    shareView = ui::View::create({0, 131, 320, 131});
    shareView->setBackgroundColor(ui::Color::clear());
    shareTitleLabel = labelWithText(generateUILabel(big, dark, {10, 10, 300, 20}), isActionStart ? "分享有惊喜：" : "分享：");
    shareView->addSubview(shareTitleLabel);
    shareImageView = ui::ImageView::create({10, 40, 80, 80});
    shareView->addSubview(shareImageView);
    shareView->addSubview(labelWithText(generateUILabel(big, dark, {100, 45, 200, 20}), "分享照片到新浪微博"));
    shareBadgeLabel = labelWithText(generateUILabel(ui::Font::systemFont(12), ui::Color::white(1), {100, 75, 100, 20}),
                                    isActionStart ? "惊喜奖品等你来拿" : "告诉我的小伙伴");
    shareBadgeLabel->setBackgroundColor(ui::Color::hex(0xE90101));
    shareBadgeLabel->setTextAlignment(ui::TextAlignment::Center);
    shareView->addSubview(shareBadgeLabel);
    addArrowAndLine(shareView);
    onTap(shareView, [weak] {
        if (auto page = weak.lock())
            page->shareViewTapAction();
    });
    view()->addSubview(shareView);

    bottomView = ui::View::create({105, view()->bounds().size.height - 30, 105, 20});
    bottomView->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    bottomView->setBackgroundColor(ui::Color::hex(0x7D7D7D));
    auto credit = labelWithText(generateUILabel(ui::Font::systemFont(10), ui::Color::white(1), {5, 0, 90, 20}),
                                "由寻多流明合作支持");
    credit->setTextAlignment(ui::TextAlignment::Left);
    bottomView->addSubview(credit);
    auto arrow = ui::ImageView::create({97, 7, 4, 7});
    arrow->setImage(ZDImage::imageNamed("lumeno_zera_finish_arrow"));
    bottomView->addSubview(arrow);
    onTap(bottomView, [weak] {
        if (auto page = weak.lock())
            page->bottomViewTapAction();
    });
    view()->addSubview(bottomView);

    shareImage = generateShareImage();
    shareImageView->setImage(shareImage);

    // The shop picture, or the default one for a shop without.
    const std::string picture = shop.picUrl ? textOf(shop.picUrl) : std::string(kDefaultShopPicture);
    int side = static_cast<int>(160 * UIDeviceEX::screenScale());
    if (!KVImageUtilEX::isHighResolutionMode())
        side = static_cast<int>(side / 1.5);
    varDownloader_->addTask(KVImageUtilEX::getImageUrl(picture, side, side));
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::any());
}

void ZeraLogoSuccessViewController::loadImageFinished(const ZDCacheObject& object, const std::any&) {
    // The downloader hands over a picture (data it was given is made a picture first).
    if (auto image = object.image())
        shopImageView->setImage(image);
}

std::shared_ptr<ui::Image> ZeraLogoSuccessViewController::generateShareImage() const {
    auto background = finishPicture("lumeno_zera_finish_bg");
    const std::vector<std::pair<std::shared_ptr<ui::Image>, ui::Rect>> parts = {
        {finishPicture(isActionStart ? "lumeno_zera_finish_head" : "lumeno_zera_finish_head_notstart"),
         {120, 18, 214, 120}},
        {finishPicture("lumeno_zera_finish_rect_border"), {98, 178, 260, 260}},
        {logoImage, {58, 180, 340, 256}},
        {finishPicture("lumeno_zera_watermark"), {300, 370, 68, 44}},
    };
    auto merged = UIImageEX::mergeImagesAndRects(background, parts);
    if (!merged)
        return nullptr;
    const ui::Size size = merged->size();
    auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Transparent, 0);
    if (!context)
        return merged;
    context->drawImage(*merged, ui::Rect{{0, 0}, size});
    const ui::Font font = ui::Font::systemFont(18);
    const double textWidth = ui::sizeWithFont(dateLocationString, font).width;
    ui::drawText(*context, dateLocationString,
                 ui::Rect{(size.width - textWidth) / 2, 148, size.width, size.height}.integral(), font,
                 ui::Color::hex(0x333333));
    return context->makeImage();
}

std::string ZeraLogoSuccessViewController::fixedShareText() {
    return "我正在用尊达客户端【链接：" + ScanRouting::clientDownloadLink() + "】扫品牌，大家一起来玩吧！";
}

void ZeraLogoSuccessViewController::shareViewTapAction() {
    if (isActionStart) {
        requestGetItemTinyLinkEX();
        return;
    }
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = std::static_pointer_cast<SinaWeiboDelegate>(self());
    weibo->publishWeibo(fixedShareText(), shareImage, 0, "");
}

void ZeraLogoSuccessViewController::requestGetItemTinyLinkEX() {
    if (tinyUrlRequest_)
        tinyUrlRequest_->cancel();
    tinyUrlRequest_ = ZOZEGetTinyUrlRequestEx::create();
    tinyUrlRequest_->setDelegate(self());
    tinyUrlRequest_->url = UserTrackManagerV2::formatShareUrlForBackflow(getShareUrl(), kTinyUrlScene,
                                                                        kMicroblogPlatform);
    tinyUrlRequest_->requestDidFinishSelector =
        VADODServer::selector(&ZeraLogoSuccessViewController::zozeGetItemTinyLinkSuccess);
    tinyUrlRequest_->requestDidFailedSelector =
        VADODServer::selector(&ZeraLogoSuccessViewController::zozeGetItemTinyLinkFailed);
    tinyUrlRequest_->sendRequest();
}

void ZeraLogoSuccessViewController::zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request) {
    auto keep = self();
    if (&request == tinyUrlRequest_.get())
        tinyUrlRequest_ = nullptr;
    char text[512];
    std::snprintf(text, sizeof text, kShareTextFormat, request.getTinyUrl().value_or("").c_str());
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = std::static_pointer_cast<SinaWeiboDelegate>(keep);
    weibo->publishWeibo(std::string(text), shareImage, 0, "");
    UserTrackManagerV2::sharedInstance()->shareContent(text, getShareUrl(), kShareScene, kMicroblogPlatform);
}

void ZeraLogoSuccessViewController::zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request) {
    auto keep = self();
    if (&request == tinyUrlRequest_.get())
        tinyUrlRequest_ = nullptr;
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
}

void ZeraLogoSuccessViewController::bottomViewTapAction() {
    auto application = base::Application::shared();
    if (application->canOpenURL(kScannerAppUrl))
        application->openURL(kScannerAppUrl);
    else
        application->openURL(ScanRouting::scannerAppStoreUrl());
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
    auto message = ZeraLogoSuccessViewController::generateUILabel(ui::Font::systemFont(15), ui::Color::hex(0x333333),
                                                                  {78, 15, 232, 58});
    message->setText(kMessage);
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
