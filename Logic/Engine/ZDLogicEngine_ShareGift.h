// The engines of the red-packet split, one per call. A sender shakes with a seed red packet
// ("hdc.share"), polls for the group the server forms ("hdc.shareCheck"), then commits the
// split ("hdc.shareCommit") or cancels it ("hdc.shareCancel"); a receiver shakes without one
// ("hdc.beg"), polls ("hdc.begCheck") and may cancel ("hdc.begCancel").
//
// Every parameter travels as decimal text. Ids and time stamps are 64-bit (a stamp in
// seconds does not wrap in 2038). Replies but begCancel's are plain ZDResponse objects
// holding the whole document; callers build the reply classes of ZDShareGiftResponses.h
// from responseData. begCancel answers with its own ZDLogicEngine_ShareGiftReceiveCancelResponse.
//
// Contract: as ZDLogicEngine (main thread; callers not owned); each sharedEngine() makes its
// one instance on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "Logic/Engine/ZDLogicEngine.h"

namespace ShareGiftCommand {
inline constexpr int32_t kSend = 1922;
inline constexpr int32_t kSendLoop = 1923;
inline constexpr int32_t kSendCancel = 1924;
inline constexpr int32_t kSendCommit = 1925;
inline constexpr int32_t kReceive = 1926;
inline constexpr int32_t kReceiveLoop = 1927;
inline constexpr int32_t kReceiveCancel = 1928;
}  // namespace ShareGiftCommand

using ShareGiftDelegate = std::shared_ptr<ZDLogicEngineDelegate>;

class ZDLogicEngine_ShareGiftSend : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftSend> sharedEngine();
    bool getShareGiftSend(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts, int64_t redId,
                          const ShareGiftDelegate& delegate);
};

class ZDLogicEngine_ShareGiftSendLoop : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftSendLoop> sharedEngine();
    bool getShareGiftSend(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts, int64_t redId,
                          const ShareGiftDelegate& delegate);
    bool getShareGiftSendLoop(int64_t redId, int64_t ts, const ShareGiftDelegate& delegate);
};

class ZDLogicEngine_ShareGiftSendCancel : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftSendCancel> sharedEngine();
    bool getShareGiftSendCancel(int64_t redId, int64_t ts, const ShareGiftDelegate& delegate);
};

class ZDLogicEngine_ShareGiftSendCommit : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftSendCommit> sharedEngine();
    bool getShareGiftSendCommit(int64_t redId, int64_t ts, const ShareGiftDelegate& delegate);
};

class ZDLogicEngine_ShareGiftReceive : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftReceive> sharedEngine();
    bool getShareGiftReceive(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts, const ShareGiftDelegate& delegate);
};

class ZDLogicEngine_ShareGiftReceiveLoop : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoop> sharedEngine();
    bool getShareGiftReceiveLoop(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts,
                                 const ShareGiftDelegate& delegate);
};

class ZDLogicEngine_ShareGiftReceiveCancel : public ZDLogicEngine {
public:
    static std::shared_ptr<ZDLogicEngine_ShareGiftReceiveCancel> sharedEngine();
    bool getShareGiftReceiveCancel(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts,
                                   const ShareGiftDelegate& delegate);
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request, const base::Json& document) override;
};

// The current time in whole seconds since 1970, as the split calls send it.
int64_t shareGiftTimestamp();
