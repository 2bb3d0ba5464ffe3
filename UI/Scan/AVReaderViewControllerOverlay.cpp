// The scan screen's controls over the camera: the tab bar and the two scanning modes, the
// torch's title and icon, the brand-scan decoration with its date and city, and the campaign
// window's rules button.
#include "UI/Scan/AVReaderViewController.h"

#include <cmath>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Scan/AVReaderRefreshView.h"
#include "UI/Scan/QRHistoryViewController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace {

constexpr double kTabBarHeight = 50;
constexpr double kPillHeight = 30;
// The pill's distance from the bottom of the screen in each mode.
constexpr double kPillBottomCodes = 113;
constexpr double kPillBottomBrand = 100;

std::shared_ptr<ui::Image> scanButtonBackground(const char* name) {
    auto image = ZDImage::imageNamed(name);
    return image ? image->stretchable(22, 17) : nullptr;
}

std::shared_ptr<ui::ImageView> decorationView(const ui::Rect& frame, const char* image) {
    auto view = ui::ImageView::create(frame);
    view->setImage(ZDImage::imageNamed(image));
    return view;
}

}  // namespace

bool AVReaderViewController::buildContainerView(const std::shared_ptr<ui::View>& container) {
    if (!container || readerTabBar)
        return true;
    const double H = container->bounds().size.height;
    const double W = view()->bounds().size.width;
    const double Y = yOffset;
    std::weak_ptr<AVReaderViewController> weak = me();

    readerTabBar = ui::View::create({0, H - kTabBarHeight, W, kTabBarHeight});
    readerTabBar->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    readerTabBar->setBackgroundColor(ui::Color::hex(0xFFFFFF).withAlpha(0.8));
    qrcodeButton = generateTabButton("lumeno_tab_bg_qrcode", "扫码", "lumeno_tab_bg_qrcode_press");
    qrcodeButton->setFrame({75, 0, 55, 50});
    qrcodeButton->tag = kQRCodeTabTag;
    zeraButton = generateTabButton("lumeno_tab_bg_kissbrand", "扫品牌", "lumeno_tab_bg_kissbrand_press");
    zeraButton->setFrame({215, 0, 55, 50});
    zeraButton->tag = kZeraTabTag;
    readerTabBar->addSubview(qrcodeButton);
    readerTabBar->addSubview(zeraButton);
    container->addSubview(readerTabBar);

    zeraUpView = ui::View::create({0, 0, 320, Y + 40});
    zeraUpView->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
    zeraUpView->setBackgroundColor(ui::Color::black());
    container->addSubview(zeraUpView);
    zeraDownView = ui::View::create({0, H - kTabBarHeight - 52, 320, 52});
    zeraDownView->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    zeraDownView->setBackgroundColor(ui::Color::black());
    container->addSubview(zeraDownView);

    creditLabel = ui::Label::create();
    creditLabel->setFont(ui::Font::systemFont(8));
    creditLabel->setText(kCreditText);
    const ui::Size credit = ui::sizeWithFont(kCreditText, creditLabel->font());
    creditLabel->setFrame({(ui::Screen::mainScreen()->bounds().size.width - credit.width) / 2, H - 60 - credit.height,
                           credit.width, credit.height});
    creditLabel->setTextColor(ui::Color::white(1));
    creditLabel->setTextAlignment(ui::TextAlignment::Center);
    creditLabel->setBackgroundColor(ui::Color::clear());
    creditLabel->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    container->addSubview(creditLabel);

    // The scanner works on these buttons from now on; its own back button gives way.
    if (backButton)
        backButton->setHidden(true);
    backButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton->setFrame({15, Y + 20, 80, 35});
    backButton->tag = kBackTag;
    backButton->setTitle(base::Bundle::localizedString("common_back"), ui::ControlStateNormal);
    flashButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    flashButton->setFrame({W - 95, Y + 20, 80, 35});
    flashButton->tag = kTorchTag;
    flashButton->setTitle(base::Bundle::localizedString("QRFlash_mode_off"), ui::ControlStateNormal);
    for (const auto& button : {backButton, flashButton}) {
        button->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
        button->titleLabel()->setFont(ui::Font::systemFont(16));
        button->setImageEdgeInsets({0, -10, 0, 0});
        button->setTitleEdgeInsets({0, -2, 0, 0});
        container->addSubview(button);
    }

    libraryButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    libraryButton->setFrame({15, H - 115, 44, 35});
    libraryButton->tag = kLibraryTag;
    libraryButton->setImage(ZDImage::imageNamed("darev_icon_scan_photo"), ui::ControlStateNormal);
    historyButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    historyButton->setFrame({W - 55, H - 115, 44, 35});
    historyButton->setImage(ZDImage::imageNamed("darev_icon_scan_history"), ui::ControlStateNormal);
    historyButton->addTarget(
        me(),
        [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock())
                screen->historyButtonClicked();
        },
        ui::ControlEventTouchUpInside);
    for (const auto& button : {libraryButton, historyButton}) {
        button->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
        button->setBackgroundImage(scanButtonBackground("darev_button_scan_normal"), ui::ControlStateNormal);
        button->setBackgroundImage(scanButtonBackground("darev_button_scan_hover"), ui::ControlStateHighlighted);
        container->addSubview(button);
    }

    refreshView = AVReaderRefreshView::create();
    refreshView->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    refreshView->rTextLabel()->setText(statusText_);
    const double pillWidth = refreshView->frameSize().width;
    refreshView->setFrame({(container->bounds().size.width - pillWidth) / 2, H - kPillBottomCodes, pillWidth,
                           kPillHeight});
    refreshView->setBackgroundColor(ui::Color::black().withAlpha(175.0 / 255));
    refreshView->layer()->setCornerRadius(kPillHeight / 2);
    refreshView->rTextLabel()->setTextAlignment(ui::TextAlignment::Center);
    container->addSubview(refreshView);
    refreshView->startRefresh();

    zeraInfoButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    zeraInfoButton->setFrame({W - 115, Y + 10, 100, 20});
    zeraInfoButton->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
    zeraInfoButton->setTitle(kZeraInfoTitle, ui::ControlStateNormal);
    zeraInfoButton->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    zeraInfoButton->titleLabel()->setFont(ui::Font::systemFont(16));
    zeraInfoButton->addTarget(
        me(),
        [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock())
                screen->zeraInfoButtonClicked();
        },
        ui::ControlEventTouchUpInside);
    container->addSubview(zeraInfoButton);

    zeraHeadImageView = decorationView({107, Y + 60, 107, 60}, "lumeno_zera_head");
    container->addSubview(zeraHeadImageView);
    zeraDateLocationLabel = ui::Label::create({0, Y + 130, W, 20});
    zeraDateLocationLabel->setTextAlignment(ui::TextAlignment::Center);
    zeraDateLocationLabel->setTextColor(ui::Color::white(1));
    zeraDateLocationLabel->setFont(ui::Font::boldSystemFont(12));
    zeraDateLocationLabel->setBackgroundColor(ui::Color::clear());
    container->addSubview(zeraDateLocationLabel);
    zeraRectImageView = decorationView({40, Y + 160, 240, 180}, "lumeno_zera_rect");
    container->addSubview(zeraRectImageView);
    zeraWatermarkImageView = decorationView({220, Y + 300, 34, 22}, "lumeno_zera_watermark");
    container->addSubview(zeraWatermarkImageView);

    tabButtonClicked(qrcodeButton);
    return true;
}

