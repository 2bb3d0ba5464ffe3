#include "UI/Microblog/ZDWeiBoShareController.h"

#include <algorithm>

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_Gift.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/WebView.h"

namespace {

// `format` with each "%@" replaced by the next argument.
std::string formatted(std::string format, std::initializer_list<std::string> arguments) {
    size_t from = 0;
    for (const auto& argument : arguments) {
        const auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, argument);
        from = at + argument.size();
    }
    return format;
}

double statusBarThickness() {
    const ui::Rect frame = ui::StatusBar::frame();
    return std::min(frame.size.width, frame.size.height);
}

}  // namespace

std::shared_ptr<ZDWeiBoShareController> ZDWeiBoShareController::self() {
    return std::static_pointer_cast<ZDWeiBoShareController>(shared_from_this());
}

ZDWeiBoShareController::~ZDWeiBoShareController() {
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

void ZDWeiBoShareController::init() {
    ZDViewController::init();
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    base::NotificationCenter::defaultCenter().addObserver(self(), _ZDWillOpenSchemeNotification_, nullptr,
                                                          [weak](const base::Notification&) {
                                                              if (auto screen = weak.lock()) screen->schemeEventRestoreUI();
                                                          });
}

bool ZDWeiBoShareController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

void ZDWeiBoShareController::schemeEventRestoreUI() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
}

std::shared_ptr<ui::BarButtonItem> ZDWeiBoShareController::sendButton() {
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    return ZDNavigationBar::createBarButtonForMe(base::Bundle::localizedString("common_send"),
                                                 theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown,
                                                 shared_from_this(), [weak] {
                                                     if (auto screen = weak.lock()) screen->actionCommit();
                                                 });
}

void ZDWeiBoShareController::buildLayout() {
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed("darev_bg_Detail_bg")));
    if (weiboType == 1)
        setTitle(base::Bundle::localizedString("share_txweibo"));
    else if (weiboType == 0)
        setTitle(base::Bundle::localizedString("share_sinaweibo"));
    navigationItem()->setRightBarButtonItem(sendButton());
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown,
        shared_from_this(), [weak] {
            if (auto screen = weak.lock()) screen->actionBack();
        }));

    double top = 5;
    if (DeviceSystemMajorVersion() >= 7 && (edgesForExtendedLayout & ui::RectEdgeTop))
        top = statusBarThickness() + 44 + 5;
    const double width = view()->frame().size.width;
    const double screenHeight = ui::Screen::mainScreen()->bounds().size.height;
    const double textHeight = screenHeight - statusBarThickness() - 280 - 40 - 28;
    textView = ui::TextView::create({5, top, width - 10, textHeight});
    textView->setFont(ui::Font::systemFont(14));
    textView->setTextColor(ui::Color::hex(0x333333));
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->setText("");
    textView->setDelegate(self());
    view()->addSubview(textView);

    const double below = top + textHeight;
    auto box = ui::View::create({10, below + 4, 40, 40});
    box->setBackgroundColor(ui::Color::whiteColor());
    box->layer()->setBorderWidth(0.5);
    box->layer()->setBorderColor(ui::Color::hex(0xDDDDDD));
    sharedImageView = ZDImageView::create({2, 2, 36, 36});
    sharedImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    sharedImageView->setImage(sharedImage);
    box->addSubview(sharedImageView);
    btnSharedImage = ui::Button::create({2, 2, 36, 36});
    btnSharedImage->addTarget(shared_from_this(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->actionChooseImage();
    }, ui::ControlEventTouchUpInside);
    box->addSubview(btnSharedImage);
    view()->addSubview(box);

    const double mentionX = width - 82;
    btnAddFriend = ui::Button::create({mentionX, below + 10, 22, 22});
    btnAddFriend->setImage(ZDImage::imageNamed("darev_icon_Detail_@"), ui::ControlStateNormal);
    btnAddFriend->addTarget(shared_from_this(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->actionChooseFriend();
    }, ui::ControlEventTouchUpInside);
    view()->addSubview(btnAddFriend);

    lblTextCount = ui::Label::create({mentionX + 42, below + 12, 40, 20});
    lblTextCount->setTextColor(ui::Color::lightGray());
    lblTextCount->setBackgroundColor(ui::Color::clear());
    lblTextCount->setText("140");
    view()->addSubview(lblTextCount);

    auto separator = ui::ImageView::create({mentionX + 32, below + 9, 2, 25});
    separator->setImage(ZDImage::imageNamed("darev_line_list_functionbar"));
    view()->addSubview(separator);
    updateTextViewCount();
}

