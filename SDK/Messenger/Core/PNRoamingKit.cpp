#include "SDK/Messenger/Core/PNRoamingKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Data.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"

namespace messenger {

namespace {

constexpr char kRoamingAppId[] = "pn_ios";

std::mutex g_roamingMutex;
std::shared_ptr<PNRoamingKit> g_roaming;

std::string roamingSalt(const char* key) { return base::jsonString(base::AppSettings::value("messenger"), key); }

// A number as the service reads it: whole values without a fraction, others with up to
// milliseconds.
std::string roamingNumberText(double value) {
    if (value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

std::string roamingWholeSeconds(double value) { return std::to_string(static_cast<int64_t>(value)); }

}  // namespace

std::shared_ptr<PNRoamingKit> PNRoamingKit::shareRoamingService() {
    std::lock_guard lock(g_roamingMutex);
    if (!g_roaming) g_roaming.reset(new PNRoamingKit());
    return g_roaming;
}

void PNRoamingKit::resetShared() {
    std::shared_ptr<PNRoamingKit> previous;
    {
        std::lock_guard lock(g_roamingMutex);
        previous = std::exchange(g_roaming, nullptr);
    }
    if (previous) {
        previous->cancelRequests();
        previous->httpRequestToRoamingRequest_.clear();
    }
}

PNRoamingKit::~PNRoamingKit() {
    if (serviceTimer_) serviceTimer_->invalidate();
}

// --- state and tokens ---------------------------------------------------------------------------

std::string PNRoamingKit::queryPwdAccount() const {
    return std::string(kKeyImCloudServiceQueryPwdToke) + DataEnvironment::sharedDataEnvironment().getUserId();
}

std::optional<std::string> PNRoamingKit::roamingQueryPwdToken() {
    if (!isRoamingQueryPwdTokenInitFromLocal_) {
        isRoamingQueryPwdTokenInitFromLocal_ = true;
        auto stored = base::Keychain::shared()->get(base::Bundle::identifier(), queryPwdAccount());
        roamingQueryPwdToken_ = stored ? std::optional(base::stringFromData(*stored)) : std::nullopt;
    }
    return roamingQueryPwdToken_;
}

void PNRoamingKit::setRoamingQueryPwdToken(const std::optional<std::string>& token) {
    roamingQueryPwdToken_ = token;
    isRoamingQueryPwdTokenInitFromLocal_ = true;
    auto keychain = base::Keychain::shared();
    if (token && !token->empty())
        keychain->set(base::Bundle::identifier(), queryPwdAccount(), base::dataFromString(*token));
    else
        keychain->remove(base::Bundle::identifier(), queryPwdAccount());
}

void PNRoamingKit::removeStoredQueryPwdToken() {
    base::Keychain::shared()->remove(base::Bundle::identifier(), queryPwdAccount());
    roamingQueryPwdToken_.reset();
    isRoamingQueryPwdTokenInitFromLocal_ = false;
}

void PNRoamingKit::setRoamingServiceTokeInfo(const std::optional<base::Json>& info) {
    roamingServiceTokeInfo_ = info;
    resetRequestLoginTokenStatus();
}

std::string PNRoamingKit::getRoamingServiceTokenKey() const {
    return roamingServiceTokeInfo_ ? base::jsonString(*roamingServiceTokeInfo_, "uniqkey") : "";
}

std::optional<std::string> PNRoamingKit::getRoamingServiceToken() const {
    if (!roamingServiceTokeInfo_ || !roamingServiceTokeInfo_->is_object()) return std::nullopt;
    const auto& info = *roamingServiceTokeInfo_;
    if (base::hasKey(info, "getTime") && base::hasKey(info, "expire") &&
        base::jsonDouble(info, "getTime") + base::jsonDouble(info, "expire") <=
            base::Date::now().timeIntervalSince1970())
        return std::nullopt;
    if (!base::hasKey(info, "token")) return std::nullopt;
    return base::jsonString(info, "token");
}

std::string PNRoamingKit::getVirivoUserId() const {
    return DataEnvironment::getPZIdFromPNId(DataEnvironment::sharedDataEnvironment().getUserId());
}

bool PNRoamingKit::isSomeOneIsRequesting(const std::string& targetId) const {
    return std::find(aryTargetId_.begin(), aryTargetId_.end(), targetId) != aryTargetId_.end();
}

// --- signing ------------------------------------------------------------------------------------

std::string PNRoamingKit::calcLoginTokenParamWithToken(const std::optional<std::string>& token,
                                                       const std::string& now) const {
    return base::md5Hex(roamingSalt("cloudHistoryTokenSalt") + token.value_or("") + kRoamingAppId + now + getVirivoUserId());
}

std::string PNRoamingKit::calcQueryPwdParamWithPwdToken(const std::optional<std::string>& pwdToken,
                                                        const std::string& now) const {
    return "_" + base::md5Hex(roamingSalt("cloudHistoryQuerySalt") + pwdToken.value_or("") + now + getVirivoUserId());
}

std::string PNRoamingKit::calcAuthPwdParamWithOriginPwd(const std::optional<std::string>& password,
                                                        const std::string& now) const {
    const std::string digest = base::md5Hex(password.value_or("")).substr(1);
    return "_" + base::md5Hex(roamingSalt("cloudHistoryQuerySalt") + digest + now + getVirivoUserId());
}

// --- building requests --------------------------------------------------------------------------

std::string PNRoamingKit::serverTimeText() {
    return DataEnvironment::sharedDataEnvironment().getServerUTCTimeString();
}

base::Json PNRoamingKit::commonParams(const std::string& now) const {
    return {{"now", now}, {"appid", kRoamingAppId}, {"actor", getVirivoUserId()}, {"charset", "UTF-8"}, {"out", "mobile"}};
}

bool PNRoamingKit::addLoginToken(base::Json& params) const {
    auto token = getRoamingServiceToken();
    if (!token) return false;
    params["token"] = calcLoginTokenParamWithToken(token, base::jsonString(params, "now"));
    params["key"] = getRoamingServiceTokenKey();
    return true;
}

std::shared_ptr<QELBaseDataRequest> PNRoamingKit::createHttpRequest(int reqType, const base::Json& params) {
    refusedCode_.reset();
    const std::weak_ptr<DataRequestDelegate> self = weak_from_this();
    switch (reqType) {
    case kRoamingAuthQueryPwd:
        return QELBaseDataRequest::requestWithDelegate<IMCloudAuthQueryPwdRequest>(self, params);
    case kRoamingGetQueryState:
        return QELBaseDataRequest::requestWithDelegate<IMCloudGetQueryStateRequest>(self, params);
    case kRoamingSetQueryState:
        return QELBaseDataRequest::requestWithDelegate<IMCloudSetQueryStateRequest>(self, params);
    case kRoamingChatLogInOneMonth:
    case kRoamingChatRelation:
        return QELBaseDataRequest::requestWithDelegate<IMCloudGetChatRelationRequest>(self, params);
    case kRoamingChatLog:
        return QELBaseDataRequest::requestWithDelegate<IMCloudGetChatLogRequest>(self, params);
    case kRoamingChatLogGroup:
        return QELBaseDataRequest::requestWithDelegate<IMCloudGetChatLogGroupRequest>(self, params);
    case kRoamingRecentContact:
        return QELBaseDataRequest::requestWithDelegate<IMCloudGetRecentContactRequest>(self, params);
    case kRoamingTribeLog:
        return QELBaseDataRequest::requestWithDelegate<IMCloudGetTribeLogRequest>(self, params);
    default:
        return nullptr;
    }
}

void PNRoamingKit::record(const std::shared_ptr<QELBaseDataRequest>& http,
                          const std::shared_ptr<PNRoamingRequest>& request) {
    auto* sent = dynamic_cast<NexoBaseDataRequest*>(http.get());
    if (sent && sent->httpRequest()) {
        httpRequestToRoamingRequest_[http.get()] = InFlight{http, request};
        return;
    }
    // Refused before it was sent (an endpoint credentials may not go to): reported as a
    // transport failure at once.
    const int code = std::exchange(refusedCode_, std::nullopt).value_or(0);
    if (http) fail(request, code);
}

void PNRoamingKit::sendDirect(int reqType, base::Json params, Delegate delegate) {
    auto request = std::make_shared<PNRoamingRequest>();
    request->reqType = reqType;
    request->delegate = std::move(delegate);
    if (addLoginToken(params)) {
        request->dicReqParam = params;
        record(createHttpRequest(reqType, params), request);
        return;
    }
    request->dicReqParam = std::move(params);
    reRequestQueue_.push_back(request);
    requestRoamingServiceLoginToken();
}

void PNRoamingKit::requestRoamingForSetQueryState(int state, Delegate delegate) {
    auto params = commonParams(serverTimeText());
    params["stat"] = std::to_string(state);
    sendDirect(kRoamingSetQueryState, std::move(params), std::move(delegate));
}

void PNRoamingKit::requestRoamingForGetQueryStateWithDelegate(Delegate delegate) {
    sendDirect(kRoamingGetQueryState, commonParams(serverTimeText()), std::move(delegate));
}

void PNRoamingKit::requestRoamingForAuthQueryPassword(const std::string& password, Delegate delegate) {
    const std::string now = serverTimeText();
    auto params = commonParams(now);
    params["qpwd"] = calcAuthPwdParamWithOriginPwd(password, now);
    sendDirect(kRoamingAuthQueryPwd, std::move(params), std::move(delegate));
}

std::shared_ptr<PNRoamingRequest> PNRoamingKit::makeQueued(int reqType, const std::optional<std::string>& target,
                                                           base::Json params, Delegate delegate) const {
    addLoginToken(params);
    auto request = std::make_shared<PNRoamingRequest>();
    request->reqType = reqType;
    request->targetId = target;
    request->delegate = std::move(delegate);
    request->dicReqParam = std::move(params);
    return request;
}

void PNRoamingKit::requestRoamingForChatRelation(const std::string& targetId, base::Date bTime, base::Date eTime,
                                                 Delegate delegate) {
    auto params = commonParams(serverTimeText());
    params["uid"] = DataEnvironment::getPZIdFromPNId(targetId);
    params["btime"] = roamingNumberText(bTime.timeIntervalSince1970());
    params["etime"] = roamingNumberText(eTime.timeIntervalSince1970());
    addRequestToQueue(makeQueued(kRoamingChatRelation, targetId, std::move(params), std::move(delegate)));
}

void PNRoamingKit::requestRoamingForChatLogInOneMonth(const std::string& targetId, base::Date bTime,
                                                      int requestOrder, Delegate delegate) {
    const std::string now = serverTimeText();
    const double t = bTime.timeIntervalSince1970();
    double begin = requestOrder != 0 ? t - kOneMonth : t;
    double end = requestOrder != 0 ? t : t + kOneMonth;
    // History older than its enabling does not exist on the service.
    if (roamingServiceEnableDate) {
        const double since = roamingServiceEnableDate->timeIntervalSince1970();
        begin = std::max(begin, since);
        end = std::max(end, since);
    }
    auto params = commonParams(now);
    params["uid"] = DataEnvironment::getPZIdFromPNId(targetId);
    params["btime"] = roamingWholeSeconds(begin);
    params["etime"] = roamingWholeSeconds(end);
    params["pwd"] = calcQueryPwdParamWithPwdToken(roamingQueryPwdToken(), now);
    params["count"] = "1000";
    params["order"] = std::to_string(requestOrder);
    addRequestToQueue(makeQueued(kRoamingChatLogInOneMonth, targetId, std::move(params), std::move(delegate)));
}

void PNRoamingKit::requestRoamingForChatLog(const std::string& targetId, base::Date bTime, base::Date eTime,
                                            int count, bool slice, int requestOrder, Delegate delegate) {
    queueLogRequest(kRoamingChatLog, targetId, bTime, eTime, count, slice, requestOrder, std::move(delegate));
}

void PNRoamingKit::requestRoamingForChatLogGroup(const std::string& targetId, base::Date bTime, base::Date eTime,
                                                 int count, bool slice, int requestOrder, Delegate delegate) {
    queueLogRequest(kRoamingChatLogGroup, targetId, bTime, eTime, count, slice, requestOrder, std::move(delegate));
}

void PNRoamingKit::queueLogRequest(int reqType, const std::string& targetId, base::Date bTime, base::Date eTime,
                                   int count, bool slice, int requestOrder, Delegate delegate) {
    const std::string now = serverTimeText();
    auto params = commonParams(now);
    params["uid"] = DataEnvironment::getPZIdFromPNId(targetId);
    params["btime"] = roamingWholeSeconds(bTime.timeIntervalSince1970());
    params["etime"] = roamingWholeSeconds(eTime.timeIntervalSince1970());
    params["pwd"] = calcQueryPwdParamWithPwdToken(roamingQueryPwdToken(), now);
    params["count"] = std::to_string(count);
    params["order"] = std::to_string(requestOrder);
    auto request = makeQueued(reqType, targetId, std::move(params), std::move(delegate));
    request->isSlice = slice;
    addRequestToQueue(request);
}

void PNRoamingKit::requestRoamingForRecentContact(int count, Delegate delegate) {
    auto params = commonParams(serverTimeText());
    params["count"] = std::to_string(count);
    params["site"] = "derodizu";
    addRequestToQueue(makeQueued(kRoamingRecentContact, std::nullopt, std::move(params), std::move(delegate)));
}

void PNRoamingKit::requesRoamingForTribeLog(const std::string& tribeId, base::Date bTime, base::Date eTime,
                                            int count, bool slice, int requestOrder, Delegate delegate) {
    const std::string now = serverTimeText();
    auto params = commonParams(now);
    params["tribeid"] = tribeId;
    params["btime"] = roamingWholeSeconds(bTime.timeIntervalSince1970());
    params["etime"] = roamingWholeSeconds(eTime.timeIntervalSince1970());
    params["pwd"] = calcQueryPwdParamWithPwdToken(roamingQueryPwdToken(), now);
    params["count"] = std::to_string(count);
    params["order"] = std::to_string(requestOrder);
    auto request = makeQueued(kRoamingTribeLog, tribeId, std::move(params), std::move(delegate));
    request->isSlice = slice;
    addRequestToQueue(request);
}

// --- the service login token --------------------------------------------------------------------

void PNRoamingKit::requestRoamingServiceLoginToken() {
    isRequestingRoamingServiceLoginToken_ = true;
    if (auto core = Messenger::shared()) core->requestIMCloudServiceToken();
    auto& loop = base::RunLoop::main();
    if (loginTokenTimeOut_) loop.cancel(*loginTokenTimeOut_);
    std::weak_ptr<PNRoamingKit> weak = weak_from_this();
    loginTokenTimeOut_ = loop.postDelayed(kLoginTokenWait, base::Receiver(weak), [weak] {
        if (auto kit = weak.lock()) kit->requestRoamingServiceLoginTokenTimeOut();
    });
}

void PNRoamingKit::resetRequestLoginTokenStatus() {
    isRequestingRoamingServiceLoginToken_ = false;
    if (loginTokenTimeOut_) base::RunLoop::main().cancel(*loginTokenTimeOut_);
    loginTokenTimeOut_.reset();
    reRequestInReRequestQueue();
}

void PNRoamingKit::reRequestInReRequestQueue() {
    reRequestTask_.reset();
    if (!getRoamingServiceToken() || reRequestQueue_.empty()) return;
    auto head = reRequestQueue_.front();
    reRequestQueue_.erase(reRequestQueue_.begin());
    if (head->reqType == kRoamingSetQueryState || head->reqType == kRoamingGetQueryState ||
        head->reqType == kRoamingAuthQueryPwd) {
        // Signed again with the time the request was built with.
        addLoginToken(head->dicReqParam);
        record(createHttpRequest(head->reqType, head->dicReqParam), head);
    }
    if (reRequestQueue_.empty()) return;
    std::weak_ptr<PNRoamingKit> weak = weak_from_this();
    reRequestTask_ = base::RunLoop::main().postDelayed(kReRequestSpacing, base::Receiver(weak), [weak] {
        if (auto kit = weak.lock()) kit->reRequestInReRequestQueue();
    });
}

void PNRoamingKit::requestRoamingServiceLoginTokenTimeOut() {
    loginTokenTimeOut_.reset();
    isRequestingRoamingServiceLoginToken_ = false;
    auto waiting = std::exchange(reRequestQueue_, {});
    for (const auto& request : waiting)
        if (auto delegate = request->delegate.lock())
            delegate->roamingRequestFailed(*this, nullptr, kRoamingErrorNoLoginToken, 0);
}

// --- the queue ----------------------------------------------------------------------------------

bool PNRoamingKit::isNeedQueryPwdToken(int reqType) {
    return reqType == kRoamingChatLogInOneMonth || reqType == kRoamingChatRelation || reqType == kRoamingChatLog ||
           reqType == kRoamingChatLogGroup || reqType == kRoamingTribeLog;
}

void PNRoamingKit::addRequestToQueue(const std::shared_ptr<PNRoamingRequest>& request) {
    requestQueue_.push_back(request);
    if (request->targetId) aryTargetId_.push_back(*request->targetId);
    if (!isServiceOn_) startService();
}

void PNRoamingKit::postStop(const std::string& targetId) const {
    base::NotificationCenter::defaultCenter().postNotificationName(kNotificationSomeOneRequestDidStop, {},
                                                                   base::Json{{"targetId", targetId}});
}

void PNRoamingKit::deleteFromQueue(std::shared_ptr<PNRoamingRequest> request) {
    if (request->targetId) {
        std::erase(aryTargetId_, *request->targetId);
        postStop(*request->targetId);
    }
    std::erase(requestQueue_, request);
}

std::shared_ptr<PNRoamingRequest> PNRoamingKit::getCurrentRequestInQueue() const {
    return requestQueue_.empty() ? nullptr : requestQueue_.front();
}

void PNRoamingKit::changCurrentRequestStatusInQueue(int status) {
    if (auto head = getCurrentRequestInQueue()) head->reqStatus = status;
}

std::shared_ptr<PNRoamingRequest> PNRoamingKit::activeRequest() const {
    auto head = getCurrentRequestInQueue();
    if (head && head->isDoingSubRequest && !head->arySubRequests.empty()) return head->arySubRequests.front();
    return head;
}

void PNRoamingKit::startService() {
    if (requestQueue_.empty()) {
        stopService();
        return;
    }
    if (isServiceOn_ && serviceTimer_) {
        const auto head = requestQueue_.front();  // a copy: working it may take it off the queue
        doRoamingRequest(head);
        return;
    }
    isServiceOn_ = true;
    setNeedAbandonBackGroundTask(false);
    std::weak_ptr<PNRoamingKit> weak = weak_from_this();
    serviceTimer_ = base::Timer::scheduled(
        kTickSeconds, true,
        [weak](base::Timer&) {
            if (auto kit = weak.lock()) kit->startService();
        },
        base::Receiver(weak));
}

void PNRoamingKit::stopService() {
    if (serviceTimer_) serviceTimer_->invalidate();
    serviceTimer_.reset();
    isServiceOn_ = false;
}

void PNRoamingKit::sendQueued(const std::shared_ptr<PNRoamingRequest>& request) {
    request->reqStatus = 5;
    record(createHttpRequest(request->reqType, request->dicReqParam), request);
}

void PNRoamingKit::forgetInFlight(const std::shared_ptr<PNRoamingRequest>& request) {
    for (auto it = httpRequestToRoamingRequest_.begin(); it != httpRequestToRoamingRequest_.end(); ++it) {
        if (it->second.request != request) continue;
        auto http = it->second.http;
        httpRequestToRoamingRequest_.erase(it);
        // Its callbacks find no entry now, so the cancel reports nothing.
        http->cancelRequest();
        return;
    }
}

void PNRoamingKit::doRoamingRequest(std::shared_ptr<PNRoamingRequest> p) {
    auto q = p;
    if (p->isDoingSubRequest) {
        if (!p->arySubRequests.empty())
            q = p->arySubRequests.front();
        else
            p->isDoingSubRequest = false;
    }
    if (q->isProcessingData) return;
    const bool validToken = getRoamingServiceToken().has_value();
    auto sendOrRefuse = [&] {
        if (isNeedQueryPwdToken(q->reqType) && roamingQueryPwdToken().value_or("").empty()) {
            q->reqStatus = 10;
            q->reqResultCode = kRoamingErrorNoQueryPwdToken;
            return;
        }
        addLoginToken(q->dicReqParam);
        sendQueued(q);
    };
    switch (q->reqStatus) {
    case 0:
        timeOutCounter_ = 0;
        if (validToken) {
            sendOrRefuse();
        } else {
            q->reqStatus = 1;
            requestRoamingServiceLoginToken();
        }
        break;
    case 1:
        if (validToken) {
            q->reqStatus = 2;
            timeOutCounter_ = 0;
        } else if (++timeOutCounter_ > kTickLimit - 1) {
            timeOutCounter_ = 0;
            q->reqStatus = 10;
            q->reqResultCode = kRoamingErrorNoLoginToken;
        }
        break;
    case 2:
        if (validToken)
            sendOrRefuse();
        else
            q->reqStatus = 10;
        break;
    case 5:
        if (++timeOutCounter_ >= kTickLimit) {
            timeOutCounter_ = 0;
            q->reqStatus = 10;
            q->reqResultCode = kRoamingErrorTimeout;
            forgetInFlight(q);
        }
        break;
    case 6:
        if (validToken) {
            addLoginToken(q->dicReqParam);
            sendQueued(q);
        } else {
            q->reqStatus = 1;
            requestRoamingServiceLoginToken();
        }
        break;
    case 9:
        if (p->isDoingSubRequest) {
            p->arySubRequests.erase(p->arySubRequests.begin());
            if (p->arySubRequests.empty()) {
                p->isDoingSubRequest = false;
                p->reqStatus = 11;
            } else {
                sendQueued(p->arySubRequests.front());
            }
        } else if (p->arySubRequests.empty()) {
            p->reqStatus = 11;
        } else {
            p->isDoingSubRequest = true;
            sendQueued(p->arySubRequests.front());
        }
        break;
    case 10: {
        const int code = p->isDoingSubRequest ? q->reqResultCode : p->reqResultCode;
        deleteFromQueue(p);
        if (auto delegate = p->delegate.lock()) delegate->roamingRequestFailed(*this, p, code, -1);
        break;
    }
    case 11:
        deleteFromQueue(p);
        reportFinished(p);
        break;
    default:
        break;
    }
}

void PNRoamingKit::reportFinished(const std::shared_ptr<PNRoamingRequest>& request) {
    if (auto delegate = request->delegate.lock()) delegate->roamingRequestDidFinished(*this, request, std::nullopt);
}

void PNRoamingKit::cancelRequests() {
    setNeedAbandonBackGroundTask(true);
    stopService();
    for (const auto& target : std::exchange(aryTargetId_, {})) postStop(target);
    requestQueue_.clear();
    reRequestQueue_.clear();
}

void PNRoamingKit::resetRoamingService() {
    cancelRequests();
    isRequestingRoamingServiceLoginToken_ = false;
    isRoamingServiceEnable_ = false;
    isRoamingServiceEnableStateHasSync_ = false;
    isRoamingQueryPwdTokenInitFromLocal_ = false;
    roamingQueryPwdToken_.reset();
    roamingServicePwdOrgin.reset();
    roamingServiceEnableDate.reset();
    roamingServiceTokeInfo_.reset();
}

// --- replies ------------------------------------------------------------------------------------

void PNRoamingKit::doRequestError(int code) {
    if (code == kRoamingErrorNoLoginToken || code == kRoamingErrorLoginTokenRefused) {
        roamingServiceTokeInfo_.reset();
        requestRoamingServiceLoginToken();
    } else if (code == kRoamingErrorQueryPwdRefused) {
        isRoamingServiceEnableStateHasSync_ = false;
        isRoamingServiceEnable_ = false;
        setRoamingQueryPwdToken(std::nullopt);
    }
}

int PNRoamingKit::getIMRequestErrorCodeByHttpErrorCode(int code) {
    if ((code >= 50006 && code <= 50008) || (code >= 51000 && code <= 51004)) return code;
    return -1;
}

bool PNRoamingKit::doHttpRequestError(const std::shared_ptr<PNRoamingRequest>&, int code) {
    if (code != kRoamingErrorNoLoginToken) return false;
    requestRoamingServiceLoginToken();
    return true;
}

base::Date PNRoamingKit::dateByMovingToBeginningOfDay(base::Date date) { return base::startOfDay(date); }

void PNRoamingKit::doResponsDirect(int reqType, const InFlight& entry, const base::Json& reply) {
    const int code = base::jsonInt(reply, "retCode");
    const auto& result = base::jsonObject(reply, "result");
    auto report = std::make_shared<PNRoamingRequest>();
    report->reqType = reqType;
    report->dicReqParam = entry.http->requestParam();
    report->delegate = entry.request->delegate;
    auto delegate = entry.request->delegate.lock();
    if (code != 0) {
        doRequestError(code);
        if (delegate) delegate->roamingRequestFailed(*this, report, code, -1);
        return;
    }
    if (reqType == kRoamingAuthQueryPwd) {
        setRoamingQueryPwdToken(base::jsonString(result, "token"));
    } else if (reqType == kRoamingGetQueryState || reqType == kRoamingSetQueryState) {
        isRoamingServiceEnableStateHasSync_ = true;
        if (base::jsonInt(result, "stat") == 1) {
            isRoamingServiceEnable_ = true;
            roamingServiceEnableDate = base::Date(base::jsonDouble(result, "btime"));
        } else {
            isRoamingServiceEnable_ = false;
        }
    }
    if (delegate) delegate->roamingRequestDidFinished(*this, report, reply);
}

void PNRoamingKit::requestDidFinishLoad(QELBaseDataRequest& http) {
    auto found = httpRequestToRoamingRequest_.find(&http);
    if (found == httpRequestToRoamingRequest_.end()) return;
    const InFlight entry = found->second;
    httpRequestToRoamingRequest_.erase(found);
    const base::Json reply = http.resultDic();
    const int kind = entry.request->reqType;
    if (kind == kRoamingSetQueryPwd || kind == kRoamingAuthQueryPwd || kind == kRoamingGetQueryState ||
        kind == kRoamingSetQueryState) {
        doResponsDirect(kind, entry, reply);
        return;
    }
    // A reply of a request that is no longer being worked (it timed out) moves nothing.
    if (entry.request != activeRequest()) return;
    const int code = base::jsonInt(reply, "retCode");
    if (code != 0) {
        doRequestError(code);
        entry.request->reqStatus = 10;
        entry.request->reqResultCode = code;
        return;
    }
    if (dynamic_cast<IMCloudGetChatRelationRequest*>(&http))
        doResponsForChatRelation(entry.request, reply);
    else if (dynamic_cast<IMCloudGetChatLogRequest*>(&http) || dynamic_cast<IMCloudGetChatLogGroupRequest*>(&http))
        doResponsForChatLog(entry.request, reply, false);
    else if (dynamic_cast<IMCloudGetTribeLogRequest*>(&http))
        doResponsForChatLog(entry.request, reply, true);
    else if (dynamic_cast<IMCloudGetRecentContactRequest*>(&http))
        doResponsForRecentContact(entry.request, reply);
}

void PNRoamingKit::doResponsForChatRelation(const std::shared_ptr<PNRoamingRequest>& request,
                                            const base::Json& reply) {
    request->reqResultCode = 0;
    if (request->reqType != kRoamingChatLogInOneMonth) {
        request->reqStatus = 9;
        return;
    }
    const auto& dates = base::jsonArray(base::jsonObject(reply, "result"), "dates");
    if (!dates.is_array() || dates.empty()) {
        request->reqStatus = 10;
        request->reqResultCode = kRoamingErrorNoDates;
        return;
    }
    const auto token = getRoamingServiceToken();
    const std::string uid = base::jsonString(request->dicReqParam, "uid");
    for (const auto& date : dates) {
        const double day = base::doubleValue(date);
        const std::string now = serverTimeText();
        auto sub = std::make_shared<PNRoamingRequest>();
        sub->reqType = kRoamingChatLog;
        sub->targetId = request->targetId;
        sub->delegate = request->delegate;
        sub->dicReqParam = commonParams(now);
        sub->dicReqParam["token"] = calcLoginTokenParamWithToken(token, now);
        sub->dicReqParam["key"] = getRoamingServiceTokenKey();
        sub->dicReqParam["pwd"] = calcQueryPwdParamWithPwdToken(roamingQueryPwdToken(), now);
        sub->dicReqParam["uid"] = uid;
        sub->dicReqParam["btime"] = roamingWholeSeconds(day);
        sub->dicReqParam["etime"] = roamingWholeSeconds(day + kOneDay);
        sub->dicReqParam["count"] = "1000";
        sub->dicReqParam["order"] = "0";
        request->arySubRequests.push_back(sub);
    }
    request->reqStatus = 9;
}

void PNRoamingKit::doResponsForChatLog(const std::shared_ptr<PNRoamingRequest>& request, const base::Json& reply,
                                       bool tribe) {
    base::Json result = base::jsonObject(reply, "result");
    if (!result.is_object()) result = base::Json::object();
    int next = 8;
    if (base::jsonInt(result, "slice") == 1) {
        request->sliceDate = base::jsonDouble(result, "reqTime");
        if (!request->isSlice) {
            request->dicReqParam["btime"] = roamingNumberText(request->sliceDate);
            next = 6;
        }
    }
    request->reqStatus = next;
    request->reqResultCode = 0;
    request->isProcessingData = true;
    if (tribe) {
        if (!base::hasKey(result, "tribeid")) result["tribeid"] = base::jsonString(request->dicReqParam, "tribeid");
        handOver(&PNRoamingKit::processResponsDataTribeLogInBackground, std::move(result), request);
    } else {
        handOver(&PNRoamingKit::processResponsDataChatLogInBackground, std::move(result), request);
    }
}

void PNRoamingKit::doResponsForRecentContact(const std::shared_ptr<PNRoamingRequest>& request,
                                             const base::Json& reply) {
    request->reqStatus = 8;
    request->reqResultCode = 0;
    request->isProcessingData = true;
    handOver(&PNRoamingKit::processResponsDataRecentContactInBackground, base::jsonObject(reply, "result"), request);
}

void PNRoamingKit::handOver(void (PNRoamingKit::*run)(const std::optional<base::Json>&,
                                                      const std::shared_ptr<PNRoamingRequest>&),
                            base::Json result, const std::shared_ptr<PNRoamingRequest>& request) {
    auto self = shared_from_this();
    std::optional<base::Json> data;
    if (result.is_object()) data = std::move(result);
    Messenger::shared()->performOnWorkThread(
        [self, run, data = std::move(data), request] { ((*self).*run)(data, request); });
}

void PNRoamingKit::requestDidFailLoadWithError(QELBaseDataRequest& http, const net::Error& error) {
    auto found = httpRequestToRoamingRequest_.find(&http);
    if (found == httpRequestToRoamingRequest_.end()) {
        // A request refused while it was being made fails before it could be recorded.
        refusedCode_ = error.intCode();
        return;
    }
    const InFlight entry = found->second;
    httpRequestToRoamingRequest_.erase(found);
    fail(entry.request, error.intCode());
}

void PNRoamingKit::fail(const std::shared_ptr<PNRoamingRequest>& request, int transportCode) {
    const int kind = request->reqType;
    if (kind == kRoamingSetQueryPwd || kind == kRoamingAuthQueryPwd || kind == kRoamingGetQueryState ||
        kind == kRoamingSetQueryState) {
        if (auto delegate = request->delegate.lock())
            delegate->roamingRequestFailed(*this, nullptr, kRoamingErrorTimeout, transportCode);
        return;
    }
    if (request != activeRequest()) return;
    auto head = getCurrentRequestInQueue();
    deleteFromQueue(head);
    if (auto delegate = head->delegate.lock())
        delegate->roamingRequestFailed(*this, head, kRoamingErrorTimeout, transportCode);
}

void PNRoamingKit::backgroudDidFinished(const std::shared_ptr<PNRoamingRequest>& request) {
    auto p = getCurrentRequestInQueue();
    // A report of a request that is no longer being worked moves nothing.
    if (!p || request != activeRequest()) return;
    if (p->isDoingSubRequest && !p->arySubRequests.empty()) {
        auto r = p->arySubRequests.front();
        r->isProcessingData = false;
        if (r->reqStatus == 6) return;
        r->reqStatus = 9;
        if (p->arySubRequests.size() == 1) p->reqStatus = 9;
        p->isProcessingData = false;
        return;
    }
    if (p->reqStatus != 6) p->reqStatus = 9;
    p->isProcessingData = false;
}

}  // namespace messenger
