// Stand-in for the Sina Weibo sharing SDK: it records the app's registration and the requests
// it sends, and turns the service's return URLs into responses for the app's delegate.
//
// Contract: main thread only; process-wide state (reset() clears it). The return URL has the
// scheme "wb" + the registered app key and the query of a response:
//   "wb<key>://response?kind=send|authorize&status=<code>&requestId=<n>[&userId=..&token=..]"
// where requestId numbers the sent requests from 1 (their user information comes back with
// the response). handleOpenURL answers false for any other URL or before registration.
// Status codes: 0 success, -1 and -4 cancelled, -2 and -100 failed, -3 authorisation failed,
// -99 the service's app too old or absent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"

namespace share {

struct WBImageObject {
    base::Data imageData;  // JPEG
};

struct WBMessageObject {
    std::optional<std::string> text;
    std::optional<WBImageObject> imageObject;
};

struct WBAuthorizeRequest {
    std::string redirectURI;
    std::string scope;
    base::Json userInfo = base::Json::object();
};

struct WBSendMessageToWeiboRequest {
    WBMessageObject message;
    base::Json userInfo = base::Json::object();
};

using WBBaseRequest = std::variant<WBAuthorizeRequest, WBSendMessageToWeiboRequest>;

struct WBBaseResponse {
    enum class Kind { SendMessage, Authorize };
    Kind kind = Kind::SendMessage;
    int statusCode = 0;
    base::Json requestUserInfo = base::Json::object();
    std::string userID;       // authorise responses
    std::string accessToken;  // authorise responses
};

class WeiboSDKDelegate {
public:
    virtual ~WeiboSDKDelegate() = default;
    virtual void didReceiveWeiboRequest() {}
    virtual void didReceiveWeiboResponse(const WBBaseResponse& response) = 0;
};

class WeiboSDK final {
public:
    WeiboSDK() = delete;

    static bool registerApp(const std::string& appKey);
    static std::optional<std::string> registeredAppKey();
    static bool sendRequest(const WBBaseRequest& request);
    static bool handleOpenURL(const std::string& url, WeiboSDKDelegate& delegate);

    static const std::vector<WBBaseRequest>& sentRequests();
    // The return URL answering the `requestId`-th sent request ("" before registration).
    static std::string responseURL(int requestId, int statusCode, const std::string& userId = "",
                                   const std::string& accessToken = "");

    static void reset();
};

}  // namespace share
