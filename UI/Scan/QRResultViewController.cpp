#include "UI/Scan/QRResultViewController.h"

#include "Assist/ZDImage.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Scan/ScanRouting.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextView.h"

std::shared_ptr<QRResultViewController> QRResultViewController::initWithType(int32_t type,
                                                                             const std::string& content) {
    auto screen = std::shared_ptr<QRResultViewController>(new QRResultViewController());
    screen->init();
    screen->resultType = type;
    screen->resultContent = content;
    screen->setTitle(base::Bundle::localizedString(type == QRResultTypeLink ? "QRResultType_link_title"
                                                                             : "QRResultType_text_title"));
    screen->hidesBottomBarWhenPushed = true;
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    return screen;
}

void QRResultViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::hex(0xF2F2F2));
    if (title())
        navigationItem()->setTitle(*title());
    std::weak_ptr<QRResultViewController> weak =
        std::static_pointer_cast<QRResultViewController>(sharedFromThis());
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown,
        sharedFromThis(), [weak] {
            if (auto screen = weak.lock())
                screen->actionBack();
        }));

    if (resultType == QRResultTypeLink || resultType == QRResultTypeText) {
        const ui::Rect frame{10, 10, 300, 190};
        auto background = ui::ImageView::create(frame);
        background->setBackgroundColor(ui::Color::clear());
        if (auto image = ZDImage::imageNamed("darev_bg_more_bg4_normal.png"))
            background->setImage(image->stretchable(10, 22));
        view()->addSubview(background);
        resultTextView = ui::TextView::create(frame);
        resultTextView->setFont(ui::Font::systemFont(14));
        resultTextView->setTextColor(ui::Color::hex(0x333333));
        resultTextView->setEditable(false);
        resultTextView->setBackgroundColor(ui::Color::clear());
        resultTextView->setText(resultContent);
        view()->addSubview(resultTextView);
    }
    if (resultType == QRResultTypeLink) {
        actionButton = ui::Button::create({10, 10 * 2 + 190, 300, 37});
        actionButton->setTitle(base::Bundle::localizedString("QRResultType_open_link"), ui::ControlStateNormal);
        actionButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        actionButton->titleLabel()->setFont(ui::Font::systemFont(16));
        if (auto image = ZDImage::imageNamed("darev_button_Detail_button_normal"))
            actionButton->setBackgroundImage(image->resizable({10, 10, 10, 10}), ui::ControlStateNormal);
        actionButton->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock())
                screen->actionShow();
        }, ui::ControlEventTouchUpInside);
        view()->addSubview(actionButton);
    }
    if (resultType == QRResultTypeEmpty) {
        setTitle(base::Bundle::localizedString("QRResultType_scan_title"));
        navigationItem()->setTitle(*title());
        auto blank = ui::ImageView::create();
        double imageHeight = 0;
        if (auto image = ZDImage::imageNamed("darev_icon_list_blank.png")) {
            blank->setImage(image);
            blank->setFrame({(320 - image->size().width) / 2, 60, image->size().width, image->size().height});
            imageHeight = image->size().height;
        }
        view()->addSubview(blank);
        auto message = ui::Label::create({0, imageHeight + 80, 320, 40});
        message->setFont(ui::Font::systemFont(15));
        message->setTextColor(ui::Color::hex(0x888888));
        message->setTextAlignment(ui::TextAlignment::Center);
        message->setBackgroundColor(ui::Color::clear());
        message->setText(base::Bundle::localizedString("QRResult_search_empty"));
        view()->addSubview(message);
    }
}

void QRResultViewController::actionShow() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    std::shared_ptr<ZDWebViewController> page;
    if (ScanRouting::endsWithGiftMarker(resultContent, true) && ScanRouting::isApprovedSecurityUrl(resultContent)) {
        page = ZDWebViewController::initWithSecurityUrl(resultContent, true);
    } else {
        page = ZDWebViewController::initWithURL(resultContent);
        page->setScalesPageToFit(true);
    }
    navigation->pushViewController(page, true);
}

void QRResultViewController::actionBack() {
    if (auto target = delegate.lock())
        if (target->qrResultViewControllerBack(*this))
            return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
