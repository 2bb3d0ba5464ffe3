// The messenger core's service traffic: operation tips, plug-in notices, service tokens and the
// deletion of offline messages.
#include <algorithm>
#include <string>
#include <utility>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/PluginRequests.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "base/Date.h"
#include "base/Json.h"

namespace messenger {

namespace {

// A notice that expires within this many seconds is not kept.
constexpr double kPluginNoticeMinimumLife = 60;

}  // namespace

// --- operation tips ---------------------------------------------------------------------------

void Messenger::doIMNotifyCmdOperationTip(const base::Data& body) {
    CImNtfOperationtip tip;
    if (tip.UnpackData(std::string(body.begin(), body.end())) != 0) return;
    if (tip.tipKind == 1) doIMNotifyCmdOperationTipForContact(tip.payload);
    if (tip.tipKind == 2) doIMNotifyCmdOperationTipForPlugin(tip.payload);
    if (tip.tipKind == 3) doIMNotifyCmdOperationTipForFriendRecommend(tip.payload);
}

void Messenger::doIMNotifyCmdOperationTipForPlugin(const std::string& tipData) {
    SNotifyPlugin notice;
    if (unpackNested(tipData, notice) != 0) return;
    processPluginNotify(notice, true);
}

// --- plug-in notices --------------------------------------------------------------------------

void Messenger::processPluginNotify(const SNotifyPlugin& notice, bool save) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto utils = PluginUtils::sharedInstance();
    if (notice.expireTime != 0 &&
        double(notice.expireTime) <= base::Date::now().timeIntervalSince1970() + kPluginNoticeMinimumLife)
        return;
    auto plugin = utils->getPluginInfo(notice.pluginId);
    if (!plugin || !plugin->boolForKey("installed")) return;
    const std::string itemId = notice.itemId;
    const base::Date notifyTime(notice.notifyTime);

    // The duplicate window: the newest notices' keys, seeded from the store.
    {
        std::lock_guard lock(pluginWindowMutex_);
        if (!cacheLastPluginMsgs_) {
            cacheLastPluginMsgs_.emplace();
            for (const auto& stored : utils->getLastPluginMessages()) {
                auto owner = stored->objectForKey("plugin_id");
                cacheLastPluginMsgs_->push_back({stored->valueForKey("notify_time").toDate().timeIntervalSince1970(),
                                                 owner ? owner->valueForKey("pid").toInt64() : 0,
                                                 stored->stringForKey("item_id")});
            }
        }
        const PluginNoticeKey key{notifyTime.timeIntervalSince1970(), int64_t(notice.pluginId), itemId};
        auto& window = *cacheLastPluginMsgs_;
        if (std::find(window.begin(), window.end(), key) != window.end()) return;
        if (!window.empty()) window.pop_back();
        window.insert(window.begin(), key);
    }

    auto found = utils->getMessageByPlugin(notice.pluginId, itemId);
    auto record = found.empty() ? nullptr : found.front();
    if (!record) {
        record = utils->insertPluginMessage(notice.pluginId, itemId);
        if (!record) return;
        record->setObjectForKey("plugin_id", plugin);
    }
    record->setValueForKey("content", notice.content);
    record->setValueForKey("detail_url", notice.detailUrl);
    record->setValueForKey("logo_url", notice.logoUrl);
    record->setValueForKey("title", notice.title);
    record->setValueForKey("recvTime", base::Date(environment.getServerUTCTime()));
    record->setValueForKey("notify_type", int64_t(notice.notifyType));
    record->setValueForKey("notify_time", notifyTime);
    record->setValueForKey("expireTime", notice.expireTime ? store::Value(base::Date(notice.expireTime)) : store::Value());
    record->setValueForKey("unreadCount", record->integerForKey("unreadCount") + 1);
    plugin->setObjectForKey("latestMessage", record);

