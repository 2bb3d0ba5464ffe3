// The messenger core: the one object that owns the logged-in user's messenger session.
//
// Contract:
// - Made on the main thread on first use (sharedMessenger); making it sets kit configuration
//   type 4, configures and starts the transport service with one set of workers, registers
//   itself as the receiver of pushes and of the transport's login notices, turns the
//   5-second auto-login timer on and starts the work thread.
// - Login outcomes arrive as the transport's notices on the main thread and leave as the
//   core's notifications (default centre, main thread, payload as the notification's object):
//   "kPNNotificationBeginLoginToServier", "kPNNotificationLogining",
//   "kPNNotificationLoginSuccess" ({"user_id", "nick_name"} after a login, nothing after a
//   reconnection), "kPNNotificationLoginNeedCheckCode" / "kPNNotificationLoginWrongCheckCode"
//   ({"kQueryKeyAuthCodeUrl", "kQueryKeyErrorInfo"}, cut at the first missing value),
//   "kPNNotificationLoginFailed" (the NetError), "kPNNotificationLogout".
// - The work thread runs the operations queued to it one at a time, in order; the queuing
//   side never waits. `needAbandonBackGroundTask` is the one value it shares with the main
//   thread: a manual logout sets it, loops on the work thread poll it between items.
// - Everything else (login handling, the online list, the current session) is main-thread only.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Core/TribeProcess.h"
#include "SDK/Messenger/GroupPackets.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "base/Json.h"
#include "base/Timer.h"
#include "store/ManagedObject.h"

namespace base {
class DispatchQueue;
}

