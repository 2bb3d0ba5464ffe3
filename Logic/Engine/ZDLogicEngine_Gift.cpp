#include "Logic/Engine/ZDLogicEngine_Gift.h"

#include <algorithm>

#include "Assist/NSStringEX.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"

namespace {

bool isValidId(const std::optional<std::string>& id) {
    if (!id) return true;
    if (id->size() > ZDLogicEngine_Gift::kMostIdLength) return false;
    return std::all_of(id->begin(), id->end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-' || c == '_';
    });
}

}  // namespace

std::shared_ptr<ZDLogicEngine_Gift> ZDLogicEngine_Gift::sharedEngine() {
    return singleton<ZDLogicEngine_Gift>();
}

std::string ZDLogicEngine_Gift::userAgentField(const std::string& formText) {
    std::string spaced = formText;
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    const std::string decoded = NSStringEX::originalURLString(spaced).value_or("");
    std::string kept;
    for (char c : decoded) {
        if (kept.size() == kMostUserAgentBytes) break;
        if (c >= 0x20 && c <= 0x7e) kept += c;
    }
    return kept;
}

bool ZDLogicEngine_Gift::isShareApi(std::string_view api) {
    return std::find(kShareApis.begin(), kShareApis.end(), api) != kShareApis.end();
}

bool ZDLogicEngine_Gift::sendGift(const base::Json& lotteryId, const base::Json& timestamp,
                                  const std::string& userAgent,
                                  const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                                  std::any userInfo) {
    const base::Json data = {{"lotteryId", lotteryId}, {"timestamp", timestamp}};
    extHeadDict = std::map<std::string, std::string>{{"ua", userAgentField(userAgent)}};
    const bool sent = sendApi("lottery.draw", data, kDraw, delegate, std::move(userInfo));
    extHeadDict.reset();  // the page's text stays on the draw alone
    return sent;
}

bool ZDLogicEngine_Gift::sendGiftShare(const std::optional<std::string>& userId,
                                       const std::optional<std::string>& shareId,
                                       const std::optional<std::string>& deviceId,
                                       const std::optional<std::string>& token,
                                       const std::string& api,
                                       const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    if (!isShareApi(api) || !isValidId(userId) || !isValidId(shareId)) return false;
    return sendApi(api,
                   {{"uid", userId.value_or("")},
                    {"shareId", shareId.value_or("")},
                    {"uuid", deviceId.value_or("")},
                    {"token", token.value_or("")}},
                   kShare, delegate);
}

bool ZDLogicEngine_Gift::reportShare(const std::optional<std::string>& text,
                                     const std::optional<std::string>& secondText,
                                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    base::Json data = base::Json::object();
    if (text) data["t1001"] = *text;
    if (secondText) data["t1001"] = *secondText;
    return sendApi("stats.report", data, kReport, delegate);
}

base::Json ZDLogicEngine_Gift::getHTTPPostParams(const std::optional<std::string>& api,
                                                 const std::string& dataJson) {
    base::Json fields = ZDLogicEngine::getHTTPPostParams(api, dataJson);
    if (extHeadDict)
        for (const auto& [key, value] : *extHeadDict) fields[key] = value;
    return fields;
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Gift::requestSuccess(ZDURLRequest& request,
                                                               const base::Json& document) {
    switch (request.publicCMDID) {
    case kDraw:
    case kReport:
        break;
    case kShare: {
        auto response = std::make_shared<ZDResponse>();
        response->publicCMDID = kShare;
        response->responseData = document;
        return response;
    }
    default:
        return nullptr;
    }
    auto response = std::make_shared<ZDResponse>();
    response->publicCMDID = request.publicCMDID;
    return response;
}
