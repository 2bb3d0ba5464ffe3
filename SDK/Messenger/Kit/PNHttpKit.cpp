#include <functional>
#include <map>
#include <string>

#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Kit/PluginRequests.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"

namespace messenger {

namespace {

using Starter = std::function<std::shared_ptr<QELBaseDataRequest>(QELBaseDataRequest::Delegate, base::Json)>;

template <class T>
Starter starter() {
    return [](QELBaseDataRequest::Delegate delegate, base::Json parameters) -> std::shared_ptr<QELBaseDataRequest> {
        return QELBaseDataRequest::requestWithDelegate<T>(std::move(delegate), std::move(parameters));
    };
}

#define MESSENGER_STARTER(Name) {#Name, starter<Name>()}

const std::map<std::string, Starter>& starters() {
    static const std::map<std::string, Starter> table = {
        MESSENGER_STARTER(GetVerificationCodeRequest),
        MESSENGER_STARTER(CheckVerificationCodeRequest),
        MESSENGER_STARTER(RegisterUserRequest),
        MESSENGER_STARTER(DeviceTokenDataRequest),
        MESSENGER_STARTER(PostFeedbackDataRequest),
        MESSENGER_STARTER(GetAdvertisingInfosDataRequest),
        MESSENGER_STARTER(GetDoderedProfileDataRequest),
        MESSENGER_STARTER(GetDoderedUsersProfileDataRequest),
        MESSENGER_STARTER(GetUserProfileDataRequest),
        MESSENGER_STARTER(GetUsersProfileDataRequest),
        MESSENGER_STARTER(UpdateUserProfileDataRequest),
        MESSENGER_STARTER(UpdateProfileImageDataRequest),
        MESSENGER_STARTER(GetDoderedOnlineStatus),
        MESSENGER_STARTER(GetShuntContactRequest),
        MESSENGER_STARTER(UploadContactsDataRequest),
        MESSENGER_STARTER(GetAddressListFriendsDataRequest),
        MESSENGER_STARTER(GetRecentContactDataRequest),
        MESSENGER_STARTER(GetUserSetting),
        MESSENGER_STARTER(UpdateUserSetting),
        MESSENGER_STARTER(SubmitClientInfoRequest),
        MESSENGER_STARTER(GetPluginListRequest),
        MESSENGER_STARTER(GetPluginsDetailRequest),
        MESSENGER_STARTER(PluginMgrRequest),
        MESSENGER_STARTER(GetLogisticsDetailData),
        MESSENGER_STARTER(UpdateLogisticsDateRequest),
        MESSENGER_STARTER(GetKivZoneItemsUseableStatusRequest),
        MESSENGER_STARTER(GetPrizeTreeRewardTypeListRequest),
        MESSENGER_STARTER(GetPrizeTreeShakeResultRequest),
        MESSENGER_STARTER(PrizeTreeFetchRewardRequest),
        MESSENGER_STARTER(GetOnlineChatMsgDataRequest),
        MESSENGER_STARTER(SetEnableSaveChatMsgDataRequest),
        MESSENGER_STARTER(IMCloudGetChatRelationRequest),
        MESSENGER_STARTER(IMCloudGetChatLogRequest),
        MESSENGER_STARTER(IMCloudGetChatLogGroupRequest),
        MESSENGER_STARTER(IMCloudGetRecentContactRequest),
        MESSENGER_STARTER(IMCloudGetTribeLogRequest),
        MESSENGER_STARTER(IMCloudGetQueryStateRequest),
        MESSENGER_STARTER(IMCloudSetQueryStateRequest),
        MESSENGER_STARTER(IMCloudAuthQueryPwdRequest),
        MESSENGER_STARTER(IMCloudSetQueryPwdRequest),
    };
    return table;
}

#undef MESSENGER_STARTER

}  // namespace

std::shared_ptr<QELBaseDataRequest> PNHttpKit::pnHttpInterfaceRequest(const std::string& className,
                                                                     QELBaseDataRequest::Delegate delegate,
                                                                     base::Json parameters) {
    const auto& table = starters();
    const auto found = table.find(className);
    if (found == table.end()) return nullptr;
    return found->second(std::move(delegate), std::move(parameters));
}

}  // namespace messenger
