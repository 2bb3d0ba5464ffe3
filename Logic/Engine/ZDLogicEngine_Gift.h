// The gift engine: draws a lottery gift for a web campaign page, posts a gift share found in
// a scanned code to the share api the code names, and reports finished microblog shares.
// Replies are plain ZDResponse objects; the share's reply holds the whole reply document.
//
// The draw adds the page's user agent as a top-level form field "ua" (covered by the sign).
// Because the text comes from a web page, it is cut to printable ASCII and at most
// kMostUserAgentBytes bytes, and it rides on the draw request alone: extHeadDict holds it
// only while that request is built. A share is posted only to an api on kShareApis, with ids
// made of letters, digits, "-" and "_" (at most 64 characters; an empty id is "not given").
//
// Contract: as ZDLogicEngine (main thread; callers not owned). sharedEngine() makes the one
// instance on first use.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Logic/Engine/ZDLogicEngine.h"

class ZDLogicEngine_Gift : public ZDLogicEngine {
public:
    static constexpr int32_t kDraw = 350;
    static constexpr int32_t kShare = 351;
    static constexpr int32_t kReport = 352;
    static constexpr size_t kMostUserAgentBytes = 512;
    static constexpr size_t kMostIdLength = 64;
    static constexpr std::array<std::string_view, 7> kShareApis = {
        "hdc.share", "hdc.shareCheck", "hdc.shareCancel", "hdc.shareCommit",
        "hdc.beg",   "hdc.begCheck",   "hdc.begCancel"};

    static std::shared_ptr<ZDLogicEngine_Gift> sharedEngine();

    // The lottery id and timestamp go as the page gave them; `userAgent` is URL-form text.
    bool sendGift(const base::Json& lotteryId, const base::Json& timestamp,
                  const std::string& userAgent,
                  const std::shared_ptr<ZDLogicEngineDelegate>& delegate, std::any userInfo = {});
    // False, and nothing sent, when the api is not a share api or an id is malformed.
    bool sendGiftShare(const std::optional<std::string>& userId,
                       const std::optional<std::string>& shareId,
                       const std::optional<std::string>& deviceId,
                       const std::optional<std::string>& token, const std::string& api,
                       const std::shared_ptr<ZDLogicEngineDelegate>& delegate);
    // "t1001" is the second text when given, else the first; neither: an empty "data".
    bool reportShare(const std::optional<std::string>& text,
                     const std::optional<std::string>& secondText,
                     const std::shared_ptr<ZDLogicEngineDelegate>& delegate);

    // The core's fields with every entry of extHeadDict set over them.
    base::Json getHTTPPostParams(const std::optional<std::string>& api,
                                 const std::string& dataJson) override;

    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& document) override;

    // URL-form text decoded ("+" is a space, then percent escapes as UTF-8), kept to printable
    // ASCII and cut to kMostUserAgentBytes.
    static std::string userAgentField(const std::string& formText);
    static bool isShareApi(std::string_view api);

    // Extra top-level form fields of the request being built; absent otherwise.
    std::optional<std::map<std::string, std::string>> extHeadDict;
};
