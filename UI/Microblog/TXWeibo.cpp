#include "UI/Microblog/TXWeibo.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "UI/Microblog/WeiboFriend.h"
#include "UI/TestingReset.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Keychain.h"
#include "base/RunLoop.h"
#include "base/SharedInstance.h"
#include "base/Sandbox.h"
#include "net/UrlParts.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/StatusBar.h"
#include "ui/ViewController.h"

namespace {

constexpr const char* kStoredKeys[] = {TXWeibo::kAccessTokenKey, TXWeibo::kOpenIDKey, TXWeibo::kOpenKeyKey,
                                       TXWeibo::kExpireInKey};

// Scheme, host and path of an address (its query and fragment left out).
std::string addressWithoutQuery(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.scheme.empty() || parts.host.empty()) return {};
    return parts.scheme + "://" + parts.host + parts.path;
}

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

share::TencentWeiboConfiguration TXWeibo::sdkConfiguration() {
    const base::Json keys = base::jsonObject(base::AppSettings::value("shareKeys"), "txWeibo");
    share::TencentWeiboConfiguration configuration;
    configuration.appKey = base::jsonString(keys, "appKey");
    configuration.appSecret = base::jsonString(keys, "appSecret");
    configuration.redirectURI = base::jsonString(keys, "redirectURI");
    configuration.authorizeURL = base::jsonString(keys, "authorizeURL");
    configuration.apiBase = base::jsonString(keys, "apiBase");
    const base::Json host = base::AppSettings::value("sandboxEndpoints");
    const std::string road = base::jsonString(base::jsonObject(host, "roads"), "microblog");
    if (!road.empty()) {
        configuration.authorizeURL = road + "oauth2/authorize";
        configuration.apiBase = road + "api/";
    }
    return configuration;
}

namespace {
base::SharedInstance<TXWeibo>& sharedTXWeibo() {
    static auto* slot = new base::SharedInstance<TXWeibo>();
    return *slot;
}
}  // namespace

std::shared_ptr<TXWeibo> TXWeibo::shareInstance() {
    return sharedTXWeibo().get([] {
        std::shared_ptr<TXWeibo> made(new TXWeibo);
        made->setup();
        return made;
    });
}

void resetTXWeiboForTesting() { sharedTXWeibo().resetForTesting(); }

TXWeibo::TXWeibo() : configuration_(sdkConfiguration()) {}

void TXWeibo::setup() {
    sdkOauth_ = std::make_unique<share::TencentWeiboAuth>(configuration_.appKey, configuration_.appSecret);
    if (auto token = stored(kAccessTokenKey)) sdkOauth_->accessToken = *token;
    if (auto openId = stored(kOpenIDKey)) sdkOauth_->openId = *openId;
    if (auto openKey = stored(kOpenKeyKey)) sdkOauth_->openKey = *openKey;
    if (auto expire = stored(kExpireInKey)) sdkOauth_->expireIn = *expire;
    if (isLoggedIn()) makeOpenApi();
}

std::optional<std::string> TXWeibo::stored(const char* key) const {
    auto value = base::Keychain::shared()->get(kKeychainService, key);
    if (!value) return std::nullopt;
    return std::string(value->begin(), value->end());
}

void TXWeibo::makeOpenApi() {
    auto api = std::make_shared<share::TencentWeiboApi>(sdkOauth_->appKey, sdkOauth_->appSecret,
                                                        sdkOauth_->accessToken, sdkOauth_->accessSecret,
                                                        sdkOauth_->openId, sdkOauth_->oauthType,
                                                        configuration_.apiBase);
    api->delegate = std::static_pointer_cast<share::TencentWeiboApiDelegate>(shared_from_this());
    std::lock_guard<std::mutex> guard(mutex_);
    openApi_ = std::move(api);
}

bool TXWeibo::isLoggedIn() const { return stored(kAccessTokenKey).has_value(); }

void TXWeibo::logOutWeibo() {
    auto keychain = base::Keychain::shared();
    for (const char* key : kStoredKeys) keychain->remove(kKeychainService, key);
}

