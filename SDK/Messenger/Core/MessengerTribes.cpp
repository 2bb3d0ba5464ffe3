// The messenger core's group operations: one request per operation over 0x01000101, matched to
// its pending entry by operation and client data, and the core's own results written to the
// group store.
#include "SDK/Messenger/Core/Messenger.h"

#include <memory>
#include <string>
#include <utility>

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/AppLog.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"

namespace messenger {

namespace {

constexpr char kRefreshTribeList[] = "kNotificationRefreshTribeListMessage";

void tellUI(const std::shared_ptr<TribleUIDelegate>& delegate, bool success, int type, const base::Json& result) {
    if (delegate) delegate->onTribeOperationResult(success, type, result);
}

// A number or a numeric text as its decimal text.
std::string idText(const base::Json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) return std::to_string(static_cast<int64_t>(value.get<double>()));
    return value.is_string() ? value.get<std::string>() : "";
}

std::shared_ptr<TribeProcess> requestOf(const base::Data& bytes) {
    CImReqTribe request;
    if (request.UnpackData(std::string(bytes.begin(), bytes.end())) != 0) return nullptr;
    auto process = std::make_shared<TribeProcess>();
    process->operation = request.operation;
    process->clientData = request.clientData;
    if (auto params = base::parseJson(request.params); params && params->is_object()) process->param = *params;
    return process;
}

}  // namespace

size_t Messenger::pendingTribeOperationCount() const {
    std::lock_guard lock(tribeMutex_);
    return dicTribeProc.size();
}

void Messenger::processTribeOperation(const std::shared_ptr<TribeProcess>& process) {
    if (!process || process->operation.empty()) return;
    const std::string key = process->key();
    if (process->operation == "getTribeList" && !process->delegate.lock()) process->delegate = weak_from_this();
    CImReqTribe request;
    request.operation = process->operation;
    request.params = base::dumpJson(process->param);
    request.clientData = process->clientData;
    std::string body;
    request.PackData(body);
    {
        std::lock_guard lock(tribeMutex_);
        if (!dicTribeProc.emplace(key, process).second) return;  // one outstanding per key
    }
    const base::Data bytes(body.begin(), body.end());
    if (transport_->asyncCall(IM_REQ_TRIBE, &bytes, shared_from_this(), kTribeTimeout) == 0)
        doResponseGetTribeInfo(false, bytes, {});  // refused at once: failed, and the key is free again
}

void Messenger::doResponseGetTribeInfo(bool success, const base::Data& reqParam, const base::Data& rspData) {
    auto sent = requestOf(reqParam);
    if (!sent) return;
    CImRspTribe reply;
    const bool unpacked = success && reply.UnpackData(std::string(rspData.begin(), rspData.end())) == 0;
    if (unpacked && reply.result == 0) {
        if (reply.operation != sent->operation) base::appLog("error");
        if (reply.operation == sent->operation && reply.clientData == sent->clientData) {
            std::shared_ptr<TribeProcess> entry;
            {
                std::lock_guard lock(tribeMutex_);
                auto it = dicTribeProc.find(sent->key());
                if (it != dicTribeProc.end()) {
                    entry = it->second;
                    dicTribeProc.erase(it);
                }
            }
            if (!entry) return;
            auto delegate = entry->delegate.lock();
            if (!delegate) return;  // nobody to tell: the operation ends silently
            base::Json result = base::Json::object();
            if (auto parsed = base::parseJson(reply.data); parsed && parsed->is_object()) result = *parsed;
            result["clientData"] = reply.clientData;
            delegate->processTribeResult(true, entry->operation, result, entry->delegateUI.lock());
            return;
        }
    }
    // The failure path: the request's own entry, reported on the main queue.
    const int code = unpacked ? static_cast<int>(reply.result) : -1;
    std::shared_ptr<TribeProcess> entry;
    {
        std::lock_guard lock(tribeMutex_);
        auto it = dicTribeProc.find(sent->key());
        if (it == dicTribeProc.end()) return;
        entry = it->second;
        dicTribeProc.erase(it);
    }
    base::DispatchQueue::main()->async([entry, code] {
        auto delegate = entry->delegate.lock();
        if (!delegate) return;
        base::Json result = {{"errorcode", code}, {"clientData", entry->clientData}};
        delegate->processTribeResult(false, entry->operation, result, entry->delegateUI.lock());
    });
}