void ZDWeiBoShareController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edited = true;
    buildLayout();
    if (sharedGoodName) {
        textView->setText(*sharedGoodName);
        updateTextViewCount();
    } else {
        requestGetItemTinyLinkEX();
    }
    if (!ZAPI::isLoggedIn()) {
        portableLogin = ZDPortableLogin::create();
        portableLogin->infoTag = kLoginInfoTag;
        portableLogin->delegate = self();
        portableLogin->showLoginBox();
    }
}

void ZDWeiBoShareController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    giveKeyboardBack();
}

void ZDWeiBoShareController::giveKeyboardBack() {
    if (textView) textView->becomeFirstResponder();
}

void ZDWeiBoShareController::requestGetItemTinyLinkEX() {
    auto request = ZOZEGetTinyUrlRequestEx::create();
    request->url = longUrl;
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&ZDWeiBoShareController::zozeGetItemTinyLinkSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&ZDWeiBoShareController::zozeGetItemTinyLinkFailed);
    tinyUrlRequest_ = request;
    request->sendRequest();
}

void ZDWeiBoShareController::zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request) {
    tinyUrl = request.getTinyUrl();
    std::optional<std::string> text;
    if (auto listener = delegate.lock()) text = listener->getDefaultText(*this);
    if (!text) text = formatted(kDefaultTextFormat, {tinyUrl.value_or(""), kAppDownloadShortLink});
    if (textView) textView->setText(*text);
    updateTextViewCount();
}

void ZDWeiBoShareController::zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request) {
    const auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : "");
}