namespace messenger {

inline constexpr char kPNNotificationBeginLoginToServier[] = "kPNNotificationBeginLoginToServier";
inline constexpr char kPNNotificationLogining[] = "kPNNotificationLogining";
inline constexpr char kPNNotificationLoginSuccess[] = "kPNNotificationLoginSuccess";
inline constexpr char kPNNotificationLoginNeedCheckCode[] = "kPNNotificationLoginNeedCheckCode";
inline constexpr char kPNNotificationLoginWrongCheckCode[] = "kPNNotificationLoginWrongCheckCode";
inline constexpr char kPNNotificationLoginFailed[] = "kPNNotificationLoginFailed";
inline constexpr char kMessengerLoginSuccessByVirivo[] = "kMessengerLoginSuccessByVirivo";
inline constexpr char kPNNotificationLogout[] = "kPNNotificationLogout";
inline constexpr char kPNNotificationDisConnected[] = "kPNNotificationDisConnected";
inline constexpr char kNotificationNewMessage[] = "kNotificationNewMessage";
// A peer's input status: user info {"contactId", "inputstatus"}, no object.
inline constexpr char kMsgStatusInputType[] = "MSG_STATUS_INPUT_TYPE";
// The other user accepted an add request: the stored person as the object.
inline constexpr char kNotificationAcceptAddRequest[] = "kNotificationAcceptAddRequest";
inline constexpr char kQueryKeyAuthCodeUrl[] = "kQueryKeyAuthCodeUrl";
inline constexpr char kQueryKeyErrorInfo[] = "kQueryKeyErrorInfo";

// Transport failure codes the core tells apart.
inline constexpr int kLoginNeedCheckCode = 32;
inline constexpr int kLoginWrongCheckCode = 39;

class Messenger final : public std::enable_shared_from_this<Messenger>,
                        public ClientAsyncNotifyServiceBase,
                        public AsyncCallbackBase,
                        public BuddyUIDelegate,
                        public tribeProcessResultDelegate {
public:
    static constexpr double kAutoLoginPeriod = 5.0;
    static constexpr char kAutoLoginSite[] = "rorivoru";
    // The allocation service the core logs in through when it is given none.
    static constexpr char kDefaultAllotServer[] = "allot.messenger.invalid:443";
    static constexpr unsigned kStatusTimeout = 5;

    static Messenger& sharedMessenger();
    static std::shared_ptr<Messenger> shared();
    // Replaces the process's core by one made on `transport` (tests point it at a sandbox).
    static std::shared_ptr<Messenger> installShared(std::shared_ptr<IMNetInterfaceService> transport);
    // Stops and forgets the process's core (its timer, observers, work thread and transport).
    static void resetShared();
    ~Messenger() override;

    IMNetInterfaceService& transport() { return *transport_; }

    // Queues `operation` to the work thread and returns at once.
    void performOnWorkThread(std::function<void()> operation);

    // --- login and logout ---------------------------------------------------------------------
    // Password types: 0 a password, 1 the stored login token, 128 a password with a check code.
    void loginToServer(const std::optional<std::string>& allotServer, const std::optional<std::string>& userId,
                       const std::optional<std::string>& password, const std::optional<std::string>& site,
                       const std::optional<std::string>& checkCode, const std::optional<std::string>& authCodeUrl,
                       int pwType);
    void logout();
    void abortLogin();
    void enterBackLogout();
    void manualLogout();
    void setAutoLogin(bool on);
    bool isAutoLoginTimerOn() const { return ncTimer_ != nullptr; }
    bool isNeedAutoLogin() const { return needAutoLogin_; }
    void setNeedAutoLogin(bool value) { needAutoLogin_ = value; }
    bool needAbandonBackGroundTask() const { return needAbandonBackGroundTask_.load(std::memory_order_seq_cst); }
    void setNeedAbandonBackGroundTask(bool value) { needAbandonBackGroundTask_.store(value, std::memory_order_seq_cst); }
    // One tick of the auto-login timer.
    void onCheckLoginThreadTimer();

    // --- status, online list and the open session ---------------------------------------------
    void ChangeStatus(std::optional<int> status, int preStatus);
    void setDoderedOnline(const std::string& userId, const std::string& status);
    bool isDoderedOnline(const std::string& userId) const;
    std::map<std::string, std::string> onlineList() const { return onlineList_; }
    void setCurrentDoderedSession(const std::shared_ptr<store::ManagedObject>& session);
    std::shared_ptr<store::ManagedObject> currentDoderedSession() const { return currentDoderedSession_; }
    std::optional<std::string> curDoderedSessionId() const;
    void setCurDoderedSessionId(const std::optional<std::string>& id);
    std::optional<base::Date> getTribeListTime;
    std::string currentTribeSessionId;

    // --- contact persons from profile replies -------------------------------------------------
    // Stores every user of a profile-list reply's `data.users` on the calling thread, and saves.
    void updateLocalPZPersonsInfosInBackground(const base::Json& reply);
    // The same on the work thread, without waiting; nothing for an empty reply.
    void updateLocalPZPersonsInfosWithData(const base::Json& reply);

    // --- group operations ----------------------------------------------------------------------
    static constexpr unsigned kTribeTimeout = 5;
    // Sends an operation unless one with its key is outstanding (then it is dropped). A request
    // the transport refuses at once is reported as failed at once.
    void processTribeOperation(const std::shared_ptr<TribeProcess>& process);
    void getTribeListWithDelegate(const std::shared_ptr<TribleUIDelegate>& delegate);
    void getTribeInfo(const std::optional<std::string>& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate);
    void getTribeMembers(const std::optional<std::string>& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate);
    void agreeToJoinTribe(const std::optional<std::string>& tribeId, const std::optional<std::string>& inviteMsg,
                          bool agreement, const std::shared_ptr<TribleUIDelegate>& delegate);
    void exitTribe(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate);
    // A reply (success, request, reply) or a failure (false, request, nothing) of 0x01000101.
    void doResponseGetTribeInfo(bool success, const base::Data& reqParam, const base::Data& rspData);
    void processTribeResult(bool success, const std::string& operation, const base::Json& param,
                            const std::shared_ptr<TribleUIDelegate>& delegateUI) override;
    size_t pendingTribeOperationCount() const;

    // --- rooms ---------------------------------------------------------------------------------
    // Room pushes only say that something changed: the room's info is asked for since the
    // session's marks. A member push also notes the change in the room's session at once.
    void doMPCSNotifyCmdCreateRoom(const base::Data& body);
    void doMPCSNotifyCmdMessage(const base::Data& body);
    void doMPCSNotifyCmdUsersts(const base::Data& body);
    void asyncGetMpcsRoomInfo(const std::string& roomId);

    // --- group message receipt -----------------------------------------------------------------
    // A group push (0x01020101) is handled on the work thread: "tribeMsg" batches are stored
    // and acknowledged after their save, "inviteTribe" invitations kept as group notices.
    void doIMNotifyCmdTribeMessage(const base::Data& body);
    void receiveTribeMessagesInBackground(const std::string& push);
    void processTribeMsgs(const base::Json& batch);
    // Offline group items {"msgId", "datas": {"operation", "opData"}}: notices only, no sound.
    void processOfflineTribeSysMsgs(const base::Json& items);

    // --- contacts ------------------------------------------------------------------------------
    // A changed contact list ({"buddyList", "timeFlag"}) applied on the work thread, without
    // waiting; there the friend set is replaced and the list's time flag stored.
    void resetDoderedContactList(const base::Json& list);
    void resetDoderedContactListInBackground(const base::Json& list);
    // Fills the friends' remark names from the address book's map on a worker queue (only
    // when the user allows matching and has bound a phone); saves once, nothing when stopped.
    void updateLocalPersonsCommentsFromAddressBook();
    void updateLocalPersonsCommentsFromAddressBookInBackground();
    // Builds the address book's hash-to-name map on a queue of its own.
    void reloadAddressBook();
    // Contact pushes: operation tips of type 1 (contact operations) and 3 (friend
    // recommendations), given the tip's data, and the same notices among the offline entries
    // (types 1 and 5, not live: no sound, no save). A notice that does not unpack is dropped.
    void doIMNotifyCmdOperationTipForContact(const std::string& tipData);
    void doIMNotifyCmdOperationTipForFriendRecommend(const std::string& tipData);
    void processNotifyContactOperation(const SNotifyContactOperate& notice, uint32_t sendTime, bool live);
    void processNotifyFriendRecommend(const SFriendRecommendList& list, uint32_t sendTime, bool live);
    // An offline entry's packed notice of `type`; false when it is not a contact notice.
    bool processOfflineContactEntry(int64_t type, const std::string& data, uint32_t sendTime);
    // Reports of the core's own contact requests: a friend added posts
    // kNotificationReplyToAddFriends.
    void onBuddyOpResult(int operation, const base::Json& info, const std::optional<NetError>& error) override;

    // --- receipt -------------------------------------------------------------------------------
    // One received one-to-one message (the packed push) and what its receipt should do.
    struct ReceiptJob {
        std::string msgData;
        bool needPlaySound = true;  // also the new-message notification
        bool needSave = true;
        // When set, the confirmation (message id, sender) waits here for the caller's save.
        std::vector<std::pair<int64_t, std::string>>* deferredConfirmations = nullptr;
    };
    // Queues the receipt of a push that unpacks to the work thread.
    void doIMNotifyCmdIMMessage(const base::Data& body);
    // Stores a chat message's items, counts them unread unless their session is open, confirms
    // the message once stored and posts kNotificationNewMessage; the number stored. A new
    // sender's session asks for the sender's friend flag unless the store knows it.
    int receiveDoderedMessagesInBackground(const ReceiptJob& job);

    // Details of a file whose message travels before them (kept per file digest).
    struct DownFileInfoCache {
        std::string strContent;     // file name or address
        std::string strPreViewUrl;
        uint32_t numFileSize = 0;
        uint32_t numDuation = 0;
    };

    // --- offline messages -----------------------------------------------------------------------
    static constexpr uint32_t kOfflinePageSize = 50;
    static constexpr unsigned kOfflineTimeout = 5;
    // Asks for the page of messages newer than `lastTime` (milliseconds).
    void getOfflineMessageWithLastTime(int64_t lastTime, uint32_t count);
    void sendGetOfflineMessageAckWithLastTime(int64_t lastTime);
    // Stores one page's chat entries on the work thread, saves, hands its group notices (type 6)
    // to processOfflineTribeSysMsgs, then confirms the entries, asks for the info of each room
    // its room notices (type 2) name, once a room, acknowledges the page and asks for the next
    // while entries are left.
    void dealOfflineMessagesForTcpRspDataInBackground(const std::string& data);

    // Deletes the offline messages up to `lastTime` (milliseconds) on the server; a failure is
    // sent again once with a 15-second time-out.
    static constexpr unsigned kDeleteRetryTimeout = 15;
    uint32_t sendDelofflinemsgReqWithLastTime(int64_t lastTime, uint32_t count);
    int deleteRetryCount() const { return deleteRetryCount_; }

    // --- service tokens -------------------------------------------------------------------------
    // A business token's job: its code and the blocks its reply calls.
    struct TokenProcess {
        std::string code;
        base::Json param = base::Json::object();
        std::function<void(const std::string&)> blockSuccess;
        std::function<void()> blockFail;
    };
    static constexpr uint8_t kBusinessTokenType = 1;
    static constexpr uint8_t kCloudServiceTokenType = 20;
    // One request per code while its job waits (a failed request gives the job up).
    void processBusiness(const std::shared_ptr<TokenProcess>& job);
    void requestIMCloudServiceToken();
    void processTokenCheckData(const std::string& code, const std::string& token);
    // The cloud history's token as JSON ("getTime" added when it has "expire"), or nullopt.
    void processImCloudServiceTokenInfo(const std::string& token);
    // Where the cloud-history token goes: PNRoamingKit's setRoamingServiceTokeInfo unless replaced.
    std::function<void(const std::optional<base::Json>&)> roamingServiceTokenReceiver;
    size_t pendingTokenJobs() const { return dicTokenProc_.size(); }

    // --- plug-in notices ------------------------------------------------------------------------
    // Stores a notice of an installed plug-in (not a repeated or nearly expired one) in its
    // record and its session; with `save`, saves and plays the plug-in sound.
    void processPluginNotify(const SNotifyPlugin& notice, bool save);

    // --- the transport's receivers --------------------------------------------------------------
    void Notify(unsigned cmdId, const base::Data& body) override;
    void ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) override;
    void ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError& error) override;