std::shared_ptr<ui::Button> AVReaderViewController::generateTabButton(const std::string& image,
                                                                      const std::string& title,
                                                                      const std::string& selectImage) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const ui::Font font = ui::Font::boldSystemFont(10);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->titleLabel()->setFont(font);
    button->titleLabel()->setBackgroundColor(ui::Color::clear());
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::hex(0x838992), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::hex(0x333333), ui::ControlStateSelected);
    button->setImage(ZDImage::imageNamed(image), ui::ControlStateNormal);
    button->setImage(ZDImage::imageNamed(selectImage), ui::ControlStateSelected);
    button->setImageEdgeInsets({-7, 0, 7, 0});
    // The title goes under the picture.
    const ui::Size size = ui::sizeWithFont(title, font);
    const double down = 35 - (50 - size.height) / 2;
    const double across = 25 - (25 - size.width) / 2;
    button->setTitleEdgeInsets({down, -across, -down, across});
    std::weak_ptr<AVReaderViewController> weak = me();
    button->addTarget(
        me(),
        [weak](ui::Control& sender, unsigned) {
            auto screen = weak.lock();
            if (!screen)
                return;
            auto tab = std::dynamic_pointer_cast<ui::Button>(sender.shared_from_this());
            screen->tabButtonClicked(tab);
        },
        ui::ControlEventTouchUpInside);
    return button;
}

