// The messenger kit's HTTP data requests: one class per service operation, each naming its
// service, path and method (QELDataRequest.h has the common behaviour). Paths are joined to the
// service's base URL (DataEnvironment::serviceURL, or the web host) with nothing in between.
//
// Replies that change local state:
// - GetDoderedProfileDataRequest / GetUserProfileDataRequest: one profile, of a contact (a
//   "PZPerson" record: the reply's profile fields, a default avatar, the address-book name,
//   search field, index letter and sort key) or of the own user ("UserInfo", the identity flag,
//   settings, sync time, the saved login user's avatar, "kNotificationUserInfoDidUpdate").
//   kQueryKeyPersonInfo in resultDic names the record's id; personInfo() is the record.
// - GetDoderedUsersProfileDataRequest / GetUsersProfileDataRequest: a profile list into the
//   contact persons (cacheImage: avatars and signatures under cacheImageData).
// - UpdateProfileImageDataRequest: the own avatar from data.url (an image is given as JPEG
//   bytes, a binary value, and sent as the part "image.jpg").
// - UploadContactsDataRequest: data is dropped from resultDic on a success.
// - GetAddressListFriendsDataRequest: the phone's contacts that use the messenger become friends;
//   those new as friends are listed under newMembers.
// - GetDoderedOnlineStatus, GetShuntContactRequest: plain-text replies (online states; the bare
//   id under realcid).
// - GetKivZoneItemsUseableStatusRequest, GetPrizeTreeRewardTypeListRequest: data and the time
//   of the reply kept in the user defaults.
// - SubmitClientInfoRequest: "kUserDefaultSubmitClientInfo" true after a success.
// Processing stops at a store exception; what it changed before stays unsaved and a line is
// logged; the delegate still hears requestDidFinishLoad.
//
// PNHttpKit starts a request class by its name (nullptr for an unknown or empty name).
#pragma once

#include <memory>
#include <string>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "base/Json.h"
#include "store/ManagedObject.h"

namespace messenger {

inline constexpr char kSitePrefix[] = "rorivoru";
inline constexpr char kQueryKeyPersonInfo[] = "kQueryKeyPersonInfo";
inline constexpr char kUserDefaultSubmitClientInfo[] = "kUserDefaultSubmitClientInfo";
inline constexpr char kUseableItemInKivZoneKey[] = "kUserDefaultKeyUseableItemInKivZone";
inline constexpr char kKivZoneUpdateTimeKey[] = "kUDKKivZoneItemUseableStatuUpdateTime";
inline constexpr char kPrizeTreeRewardTypeListKey[] = "kUDKPrizeTreeRewardTypeList";
inline constexpr char kPrizeTreeRewardTypeListTimeKey[] = "kUDKPrizeTreeRewardTypeListUpdateTime";
inline constexpr char kSyncProfileKeySuffix[] = "kUserDefaultKeySyncProfile";
inline constexpr char kUserIdentityFlagPrefix[] = "UserIdentityflag_";

// A request to one of the messenger's services (the web host when `service` is empty).
#define MESSENGER_DATA_REQUEST(Name, Method, Service, Path)                                   \
    class Name : public NexoBaseDataRequest {                                                 \
    public:                                                                                   \
        int getRequestMethod() const override { return Method; }                              \
        std::string getRequestHost() const override { return serviceHost(Service); }          \
        std::string getRequestUrl() const override { return getRequestHost() + Path; }        \
    }

// The base URL of a service; the web host for std::nullopt.
std::string serviceHost(std::optional<MessengerService> service);

inline constexpr std::optional<MessengerService> kWebHost = std::nullopt;
inline constexpr MessengerService kProfile = MessengerService::Profile;
inline constexpr MessengerService kPlugin = MessengerService::Plugin;
inline constexpr MessengerService kOperations = MessengerService::Operations;
inline constexpr MessengerService kOnlineStatus = MessengerService::OnlineStatus;
inline constexpr MessengerService kRecentContact = MessengerService::RecentContact;
inline constexpr MessengerService kChatMessage = MessengerService::ChatMessage;
inline constexpr MessengerService kCloudHistory = MessengerService::CloudHistory;

// Account and device.
MESSENGER_DATA_REQUEST(GetVerificationCodeRequest, 0, kWebHost, "/api/v2/users/phone_no.json?");
MESSENGER_DATA_REQUEST(CheckVerificationCodeRequest, 0, kWebHost, "/api/v2/users/phone_no.json?");
MESSENGER_DATA_REQUEST(RegisterUserRequest, 1, kWebHost, "/api/v2/users.json?");
MESSENGER_DATA_REQUEST(DeviceTokenDataRequest, 0, kWebHost, "/api/v2/account/device_token.json?PUT=true&");
MESSENGER_DATA_REQUEST(PostFeedbackDataRequest, 1, kWebHost, "/api/v2/misc/feedback.json?");
MESSENGER_DATA_REQUEST(GetAdvertisingInfosDataRequest, 0, kWebHost, "/api/promo/flipAdv.json?");

// Profiles.
MESSENGER_DATA_REQUEST(UpdateUserProfileDataRequest, 0, kWebHost, "/api/pzuser/updateUser.json?");

class ProfileDataRequest : public NexoBaseDataRequest {
public:
    // The record the reply was stored in, after a success.
    const std::shared_ptr<store::ManagedObject>& personInfo() const { return personInfo_; }

protected:
    // Stores one profile (data of the reply); `dodered`: the profile service's form (the id
    // without its site prefix in kv_id), else the web host's (user_id as it is).
    void storeProfile(bool dodered);

private:
    std::shared_ptr<store::ManagedObject> personInfo_;
};

class GetDoderedProfileDataRequest : public ProfileDataRequest {
public:
    std::string getRequestHost() const override { return serviceHost(kProfile); }
    std::string getRequestUrl() const override {
        return getRequestHost() + "/api/pzuser/user.json?_input_charset=utf-8&";
    }
    void processResult() override;
};

class GetUserProfileDataRequest : public ProfileDataRequest {
public:
    std::string getRequestUrl() const override {
        return getRequestHost() + "/api/v2/account/profile.json?_input_charset=utf-8&";
    }
    void processResult() override;
};

class GetDoderedUsersProfileDataRequest : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override { return serviceHost(kProfile); }
    std::string getRequestUrl() const override {
        return getRequestHost() + "/api/pzuser/userList.json?_input_charset=utf-8&";
    }
    void processResult() override;
};

