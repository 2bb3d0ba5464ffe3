// The messenger's sending engine: stores what the user sends as an outgoing message, sends its
// packet through the core's transport and follows its state until the server acknowledges it.
//
// Contract:
// - One process-wide transmitter (shareInstance), made on first use. Sends start on the main
//   thread; the emoticon send stores and sends on the serial queue "transmitter_work_queue",
//   inside a deal bracket of that queue's thread.
// - A message is stored with status 0 (sending) and saved before its packet leaves. The
//   transport's success is settled on the transmitter queue (status 1), its failure or time-out
//   (5 s) on the main thread (status 4); each settle saves. A packet that cannot be sent (the
//   transport refuses it, or the target id is longer than 64 bytes) fails its message at once.
// - Session types: 0 one-to-one (CImReqSendimmessage 0x01000021), 1 room (CMpcsReqSendMsg
//   0x0D000005); text, emoticon and location in any other session are stored and not sent; item
//   and trade cards always go out as one-to-one packets.
// - The pending-acknowledgement list holds [message id, kind] (kind 0 one-to-one, 1 room; a
//   message of another session gets [message id]), each entry once; a failure empties it. The
//   list and the upload list are guarded by one lock: the main thread and the transmitter queue
//   both change them. A manual logout ("kPNNotificationLogout") empties both.
// - Pictures and voice clips are stored with status 0 under data-cache keys, uploaded (main
//   thread), rewritten with the service's URLs and sent; an upload that fails or is refused
//   makes the message 4 and keeps its parameters for reUploadMessageData. A picture whose JPEG
//   bytes were uploaded before is sent at once with that upload's URLs.
// - Group messages (TransmitterTribes.cpp) are stored in the group store with state 0
//   (sending) and go out as the core's "sendTribeMsg" operation, each with its message id as
//   the operation's client data; the operation's result makes them 1 (sent) or 4 (failed). A
//   group picture or emoticon is first uploaded to the group file proxy; its file message
//   follows the upload, and a failed or refused upload makes the message 4. A resend uploads
//   again (state 0) without storing a second message. The pictures under way and the
//   operations waiting for their results share the lists' lock.
// - A chat message travels as its store record (PZMessage) and, between threads, as that
//   record's object id. PZMsgInfo (PZMsgInfo.h) is the plain value form of a message's fields;
//   nothing here makes or reads one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/Core/TribeProcess.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "SDK/Messenger/Kit/PZNexoHTTPBaseRequest.h"
#include "base/Data.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "store/ManagedObject.h"

namespace base {
class DispatchQueue;
class UserDefaults;
}

namespace ui {
class Image;
}

