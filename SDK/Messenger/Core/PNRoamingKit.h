// The cloud chat history: what the client knows of the cloud-history service for the logged-in
// user (whether history is enabled and since when, the query-password token, the service login
// token) and every request to that service.
//
// Contract:
// - One process-wide kit (shareRoamingService); everything but the store runs on the main thread.
// - Direct requests (query state, authorising the query password) go out at once while a valid
//   service login token is held; otherwise they wait for one (asked of the messenger core) and
//   leave one per second once it arrives, or fail with 51001 after 10 seconds.
// - History requests wait in one queue and are worked one at a time by a 0.1-second timer; each
//   ends with exactly one report to its delegate (roamingRequestDidFinished or
//   roamingRequestFailed). A request still in flight after 100 ticks fails with -1; its HTTP
//   request is cancelled, and a reply or store report of a request that is no longer the one
//   being worked moves nothing.
// - Replies carrying history are stored on the messenger core's work thread, in one deal
//   bracket (PNRoamingKitStore.cpp); needAbandonBackGroundTask stops that work at once and
//   discards what it changed.
// - The query-password token lives in the keychain (account "kKeyImCloudServiceQueryPwdToke" +
//   the user id); the service login token only in memory. Neither is ever logged. The signing
//   salts are app settings ("messenger"."cloudHistoryQuerySalt" / "cloudHistoryTokenSalt").
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "base/RunLoop.h"
#include "base/Date.h"
#include "base/Json.h"
#include "base/Timer.h"

namespace messenger {

// Posted when a queued request leaves the queue or is cancelled: user info {"targetId"}.
inline constexpr char kNotificationSomeOneRequestDidStop[] = "kNotificationSomeOneRequestDidStop";
inline constexpr char kKeyImCloudServiceQueryPwdToke[] = "kKeyImCloudServiceQueryPwdToke";

// Request kinds (reqType).
enum RoamingRequestType : int {
    kRoamingSetQueryPwd = 0,
    kRoamingAuthQueryPwd = 1,
    kRoamingGetQueryState = 2,
    kRoamingSetQueryState = 3,
    kRoamingChatLogInOneMonth = 4,
    kRoamingChatRelation = 5,
    kRoamingChatLog = 6,
    kRoamingChatLogGroup = 7,
    kRoamingRecentContact = 8,
    kRoamingTribeLog = 9,
};

// Codes the kit reports besides the service's own retCode.
inline constexpr int kRoamingErrorNoLoginToken = 51001;
inline constexpr int kRoamingErrorNoQueryPwdToken = 51002;
inline constexpr int kRoamingErrorLoginTokenRefused = 51003;
inline constexpr int kRoamingErrorQueryPwdRefused = 51004;
inline constexpr int kRoamingErrorNoDates = 2;
inline constexpr int kRoamingErrorTimeout = -1;

class PNRoamingKit;
class PNRoamingKitDelegate;

// One request to the cloud-history service (a plain record).
class PNRoamingRequest final {
public:
    std::weak_ptr<PNRoamingKitDelegate> delegate;
    int reqType = 0;
    int reqStatus = 0;
    int reqResultCode = 0;
    bool isDoingSubRequest = false;
    bool isProcessingData = false;
    bool isSlice = false;
    double sliceDate = 0;
    std::optional<std::string> targetId;
    base::Json dicReqParam = base::Json::object();
    std::vector<std::shared_ptr<PNRoamingRequest>> arySubRequests;
};

// Called on the main thread; both optional.
class PNRoamingKitDelegate {
public:
    virtual ~PNRoamingKitDelegate() = default;
    virtual void roamingRequestDidFinished(PNRoamingKit&, const std::shared_ptr<PNRoamingRequest>&,
                                           const std::optional<base::Json>& /*result*/) {}
    virtual void roamingRequestFailed(PNRoamingKit&, const std::shared_ptr<PNRoamingRequest>&, int /*error*/,
                                      int /*httpErrorCode*/) {}
};

class PNRoamingKit final : public std::enable_shared_from_this<PNRoamingKit>, public DataRequestDelegate {
public:
    using Delegate = std::weak_ptr<PNRoamingKitDelegate>;
    static constexpr double kTickSeconds = 0.1;
    static constexpr int kTickLimit = 100;
    static constexpr double kLoginTokenWait = 10;
    static constexpr double kReRequestSpacing = 1;
    static constexpr double kOneMonth = 2592000;
    static constexpr double kOneDay = 86400;
    static constexpr int kPartsPerSave = 100;

    static std::shared_ptr<PNRoamingKit> shareRoamingService();
    // Forgets the process's kit (its timers stop); the next use makes a fresh one.
    static void resetShared();
    ~PNRoamingKit() override;