void TXWeibo::showLoginView(ui::ViewController& screen) {
    auto host = screen.view();
    const ui::Rect frame = host->frame();
    ui::Rect rect{20, 20, frame.size.width - 40, frame.size.height - 40};
    // From system 7 a screen may lay out under the bars.
    if (DeviceSystemMajorVersion() >= 7 && (screen.edgesForExtendedLayout & ui::RectEdgeTop)) {
        double bars = ui::StatusBar::frame().size.height;
        if (auto navigation = screen.navigationController()) bars += navigation->navigationBar()->frame().size.height;
        rect.origin.y += bars;
        rect.size.height -= bars;
    }
    auto web = ui::WebView::create(rect);
    host->addSubview(web);
    web->setHidden(false);
    web->scalesPageToFit = true;
    web->userInteractionEnabled = true;
    web->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    web->layer()->setCornerRadius(10);
    web->layer()->setMasksToBounds(true);
    web->layer()->setBorderWidth(5);
    web->layer()->setBorderColor(ui::Color::rgba(0.1, 0.1, 0.1, 0.6));

    auto close = ui::Button::create({0, 0, 32, 32});
    close->setImage(ZDImage::imageNamed("close.png"), ui::ControlStateNormal);
    std::weak_ptr<TXWeibo> weak = weak_from_this();
    close->addTarget(shared_from_this(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->btnLoginCloseClick();
    }, ui::ControlEventTouchUpInside);
    web->addSubview(close);
    closeButton_ = close;
    loginTXWeibo(web);
}

void TXWeibo::loginTXWeibo(const std::shared_ptr<ui::WebView>& webView) {
    webView_ = webView;
    if (!webView) return;
    webView->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    sdkOauth_->loadAuthorizePage(*webView, configuration_);
}

void TXWeibo::btnLoginCloseClick() {
    if (webView_) webView_->setHidden(true);
    if (auto delegate = weiboDel()) delegate->txWeiboLoginCancelled();
}

std::optional<bool> TXWeibo::webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                               ui::WebViewNavigationType) {
    const std::string& url = request.url;
    const bool atRedirect = !configuration_.redirectURI.empty() &&
                            addressWithoutQuery(url) == addressWithoutQuery(configuration_.redirectURI);
    // Token fields count only on the registered redirect address: a page of any other
    // address that carries them loads as a page.
    if (url.find("access_token=") == std::string::npos || !atRedirect) {
        if (url.find("code=") != std::string::npos) sdkOauth_->handleRefusal(url);
        return true;
    }
    const auto token = share::tencentValueForKey(url, "access_token=");
    const auto openId = share::tencentValueForKey(url, "openid=");
    const auto openKey = share::tencentValueForKey(url, "openkey=");
    const auto expire = share::tencentValueForKey(url, "expire_in=");
    if (!present(token) || !present(openId) || !present(openKey)) {
        sdkOauth_->authorizeFailed(3, true, false);
    } else {
        sdkOauth_->authorizeSucceeded(*token, "", *openId, *openKey, expire.value_or(""));
        makeOpenApi();
        auto keychain = base::Keychain::shared();
        auto keep = [&](const char* key, const std::string& value) {
            keychain->set(kKeychainService, key, base::Data(value.begin(), value.end()));
        };
        keep(kAccessTokenKey, *token);
        keep(kOpenIDKey, *openId);
        keep(kOpenKeyKey, *openKey);
        keep(kExpireInKey, expire.value_or(""));
        std::weak_ptr<TXWeibo> weak = weak_from_this();
        base::dispatchMainAfter(kProfileDelay, [weak] {
            if (auto self = weak.lock()) self->getUserInfo();
        });
    }
    webView.setDelegate(nullptr);
    webView.setHidden(true);
    return false;
}

std::shared_ptr<share::TencentWeiboApi> TXWeibo::openApi() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return openApi_;
}

std::vector<std::shared_ptr<WeiboFriend>> TXWeibo::weiboFriends() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return weiboFriends_;
}

void TXWeibo::tellDelegate(const std::function<void(TXWeiboDelegate&)>& call) {
    auto delegate = weiboDel();
    if (!delegate) return;
    call(*delegate);
    // On a worker, the delegate (a screen) may have been let go of during the call: the last
    // reference is dropped on the main thread, where screens go away.
    if (!base::RunLoop::isMainThread()) base::dispatchMain([gone = std::move(delegate)] {});
}