void ZDWeiBoShareController::updateTextViewCount() {
    if (!textView || !lblTextCount) return;
    const int left = kMostCharacters - static_cast<int>(base::utf16Length(textView->text()));
    lblTextCount->setText(std::to_string(left));
    if (left >= 0) {
        lblTextCount->setTextColor(ui::Color::hex(0x888888));
        navigationItem()->setRightBarButtonItem(sendButton());
    } else {
        lblTextCount->setTextColor(ui::Color::rgba(1, 0, 0));
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

void ZDWeiBoShareController::actionChooseImage() {
    if (sharedImages.empty()) return;
    auto picker = ZDWeiBoImageController::create();
    picker->weiboImages = sharedImages;
    picker->selectedImg = sharedImage;
    picker->weiboDel = self();
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void ZDWeiBoShareController::imageSelected(const std::shared_ptr<ui::Image>& image) {
    sharedImage = image;
    if (sharedImageView) sharedImageView->setImage(image);
}

void ZDWeiBoShareController::actionChooseFriend() {
    if (weiboType == 1) {
        auto weibo = TXWeibo::shareInstance();
        weibo->setWeiboDel(self());
        if (weibo->isLoggedIn()) {
            std::weak_ptr<ZDWeiBoShareController> weak = self();
            base::DispatchQueue::global()->async([weak] { getTXWeiboFriend(weak); });
        } else {
            showLoginWebView();
        }
        return;
    }
    auto picker = ZDWeiBoFriendController::create();
    picker->friendDel = self();
    picker->weiboType = 0;
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void ZDWeiBoShareController::getTXWeiboFriend(const std::weak_ptr<ZDWeiBoShareController>& screen) {
    auto list = TXWeibo::shareInstance()->getFriendList();
    base::dispatchMain([screen, list] {
        if (auto shown = screen.lock()) shown->getTXWeiboFriendCompleted(list);
    });
}

void ZDWeiBoShareController::getTXWeiboFriendCompleted(const std::vector<std::shared_ptr<WeiboFriend>>& list) {
    auto picker = ZDWeiBoFriendController::create();
    picker->friendDel = self();
    picker->weiboType = weiboType;
    picker->friendList = list;
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void ZDWeiBoShareController::weiboFriendSelected(const std::string& name) {
    if (!textView) return;
    textView->setText(formatted("%@@%@", {textView->text(), name}));
    updateTextViewCount();
}

void ZDWeiBoShareController::showLoginWebView() {
    if (!loginWebView) {
        loginWebView = ui::WebView::create({0, 0, view()->frame().size.width, view()->frame().size.height});
        view()->addSubview(loginWebView);
        loginWebView->setHidden(false);
        loginWebView->scalesPageToFit = true;
        loginWebView->userInteractionEnabled = true;
        loginWebView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
        if (textView) textView->resignFirstResponder();
    }
    loginWebView->setHidden(false);
    auto weibo = TXWeibo::shareInstance();
    weibo->setWeiboDel(self());
    weibo->loginTXWeibo(loginWebView);
}

void ZDWeiBoShareController::txWeiboLoginCompleted(const std::string& nick) {
    // May arrive on the worker of a friend-list fetch: the screen's part runs on the main thread.
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    base::dispatchMain([weak, nick] {
        auto screen = weak.lock();
        if (!screen) return;
        ZDSettingManager::setTXWeiboAccount(nick);
        if (screen->loginWebView) screen->loginWebView->setHidden(true);
        screen->giveKeyboardBack();
    });
}

void ZDWeiBoShareController::txWeiboLoginCancelled() {
    if (loginWebView) loginWebView->setHidden(true);
    giveKeyboardBack();
}

void ZDWeiBoShareController::txWeiboRequestFailed() {
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    base::dispatchMainSync([weak] {
        if (auto screen = weak.lock()) screen->showPostError();
    });
}

void ZDWeiBoShareController::showPostError() { ZDTipsManager::sharedManager()->postError("分享微博失败"); }

void ZDWeiBoShareController::actionCommit() {
    if (weiboType != 1) return;
    auto weibo = TXWeibo::shareInstance();
    weibo->setWeiboDel(self());
    if (!weibo->isLoggedIn()) {
        showLoginWebView();
        return;
    }
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    const std::string text = textView ? textView->text() : std::string();
    const std::shared_ptr<ui::Image> image = sharedImage;
    base::DispatchQueue::global()->async([text, image] { publishTXWeibo(text, image); });
}

void ZDWeiBoShareController::publishTXWeibo(const std::string& text, const std::shared_ptr<ui::Image>& image) {
    TXWeibo::shareInstance()->publishWeibo(text, image);
}

bool ZDWeiBoShareController::txWeiboPostCompleted() {
    ZDTipsManager::sharedManager()->postSuccess("分享微博成功");
    const std::string nick = TXWeibo::shareInstance()->accountName().value_or("");
    ZDLogicEngine_Gift::sharedEngine()->reportShare(std::nullopt, "t|" + nick, self());
    if (auto listener = delegate.lock()) listener->postWeiboCompleted();
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    base::dispatchMainAfter(kPopDelay, [weak] {
        if (auto screen = weak.lock()) screen->returnToPreviousController();
    });
    return true;
}

bool ZDWeiBoShareController::sinaWeiboPostCompleted() {
    if (auto listener = delegate.lock()) listener->postWeiboCompleted();
    ZDTipsManager::sharedManager()->postSuccess("分享微博成功");
    ZDLogicEngine_Gift::sharedEngine()->reportShare("s|" + SinaWeibo::shareInstance()->accountName(), "", self());
    std::weak_ptr<ZDWeiBoShareController> weak = self();
    base::dispatchMainAfter(kPopDelay, [weak] {
        if (auto screen = weak.lock()) screen->returnToPreviousController();
    });
    return true;
}

void ZDWeiBoShareController::sinaWeiboLoginCompleted(const std::string&) { giveKeyboardBack(); }
void ZDWeiBoShareController::sinaWeiboLoginCancelled() { giveKeyboardBack(); }

void ZDWeiBoShareController::zdPortableLoginCancelled(ZDPortableLogin&) { returnToPreviousController(); }

void ZDWeiBoShareController::actionBack() {
    if (auto listener = delegate.lock()) listener->postWeiboCanceled();
    returnToPreviousController();
}

void ZDWeiBoShareController::returnToPreviousController() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
