// The messenger store's chat messages and sessions: message ids, display indexes, inserts
// without duplicates, look-ups and each session's latest message.
//
// Contract:
// - Every call works in the calling thread's store context (DataEnvironment).
// - createMessageId: 0x57 in the top byte, the server time's whole seconds in bits 16 to 47,
//   a per-process sequence (seeded at random, one more per id) in bits 0 to 15.
// - getNextDoderedMessageIndex: one more than the last index handed out, read from the store
//   (highest stored PZMessage index, 0 when none) on first use, after a manual logout and
//   whenever the store was reset or changed owner, so one store's count never continues
//   another's.
// - Ids and indexes are drawn under a lock: inserts on several threads get distinct values.
// - insertPZMessage looks the message up by (id, sender) first; a duplicate comes back
//   unchanged with `inserted` false.
// - Both counters start again from the store after a manual logout ("kPNNotificationLogout"),
//   after a store reset and when the store changes owner.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "base/Date.h"
#include "base/Json.h"
#include "store/ManagedObject.h"

namespace messenger {

// The merge's progress: object {"kQueryKeyUpdateDBStatus": step 0..8,
// "kQueryKeyCurStatusProgress": 0..1, "kQueryKeyCurUserId" (step 0)}.
inline constexpr char kNotificationUpdateDBStatus[] = "kNotificationUpdateDBStatus";
inline constexpr char kQueryKeyUpdateDBStatus[] = "kQueryKeyUpdateDBStatus";
inline constexpr char kQueryKeyCurStatusProgress[] = "kQueryKeyCurStatusProgress";
inline constexpr char kQueryKeyCurUserId[] = "kQueryKeyCurUserId";

class MessengerUtil final {
public:
    static MessengerUtil& shareInstance();

    int64_t createMessageId();
    int32_t getNextDoderedMessageIndex();
    // The older version's counter (`KVMessage` indexes); nothing draws from it but the merge.
    int32_t getNextMessageIndex();
    // The highest stored index of `PZMessage` / `KVMessage`, 0 when none.
    int32_t makePZMessageIndexBase();
    int32_t makeMessageIndexBase();
    // The counters are read from the store again on their next use.
    void resetIndexCounters();

    // --- look-ups (the first match, or nullptr) -------------------------------------------
    std::shared_ptr<store::ManagedObject> getDoderedMessageById(int64_t messageId, const std::string& senderId);
    std::shared_ptr<store::ManagedObject> getDoderedMessageByIdAndReceiverId(int64_t messageId,
                                                                             const std::string& receiverId);
    std::shared_ptr<store::ManagedObject> getDoderedMessageByIdAndSenderIdAndReceiverId(int64_t messageId,
                                                                                        const std::string& senderId,
                                                                                        const std::string& receiverId);
    std::shared_ptr<store::ManagedObject> getDoderedMessageBySenderIdAndReceiverIdAndTime(const std::string& senderId,
                                                                                          const std::string& receiverId,
                                                                                          base::Date time);
    // The session's newest message by time, then index.
    std::shared_ptr<store::ManagedObject> getLastDoderedMessage(const std::shared_ptr<store::ManagedObject>& session);
    std::shared_ptr<store::ManagedObject> getDoderedSessionById(const std::string& sessionId);

    // --- sessions --------------------------------------------------------------------------
    // A new session (no look-up: callers look it up first); `sessionId` kept in "rorivoru"
    // form. A one-to-one session gets the peer (made when missing) as its member.
    std::shared_ptr<store::ManagedObject> insertDoderedSession(int type, const std::string& sessionId,
                                                               const std::optional<std::string>& name, bool withTx);
    // The stored session of `sessionId`; the friend-recommendation session is made (and
    // saved) when missing, any other missing one is nullptr.
    std::shared_ptr<store::ManagedObject> getSystemSessionById(const std::string& sessionId);
    // Deleted and saved on the core's work thread: the session is still there on return.
    void removePZSession(const std::shared_ptr<store::ManagedObject>& session);
    void removePZSessionById(const std::string& sessionId);
    // A room session (always a new one) with its members, uid -> nick in the object's key
    // order; the uids of persons made here are appended to `addedUids`. nullptr when the asked
    // save failed.
    std::shared_ptr<store::ManagedObject> createMpcsSession(const std::string& roomId, const std::string& name, int type,
                                                            const base::Json& memberInfo, int64_t memberFlag,
                                                            bool withTx, std::vector<std::string>* addedUids);
    // Adds the members not yet in the room (made when missing), records the stamp and saves.
    void updateMpcsSessionMember(const std::shared_ptr<store::ManagedObject>& session, const base::Json& memberInfo,
                                 int64_t memberFlag);

