// Stand-in for the Tencent Weibo sharing SDK: an authorisation object that loads the service's
// OAuth page into a web view and keeps the token fields, and an API object whose profile,
// follow-list and publish calls go over HTTP to the service's open API.
//
// Contract:
// - The authorisation object is plain data plus loadAuthorizePage (main thread, it loads a
//   web view). Recording a failed or successful authorisation only updates its fields and
//   its record of outcomes.
// - The API object's calls block the calling thread (any thread) until the service answers,
//   and call the delegate (held weakly) on that thread before they return: exactly one of
//   the call's completed or failed methods.
// - The service answers JSON {"ret": 0 on success, "errcode", "msg", "data"}; the whole reply
//   text goes to the completed method. A transport error, an HTTP status other than 200 or a
//   "ret" other than 0 is a failure.
// - The authorise page is <authorizeURL>?client_id=..&response_type=token&redirect_uri=..;
//   the service answers by redirecting to the redirect address with "access_token",
//   "expire_in", "openid" and "openkey" in its query. The API lives under <apiBase>:
//   "user/info", "friends/idollist" (GET), "t/add_pic" (multipart POST with the picture as
//   "pic") and "t/add" (form POST, text only).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
class HttpRequest;
}  // namespace net

namespace ui {
class WebView;
}

namespace share {

// The app's registration with the service and where the service lives.
struct TencentWeiboConfiguration {
    std::string appKey;
    std::string appSecret;
    std::string redirectURI;
    std::string authorizeURL;
    std::string apiBase;  // ends with "/"
};

// The text after `needle` in `url` up to the next "&" (or the end), percent-decoded as UTF-8;
// nullopt when the needle is absent or the text does not decode.
std::optional<std::string> tencentValueForKey(const std::string& url, const std::string& needle);

class TencentWeiboAuth final {
public:
    struct Outcome {
        bool succeeded = false;
        int type = 0;
        bool networkDown = false;
    };

    TencentWeiboAuth(std::string appKey, std::string appSecret);

    // Loads the authorise page of `configuration` into the web view.
    void loadAuthorizePage(ui::WebView& webView, const TencentWeiboConfiguration& configuration) const;
    // A refusal address ("code=" without a token): noted.
    void handleRefusal(const std::string& url);
    void authorizeFailed(int type, bool success, bool networkDown);
    void authorizeSucceeded(const std::string& accessToken, const std::string& accessSecret,
                            const std::string& openId, const std::string& openKey,
                            const std::string& expireIn);

    std::string appKey, appSecret;
    std::string accessToken, accessSecret, openId, openKey, expireIn;
    int oauthType = 2;  // OAuth 2
    std::vector<Outcome> outcomes;
    std::vector<std::string> refusals;
};

class TencentWeiboApiDelegate {
public:
    virtual ~TencentWeiboApiDelegate() = default;
    virtual void getMyInfoCompleted(const std::string& reply) = 0;
    virtual void getMyInfoFailed() = 0;
    virtual void getMyIdolCompleted(const std::string& reply) = 0;
    virtual void getMyIdolFailed() = 0;
    virtual void publishWeiboCompleted() = 0;
    virtual void publishWeiboFailed() = 0;
};

class TencentWeiboApi final {
public:
    TencentWeiboApi(std::string appKey, std::string appSecret, std::string accessToken,
                    std::string accessSecret, std::string openId, int oauthType, std::string apiBase);

    std::weak_ptr<TencentWeiboApiDelegate> delegate;

    void getMyInfo(const std::string& format);
    void getMyIdolList(const std::string& format, const std::string& reqnum,
                       const std::string& startIndex, const std::string& install, int pages);
    void publishWeiboWithImage(const std::string& imagePath, const std::string& content,
                               const std::string& longitude, const std::string& latitude,
                               const std::string& format, const std::string& clientIP,
                               const std::string& syncFlag);
    void publishWeibo(const std::string& content, const std::string& format,
                      const std::string& clientIP);

    const std::string& accessToken() const { return accessToken_; }
    // The "ret" of the last reply: 0 success, 3 the service refused the token; -1 when the
    // last call got no readable reply.
    int lastRet() const { return lastRet_; }

private:
    // The query of the OAuth 2 fields every call carries.
    std::vector<std::pair<std::string, std::string>> authFields(const std::string& clientIP) const;
    // Runs the call and tells the delegate, when it is still there, with `completed` (given
    // the reply text) or `failed`.
    void callAndTell(net::HttpRequest& request,
                     const std::function<void(TencentWeiboApiDelegate&, const std::string& reply)>& completed,
                     const std::function<void(TencentWeiboApiDelegate&)>& failed);

    std::string appKey_, appSecret_, accessToken_, accessSecret_, openId_, apiBase_;
    int oauthType_;
    std::atomic<int> lastRet_{-1};
};

}  // namespace share