bool AVReaderViewController::isQRCodeTabSelected() const { return qrcodeButton && qrcodeButton->isSelected(); }

void AVReaderViewController::styleScanButton(const std::shared_ptr<ui::Button>& button, const ui::Rect& frame,
                                             bool dark, const std::string& icon) {
    if (!button)
        return;
    button->setFrame(frame);
    button->setTitleColor(dark ? ui::Color::black() : ui::Color::white(1), ui::ControlStateNormal);
    button->setImage(ZDImage::imageNamed(icon), ui::ControlStateNormal);
    button->setBackgroundImage(dark ? scanButtonBackground("darev_button_scan_normal") : nullptr,
                               ui::ControlStateNormal);
    button->setBackgroundImage(dark ? scanButtonBackground("darev_button_scan_hover") : nullptr,
                               ui::ControlStateHighlighted);
}

void AVReaderViewController::placeRefreshView(double bottomDistance) {
    refreshBottom_ = bottomDistance;
    if (!refreshView)
        return;
    const double width = refreshView->frameSize().width;
    refreshView->setFrame({(view()->bounds().size.width - width) / 2, view()->bounds().size.height - bottomDistance,
                           width, kPillHeight});
    refreshView->layer()->setCornerRadius(kPillHeight / 2);
    refreshView->relayout();
}

void AVReaderViewController::showCampaignButtons(bool running) {
    if (zeraInfoButton)
        zeraInfoButton->setHidden(!running);
    if (flashButton)
        flashButton->setHidden(running);
}

void AVReaderViewController::tabButtonClicked(const std::shared_ptr<ui::Button>& button) {
    if (!button)
        return;
    ZDTipsManager::sharedManager()->cleanUp(false);
    // A logo match still being looked up is forgotten: its answer would land in the new tab.
    didFindNetLogo_ = false;
    if (shopInfoRequest_) {
        shopInfoRequest_->cancel();
        shopInfoRequest_ = nullptr;
    }
    button->setSelected(true);
    const double W = view()->bounds().size.width;
    const double Y = yOffset;
    const std::shared_ptr<ui::View> decoration[] = {zeraHeadImageView, zeraDateLocationLabel, zeraRectImageView,
                                                    zeraWatermarkImageView, zeraUpView, zeraDownView};
    if (button->tag == kQRCodeTabTag) {
        setBGoodsBarcodeEnabled(true);
        setBQRCodeEnabled(true);
        setBPrivateBarcodeEnabled(true);
        setBLogoLocalScanEnabled(false);
        setBLogoNetScanEnabled(false);
        if (zeraButton)
            zeraButton->setSelected(false);
        for (const auto& shown : {flashButton, libraryButton, historyButton})
            if (shown)
                shown->setHidden(false);
        setStatusText(base::Bundle::localizedString("QRRefresh_loading"));
        styleScanButton(backButton, {15, Y + 20, 80, 35}, true, "darev_icon_scan_return");
        styleScanButton(flashButton, {W - 95, Y + 20, 80, 35}, true, "darev_icon_scan_spark");
        placeRefreshView(kPillBottomCodes);
        if (zeraInfoButton)
            zeraInfoButton->setHidden(true);
        for (const auto& hidden : decoration)
            if (hidden)
                hidden->setHidden(true);
        showDateAndLocation();
        setCameraWidth(360, 0);
        return;
    }
    setBGoodsBarcodeEnabled(false);
    setBQRCodeEnabled(false);
    setBPrivateBarcodeEnabled(false);
    setBLogoLocalScanEnabled(false);
    setBLogoLocalScanEffectShow(false);
    setBLogoNetScanEnabled(true);
    setBLogoNetScanEffectShow(false);
    setLogoNetScanRect({40, 160, 240, 180});
    if (qrcodeButton)
        qrcodeButton->setSelected(false);
    for (const auto& hidden : {libraryButton, historyButton})
        if (hidden)
            hidden->setHidden(true);
    setStatusText(kLogoScanningText);
    styleScanButton(backButton, {15, Y + 10, 80, 20}, false, "darev_icon_scan_return_white");
    styleScanButton(flashButton, {W - 95, Y + 10, 80, 20}, false, "darev_icon_scan_spark_on");
    if (flashButton)
        flashButton->setTitle(base::Bundle::localizedString("QRFlash_mode_off"), ui::ControlStateNormal);
    placeRefreshView(kPillBottomBrand);
    const bool running = ZeraLogoCampaign::isRunning(ZDShellServices::shared().serverTimeSince1970());
    showCampaignButtons(running);
    if (zeraHeadImageView)
        zeraHeadImageView->setImage(ZDImage::imageNamed(running ? "lumeno_zera_head" : "lumeno_zera_head_notstart"));
    for (const auto& shown : decoration)
        if (shown)
            shown->setHidden(false);
    showDateAndLocation();
    setCameraWidth(480, -30);
}