    // --- messages --------------------------------------------------------------------------
    struct Insert {
        int type = 0;
        std::string content;
        int status = kMsgUnread;
        bool outgoing = false;
        base::Date time;
        int64_t messageId = 0;       // 0: a local id is made
        std::string senderId;        // incoming: the sender as given
        uint32_t fileSize = 0;
        uint32_t duration = 0;
        std::optional<std::string> imagePreviewURL;
        std::string mimeType;
        // The file insert: a duplicate gets the four file fields too.
        bool fileFields = false;
        // The caller has just looked this id and sender up and found no message: the
        // duplicate check is not made again.
        bool knownNew = false;
    };
    // Inserts a message into `session` (type 0: one-to-one; 1: room; 2: system) and keeps the
    // session's latest message; `inserted` tells whether a new row was made. A duplicate (same
    // id and sender) comes back unchanged, or with the given file fields for a file insert.
    std::shared_ptr<store::ManagedObject> insertDoderedMessage(const Insert& message,
                                                               const std::shared_ptr<store::ManagedObject>& session,
                                                               bool withTx, bool* inserted = nullptr);

    // The same with the place of a location message (the message's place record is reused).
    std::shared_ptr<store::ManagedObject> insertDoderedLocationMessage(const Insert& message,
                                                                       const std::shared_ptr<store::ManagedObject>& session,
                                                                       double longitude, double latitude,
                                                                       const std::string& name, bool withTx,
                                                                       bool* inserted = nullptr);

    // Sets `status` and `unread` (status is not read); saves when asked. Nothing for nullptr.
    void updateDoderedMessageStatusToDB(const std::shared_ptr<store::ManagedObject>& message, int status, bool withSave);
    void updateDoderedMessageStatus(const std::shared_ptr<store::ManagedObject>& message, int status);
    // Every incoming message of the session not yet in `status`; not saved.
    void updateAllDoderedMessagesStatus(int status, const std::shared_ptr<store::ManagedObject>& session);

    // --- alerts ----------------------------------------------------------------------------
    // The alert text of a chat or plug-in message ("" for none).
    std::string getNotifyBodyWithMessage(const std::shared_ptr<store::ManagedObject>& message);
    // {"source", "session_id"} or {"source", "plugin_id"}; null for anything else.
    base::Json getNotifyUserInfoWithMessage(const std::shared_ptr<store::ManagedObject>& message);
    // A local alert for a chat or plug-in message, fired now, while the app is not active and
    // takes some notification kind; its badge one more than the app's.
    void scheduleLocalMessageNotificationWhenAppIsNotActive(const std::shared_ptr<store::ManagedObject>& message);
    // Plays "sent.caf" / "sendplugin.caf" and vibrates as the own user's settings say.
    void playMessageSoundAndVibrate();
    void playPluginMsgSoundAndVibrate();

    // --- the older version's data merge ---------------------------------------------------------
    // Merges the accounts' older records into the current ones on a thread of its own, one
    // account after the other, each in its own store and deal bracket; progress goes to
    // "kNotificationUpdateDBStatus" on the main queue. Each store numbers its own messages.
    void mergePNDataAndPZDataWithUsersId(const std::vector<std::string>& userIds);
    void mergePNDataAndPZDataInBackground(const std::vector<std::string>& userIds);
    void mergePNPersonsAndPZPersons();
    void mergePNSessionAndPZSessions();
    // Carries every older message over from `baseIndex` on, then numbers the messages below
    // the top by time, the newest highest.
    void mergePNMessagesAndPZMessagesWithBaseIndex(int32_t baseIndex);
    void migratePNPersonToPZPerson(const std::shared_ptr<store::ManagedObject>& person);
    void migratePNSessionToPZSesion(const std::shared_ptr<store::ManagedObject>& session);
    void migratePNMessagesToPZMessages(const std::shared_ptr<store::ManagedObject>& message, int32_t index);
    // Draws no index until `count` more have passed: the next one is the current + count + 1.
    void reserveDoderedMessageIndexes(int32_t count);

    // "yyyy/MM/dd" of a time in the device's zone.
    static std::string sectionNameOf(base::Date time);

private:
    MessengerUtil();
    int32_t nextIndex(const char* entity, int32_t& base, uint64_t& generation);
    void playSound(const char* file);

    std::mutex mutex_;
    uint16_t sequence_;
    int32_t indexBase_ = 0;
    int32_t oldIndexBase_ = 0;
    std::string indexOwner_;
    uint64_t indexGeneration_ = 0;
    uint64_t oldIndexGeneration_ = 0;
};

}  // namespace messenger
