// The messenger store's model: the records the kit's HTTP requests read and write.
//
// - "PZPerson": a contact person (`kv_id` with its site prefix, names, avatar, phone digest,
//   the phone's own fields `comments`, `full_name`, `sectionName`, `sortKey`,
//   `profileHasUpdated`, `profileLatestUpdate`, `pz_friend`).
// - "UserInfo": the own user's profile, found by `user_id`.
// - "PluginInfo": a plug-in the user has (`pid`, texts, logos, `grade`, `gmtModified`,
//   `installed`, `is_new`, `uninstall_pending`).
// - "PZSession" and "PZMessage": chat sessions and their messages by `session_id` (a plug-in's
//   session is named by its id); "Location": the place of a location message.
//
// The attributes a server's reply may fill are listed per entity (kPersonReplyAttributes,
// kUserInfoReplyAttributes): the phone's own attributes are never taken from a reply.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "store/Model.h"

namespace messenger {

inline constexpr char kPersonEntity[] = "PZPerson";
inline constexpr char kUserInfoEntity[] = "UserInfo";
inline constexpr char kPluginInfoEntity[] = "PluginInfo";
inline constexpr char kSessionEntity[] = "PZSession";
inline constexpr char kMessageEntity[] = "PZMessage";
inline constexpr char kLocationEntity[] = "Location";

std::shared_ptr<const store::ManagedObjectModel> messengerModel();

// Profile fields a reply may fill into a contact person / the own user info.
const std::set<std::string>& personReplyAttributes();
const std::set<std::string>& userInfoReplyAttributes();

}  // namespace messenger