private:
    explicit Messenger(std::shared_ptr<IMNetInterfaceService> transport);
    void setup();
    void stop();
    void onLoginSuccess(const base::Json& info);
    void onReLoginSuccess();
    void onLoginFailed(const NetError& error);
    // A valid forced-disconnect push logs out by hand, then posts kPNNotificationDisConnected.
    void doIMNotifyCmdForcedDisconnect(const base::Data& body);
    void doResponseReqOfflineMessages(bool success, const base::Data& rspData);
    void doResponseImReqDeleteOfflineMessage(bool success, const base::Data& reqParam);
    void doResponseGetToken(bool success, const base::Data& reqParam, const base::Data& rspData);
    // Operation tips: type 1 a contact operation, 2 a plug-in notice, 3 friend recommendations.
    void doIMNotifyCmdOperationTip(const base::Data& body);
    void doIMNotifyCmdOperationTipForPlugin(const std::string& tipData);
    void sendToken(uint8_t type, const std::string& code);

    std::shared_ptr<IMNetInterfaceService> transport_;
    mutable std::mutex tribeMutex_;
    // Work thread only: by picture file name, the latest file details and, per group, the ids
    // of messages waiting for them.
    struct TribeFileCache {
        std::optional<base::Json> cachedatas;
        std::map<std::string, std::vector<int64_t>> waiting;
    };
    std::map<std::string, TribeFileCache> dicCacheTribeMsgFileHash;
    std::map<std::string, std::shared_ptr<TribeProcess>> dicTribeProc;  // by TribeProcess::key()
    std::unique_ptr<IMNetAsyncNotifyService4iOS> pushReceiver_;
    std::shared_ptr<base::DispatchQueue> workThread_;
    std::shared_ptr<base::Timer> ncTimer_;
    bool needAutoLogin_ = false;
    std::atomic<bool> needAbandonBackGroundTask_{false};
    std::map<std::string, std::string> onlineList_;
    std::shared_ptr<store::ManagedObject> currentDoderedSession_;
    mutable std::mutex sessionIdMutex_;
    std::optional<std::string> curDoderedSessionId_;
    // Work thread only: ids of stored file messages waiting for their details, and the details
    // that arrived, by file digest.
    std::map<std::string, std::vector<int64_t>> md5ToMsgIds_;
    std::map<std::string, DownFileInfoCache> md5ToDownFileInfo_;
    // Main thread only: the business-token jobs by code, and the deletion's retry count.
    std::map<std::string, std::shared_ptr<TokenProcess>> dicTokenProc_;
    int deleteRetryCount_ = 0;
    // The newest plug-in notices' keys [notify time, plug-in id, item id], newest first; the
    // main thread and the work thread both use it.
    struct PluginNoticeKey {
        double notifyTime = 0;
        int64_t pluginId = 0;
        std::string itemId;
        bool operator==(const PluginNoticeKey&) const = default;
    };
    std::mutex pluginWindowMutex_;
    std::optional<std::vector<PluginNoticeKey>> cacheLastPluginMsgs_;
};

}  // namespace messenger
