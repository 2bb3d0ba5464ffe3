#include "share/TencentWeiboSDK.h"

#include "base/Json.h"
#include "base/TextEncoding.h"
#include "net/FormDataRequest.h"
#include "net/HttpRequest.h"
#include "ui/WebView.h"

namespace share {

namespace {

constexpr double kTimeoutSeconds = 20;

std::string withQuery(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out = url;
    char separator = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [name, value] : fields) {
        out += separator;
        out += base::percentEncode(name) + "=" + base::percentEncode(value);
        separator = '&';
    }
    return out;
}

// The reply text when the call succeeded: status 200 and "ret" 0.
std::optional<std::string> successfulReply(net::HttpRequest& request, std::atomic<int>& lastRet) {
    lastRet = -1;
    if (!request.startSynchronous() || request.responseStatusCode() != 200) return std::nullopt;
    auto text = request.responseString();
    if (!text) return std::nullopt;
    const base::Json reply = base::parseJson(*text).value_or(base::Json());
    if (!reply.is_object() || !reply.contains("ret") || !reply["ret"].is_number_integer()) return std::nullopt;
    lastRet = static_cast<int>(reply["ret"].get<int64_t>());
    if (lastRet != 0) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> tencentValueForKey(const std::string& url, const std::string& needle) {
    const auto at = url.find(needle);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + needle.size();
    const auto end = url.find('&', start);
    return base::percentDecode(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

TencentWeiboAuth::TencentWeiboAuth(std::string key, std::string secret)
    : appKey(std::move(key)), appSecret(std::move(secret)) {}

void TencentWeiboAuth::loadAuthorizePage(ui::WebView& webView,
                                         const TencentWeiboConfiguration& configuration) const {
    webView.loadRequest(withQuery(configuration.authorizeURL, {{"client_id", appKey},
                                                               {"response_type", "token"},
                                                               {"redirect_uri", configuration.redirectURI},
                                                               {"wap", "2"}}));
}

void TencentWeiboAuth::handleRefusal(const std::string& url) { refusals.push_back(url); }

void TencentWeiboAuth::authorizeFailed(int type, bool success, bool networkDown) {
    // The SDK's own flag says whether the page was answered at all; the outcome is a failure.
    (void)success;
    outcomes.push_back({false, type, networkDown});
}

void TencentWeiboAuth::authorizeSucceeded(const std::string& token, const std::string& secret,
                                          const std::string& openid, const std::string& openkey,
                                          const std::string& expire) {
    accessToken = token;
    accessSecret = secret;
    openId = openid;
    openKey = openkey;
    expireIn = expire;
    outcomes.push_back({true, oauthType, false});
}

TencentWeiboApi::TencentWeiboApi(std::string appKey, std::string appSecret, std::string accessToken,
                                 std::string accessSecret, std::string openId, int oauthType,
                                 std::string apiBase)
    : appKey_(std::move(appKey)),
      appSecret_(std::move(appSecret)),
      accessToken_(std::move(accessToken)),
      accessSecret_(std::move(accessSecret)),
      openId_(std::move(openId)),
      apiBase_(std::move(apiBase)),
      oauthType_(oauthType) {}

std::vector<std::pair<std::string, std::string>> TencentWeiboApi::authFields(const std::string& clientIP) const {
    return {{"oauth_consumer_key", appKey_}, {"access_token", accessToken_}, {"openid", openId_},
            {"clientip", clientIP},          {"oauth_version", "2.a"},      {"scope", "all"}};
}

void TencentWeiboApi::callAndTell(
    net::HttpRequest& request,
    const std::function<void(TencentWeiboApiDelegate&, const std::string& reply)>& completed,
    const std::function<void(TencentWeiboApiDelegate&)>& failed) {
    const auto reply = successfulReply(request, lastRet_);
    auto listener = delegate.lock();
    if (!listener) return;
    if (reply)
        completed(*listener, *reply);
    else
        failed(*listener);
}

void TencentWeiboApi::getMyInfo(const std::string& format) {
    auto fields = authFields("");
    fields.emplace_back("format", format);
    auto request = net::HttpRequest::create(withQuery(apiBase_ + "user/info", fields));
    request->timeOutSeconds = kTimeoutSeconds;
    callAndTell(
        *request, [](TencentWeiboApiDelegate& listener, const std::string& reply) { listener.getMyInfoCompleted(reply); },
        [](TencentWeiboApiDelegate& listener) { listener.getMyInfoFailed(); });
}

void TencentWeiboApi::getMyIdolList(const std::string& format, const std::string& reqnum,
                                    const std::string& startIndex, const std::string& install, int pages) {
    auto fields = authFields("");
    fields.insert(fields.end(), {{"format", format},
                                 {"reqnum", reqnum},
                                 {"startindex", startIndex},
                                 {"install", install},
                                 {"mode", std::to_string(pages)}});
    auto request = net::HttpRequest::create(withQuery(apiBase_ + "friends/idollist", fields));
    request->timeOutSeconds = kTimeoutSeconds;
    callAndTell(
        *request, [](TencentWeiboApiDelegate& listener, const std::string& reply) { listener.getMyIdolCompleted(reply); },
        [](TencentWeiboApiDelegate& listener) { listener.getMyIdolFailed(); });
}

void TencentWeiboApi::publishWeiboWithImage(const std::string& imagePath, const std::string& content,
                                            const std::string& longitude, const std::string& latitude,
                                            const std::string& format, const std::string& clientIP,
                                            const std::string& syncFlag) {
    auto request = net::FormDataRequest::create(apiBase_ + "t/add_pic");
    request->timeOutSeconds = kTimeoutSeconds;
    request->postFormat = net::FormDataRequest::PostFormat::Multipart;
    for (const auto& [name, value] : authFields(clientIP)) request->addPostValue(name, value);
    request->addPostValue("format", format);
    request->addPostValue("content", content);
    request->addPostValue("longitude", longitude);
    request->addPostValue("latitude", latitude);
    request->addPostValue("syncflag", syncFlag);
    request->addFile(imagePath, "", "image/png", "pic");
    callAndTell(
        *request, [](TencentWeiboApiDelegate& listener, const std::string&) { listener.publishWeiboCompleted(); },
        [](TencentWeiboApiDelegate& listener) { listener.publishWeiboFailed(); });
}

void TencentWeiboApi::publishWeibo(const std::string& content, const std::string& format,
                                   const std::string& clientIP) {
    auto request = net::FormDataRequest::create(apiBase_ + "t/add");
    request->timeOutSeconds = kTimeoutSeconds;
    for (const auto& [name, value] : authFields(clientIP)) request->addPostValue(name, value);
    request->addPostValue("format", format);
    request->addPostValue("content", content);
    callAndTell(
        *request, [](TencentWeiboApiDelegate& listener, const std::string&) { listener.publishWeiboCompleted(); },
        [](TencentWeiboApiDelegate& listener) { listener.publishWeiboFailed(); });
}

}  // namespace share
