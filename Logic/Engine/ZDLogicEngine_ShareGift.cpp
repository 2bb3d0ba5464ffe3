#include "Logic/Engine/ZDLogicEngine_ShareGift.h"

#include <cmath>
#include <string>

#include "Logic/Engine/ZDShareGiftResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/Clock.h"

namespace {

base::Json shareGiftPlace(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts) {
    return {{"lon", std::to_string(lon)}, {"lat", std::to_string(lat)}, {"ts", std::to_string(ts)},
            {"accuracy", std::to_string(accuracy)}};
}

base::Json shareGiftSeed(int64_t redId, int64_t ts) {
    return {{"redId", std::to_string(redId)}, {"ts", std::to_string(ts)}};
}

}  // namespace

int64_t shareGiftTimestamp() { return static_cast<int64_t>(std::trunc(base::Clock::now())); }

std::shared_ptr<ZDLogicEngine_ShareGiftSend> ZDLogicEngine_ShareGiftSend::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftSend>();
}

bool ZDLogicEngine_ShareGiftSend::getShareGiftSend(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts,
                                                   int64_t redId, const ShareGiftDelegate& delegate) {
    base::Json params = shareGiftPlace(lon, lat, accuracy, ts);
    params["redId"] = std::to_string(redId);
    return sendApi("hdc.share", params, ShareGiftCommand::kSend, delegate);
}

std::shared_ptr<ZDLogicEngine_ShareGiftSendLoop> ZDLogicEngine_ShareGiftSendLoop::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftSendLoop>();
}

bool ZDLogicEngine_ShareGiftSendLoop::getShareGiftSend(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts,
                                                       int64_t redId, const ShareGiftDelegate& delegate) {
    base::Json params = shareGiftPlace(lon, lat, accuracy, ts);
    params["redId"] = std::to_string(redId);
    return sendApi("hdc.shareCheck", params, ShareGiftCommand::kSendLoop, delegate);
}

bool ZDLogicEngine_ShareGiftSendLoop::getShareGiftSendLoop(int64_t redId, int64_t ts, const ShareGiftDelegate& delegate) {
    return sendApi("hdc.shareCheck", shareGiftSeed(redId, ts), ShareGiftCommand::kSendLoop, delegate);
}

std::shared_ptr<ZDLogicEngine_ShareGiftSendCancel> ZDLogicEngine_ShareGiftSendCancel::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftSendCancel>();
}

bool ZDLogicEngine_ShareGiftSendCancel::getShareGiftSendCancel(int64_t redId, int64_t ts,
                                                               const ShareGiftDelegate& delegate) {
    return sendApi("hdc.shareCancel", shareGiftSeed(redId, ts), ShareGiftCommand::kSendCancel, delegate);
}

std::shared_ptr<ZDLogicEngine_ShareGiftSendCommit> ZDLogicEngine_ShareGiftSendCommit::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftSendCommit>();
}

bool ZDLogicEngine_ShareGiftSendCommit::getShareGiftSendCommit(int64_t redId, int64_t ts,
                                                               const ShareGiftDelegate& delegate) {
    return sendApi("hdc.shareCommit", shareGiftSeed(redId, ts), ShareGiftCommand::kSendCommit, delegate);
}

std::shared_ptr<ZDLogicEngine_ShareGiftReceive> ZDLogicEngine_ShareGiftReceive::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftReceive>();
}

bool ZDLogicEngine_ShareGiftReceive::getShareGiftReceive(int32_t lon, int32_t lat, int32_t accuracy, int64_t ts,
                                                         const ShareGiftDelegate& delegate) {
    return sendApi("hdc.beg", shareGiftPlace(lon, lat, accuracy, ts), ShareGiftCommand::kReceive, delegate);
}

std::shared_ptr<ZDLogicEngine_ShareGiftReceiveLoop> ZDLogicEngine_ShareGiftReceiveLoop::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftReceiveLoop>();
}

bool ZDLogicEngine_ShareGiftReceiveLoop::getShareGiftReceiveLoop(int32_t lon, int32_t lat, int32_t accuracy,
                                                                 int64_t ts, const ShareGiftDelegate& delegate) {
    return sendApi("hdc.begCheck", shareGiftPlace(lon, lat, accuracy, ts), ShareGiftCommand::kReceiveLoop, delegate);
}

std::shared_ptr<ZDLogicEngine_ShareGiftReceiveCancel> ZDLogicEngine_ShareGiftReceiveCancel::sharedEngine() {
    return singleton<ZDLogicEngine_ShareGiftReceiveCancel>();
}

bool ZDLogicEngine_ShareGiftReceiveCancel::getShareGiftReceiveCancel(int32_t lon, int32_t lat, int32_t accuracy,
                                                                     int64_t ts, const ShareGiftDelegate& delegate) {
    return sendApi("hdc.begCancel", shareGiftPlace(lon, lat, accuracy, ts), ShareGiftCommand::kReceiveCancel,
                   delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_ShareGiftReceiveCancel::requestSuccess(ZDURLRequest& request,
                                                                                 const base::Json&) {
    auto reply = std::make_shared<ZDLogicEngine_ShareGiftReceiveCancelResponse>();
    reply->publicCMDID = request.publicCMDID;
    return reply;
}
