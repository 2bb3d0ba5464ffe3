#include "UI/Campaign/WHTBaseViewController.h"

#include <algorithm>
#include <sstream>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "UI/Campaign/WHTCheckinKit.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextLayout.h"

WHTBaseViewController::~WHTBaseViewController() { WHTLogicEngine::sharedEngine()->cancelRequest(this); }

void WHTBaseViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
}

void WHTBaseViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::hex(0xFBFBFB));
    if (backgroundImageHidden_) return;
    if (backgroundImageView) backgroundImageView->removeFromSuperview();
    backgroundImageView = ui::ImageView::create(view()->bounds());
    backgroundImageView->setImage(ZDImage::imageNamed("Body_bg"));
    backgroundImageView->setContentMode(ui::ContentMode::ScaleToFill);
    backgroundImageView->userInteractionEnabled = true;
    backgroundImageView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->insertSubviewAtIndex(backgroundImageView, 0);
}

void WHTBaseViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (navBarHidden_ && navBar) {
        navBar->removeFromSuperview();
        navBar.reset();
    }
    hidesBottomBarWhenPushed = tabBarHidden_;
    if (backgroundImageHidden_ && backgroundImageView) {
        backgroundImageView->removeFromSuperview();
        backgroundImageView.reset();
    }
}

void WHTBaseViewController::setNavBarHidden(bool hidden) {
    navBarHidden_ = hidden;
    if (hidden && navBar) navBar->removeFromSuperview();
}

void WHTBaseViewController::setBackgroundImageHidden(bool hidden) {
    backgroundImageHidden_ = hidden;
    if (hidden && backgroundImageView) {
        backgroundImageView->removeFromSuperview();
        backgroundImageView.reset();
    }
}

void WHTBaseViewController::setNavTitle(const std::string& title) { setTitle(title); }

void WHTBaseViewController::setNavRightButtonWithTitle(const std::string& title, const std::string& iconNormal,
                                                       const std::string& iconDown, const std::shared_ptr<void>& target,
                                                       Action action) {
    if (auto item = navigationItem())
        item->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(title, iconNormal, iconDown, target, std::move(action)));
}

void WHTBaseViewController::setNavLeftButtonWithTitle(const std::string& title, const std::string& iconNormal,
                                                      const std::string& iconDown, const std::shared_ptr<void>& target,
                                                      Action action) {
    if (auto item = navigationItem())
        item->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(title, iconNormal, iconDown, target, std::move(action)));
}

void WHTBaseViewController::setNavRightButtonWithTitle(const std::string& title, const std::shared_ptr<void>& target,
                                                       Action action) {
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    setNavRightButtonWithTitle(title, theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown, target, std::move(action));
}

void WHTBaseViewController::showLoadingGifView(const std::string& text) { ZDTipsManager::sharedManager()->postLoading(text); }
void WHTBaseViewController::hideLoadingGifView() { ZDTipsManager::sharedManager()->cleanUp(true); }
void WHTBaseViewController::addTip(const std::string& text, double seconds) {
    ZDTipsManager::sharedManager()->postMessage(text, seconds);
}
void WHTBaseViewController::addSuccessTip(const std::string& text) { ZDTipsManager::sharedManager()->postSuccess(text); }
void WHTBaseViewController::addSuccessTip(const std::string& text, double seconds) {
    ZDTipsManager::sharedManager()->postSuccess(text, seconds);
}
void WHTBaseViewController::addErrorTip(const std::string& text) { ZDTipsManager::sharedManager()->postError(text); }

std::shared_ptr<ui::Button> WHTBaseViewController::createNoResultPageButtonWithText(const std::string& text,
                                                                                    const std::shared_ptr<void>& target,
                                                                                    Action action) {
    if (text.empty()) return nullptr;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const ui::Font font = ui::Font::systemFont(18);
    button->titleLabel()->setFont(font);
    button->setTitle(text, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::hex(0xFFFFFF), ui::ControlStateNormal);
    if (auto normal = ZDImage::imageNamed("wht_noresult_btn_default"))
        button->setBackgroundImage(normal->stretchable(5, 0), ui::ControlStateNormal);
    if (auto pressed = ZDImage::imageNamed("wht_noresult_btn_press"))
        button->setBackgroundImage(pressed->stretchable(5, 0), ui::ControlStateHighlighted);
    if (target && action)
        button->addTarget(target, [action](ui::Control&, unsigned) { action(); }, ui::ControlEventTouchUpInside);
    const double width = std::max(ui::sizeWithFont(text, font).width + 20, 105.0);
    button->setFrame({0, 0, width, 40});
    return button;
}