    // --- state and tokens -------------------------------------------------------------------
    bool isRoamingServiceEnableStateHasSync() const { return isRoamingServiceEnableStateHasSync_; }
    bool isRoamingServiceEnable() const { return isRoamingServiceEnable_; }
    std::optional<base::Date> roamingServiceEnableDate;
    std::optional<std::string> roamingServicePwdOrgin;
    bool isQueryPwdAuth() { return !roamingQueryPwdToken().value_or("").empty(); }
    // Read from the keychain on the first use after start or reset, then kept.
    std::optional<std::string> roamingQueryPwdToken();
    // A non-empty token is kept in the keychain, an empty or missing one deletes the item.
    void setRoamingQueryPwdToken(const std::optional<std::string>& token);
    // Deletes the own user's stored query-password token (a manual logout does).
    void removeStoredQueryPwdToken();
    void setRoamingServiceTokeInfo(const std::optional<base::Json>& info);
    std::optional<base::Json> getRoamingServiceTokenInfo() const { return roamingServiceTokeInfo_; }
    std::string getRoamingServiceTokenKey() const;
    // The token, or nullopt when there is none or it has expired.
    std::optional<std::string> getRoamingServiceToken() const;
    std::string getVirivoUserId() const;
    bool isSomeOneIsRequesting(const std::string& targetId) const;
    bool needAbandonBackGroundTask() const { return needAbandonBackGroundTask_.load(std::memory_order_seq_cst); }
    void setNeedAbandonBackGroundTask(bool value) { needAbandonBackGroundTask_.store(value, std::memory_order_seq_cst); }

    void resetRoamingService();
    void cancelRequests();
    void startService();
    void stopService();
    bool isServiceOn() const { return isServiceOn_; }

    // --- requests -----------------------------------------------------------------------------
    void requestRoamingForSetQueryState(int state, Delegate delegate);
    void requestRoamingForGetQueryStateWithDelegate(Delegate delegate);
    void requestRoamingForAuthQueryPassword(const std::string& password, Delegate delegate);
    void requestRoamingForSetQueryPassword(const std::string&, Delegate) {}
    void requestRoamingForChatRelation(const std::string& targetId, base::Date bTime, base::Date eTime,
                                       Delegate delegate);
    void requestRoamingForChatLogInOneMonth(const std::string& targetId, base::Date bTime, int requestOrder,
                                            Delegate delegate);
    void requestRoamingForChatLog(const std::string& targetId, base::Date bTime, base::Date eTime, int count,
                                  bool slice, int requestOrder, Delegate delegate);
    void requestRoamingForChatLogGroup(const std::string& targetId, base::Date bTime, base::Date eTime, int count,
                                       bool slice, int requestOrder, Delegate delegate);
    void requestRoamingForRecentContact(int count, Delegate delegate);
    void requesRoamingForTribeLog(const std::string& tribeId, base::Date bTime, base::Date eTime, int count,
                                  bool slice, int requestOrder, Delegate delegate);

    // --- signing --------------------------------------------------------------------------------
    std::string calcLoginTokenParamWithToken(const std::optional<std::string>& token, const std::string& now) const;
    std::string calcQueryPwdParamWithPwdToken(const std::optional<std::string>& pwdToken,
                                              const std::string& now) const;
    std::string calcAuthPwdParamWithOriginPwd(const std::optional<std::string>& password,
                                              const std::string& now) const;

    // --- the queue ------------------------------------------------------------------------------
    void addRequestToQueue(const std::shared_ptr<PNRoamingRequest>& request);
    void deleteFromQueue(std::shared_ptr<PNRoamingRequest> request);
    std::shared_ptr<PNRoamingRequest> getCurrentRequestInQueue() const;
    void changCurrentRequestStatusInQueue(int status);
    static bool isNeedQueryPwdToken(int reqType);
    size_t queueLength() const { return requestQueue_.size(); }
    size_t reRequestQueueLength() const { return reRequestQueue_.size(); }
    size_t requestsInFlight() const { return httpRequestToRoamingRequest_.size(); }

    // --- helpers without callers in the kit ----------------------------------------------------
    static int getIMRequestErrorCodeByHttpErrorCode(int code);
    bool doHttpRequestError(const std::shared_ptr<PNRoamingRequest>& request, int code);
    static base::Date dateByMovingToBeginningOfDay(base::Date date);

    // --- HTTP callbacks ---------------------------------------------------------------------------
    void requestDidFinishLoad(QELBaseDataRequest& request) override;
    void requestDidFailLoadWithError(QELBaseDataRequest& request, const net::Error& error) override;

