// Stand-in for the WeChat sharing SDK: it records what the app registers and sends, and turns
// the URLs by which WeChat returns to the app into requests and responses for the app's
// delegate. Tests and the device's Open URL make those URLs with the ...URL helpers.
//
// Contract: main thread only; process-wide state (reset() clears it). The return URLs have the
// registered app id as scheme and no query:
//   "<appId>://getmessage"             a get-message request (WeChat asks for content)
//   "<appId>://showmessage/<extInfo>"   a show-message request; extInfo percent-escaped
//   "<appId>://response/<errCode>"      a response to something the app sent
// handleOpenURL answers false (and calls nothing) for any other URL, or before registration.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"

namespace share {

// One media object of a message: exactly one of the three kinds is set.
struct WXMediaObject {
    enum class Kind { AppExtend, Image, WebPage };
    Kind kind = Kind::WebPage;
    std::string extInfo;   // app-extension: extension info text
    std::string url;       // app-extension: URL text; web page: page URL text
    base::Data imageData;  // image: PNG data
};

struct WXMediaMessage {
    std::string title;
    std::string description;
    base::Data thumbData;  // PNG of the thumbnail
    WXMediaObject mediaObject;
};

struct BaseReq {
    virtual ~BaseReq() = default;
};
struct GetMessageFromWXReq final : BaseReq {};
struct ShowMessageFromWXReq final : BaseReq {
    WXMediaMessage message;  // its media object carries the extension info
};
struct SendMessageToWXReq final : BaseReq {
    bool bText = false;
    WXMediaMessage message;
    int scene = 0;  // 0: the chat scene
};

struct BaseResp {
    virtual ~BaseResp() = default;
    int errCode = 0;
};
struct GetMessageFromWXResp final : BaseResp {
    bool bText = false;
    WXMediaMessage message;
};
// The answer to a show-message request: the app has shown what WeChat asked for and returns.
struct ShowMessageFromWXResp final : BaseResp {};

class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const BaseReq& request) = 0;
    virtual void onResp(const BaseResp& response) = 0;
};

class WXApi final {
public:
    WXApi() = delete;

    static bool registerApp(const std::string& appId);
    static std::optional<std::string> registeredAppId();
    static bool handleOpenURL(const std::string& url, WXApiDelegate& delegate);
    static bool sendReq(const SendMessageToWXReq& request);
    static bool sendResp(const GetMessageFromWXResp& response);
    static bool sendResp(const ShowMessageFromWXResp& response);

    // What the app sent, in order.
    static const std::vector<SendMessageToWXReq>& sentRequests();
    static const std::vector<GetMessageFromWXResp>& sentResponses();
    static const std::vector<ShowMessageFromWXResp>& sentShowMessageResponses();

    // Return URLs for the registered app id ("" before registration).
    static std::string getMessageURL();
    static std::string showMessageURL(const std::string& extInfo);
    static std::string responseURL(int errCode);

    static void reset();
};

}  // namespace share