std::shared_ptr<ui::View> WHTBaseViewController::addNoResultPageWithImage(
    const std::string& imageName, const std::string& description, const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width(), H = bounds.height();
    auto page = ui::View::create(bounds);
    page->setBackgroundColor(ui::Color::hex(0xF5F5F5));
    auto content = ui::View::create();
    content->setBackgroundColor(ui::Color::clear());
    double y = 0;
    if (!imageName.empty()) {
        if (auto picture = ZDImage::imageNamed(imageName)) {
            auto pictureView = ui::ImageView::create({(W - picture->size().width) / 2, 0, picture->size().width,
                                                      picture->size().height});
            pictureView->setImage(picture);
            pictureView->setBackgroundColor(ui::Color::clear());
            content->addSubview(pictureView);
            y = picture->size().height;
        }
    }
    if (!description.empty()) {
        if (!imageName.empty()) y += 15;
        std::stringstream lines(description);
        std::string line;
        bool first = true;
        const ui::Font font = ui::Font::systemFont(15);
        while (std::getline(lines, line, '\n')) {
            if (!first) y += 5;
            first = false;
            const ui::Size size = ui::sizeWithFont(line, font, {W - 20, ui::kUnlimited}, ui::LineBreakMode::CharWrap);
            auto label = ui::Label::create({(W - size.width) / 2, y, size.width, size.height});
            label->setFont(font);
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setTextColor(ui::Color::hex(0x868686));
            label->setBackgroundColor(ui::Color::clear());
            label->setNumberOfLines(0);
            label->setText(line);
            content->addSubview(label);
            y += size.height;
        }
    }
    std::vector<std::shared_ptr<ui::Button>> present;
    for (const auto& button : buttons)
        if (button) present.push_back(button);
    if (!present.empty()) {
        if (!description.empty()) y += 25;
        auto row = ui::View::create();
        double x = 0, height = 0;
        for (const auto& button : present) {
            if (x > 0) x += 10;
            const ui::Rect frame = button->frame();
            button->setFrame({x, 0, frame.width(), frame.height()});
            row->addSubview(button);
            x += frame.width();
            height = std::max(height, frame.height());
        }
        row->setFrame({(W - x) / 2, y, x, height});
        content->addSubview(row);
        y += height;
    }
    content->setFrame({0, (H - y) / 2 - 44, W, y});
    page->addSubview(content);
    view()->addSubview(page);
    view()->bringSubviewToFront(page.get());
    return page;
}

void WHTBaseViewController::removeNoResultView() {
    if (noResultView) noResultView->removeFromSuperview();
    noResultView.reset();
}

std::shared_ptr<WHTPullRefreshHeaderView> WHTBaseViewController::createPullRefreshHeaderView() {
    if (pullRefreshHeaderView) return pullRefreshHeaderView;
    const ui::Rect frame = view()->frame();
    pullRefreshHeaderView = WHTPullRefreshHeaderView::create({0, -frame.height(), view()->bounds().width(), frame.height()});
    pullRefreshHeaderView->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    pullRefreshHeaderView->setBackgroundColor(ui::Color::clear());
    pullRefreshHeaderView->setStatus(1);
    return pullRefreshHeaderView;
}

bool WHTBaseViewController::isConnectionFailure(const WHTResponseError& error) {
    if (!error.userInfo.is_object() || !error.userInfo.contains("Code")) return false;
    const int code = base::jsonInt(error.userInfo, "Code");
    return code == -1009 || code == -1004;
}

void WHTBaseViewController::showFailurePage(const WHTResponseError& error, Action retry) {
    removeNoResultView();
    std::vector<std::shared_ptr<ui::Button>> buttons;
    std::string text = base::Bundle::localizedString("WhtNetworkDefaultErrorString");
    if (isConnectionFailure(error)) {
        text = base::Bundle::localizedString("WhtNetworkConnectErrorString");
        buttons.push_back(createNoResultPageButtonWithText("重新加载", sharedFromThis(), std::move(retry)));
    }
    noResultView = addNoResultPageWithImage("wht_checkin_error_tips", text, buttons);
}