    // --- storing fetched history (work thread) --------------------------------------------------
    // Each stores one reply's `result` in one deal bracket and then queues backgroudDidFinished
    // for `request` onto the main thread; an abandoned run stores and reports nothing.
    void processResponsDataChatLogInBackground(const std::optional<base::Json>& result,
                                               const std::shared_ptr<PNRoamingRequest>& request);
    void processResponsDataTribeLogInBackground(const std::optional<base::Json>& result,
                                                const std::shared_ptr<PNRoamingRequest>& request);
    void processResponsDataRecentContactInBackground(const std::optional<base::Json>& result,
                                                     const std::shared_ptr<PNRoamingRequest>& request);
    void processResponsDataOneMonthChatRelationsInBackground(const std::optional<base::Json>&) {}
    // The store work's report (main thread): moves `request` on when it is still being worked.
    void backgroudDidFinished(const std::shared_ptr<PNRoamingRequest>& request);

private:
    PNRoamingKit() = default;

    struct InFlight {
        std::shared_ptr<QELBaseDataRequest> http;
        std::shared_ptr<PNRoamingRequest> request;
    };

    base::Json commonParams(const std::string& now) const;
    static std::string serverTimeText();
    bool addLoginToken(base::Json& params) const;
    void sendDirect(int reqType, base::Json params, Delegate delegate);
    std::shared_ptr<QELBaseDataRequest> createHttpRequest(int reqType, const base::Json& params);
    void record(const std::shared_ptr<QELBaseDataRequest>& http, const std::shared_ptr<PNRoamingRequest>& request);
    std::shared_ptr<PNRoamingRequest> makeQueued(int reqType, const std::optional<std::string>& target,
                                                 base::Json params, Delegate delegate) const;
    // A one-to-one or group chat log request (`reqType`) put in the queue.
    void queueLogRequest(int reqType, const std::string& targetId, base::Date bTime, base::Date eTime, int count,
                         bool slice, int requestOrder, Delegate delegate);
    void requestRoamingServiceLoginToken();
    void resetRequestLoginTokenStatus();
    void reRequestInReRequestQueue();
    void requestRoamingServiceLoginTokenTimeOut();
    void doRoamingRequest(std::shared_ptr<PNRoamingRequest> head);
    void sendQueued(const std::shared_ptr<PNRoamingRequest>& request);
    void forgetInFlight(const std::shared_ptr<PNRoamingRequest>& request);
    // A transport failure of `request`: a direct one tells its delegate, the one being worked
    // fails the head of the queue, which leaves it.
    void fail(const std::shared_ptr<PNRoamingRequest>& request, int transportCode);
    void doRequestError(int code);
    // The request the head of the queue is working now (itself or its first sub-request).
    std::shared_ptr<PNRoamingRequest> activeRequest() const;
    void doResponsDirect(int reqType, const InFlight& entry, const base::Json& reply);
    void doResponsForChatRelation(const std::shared_ptr<PNRoamingRequest>& request, const base::Json& reply);
    void doResponsForChatLog(const std::shared_ptr<PNRoamingRequest>& request, const base::Json& reply,
                             bool tribe);
    void doResponsForRecentContact(const std::shared_ptr<PNRoamingRequest>& request, const base::Json& reply);
    void handOver(void (PNRoamingKit::*run)(const std::optional<base::Json>&,
                                            const std::shared_ptr<PNRoamingRequest>&),
                  base::Json result, const std::shared_ptr<PNRoamingRequest>& request);
    void reportFinished(const std::shared_ptr<PNRoamingRequest>& request);
    void postStop(const std::string& targetId) const;
    std::string queryPwdAccount() const;

    std::vector<std::string> aryTargetId_;
    std::map<const QELBaseDataRequest*, InFlight> httpRequestToRoamingRequest_;
    std::vector<std::shared_ptr<PNRoamingRequest>> requestQueue_;
    std::vector<std::shared_ptr<PNRoamingRequest>> reRequestQueue_;
    std::optional<base::Json> roamingServiceTokeInfo_;
    bool isRequestingRoamingServiceLoginToken_ = false;
    bool isServiceOn_ = false;
    bool isRoamingServiceEnableStateHasSync_ = false;
    bool isRoamingServiceEnable_ = false;
    bool isRoamingQueryPwdTokenInitFromLocal_ = false;
    std::optional<std::string> roamingQueryPwdToken_;
    std::shared_ptr<base::Timer> serviceTimer_;
    int timeOutCounter_ = 0;
    std::optional<base::TaskId> loginTokenTimeOut_;
    std::optional<base::TaskId> reRequestTask_;
    std::optional<int> refusedCode_;  // the error of a request refused while being made
    std::atomic<bool> needAbandonBackGroundTask_{false};
};

}  // namespace messenger