std::shared_ptr<TXWeiboDelegate> TXWeibo::weiboDel() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return weiboDel_.lock();
}

void TXWeibo::setWeiboDel(const std::shared_ptr<TXWeiboDelegate>& delegate) {
    std::lock_guard<std::mutex> guard(mutex_);
    weiboDel_ = delegate;
}

std::optional<std::string> TXWeibo::accountName() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return accountName_;
}

void TXWeibo::getUserInfo() {
    if (auto api = openApi()) {
        api->getMyInfo("json");
    } else {
        tellDelegate([](TXWeiboDelegate& delegate) { delegate.txWeiboRequestFailed(); });
    }
}

std::vector<std::shared_ptr<WeiboFriend>> TXWeibo::getFriendList() {
    if (!accountName()) getUserInfo();
    if (weiboFriends().empty()) {
        if (auto api = openApi())
            api->getMyIdolList("json", "1000", "0", "0", 1);
        else
            tellDelegate([](TXWeiboDelegate& delegate) { delegate.txWeiboRequestFailed(); });
    }
    return weiboFriends();
}

void TXWeibo::publishWeibo(const std::string& text, const std::shared_ptr<ui::Image>& image) {
    if (!accountName()) {
        // The nick is not kept across restarts: fetch it with the stored token first.
        getUserInfo();
        if (!accountName()) {
            auto api = openApi();
            if (!api || api->lastRet() == 3) {
                // The service refused the token (or there is none): the user logs in again.
                logOutWeibo();
                base::dispatchMain([] {
                    const std::string key = "验证失效，请重新登陆微博。";
                    const std::string text = base::Bundle::localizedString(key);
                    ZDTipsManager::sharedManager()->postError(text.empty() ? key : text);
                });
            }
            return;
        }
    }
    auto api = openApi();
    if (!api) return;
    if (image) {
        saveImage(image);
        api->publishWeiboWithImage(getPublishPath(), text, "", "", "json", "CLIENTIP", "0");
    } else {
        api->publishWeibo(text, "json", "CLIENTIP");
    }
}

void TXWeibo::getMyInfoCompleted(const std::string& reply) {
    const base::Json json = base::parseJson(reply).value_or(base::Json());
    const std::string nick = base::jsonString(base::jsonObject(json, "data"), "nick");
    {
        std::lock_guard<std::mutex> guard(mutex_);
        accountName_ = nick;
    }
    tellDelegate([&nick](TXWeiboDelegate& delegate) { delegate.txWeiboLoginCompleted(nick); });
}

void TXWeibo::getMyInfoFailed() {
    tellDelegate([](TXWeiboDelegate& delegate) { delegate.txWeiboRequestFailed(); });
}

void TXWeibo::getMyIdolCompleted(const std::string& reply) {
    const base::Json json = base::parseJson(reply).value_or(base::Json());
    const base::Json& info = base::jsonArray(base::jsonObject(json, "data"), "info");
    std::vector<std::shared_ptr<WeiboFriend>> fetched;
    for (const auto& entry : info) {
        TXWeiboFriend idol(entry);
        auto friendEntry = std::make_shared<WeiboFriend>();
        friendEntry->name = idol.name;
        friendEntry->profile_image_url = idol.profile_image_url;
        fetched.push_back(friendEntry);
    }
    std::lock_guard<std::mutex> guard(mutex_);
    weiboFriends_.insert(weiboFriends_.end(), fetched.begin(), fetched.end());
}

void TXWeibo::getMyIdolFailed() {
    tellDelegate([](TXWeiboDelegate& delegate) { delegate.txWeiboRequestFailed(); });
}

void TXWeibo::publishWeiboCompleted() {
    std::weak_ptr<TXWeibo> weak = weak_from_this();
    base::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->weiboDel()) delegate->txWeiboPostCompleted();
    });
}

void TXWeibo::publishWeiboFailed() {
    tellDelegate([](TXWeiboDelegate& delegate) { delegate.txWeiboRequestFailed(); });
}

void TXWeibo::saveImage(const std::shared_ptr<ui::Image>& image) {
    if (!image) return;
    if (auto png = image->pngData()) base::writeFileAtomically(getPublishPath(), *png);
}

std::string TXWeibo::getPublishPath() { return base::appendPath(base::Sandbox::documents(), kPictureFile); }