class GetUsersProfileDataRequest : public NexoBaseDataRequest {
public:
    int getRequestMethod() const override { return 1; }
    std::string getRequestUrl() const override {
        return getRequestHost() + "/api/v2/users/profiles.json?_input_charset=utf-8&";
    }
    void processResult() override;
};

class UpdateProfileImageDataRequest : public NexoBaseDataRequest {
public:
    int getRequestMethod() const override { return 2; }
    std::string getRequestUrl() const override { return getRequestHost() + "/api/pzuser/updateAvatar.json?"; }
    void processResult() override;
};

class GetDoderedOnlineStatus : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override { return serviceHost(kOnlineStatus); }
    std::string getRequestUrl() const override {
        return getRequestHost() + "/muliuserstatus.aw?charset=utf-8&site=derodizu&";
    }
    bool isJsonResult() const override { return false; }
    void processResult() override {}
    bool handleResultString(const std::optional<std::string>& text) override;
};

class GetShuntContactRequest : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override { return serviceHost(kOnlineStatus); }
    std::string getRequestUrl() const override { return getRequestHost() + "/getRealCid.aw?"; }
    bool isJsonResult() const override { return false; }
    void processResult() override;
};

// Contacts.
class UploadContactsDataRequest : public NexoBaseDataRequest {
public:
    int getRequestMethod() const override { return 1; }
    std::string getRequestUrl() const override {
        return getRequestHost() + "/api/v2/contacts.json?PUT=true&_input_charset=utf-8&";
    }
    void processResult() override;
};

class GetAddressListFriendsDataRequest : public NexoBaseDataRequest {
public:
    std::string getRequestUrl() const override {
        return getRequestHost() + "/api/v2/contacts/activated.json?tessly=true&";
    }
    void processResult() override;
};

MESSENGER_DATA_REQUEST(GetRecentContactDataRequest, 0, kRecentContact, "/api/sync/recentContact.json?");

// Client information.
class SubmitClientInfoRequest : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override { return serviceHost(kProfile); }
    std::string getRequestUrl() const override { return getRequestHost() + "/api/pnuser/updateClientInfo.json?"; }
    void processResult() override;
};

