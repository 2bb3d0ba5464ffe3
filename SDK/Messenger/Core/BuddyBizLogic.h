// The contact protocol's requests and their replies: the contact list, contact groups and
// messenger-contact flags kept in step with the server, and the friend operations (add, delete,
// rename, answer an add request, search for people one may know or who are near).
//
// Contract:
// - BuddyBizLogic packs each request and hands it to the messenger core's transport with a new
//   BuddyAsyncCallback (the transport owns it until it reports: exactly one of success or
//   failure, on the main thread). A request the transport refuses at once answers 0 and reports
//   nothing.
// - A reply is applied to the store on the main thread (a changed contact list on the core's
//   work thread), then reported once to the callback's delegate with the operation code of its
//   command, the result dictionary and, unless the result code is 0, an error of domain
//   "buddy": -1 transport failure, -3 a body that did not unpack, -254 the server refused a
//   change, answer or search, any other the server's code of an add request.
// - The full contact-flag request is sent at most once per 12 hours (of the device clock).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/IMNetInterfaceService.h"
#include "base/Data.h"
#include "base/Json.h"

namespace messenger {

struct SLatentContact;

inline constexpr char kBuddyErrorDomain[] = "buddy";
inline constexpr char kGetPZGroupInfo[] = "kGetPZGroupInfo";

enum BuddyOperation : int {
    kBuddyOpNone = 0,
    kBuddyOpGetContacts = 1,
    kBuddyOpAdd = 2,
    kBuddyOpDelete = 3,
    kBuddyOpChange = 4,
    kBuddyOpAnswer = 5,
    kBuddyOpSearch = 6,
    kBuddyOpGetGroups = 7,
    kBuddyOpGetFlags = 8,
};

enum BuddyResult : int { kBuddyOk = 0, kBuddyTransportFailed = -1, kBuddyUnpackFailed = -3, kBuddyRefused = -254 };

class BuddyUIDelegate {
public:
    virtual ~BuddyUIDelegate() = default;
    virtual void onBuddyOpResult(int operation, const base::Json& info, const std::optional<NetError>& error) = 0;
};

// One search hit.
struct SearchFriendInfo {
    std::string userId, nickname, phoneMD5, reason;
    int32_t distance = 0;
    int32_t gender = 0;
    std::string avatar, signature;

    static SearchFriendInfo initWithSLatentContact(const SLatentContact& contact);
    base::Json toJson() const;  // the properties by name, as the result dictionary holds it
};

class BuddyAsyncCallback final : public AsyncCallbackBase {
public:
    std::shared_ptr<BuddyUIDelegate> deleGate;

    void ResponseSuccess(unsigned cmdId, const base::Data& reqParam, const base::Data& rspData) override;
    void ResponseFail(unsigned cmdId, const base::Data& reqParam, const NetError& error) override;

    static int operationOf(unsigned cmdId);

    // Reply handlers: the result code.
    int processGetDoderedContactsResult(const std::string& request, const std::string& reply);
    int processGetPZGroupInfoResult(const std::string& request, const std::string& reply);
    int processGetContactFlagResult(const std::string& request, const std::string& reply);
    int processAddContactResult(const std::string& request, const std::string& reply, base::Json& info);
    int processDelContactResult(const std::string& request, const std::string& reply);
    int processChgContactResult(const std::string& request, const std::string& reply);
    int processAddContactAckResult(const std::string& request, const std::string& reply);
    int processSearchFriendResult(const std::string& request, const std::string& reply, base::Json& info);

private:
    void report(int operation, const base::Json& info, int result);
};

class BuddyBizLogic final {
public:
    static constexpr unsigned kListTimeout = 5;
    static constexpr unsigned kGroupTimeout = 30;
    static constexpr unsigned kFlagTimeout = 30;
    static constexpr double kFlagSyncInterval = 43200;

    static std::shared_ptr<BuddyBizLogic> sharedInstance();

    // --- synchronisation ---------------------------------------------------------------------
    // The groups (with the stored stamp), then the list (with the stored time flag).
    bool asyncUpdateDoderedContactListFromServer(std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncSyncBuddyListWithServer(std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncGetDoderedGroupInfo(uint32_t stamp, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncGetPZGroupInfo(uint32_t stamp, std::shared_ptr<BuddyUIDelegate> delegate) {
        return asyncGetDoderedGroupInfo(stamp, std::move(delegate));
    }
    // All stored friends' flags, unless done within 12 hours or there is no friend.
    void asyncGetPNFriendsFlag();
    uint32_t asyncGetPNFriendsFlagByUserId(const std::string& userId, std::shared_ptr<BuddyUIDelegate> delegate);
    void cancelAsyncRequest(uint32_t seqId);

    // --- friend operations -------------------------------------------------------------------
    uint32_t asyncAddBuddy(const std::string& userId, const std::optional<std::string>& name,
                           std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncAddBuddyWithMsg(const std::string& userId, const std::optional<std::string>& name,
                                  const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncAddBuddyWithChat(const std::string& userId, const std::optional<std::string>& name,
                                   std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncAddBuddyByQAWithUid(const std::string& userId, const std::optional<std::string>& name,
                                      const std::string& answer, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncDelBuddys(const std::vector<std::string>& userIds, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncModifyContactNickname(const std::string& userId, const std::optional<std::string>& name,
                                        std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncAddBuddyAck(const std::string& userId, int answer, const std::optional<std::string>& message,
                              const std::optional<std::string>& myName, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncSearchFriendsWithType(uint32_t type, double longitude, double latitude,
                                        std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncGetPotentialFriends(std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncGetNearbyPersons(double longitude, double latitude, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t asyncGetPersonsByClick(double longitude, double latitude, std::shared_ptr<BuddyUIDelegate> delegate);
    void clearLocationInfoWithDelegate(std::shared_ptr<BuddyUIDelegate> delegate);

    // --- the address book's snapshot ---------------------------------------------------------
    // Entries of AddressBookUtils::getAllContacts: "phone" -> "mail" + "name", packed as one map.
    void saveLocalAddressbook(const std::vector<base::Json>& entries);
    bool isSameWithSavedAddressbook(const std::vector<base::Json>& entries);

    // The text shown for a result code, and the alert that shows it.
    static std::string getBuddyBizLogicErrorInfoString(int code);
    static void showBuddyBizLogicErrorInfoByAlert(int code);

private:
    uint32_t send(unsigned cmdId, const std::string& body, unsigned timeout, std::shared_ptr<BuddyUIDelegate> delegate);
    uint32_t addBuddy(const std::string& userId, const std::optional<std::string>& name, uint8_t type,
                      const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate);
};

// The contact list's writer between replies and the contact store.
class BuddyBizDB final {
public:
    static std::shared_ptr<BuddyBizDB> sharedInstance();

    // count = stored friends; flag = the flag-sync time / the contact-list time flag.
    void loadSyncFlag(uint32_t& count, int32_t& flag);
    void loadSyncDoderedFlag(uint32_t& count, uint32_t& flag);
    // Replaces the friend set with the list's entries ({"cntid", "nickname", "groupid",
    // "md5phone"}); persons left out stay as non-friends. The ids applied.
    std::vector<std::string> resetDoderedContactList(uint32_t timeFlag, const base::Json& entries);
    void addBuddy(const std::string& userId, const std::string& name, const std::string& md5Phone, int32_t flag);
    void delBuddys(const std::vector<std::string>& userIds, int32_t flag);
    void modifyContactNickname(const std::string& userId, const std::string& name, int32_t flag);
};

}  // namespace messenger
