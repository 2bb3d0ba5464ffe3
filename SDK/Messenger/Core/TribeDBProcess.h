// Groups ("tribes") in the messenger store: the group list, each group's members, group
// messages and notices, the group sessions (type 30, one per group, named by the group id) and
// the one group system session (type 31), and the index that orders group messages.
//
// Contract:
// - One process-wide object (shareInstance); every operation works on the calling thread's
//   store context and saves through it only where asked.
// - Message indexes: one more than the last handed out, drawn under a lock; the base is read
//   again (the highest stored group message index) after every store reset, so one user's
//   store never continues another's numbering.
// - appendTribeMsg keeps one chat message per (group, id, sender), or per (group, time, sender)
//   for an id made on this device (flag 4 or 8), and one notice per (group, time, sender); a
//   duplicate stores and saves nothing. A notice that ends the own membership (content type 36,
//   or 32/35 naming the own user) removes the group session and goes to the group system
//   session as a notice record.
// - The list and member queries answer nullopt, not an empty list, when nothing is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/MessengerModel.h"
#include "base/Date.h"
#include "store/ManagedObject.h"
#include "store/Value.h"

namespace messenger {


struct TribeList {
    std::string avatar;
    bool recvFlag = false;
    std::string tribeId, tribeName;
    std::optional<std::string> tribeSign, bulletin;
    std::string sortKey;
};

struct TribeMember {
    std::string tribeId, uid, userNick, sortKey;
    int flag = 0;
};

struct TribeSysList {
    std::string avatar, tribeId, content, fromUid;
    base::Date dtime;
    int msgType = 0;
    int status = 0;
};

struct TribeMessage {
    int64_t msgId = 0;
    int msgType = kTribeMsgChat;
    std::string tribeId, fromUid;
    base::Date dtime;
    std::string content;
    int contentType = 0;
    int flag = 0;
    int msgstate = 0;
    int index = 0;
};

struct TribeImageContent {
    std::string tribeId, csession, ssession;
    int filelen = 0;
    std::string fileName, ftsip;
    int ftsport = 0, height = 0, width = 0;
};

struct PosLocation {
    double latitude = 0, longitude = 0;
    std::string name;
};

using ManagedObjectPtr = std::shared_ptr<store::ManagedObject>;

class TribeDBProcess final {
public:
    static TribeDBProcess& shareInstance();

    int32_t getNextMessageIndex();
    int32_t makeMessageIndexBase();

    // Sort key of a name: a prefix (U+F900, U+4E00 or the index letter), the index letter and
    // the name; nullopt for an empty name.
    static std::optional<std::string> sortKeyOf(const std::string& name);

    static void TribeListToDBTribeList(const TribeList* model, const ManagedObjectPtr& record);
    static void TribeMemberToTribeMember(const TribeMember* model, const ManagedObjectPtr& record);
    static void TribeMsgToDBTribeMsg(const TribeMessage* model, const ManagedObjectPtr& record);
    static void TribeSysListToDBTribeSysList(const TribeSysList* model, const ManagedObjectPtr& record);
    static void DBTribeListToTribeList(const ManagedObjectPtr& record, TribeList* model);
    static void DBTribeMemberToTribeMember(const ManagedObjectPtr& record, TribeMember* model);
    static void DBTribeMsgToTribeMsg(const ManagedObjectPtr& record, TribeMessage* model);
    static void DBTribeSysListToTribeSysList(const ManagedObjectPtr& record, TribeSysList* model);

    // --- the list ------------------------------------------------------------------------------
    bool appendTribeList(const TribeList& list, bool saveFlag);  // true when a record was made
    void updateTribeList(const std::string& tribeId, const std::string& key, const store::Value& value, bool save);
    std::optional<TribeList> getTribeListObj(const std::string& tribeId);
    ManagedObjectPtr getPZTribeListObj(const std::string& tribeId);
    std::optional<std::vector<TribeList>> getTribeListAllObj();
    void deleteAllTribeLists(bool save);

    // --- members -------------------------------------------------------------------------------
    ManagedObjectPtr insertTribeMemberList(const std::string& tribeId, const std::string& uid, const std::string& nick,
                                           int flag, bool save);
    bool updateTribeMember(const std::string& tribeId, const std::string& uid, const std::string& key,
                           const store::Value& value, bool save);
    std::optional<std::string> getTribeMemberDispName(const std::string& tribeId, const std::string& uid);
    std::optional<std::vector<TribeMember>> getTribeMemberAllObj(const std::string& tribeId);
    void deleteTribeMembers(const std::string& tribeId, bool save);

    // --- messages ------------------------------------------------------------------------------
    // Whether a new record was stored.
    bool appendTribeMsg(TribeMessage message, bool unread, bool save);
    bool isExistsMsgId(const std::string& tribeId, int64_t msgId, const std::string& sender);
    std::optional<TribeMessage> getTribeMessageObj(const std::string& tribeId, int64_t msgId,
                                                   const std::optional<std::string>& sender);
    std::optional<TribeMessage> getTribeMessageObjByTime(const std::string& tribeId, base::Date time,
                                                         const std::string& sender);
    std::optional<TribeMessage> getLastTribeMessage(int msgType, const std::string& tribeId);
    void updateTribeMsg(const std::string& tribeId, int64_t msgId, const std::optional<std::string>& previewUrl,
                        const std::optional<std::string>& url);
    void updateTribeMsgState(const std::string& tribeId, int64_t msgId, int state);
    void updateTribeMsgContent(TribeMessage& message);
    void clearAllTribeMsg() {}

    // --- notices -------------------------------------------------------------------------------
    void appendTribeSysList(const TribeSysList& notice, bool unread, bool save);
    std::optional<TribeSysList> getLastTribeSysList();

    // --- sessions ------------------------------------------------------------------------------
    ManagedObjectPtr getTribeSession(const std::string& tribeId);
    std::optional<std::vector<std::string>> getAllTribeSessionIds();
    void updateTribeSessionUnread(int type, const std::optional<std::string>& sessionId);
    void deleteTribeSession(const std::vector<std::string>& tribeIds);

private:
    TribeDBProcess() = default;
    ManagedObjectPtr findMessage(const std::string& tribeId, int64_t msgId, const std::optional<std::string>& sender,
                                 int msgType = 0);
    ManagedObjectPtr findMessageByTime(const std::string& tribeId, base::Date time, const std::string& sender,
                                       int msgType = 0);
    void touchSession(const std::string& sessionId, int type, base::Date time, bool unread, bool atMostOne);

    std::mutex indexMutex_;
    int32_t messageIndex_ = 0;
    uint64_t indexGeneration_ = 0;
};

}  // namespace messenger