namespace messenger {

inline constexpr char kNotificationReplyToAddFriends[] = "kNotificationReplyToAddFriends";
// The note stored in a one-to-one chat whose peer is not yet a friend.
inline constexpr char kNotFriendYetText[] = "对方还不是您的好友";

class Transmitter final : public std::enable_shared_from_this<Transmitter>,
                          public AsyncCallbackBase,
                          public PZDataRequestDelegate,
                          public tribeProcessResultDelegate {
public:
    using Object = std::shared_ptr<store::ManagedObject>;
    static constexpr unsigned kSendTimeout = 5;
    static constexpr char kWorkQueueLabel[] = "transmitter_work_queue";
    // The user-defaults suite of uploaded pictures: digest -> URL, URL + "_previewUrl",
    // URL + "_imageIntSize".
    static constexpr char kUploadedImageSuite[] = "upLoadImageCacheDefaults";
    // The data-cache key of a voice clip's encoded bytes: its message's key and this.
    static constexpr char kEncodedVoiceSuffix[] = "#encoded";

    static Transmitter& shareInstance();
    static std::shared_ptr<Transmitter> shared();
    ~Transmitter() override;

    // --- store and send -----------------------------------------------------------------------
    void sendDoderedText(const std::string& text, const Object& session);
    // On the transmitter queue; the session is found again there by its id.
    void sendDoderedGifEmoticon(const std::string& emoticon, const Object& session);
    void sendDoderedLocation(double latitude, double longitude, const std::string& name, const Object& session);
    void sendDoderedKVItemInfo(const std::string& item, const Object& session);
    void sendDoderedTradeInfo(const std::string& trade, const Object& session);

    // --- stored messages ----------------------------------------------------------------------
    void sendDoderedMessage(const Object& message);
    void sendMpcsDoderedMessage(const Object& message);
    // Resends: status 0, saved, then sent (the status argument is not used).
    void sendDoderedMessage(const Object& message, int status);
    void sendMpcsDoderedMessage(const Object& message, int status);

    // --- control packets (the request's sequence id, 0 when it could not be sent) --------------
    uint32_t sendInputStatusMessage(const std::string& receiverId, uint8_t status);
    uint32_t sendConfirmMessage_raw(int64_t messageId, const std::string& receiverId, uint32_t status);
    uint32_t sendConfirmDoderedMessage(const Object& message, uint32_t status);

    // A session's cloud-history mark (flag 1) is cleared before a send, except in groups.
    void updateSessionInfo(const Object& session);
    // Whether a one-to-one chat may send: the peer is a friend; otherwise a note is stored.
    bool sendOperaPreConditionMeet(const Object& session);

    // --- media uploads (main thread) -----------------------------------------------------------
    // A picture as JPEG (quality 1.0, or 0.5 when that passes 102400 bytes).
    void sendDoderedImage(const std::shared_ptr<ui::Image>& image, const Object& session);
    // Stored with data-cache keys and uploaded, or sent at once with an earlier upload's URLs.
    void sendDoderedImageWithData(const base::Data& jpeg, const Object& session);
    void sendDoderedAudio(const base::Data& audio, const Object& session, int duration, const std::string& mime,
                          const base::Data& wavData);
    // Uploads a failed picture or voice message again (its kept parameters, or new ones built
    // from the cached bytes).
    void reUploadMessageData(const Object& message);
    std::optional<std::string> getURLforData(const base::Data& jpeg);
    // A preview (PNG, 80 by 80 points, or the size a URL key's "width=" and "height=" name,
    // scaled down to fit) of the picture, or of the picture the bytes hold, under the key;
    // nothing when the key holds bytes already.
    void generateAndCachePreviewImageOfSendImage(const std::shared_ptr<ui::Image>& image,
                                                 const std::optional<base::Data>& imageData,
                                                 const std::string& previewKey);
    void timerReRequestUploadData();
    void pzRequestDidFinishLoad(PZNexoHTTPBaseRequest& request) override;
    void pzRequestDidFailLoadWithError(PZNexoHTTPBaseRequest& request, const net::Error& error) override;
    std::shared_ptr<base::UserDefaults> upLoadImageDefaults();

    // --- the pending lists --------------------------------------------------------------------
    void deleteResendMsg(const Object& message);
    void addIntoResentMsgListIfNeed(const Object& message);
    void removeResentMsgWithId(int64_t messageId);
    void reSendMsgLater();
    void reRequestUploadDataLater() {}
    void timerResendMsg();
    std::vector<std::vector<int64_t>> reSendMsgInfoList() const;
    std::vector<base::Json> uploadDataParamList() const;

    // --- group messages ------------------------------------------------------------------------
    static constexpr int kTribeMsgSending = 0;
    static constexpr int kTribeMsgSent = 1;
    static constexpr int kTribeMsgFailed = 4;
    // Stores and sends a group text; nothing for an empty text or group id.
    void sendTribleText(const std::string& text, const std::string& tribeId);
    // A picture as JPEG (quality 1.0, or 0.5 past 102400 bytes), stored (unless resending) and
    // uploaded; a resend uploads the stored message `msgId` again.
    void sendTribeImage(const std::shared_ptr<ui::Image>& image, const std::string& tribeId, int64_t msgId,
                        bool reSend);
    // On the transmitter queue: an emoticon (its URL names the file id after "&fileId=" and its
    // size as "width=" and "height="), stored (unless resending) and uploaded.
    void sendTribeGifEmoticon(const std::string& url, bool withCacheImage, const std::string& tribeId,
                              int64_t msgId, bool reSend);
    void processTribeResult(bool success, const std::string& operation, const base::Json& param,
                            const std::shared_ptr<TribleUIDelegate>& delegateUI) override;
    // The group pictures and emoticons whose upload is under way, by message id.
    std::map<std::string, TribeMessage> tribeImageCache() const;
    size_t pendingTribeSendCount() const;

    // --- transport results --------------------------------------------------------------------
    void ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) override;
    void ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError& error) override;
    void doResponseImReqSendImMessage(bool success, const base::Data& reqParam);
    void doResponseMPCSReqSendMessage(bool success, const base::Data& reqParam);

    // Runs `work` on the transmitter queue.
    void performOnWorkQueue(std::function<void()> work);

private:
    Transmitter();
    void setup();
    // Stores an outgoing message of `type` in `session` (saved); nullptr when it could not.
    Object storeOutgoing(int type, const std::string& content, const Object& session, const double* place = nullptr,
                         const std::string& placeName = "");
    // Sends by session type as text, emoticon and location go.
    void sendBySessionType(const Object& message, const Object& session);
    void settle(const Object& message, bool success);
    void failAtOnce(const Object& message);
    uint32_t call(unsigned cmdId, const std::string& packed);
    void onUserManualLogout();
    base::Json uploadParameters(const Object& session, const char* type, const base::Data& bytes,
                                const std::string& mime);
    void startUpload(const base::Json& parameters);
    void failUploadOf(const base::Json& parameters);
    // Group uploads' completion and failure (their parameters hold "tid").
    void tribeUploadFinished(PZNexoHTTPBaseRequest& request);
    void tribeUploadFailed(const base::Json& parameters);
    // Hands "sendTribeMsg" to the core, remembering the group of the message it carries.
    void sendTribeOperation(const TribeMessage& message, int msgType, const std::string& content);
    void setTribeMsgState(const std::string& tribeId, int64_t msgId, int state);

    std::shared_ptr<base::DispatchQueue> workQueue_;
    base::NotificationCenter::Token logoutObserver_{};
    mutable std::mutex listMutex_;
    std::vector<std::vector<int64_t>> reSendMsgInfoList_;
    std::vector<base::Json> uploadDataParamList_;
    std::map<std::string, TribeMessage> tribeImageCache_;
    std::map<int64_t, std::string> pendingTribeSends_;  // message id -> group id
    std::shared_ptr<base::UserDefaults> upLoadImageDefaults_;
    float reRequestTimerInterval_ = 0;
    float reSendMsgTimerInterval_ = 0;
};

}  // namespace messenger

// Test-only: the next use makes a new transmitter with empty lists.
void resetTransmitterForTesting();
