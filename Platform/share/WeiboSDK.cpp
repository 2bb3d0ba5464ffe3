#include "share/WeiboSDK.h"

#include <charconv>
#include <map>

#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "net/UrlParts.h"

namespace share {

namespace {

struct WeiboState {
    std::optional<std::string> appKey;
    std::vector<WBBaseRequest> requests;
};

WeiboState& weiboState() {
    static WeiboState s;
    return s;
}

std::optional<int> number(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool WeiboSDK::registerApp(const std::string& appKey) {
    if (appKey.empty()) return false;
    weiboState().appKey = appKey;
    return true;
}

std::optional<std::string> WeiboSDK::registeredAppKey() { return weiboState().appKey; }

bool WeiboSDK::sendRequest(const WBBaseRequest& request) {
    if (!weiboState().appKey) return false;
    weiboState().requests.push_back(request);
    return true;
}

bool WeiboSDK::handleOpenURL(const std::string& url, WeiboSDKDelegate& delegate) {
    if (!weiboState().appKey) return false;
    const std::string prefix = "wb" + *weiboState().appKey + "://response?";
    if (!url.starts_with(prefix)) return false;
    std::map<std::string, std::string> fields;
    for (const auto& pair : base::split(url.substr(prefix.size()), "&")) {
        const auto equals = pair.find('=');
        if (equals == std::string::npos) continue;
        fields[pair.substr(0, equals)] = base::percentDecode(pair.substr(equals + 1)).value_or("");
    }
    const auto status = number(fields["status"]);
    const auto requestId = number(fields["requestId"]);
    const auto& requests = weiboState().requests;
    if (!status || !requestId || *requestId < 1 || static_cast<size_t>(*requestId) > requests.size())
        return false;
    const WBBaseRequest& answered = requests[static_cast<size_t>(*requestId) - 1];
    WBBaseResponse response;
    response.statusCode = *status;
    if (const auto* authorize = std::get_if<WBAuthorizeRequest>(&answered)) {
        if (fields["kind"] != "authorize") return false;
        response.kind = WBBaseResponse::Kind::Authorize;
        response.requestUserInfo = authorize->userInfo;
        response.userID = fields["userId"];
        response.accessToken = fields["token"];
    } else {
        if (fields["kind"] != "send") return false;
        response.requestUserInfo = std::get<WBSendMessageToWeiboRequest>(answered).userInfo;
    }
    delegate.didReceiveWeiboResponse(response);
    return true;
}

const std::vector<WBBaseRequest>& WeiboSDK::sentRequests() { return weiboState().requests; }

std::string WeiboSDK::responseURL(int requestId, int statusCode, const std::string& userId,
                                  const std::string& accessToken) {
    if (!weiboState().appKey) return {};
    const auto& requests = weiboState().requests;
    const bool authorize = requestId >= 1 && static_cast<size_t>(requestId) <= requests.size() &&
                           std::holds_alternative<WBAuthorizeRequest>(requests[requestId - 1]);
    std::string url = "wb" + *weiboState().appKey + "://response?kind=" + (authorize ? "authorize" : "send") +
                      "&status=" + std::to_string(statusCode) + "&requestId=" + std::to_string(requestId);
    if (!userId.empty()) url += "&userId=" + base::percentEncode(userId);
    if (!accessToken.empty()) url += "&token=" + base::percentEncode(accessToken);
    return url;
}

void WeiboSDK::reset() { weiboState() = WeiboState{}; }

}  // namespace share
