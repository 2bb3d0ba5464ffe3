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
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "base/Date.h"
#include "store/ManagedObject.h"

namespace messenger {

class MessengerUtil final {
public:
    static MessengerUtil& shareInstance();

    int64_t createMessageId();
    int32_t getNextDoderedMessageIndex();
    // The counters are read from the store again on their next use.
    void resetIndexCounters();

    std::shared_ptr<store::ManagedObject> getDoderedMessageById(int64_t messageId, const std::string& senderId);
    std::shared_ptr<store::ManagedObject> getDoderedSessionById(const std::string& sessionId);
    // A new session (no look-up: callers look it up first); `sessionId` kept in "rorivoru" form.
    std::shared_ptr<store::ManagedObject> insertDoderedSession(int type, const std::string& sessionId,
                                                               const std::optional<std::string>& name, bool withTx);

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
    };
    // Inserts a message into `session` (type 0: one-to-one; 1: room; 2: system) and keeps the
    // session's latest message; `inserted` tells whether a new row was made.
    std::shared_ptr<store::ManagedObject> insertDoderedMessage(const Insert& message,
                                                               const std::shared_ptr<store::ManagedObject>& session,
                                                               bool withTx, bool* inserted = nullptr);

    // The same with the place of a location message (made anew also for an existing message).
    std::shared_ptr<store::ManagedObject> insertDoderedLocationMessage(const Insert& message,
                                                                       const std::shared_ptr<store::ManagedObject>& session,
                                                                       double longitude, double latitude,
                                                                       const std::string& name, bool withTx,
                                                                       bool* inserted = nullptr);

    // "YYYY/MM/dd" of a time in the device's zone.
    static std::string sectionNameOf(base::Date time);

private:
    MessengerUtil();
    std::mutex mutex_;
    uint16_t sequence_;
    int32_t indexBase_ = 0;
    std::string indexOwner_;
    uint64_t indexGeneration_ = 0;
};

}  // namespace messenger
