#include "share/WXApi.h"

#include <charconv>

#include "base/TextEncoding.h"

namespace share {

namespace {

struct WXState {
    std::optional<std::string> appId;
    std::vector<SendMessageToWXReq> requests;
    std::vector<GetMessageFromWXResp> responses;
    std::vector<ShowMessageFromWXResp> showMessageResponses;
};

WXState& wxState() {
    static WXState s;
    return s;
}

std::string prefix() { return wxState().appId ? *wxState().appId + "://" : std::string(); }

}  // namespace

bool WXApi::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    wxState().appId = appId;
    return true;
}

std::optional<std::string> WXApi::registeredAppId() { return wxState().appId; }

bool WXApi::handleOpenURL(const std::string& url, WXApiDelegate& delegate) {
    if (!wxState().appId || !url.starts_with(prefix())) return false;
    const std::string rest = url.substr(prefix().size());
    if (rest == "getmessage") {
        delegate.onReq(GetMessageFromWXReq{});
        return true;
    }
    if (rest.starts_with("showmessage/")) {
        auto extInfo = base::percentDecode(rest.substr(12));
        if (!extInfo) return false;
        ShowMessageFromWXReq request;
        request.message.mediaObject.kind = WXMediaObject::Kind::AppExtend;
        request.message.mediaObject.extInfo = *extInfo;
        delegate.onReq(request);
        return true;
    }
    if (rest.starts_with("response/")) {
        const std::string code = rest.substr(9);
        BaseResp response;
        auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), response.errCode);
        if (error != std::errc() || end != code.data() + code.size()) return false;
        delegate.onResp(response);
        return true;
    }
    return false;
}

bool WXApi::sendReq(const SendMessageToWXReq& request) {
    if (!wxState().appId) return false;
    wxState().requests.push_back(request);
    return true;
}

bool WXApi::sendResp(const GetMessageFromWXResp& response) {
    if (!wxState().appId) return false;
    wxState().responses.push_back(response);
    return true;
}

bool WXApi::sendResp(const ShowMessageFromWXResp& response) {
    if (!wxState().appId) return false;
    wxState().showMessageResponses.push_back(response);
    return true;
}

const std::vector<SendMessageToWXReq>& WXApi::sentRequests() { return wxState().requests; }
const std::vector<GetMessageFromWXResp>& WXApi::sentResponses() { return wxState().responses; }
const std::vector<ShowMessageFromWXResp>& WXApi::sentShowMessageResponses() {
    return wxState().showMessageResponses;
}

std::string WXApi::getMessageURL() { return wxState().appId ? prefix() + "getmessage" : ""; }

std::string WXApi::showMessageURL(const std::string& extInfo) {
    return wxState().appId ? prefix() + "showmessage/" + base::percentEncode(extInfo) : "";
}

std::string WXApi::responseURL(int errCode) {
    return wxState().appId ? prefix() + "response/" + std::to_string(errCode) : "";
}

void WXApi::reset() { wxState() = WXState{}; }

}  // namespace share