    auto session = utils->getPluginPZSessionById(notice.pluginId, false);
    if (!session)
        session = MessengerUtil::shareInstance().insertDoderedSession(
            kSessionTypePlugin, kPluginSessionPrefix + std::to_string(notice.pluginId), plugin->stringForKey("name"),
            false);
    if (session) {
        session->setValueForKey("unreadCount", session->integerForKey("unreadCount") + 1);
        session->setValueForKey("latestTime", record->valueForKey("recvTime"));
    }
    if (save) {
        environment.saveCoreData();
        MessengerUtil::shareInstance().playPluginMsgSoundAndVibrate();
    }
}

// --- service tokens ---------------------------------------------------------------------------

void Messenger::sendToken(uint8_t type, const std::string& code) {
    CImReqGetToken request;
    request.m_kind = type;
    request.m_code = code;
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    transport_->asyncCall(IM_REQ_GETTOKEN, &body, shared_from_this(), kStatusTimeout);
}

void Messenger::processBusiness(const std::shared_ptr<TokenProcess>& job) {
    if (!job || job->code.empty() || dicTokenProc_.contains(job->code)) return;
    dicTokenProc_[job->code] = job;
    sendToken(kBusinessTokenType, job->code);
}

void Messenger::requestIMCloudServiceToken() { sendToken(kCloudServiceTokenType, ""); }

void Messenger::doResponseGetToken(bool success, const base::Data& reqParam, const base::Data& rspData) {
    CImReqGetToken request;
    if (request.UnpackData(std::string(reqParam.begin(), reqParam.end())) != 0) return;
    CImRspGetToken reply;
    const bool replied = !rspData.empty() && reply.UnpackData(std::string(rspData.begin(), rspData.end())) == 0;
    if (success && replied && reply.m_retcode == 0) {
        if (reply.m_kind == kBusinessTokenType)
            processTokenCheckData(reply.m_code, reply.m_token);
        else
            processImCloudServiceTokenInfo(reply.m_token);
        return;
    }
    // A refused business token, or one whose request never reached the server, fails its job,
    // so that the code can be asked for again.
    const bool business = replied ? reply.m_kind == kBusinessTokenType : request.m_kind == kBusinessTokenType;
    if (!business) return;
    auto found = dicTokenProc_.find(request.m_code);
    if (found == dicTokenProc_.end()) return;
    auto job = found->second;
    dicTokenProc_.erase(found);
    if (job->blockFail) job->blockFail();
}

void Messenger::processTokenCheckData(const std::string& code, const std::string& token) {
    auto found = dicTokenProc_.find(code);
    if (found == dicTokenProc_.end()) return;
    auto job = found->second;
    dicTokenProc_.erase(found);
    if (job->blockSuccess) job->blockSuccess(token);
}

void Messenger::processImCloudServiceTokenInfo(const std::string& token) {
    std::optional<base::Json> info;
    if (auto parsed = base::parseJson(token); parsed && parsed->is_object()) {
        info = *parsed;
        if (info->contains("expire")) (*info)["getTime"] = base::Date::now().timeIntervalSince1970();
    }
    if (roamingServiceTokenReceiver) roamingServiceTokenReceiver(info);
}

// --- deleting offline messages ----------------------------------------------------------------

uint32_t Messenger::sendDelofflinemsgReqWithLastTime(int64_t lastTime, uint32_t count) {
    CImReqDelofflinemsg request;
    request.lastTime = static_cast<uint32_t>(lastTime / 1000);
    request.messageCount = count;
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    return transport_->asyncCall(IM_REQ_DELOFFLINEMSG, &body, shared_from_this(), kOfflineTimeout);
}

void Messenger::doResponseImReqDeleteOfflineMessage(bool success, const base::Data& reqParam) {
    if (success) return;
    // One retry with a longer time-out; a second failure is given up and the count starts over.
    if (deleteRetryCount_++ == 0) {
        transport_->asyncCall(IM_REQ_DELOFFLINEMSG, &reqParam, shared_from_this(), kDeleteRetryTimeout);
    } else {
        deleteRetryCount_ = 0;
    }
}

}  // namespace messenger
