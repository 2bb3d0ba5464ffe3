// Multi-person rooms: the room requests (create, invite, exit, room info) and their replies,
// each reported once to its delegate, and the room-info reply merged into the room's session
// (type 1): members, new messages, unread count and the two sync marks.
//
// Contract:
// - Main thread only (the transport delivers replies there).
// - A room message is stored once per room, sender, send time and text, however often a
//   room-info reply brings it; a reply without a message mark keeps the stored one.
// - A failed room-info request is sent again at most kRoomInfoRetries times, each after a
//   longer pause, then reported as failed.
//
// Rooms' records live in the messenger store as sessions of type 1 with their members and
// messages, written through MessengerUtil (createMpcsSession, updateMpcsSessionMember,
// insertDoderedMessage). MpcsBizDB, the rooms' own store interface, keeps nothing: its
// operations do nothing and answer nothing, and nothing calls them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/IMNetInterfaceService.h"
#include "SDK/Messenger/RoomPackets.h"
#include "base/Json.h"
#include "store/ManagedObject.h"

namespace messenger {

inline constexpr char kMultiChatMemberChanged[] = "kMultiChatMemberChanged";
inline constexpr char kQueryKeyPZSessionInfo[] = "kQueryKeyPZSessionInfo";

class UIMpcsDelegate {
public:
    virtual ~UIMpcsDelegate() = default;
    // `session` is the room session when there is one; `type` 0 create, 1 exit, 2 info, 3 invite.
    virtual void onMpcsOpResult(const std::shared_ptr<store::ManagedObject>& session, int type,
                                const std::optional<NetError>& error, const base::Json& info) = 0;
};

class MpcsAsyncCallback final : public AsyncCallbackBase, public std::enable_shared_from_this<MpcsAsyncCallback> {
public:
    static constexpr int kRoomInfoRetries = 3;
    std::shared_ptr<UIMpcsDelegate> deleGate;

    void ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) override;
    void ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError& error) override;

    base::Json processCreateMpcsResult(const std::string& request, const std::string& reply,
                                       std::shared_ptr<store::ManagedObject>& session);
    base::Json processInviteMpcsResult(const std::string& request, const std::string& reply,
                                       std::shared_ptr<store::ManagedObject>& session);
    int processExitMpcsResult(const std::string& request, const std::string& reply);
    int processGetMpcsRoomInfo(const std::string& request, const std::string& reply);

private:
    void report(int type, int result, const std::shared_ptr<store::ManagedObject>& session, const base::Json& info);
    int retries_ = 0;
};

class MpcsBizLogic final {
public:
    static std::shared_ptr<MpcsBizLogic> sharedInstance();

    void asyncCreateMpcsRoom(const std::map<std::string, std::string>& members, const std::optional<std::string>& name,
                             std::shared_ptr<UIMpcsDelegate> delegate);
    void asyncInviteJoinMpcsRoot(const std::string& roomId, const std::map<std::string, std::string>& users,
                                 std::shared_ptr<UIMpcsDelegate> delegate);
    void asyncExitMpcsRoot(const std::string& roomId, std::shared_ptr<UIMpcsDelegate> delegate);
    void asyncGetMpcsRoomInfo(const std::string& roomId, int64_t memFlag, int64_t msgFlag,
                              std::shared_ptr<UIMpcsDelegate> delegate);
};

// The rooms' store interface: one shared instance whose operations are empty (the rooms'
// records are written through MessengerUtil instead).
class MpcsBizDB final {
public:
    static std::shared_ptr<MpcsBizDB> sharedInstance();

    void insertMemberListToRoom(const std::string&, const std::vector<SRoomUserInfo>&, int64_t) {}
    void delMemberListFromRoom(const std::string&, const std::vector<SRoomUserInfo>&, int64_t) {}
    void insertMessage(const std::string&, const std::string&, int, const std::string&) {}
    void delMessage(const std::string&, int64_t) {}
    void insertRoom(const std::string&, const std::string&, const std::vector<SRoomUserInfo>&, int64_t, int64_t) {}
    void delRoom(const std::string&) {}
    // Answers 0 and leaves both flags as they are.
    int getRoomFlag(const std::string&, int64_t&, int64_t&) { return 0; }
    void updateRoomInfo(const std::string&, const std::string&, const std::vector<SRoomUserInfo>&, int64_t) {}
    void addRoomMsgs(const std::string&, const std::vector<SMpcsMessage>&, int64_t) {}
};

}  // namespace messenger