bool AVReaderViewController::setTorchState(bool on) {
    if (!flashButton)
        return true;
    flashButton->setTitle(base::Bundle::localizedString(on ? "QRFlash_mode_on" : "QRFlash_mode_off"),
                          ui::ControlStateNormal);
    flashButton->setImage(ZDImage::imageNamed(isQRCodeTabSelected() ? "darev_icon_scan_spark"
                                                                     : "darev_icon_scan_spark_on"),
                          ui::ControlStateNormal);
    return true;
}

void AVReaderViewController::historyButtonClicked() {
    auto history = QRHistoryViewController::create();
    history->userTrackRecordV2 = userTrackRecordV2 ? userTrackRecordV2->copy() : nullptr;
    push(history);
}

void AVReaderViewController::zeraInfoButtonClicked() { push(ZDWebViewController::initWithURL(ZeraLogoCampaign::pageUrl())); }

void AVReaderViewController::timeNotification(int64_t serverTime) {
    if (!readerTabBar || isQRCodeTabSelected())
        return;
    showCampaignButtons(ZeraLogoCampaign::isRunning(serverTime));
}

// --- the shopper's city ------------------------------------------------------------------------

void AVReaderViewController::startLocation() {
    auto service = ZDShellServices::shared().locationManager();
    if (!service)
        return;
    service->setLocationDelegate(me());
    if (service->startSignficantChangeUpdate()) {
        if (const auto& at = service->myLocation())
            locationDidChanged(*at, service->myPlace().value_or(base::Placemark{}));
        return;
    }
    // The service shows its own message first; the screen's follows a moment later.
    std::weak_ptr<AVReaderViewController> weak = me();
    base::RunLoop::main().perform(this, weak, "locationDisabled", 1.0, [weak] {
        if (auto screen = weak.lock())
            screen->locationDisabled();
    });
}

void AVReaderViewController::locationDidChanged(const base::Location&, const base::Placemark& placeInfo) {
    if (placeInfo.locality.empty())
        return;
    location = placeInfo.locality;
    showDateAndLocation();
}

void AVReaderViewController::showDateAndLocation() {
    if (dateTimer_) {
        dateTimer_->invalidate();
        dateTimer_ = nullptr;
    }
    if (!zeraDateLocationLabel)
        return;
    zeraDateLocationLabel->setText(getCurrentDateAndLocation());
    if (zeraDateLocationLabel->isHidden())
        return;
    // The line shows minutes: it is written again when the next one begins, on the run loop's
    // clock, for as long as the brand tab shows and the screen lives. The timer fires a moment
    // after the minute's start, so the clock it reads has surely reached that minute.
    const double now = base::Date::now().timeIntervalSince1970();
    const double toNextMinute = 60 - std::fmod(now, 60.0) + 0.01;
    std::weak_ptr<AVReaderViewController> weak = me();
    dateTimer_ = base::Timer::scheduled(toNextMinute, false, [weak](base::Timer&) {
        if (auto screen = weak.lock())
            screen->showDateAndLocation();
    }, weak);
}

void AVReaderViewController::locationDidFail() { ZDTipsManager::sharedManager()->postError(kLocationFailedMessage); }

void AVReaderViewController::locationDisabled() { ZDTipsManager::sharedManager()->postError(kLocationFailedMessage); }
