// The messenger store's model "Messenger": every record the kit keeps per messenger user, the
// value codes it writes into them, and the attributes a profile reply may fill.
//
// - Chat: "PZSession" (a conversation), "PZMessage" (one of its messages), "PZPerson" (a contact
//   person), "PZGroup" (a contact group), "Location" (the place of a location message) and
//   "UserInfo" (the own user, one record per store).
// - Groups: "PZTribeList" (a group the user belongs to), "PZTribeMember", "PZTribeMessage" (a
//   group message or notice), "PZTribeSysList" (a group notice addressed to the user).
// - Plug-ins: "Plugins" and their notices "PluginMessages".
// - The older version's "Person", "Session" and "KVMessage", read only by the contact queries
//   and the older-version merge.
//
// Every attribute is optional; the model declares no uniqueness, so writers look a record up by
// its key before inserting. The model also declares indexes over those keys. The own user's
// login token is kept only in the keychain: `UserInfo` has no attribute for it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "store/Model.h"

namespace messenger {

inline constexpr char kMessengerModelName[] = "Messenger";

// Entities of the chat.
inline constexpr char kSessionEntity[] = "PZSession";
inline constexpr char kMessageEntity[] = "PZMessage";
inline constexpr char kPersonEntity[] = "PZPerson";
inline constexpr char kGroupEntity[] = "PZGroup";
inline constexpr char kLocationEntity[] = "Location";
inline constexpr char kUserInfoEntity[] = "UserInfo";
// Entities of the groups.
inline constexpr char kTribeListEntity[] = "PZTribeList";
inline constexpr char kTribeMemberEntity[] = "PZTribeMember";
inline constexpr char kTribeMessageEntity[] = "PZTribeMessage";
inline constexpr char kTribeSysListEntity[] = "PZTribeSysList";
// Entities of the plug-ins.
inline constexpr char kPluginsEntity[] = "Plugins";
inline constexpr char kPluginMessagesEntity[] = "PluginMessages";
// The older version's entities.
inline constexpr char kOldPersonEntity[] = "Person";
inline constexpr char kOldSessionEntity[] = "Session";
inline constexpr char kOldMessageEntity[] = "KVMessage";

// `PZMessage.type` (the older `KVMessage` uses the same codes).
inline constexpr int kMsgTypeText = 0;
inline constexpr int kMsgTypeImage = 1;
inline constexpr int kMsgTypeVoice = 2;
inline constexpr int kMsgTypeVideo = 3;
inline constexpr int kMsgTypeGif = 4;
inline constexpr int kMsgTypeNotice = 5;         // a notice inside a chat, always read
inline constexpr int kMsgTypeImagePending = 6;  // a received image whose file details have not arrived
inline constexpr int kMsgTypeFileInfo = 7;  // file details of a received image; never stored
inline constexpr int kMsgTypeLocation = 8;
inline constexpr int kMsgTypeItemCard = 9;
inline constexpr int kMsgTypeTradeCard = 10;
inline constexpr int kMsgTypeFriendRequest = 11;
inline constexpr int kMsgTypeFriendRecommend = 12;
// The highest type the chat screens show.
inline constexpr int kMsgTypeLastShown = kMsgTypeLocation;

// `PZMessage.status`; `unread` is (status != kMsgRead).
inline constexpr int kMsgSending = 0;
inline constexpr int kMsgSent = 1;
inline constexpr int kMsgUnread = 2;
inline constexpr int kMsgRead = 3;
inline constexpr int kMsgFailed = 4;

// `PZSession.type`.
inline constexpr int kSessionTypeChat = 0;
inline constexpr int kSessionTypeRoom = 1;
inline constexpr int kSessionTypeSystem = 2;
inline constexpr int kSessionTypePlugin = 6;
inline constexpr int kSessionTypeTribe = 30;
inline constexpr int kSessionTypeTribeSystem = 31;

// Session ids of the fixed sessions, and the prefix of a plug-in's session id.
inline constexpr char kSystemSessionId[] = "SystemSessionId100000000000000000";
inline constexpr char kOldSystemSessionId[] = "SystemSessionId100000000000000001";
inline constexpr char kTribeSystemSessionId[] = "SystemSessionId100000000000000002";
inline constexpr char kSystemSessionName[] = "好友推荐助手";
inline constexpr char kPluginSessionPrefix[] = "PluginId";

// `PZTribeMessage.msgType`, `contentType` and `msgstate`.
inline constexpr int kTribeMsgChat = 30;
inline constexpr int kTribeMsgNotice = 31;
inline constexpr int kTribeContentText = 0;
inline constexpr int kTribeContentPicture = 1;
inline constexpr int kTribeContentVoice = 2;
inline constexpr int kTribeContentGif = 4;
inline constexpr int kTribeContentLocation = 8;
inline constexpr int kTribeContentInvitation = 32;
inline constexpr int kTribeMsgSending = 0;
inline constexpr int kTribeMsgSent = 1;
inline constexpr int kTribeMsgHistory = 3;
inline constexpr int kTribeMsgFailed = 4;

// `PZTribeMember.flag`.
inline constexpr int kTribeMemberOther = 1;
inline constexpr int kTribeMemberSelf = 2;
inline constexpr int kTribeMemberManager = 4;
inline constexpr int kTribeMemberHost = 8;

// `Plugins.uninstall_pending`.
inline constexpr int kPluginNothingPending = 0;
inline constexpr int kPluginUninstallPending = 3;
inline constexpr int kPluginInstallPending = 16;

std::shared_ptr<const store::ManagedObjectModel> messengerModel();

// The profile fields a reply may fill into a contact person (with the server's phone hash, the
// key of address-book matching) / the own user info: the phone's own marks (friendship, remark
// name, sync stamps, settings) are never taken from a reply.
const std::set<std::string>& personReplyAttributes();
const std::set<std::string>& userInfoReplyAttributes();

}  // namespace messenger