void Messenger::processTribeResult(bool success, const std::string& operation, const base::Json& param,
                                   const std::shared_ptr<TribleUIDelegate>& delegateUI) {
    auto& store = TribeDBProcess::shareInstance();
    auto& environment = DataEnvironment::sharedDataEnvironment();
    if (!success) {
        if (operation == "getTribeList") getTribeListTime.reset();
        if (operation == "getTribeList" || operation == "getTribeInfo" || operation == "getMembers" ||
            operation == "onInviteTribe")
            tellUI(delegateUI, false, 1, param);
        return;
    }
    if (operation == "getTribeList") {
        const auto tribes = param.contains("tribes") ? param["tribes"] : base::Json();
        if (!tribes.is_array() || tribes.empty()) return;
        store.deleteAllTribeLists(true);
        for (const auto& tribe : tribes) {
            TribeList list;
            list.tribeId = idText(tribe.contains("tid") ? tribe["tid"] : base::Json());
            list.tribeName = base::jsonString(tribe, "name");
            if (tribe.contains("sign")) list.tribeSign = base::jsonString(tribe, "sign");
            list.recvFlag = tribe.contains("recvFlag") && base::boolValue(tribe["recvFlag"]);
            list.avatar = base::jsonString(tribe, "icon");
            store.appendTribeList(list, false);
        }
        environment.saveCoreData();
        tellUI(delegateUI, true, 0, param);
        base::DispatchQueue::main()->async([tribes] {
            base::NotificationCenter::defaultCenter().postNotificationName(
                kRefreshTribeList, nullptr, base::Json{{"datas", tribes}});
        });
    } else if (operation == "getTribeInfo") {
        const std::string id = idText(param.contains("tid") ? param["tid"] : base::Json());
        if (!id.empty()) {
            TribeList list;
            list.tribeId = id;
            list.tribeName = base::jsonString(param, "name");
            list.avatar = base::jsonString(param, "icon");
            list.bulletin = base::jsonString(param, "bulletin");
            // The stored sign stays; the receive flag becomes 0, as the reply carries none.
            if (auto stored = store.getTribeListObj(id)) list.tribeSign = stored->tribeSign;
            store.appendTribeList(list, true);
        }
        tellUI(delegateUI, true, 1, param);
    } else if (operation == "getMembers") {
        const auto members = param.contains("members") ? param["members"] : base::Json();
        const std::string tribeId = base::jsonString(param, "clientData");
        if (!members.is_array() || members.empty() || tribeId.empty()) return;
        store.deleteTribeMembers(tribeId, true);
        const std::string own = environment.getUserId();
        for (const auto& member : members) {
            const std::string uid = base::jsonString(member, "uid");
            if (uid.empty()) continue;
            const std::string role = base::jsonString(member, "role");
            const int flag = uid == own ? 2 : role == "host" ? 8 : role == "manager" ? 4 : 1;
            store.insertTribeMemberList(tribeId, uid, base::jsonString(member, "nick"), flag, false);
        }
        environment.saveCoreData();
        tellUI(delegateUI, true, 2, param);
    } else if (operation == "onInviteTribe") {
        const base::Json& codeValue = param.contains("errorcode") ? param["errorcode"] : param.contains("code") ? param["code"] : base::Json();
        const int64_t code = codeValue.is_number() ? codeValue.get<int64_t>()
                             : codeValue.is_string() ? std::strtoll(codeValue.get<std::string>().c_str(), nullptr, 10) : 0;
        if (code == 0) return tellUI(delegateUI, true, 3, param);
        base::Json copy = param;
        copy["TribeOperationResultCode"] = code == 2 ? 0 : (code == 6 || code == 10) ? 1 : (code == 3 || code == 7) ? 2 : code == 11 ? 3 : -1;
        tellUI(delegateUI, true, 3, copy);
    }
}

void Messenger::getTribeListWithDelegate(const std::shared_ptr<TribleUIDelegate>& delegate) {
    auto process = std::make_shared<TribeProcess>();
    process->operation = "getTribeList";
    process->param = {{"lastModified", 0}};
    process->delegate = weak_from_this();
    process->delegateUI = delegate;
    processTribeOperation(process);
}

void Messenger::getTribeInfo(const std::optional<std::string>& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate) {
    if (!tribeId || tribeId->empty()) return tellUI(delegate, false, 1, {{"error", "invalid params"}});
    auto process = std::make_shared<TribeProcess>();
    process->operation = "getTribeInfo";
    process->param = {{"tid", std::strtoll(tribeId->c_str(), nullptr, 10)}, {"lastModified", 0}};
    process->clientData = *tribeId;
    process->delegate = weak_from_this();
    process->delegateUI = delegate;
    processTribeOperation(process);
}

void Messenger::getTribeMembers(const std::optional<std::string>& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate) {
    if (!tribeId || tribeId->empty()) return tellUI(delegate, false, 2, {{"error", "invalid params"}});
    auto process = std::make_shared<TribeProcess>();
    process->operation = "getMembers";
    process->param = {{"tid", std::strtoll(tribeId->c_str(), nullptr, 10)}, {"lastModified", 0}};
    process->clientData = *tribeId;
    process->delegate = weak_from_this();
    process->delegateUI = delegate;
    processTribeOperation(process);
}

void Messenger::agreeToJoinTribe(const std::optional<std::string>& tribeId, const std::optional<std::string>& inviteMsg,
                                 bool agreement, const std::shared_ptr<TribleUIDelegate>& delegate) {
    if (!tribeId || tribeId->empty()) return tellUI(delegate, false, 3, {{"error", "invalid params"}});
    if (!agreement) return tellUI(delegate, false, 3, {{"error", "not suported"}});
    if (!inviteMsg) return;
    const auto invitation = base::parseJson(*inviteMsg);
    if (!invitation || !invitation->is_object() || invitation->empty()) return;
    base::Json params = {{"tid", std::strtoll(tribeId->c_str(), nullptr, 10)}};
    // The parameters end at the first one the invitation lacks.
    for (const char* key : {"manager", "recommender", "validatecode"}) {
        if (!invitation->contains(key) || (*invitation)[key].is_null()) break;
        params[key] = (*invitation)[key];
        if (std::string(key) == "validatecode") params["result"] = 0;
    }
    auto process = std::make_shared<TribeProcess>();
    process->operation = "onInviteTribe";
    process->param = params;
    process->clientData = *tribeId;
    process->delegate = weak_from_this();
    process->delegateUI = delegate;
    processTribeOperation(process);
}

void Messenger::exitTribe(const std::string&, const std::shared_ptr<TribleUIDelegate>& delegate) {
    tellUI(delegate, false, 3, {{"error", "not suported"}});
}

}  // namespace messenger