// Plug-in server: logistics.
MESSENGER_DATA_REQUEST(GetLogisticsDetailData, 0, kPlugin, "/mobileimweb/pnplugin/logisticsDetail.json?");
MESSENGER_DATA_REQUEST(UpdateLogisticsDateRequest, 0, kPlugin, "/mobileimweb/pnplugin/processUserLogisticses.json?");

// Campaigns (operations server).
class CachedCampaignRequest : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override { return serviceHost(kOperations); }
    void processResult() override;

protected:
    virtual const char* dataKey() const = 0;
    virtual const char* timeKey() const = 0;
};

class GetKivZoneItemsUseableStatusRequest : public CachedCampaignRequest {
public:
    std::string getRequestUrl() const override { return getRequestHost() + "/kivworld/menu.json?"; }

protected:
    const char* dataKey() const override { return kUseableItemInKivZoneKey; }
    const char* timeKey() const override { return kKivZoneUpdateTimeKey; }
};

class GetPrizeTreeRewardTypeListRequest : public CachedCampaignRequest {
public:
    std::string getRequestUrl() const override { return getRequestHost() + "/prizetree/typeList.json?"; }

protected:
    const char* dataKey() const override { return kPrizeTreeRewardTypeListKey; }
    const char* timeKey() const override { return kPrizeTreeRewardTypeListTimeKey; }
};

MESSENGER_DATA_REQUEST(GetPrizeTreeShakeResultRequest, 0, kOperations, "/prizetree/shake.json?");
MESSENGER_DATA_REQUEST(PrizeTreeFetchRewardRequest, 0, kOperations, "/prizetree/fetch.json?");

// Chat history.
MESSENGER_DATA_REQUEST(GetOnlineChatMsgDataRequest, 0, kChatMessage, "/chatmsg?");
MESSENGER_DATA_REQUEST(SetEnableSaveChatMsgDataRequest, 0, kChatMessage, "/enablesave?");

// Cloud history (the caller signs the parameters and reads retCode and result).
MESSENGER_DATA_REQUEST(IMCloudGetChatRelationRequest, 1, kCloudHistory, "/imcloud/chat/relation?");
MESSENGER_DATA_REQUEST(IMCloudGetChatLogRequest, 1, kCloudHistory, "/imcloud/chat/log/binary?");
MESSENGER_DATA_REQUEST(IMCloudGetChatLogGroupRequest, 1, kCloudHistory, "/imcloud/chat/log/group?");
MESSENGER_DATA_REQUEST(IMCloudGetRecentContactRequest, 1, kCloudHistory, "/imcloud/contact/recent?");
MESSENGER_DATA_REQUEST(IMCloudGetTribeLogRequest, 1, kCloudHistory, "/imcloud/tribe/log?");
MESSENGER_DATA_REQUEST(IMCloudGetQueryStateRequest, 1, kCloudHistory, "/imcloud/auth/chat/getQStat?");
MESSENGER_DATA_REQUEST(IMCloudSetQueryStateRequest, 1, kCloudHistory, "/imcloud/auth/chat/setQStat?");
MESSENGER_DATA_REQUEST(IMCloudAuthQueryPwdRequest, 1, kCloudHistory, "/imcloud/auth/chat/authQPwd?");
MESSENGER_DATA_REQUEST(IMCloudSetQueryPwdRequest, 1, kCloudHistory, "/imcloud/auth/chat/setQPwd?");

class PNHttpKit final {
public:
    static std::shared_ptr<QELBaseDataRequest> pnHttpInterfaceRequest(const std::string& className,
                                                                      QELBaseDataRequest::Delegate delegate,
                                                                      base::Json parameters);
    static std::shared_ptr<QELBaseDataRequest> pnHttpInterfaceRequest(const std::string& className,
                                                                      QELBaseDataRequest::Delegate delegate) {
        return pnHttpInterfaceRequest(className, std::move(delegate), nullptr);
    }
};

// Runs a reply's processing; a store exception ends it with a log line naming the class (and
// the reply when `withReply`).
void guardedProcessing(const QELBaseDataRequest& request, const char* className, bool withReply,
                       const std::function<void()>& processing);

}  // namespace messenger
