// The Tencent Weibo wrapper: runs the whole conversation with the service inside the client.
// It shows the service's authorisation page in a web view, takes the token out of the redirect
// to the registered redirect address, keeps it in the keychain, fetches the user's nick and
// the accounts the user follows (the share composer's friend list), and publishes a text with
// or without a picture. Every outcome goes to one delegate.
//
// Contract:
// - One instance for the process (shareInstance()); the web-view work runs on the main
//   thread. getUserInfo, getFriendList and publishWeibo block the calling thread (any thread)
//   until the service answers, and the delegate hears txWeiboLoginCompleted and
//   txWeiboRequestFailed on that thread; txWeiboPostCompleted always on the main thread.
// - The token fields are taken only from an address whose scheme, host and path equal the
//   registered redirect address, and only when the token, open id and open key are all there.
// - Login state is the stored token (keychain service "TXWeibo"): it survives restarts and is
//   cleared by logOutWeibo. The nick does not survive a restart; a publish without one fetches
//   the profile first, and logs out only when the service refuses the token.
// - The delegate is held weakly and replaced by each screen before it calls.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "share/TencentWeiboSDK.h"
#include "ui/WebView.h"

class WeiboFriend;

namespace ui {
class Button;
class Image;
class ViewController;
}

class TXWeiboDelegate {
public:
    virtual ~TXWeiboDelegate() = default;
    // A profile fetch (after an authorisation, or before a friend-list fetch or a publish)
    // succeeded.
    virtual void txWeiboLoginCompleted(const std::string& nick) = 0;
    // The user closed the authorisation page.
    virtual void txWeiboLoginCancelled() = 0;
    // A profile fetch, friend-list fetch or publish failed.
    virtual void txWeiboRequestFailed() = 0;
    // Optional: the publish succeeded (main thread). False: not implemented.
    virtual bool txWeiboPostCompleted() { return false; }
};

class TXWeibo final : public std::enable_shared_from_this<TXWeibo>,
                      public ui::WebViewDelegate,
                      public share::TencentWeiboApiDelegate {
public:
    static constexpr char kAccessTokenKey[] = "TXWeiboAccessToken";
    static constexpr char kOpenIDKey[] = "TXWeiboOpenID";
    static constexpr char kOpenKeyKey[] = "TXWeiboOpenKey";
    static constexpr char kExpireInKey[] = "TXWeiboExpireIn";
    static constexpr char kKeychainService[] = "TXWeibo";
    static constexpr char kPictureFile[] = "txPostImage.png";
    static constexpr double kProfileDelay = 0.5;

    static std::shared_ptr<TXWeibo> shareInstance();
    // The app's registration and the service's addresses: the package settings
    // ("shareKeys" → "txWeibo"), the service's addresses replaced by the host's microblog
    // road when it names one.
    static share::TencentWeiboConfiguration sdkConfiguration();

    bool isLoggedIn() const;
    // Removes the stored token fields; what is in memory stays.
    void logOutWeibo();
    // The authorisation page in a bordered web view over the screen's view.
    void showLoginView(ui::ViewController& screen);
    void loginTXWeibo(const std::shared_ptr<ui::WebView>& webView);
    void btnLoginCloseClick();

    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType type) override;

    void getUserInfo();
    std::vector<std::shared_ptr<WeiboFriend>> getFriendList();
    // With a picture: the picture file and the publish-with-picture call; without: text only.
    void publishWeibo(const std::string& text, const std::shared_ptr<ui::Image>& image);

    void getMyInfoCompleted(const std::string& reply) override;
    void getMyInfoFailed() override;
    void getMyIdolCompleted(const std::string& reply) override;
    void getMyIdolFailed() override;
    void publishWeiboCompleted() override;
    void publishWeiboFailed() override;

    // Writes the picture's PNG atomically to the picture file (nothing without a picture).
    void saveImage(const std::shared_ptr<ui::Image>& image);
    static std::string getPublishPath();

    share::TencentWeiboAuth& sdkOauth() { return *sdkOauth_; }
    std::shared_ptr<share::TencentWeiboApi> openApi() const;
    std::vector<std::shared_ptr<WeiboFriend>> weiboFriends() const;
    std::shared_ptr<TXWeiboDelegate> weiboDel() const;
    void setWeiboDel(const std::shared_ptr<TXWeiboDelegate>& delegate);
    std::optional<std::string> accountName() const;
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

private:
    TXWeibo();
    void setup();
    void makeOpenApi();
    std::optional<std::string> stored(const char* key) const;
    // Calls the delegate, if any, from the calling thread.
    void tellDelegate(const std::function<void(TXWeiboDelegate&)>& call);

    share::TencentWeiboConfiguration configuration_;
    std::unique_ptr<share::TencentWeiboAuth> sdkOauth_;
    mutable std::mutex mutex_;  // guards the fields below, never held across a call out
    std::shared_ptr<share::TencentWeiboApi> openApi_;
    std::vector<std::shared_ptr<WeiboFriend>> weiboFriends_;
    std::weak_ptr<TXWeiboDelegate> weiboDel_;
    std::optional<std::string> accountName_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::Button> closeButton_;
};
