#include "SDK/Messenger/Core/MessengerModel.h"

#include <initializer_list>
#include <utility>

namespace messenger {

using store::AttributeType;

namespace {

// Declares a run of attributes of one kind.
void attributes(store::EntityDescription& entity, AttributeType type, std::initializer_list<const char*> names) {
    for (const char* name : names) entity.attribute(name, type);
}

void describeChat(store::ManagedObjectModel& m) {
    auto& session = m.entity(kSessionEntity);
    attributes(session, AttributeType::String, {"sessionId", "sessionName", "draft", "sectionName"});
    attributes(session, AttributeType::Integer16, {"type", "flag"});
    attributes(session, AttributeType::Integer32, {"unreadCount"});
    attributes(session, AttributeType::Date, {"createTime", "latestTime"});
    attributes(session, AttributeType::Integer64, {"latestMemberInfoTimeFlag", "latestMessageTimeFlag"});
    session.toOne("latestMessage", kMessageEntity)
        .toMany("messages", kMessageEntity, "session")
        .toMany("members", kPersonEntity, "session")
        .index({"sessionId"})
        .index({"latestTime"});

    auto& message = m.entity(kMessageEntity);
    message.attribute("messageId", AttributeType::Integer64).attribute("index", AttributeType::Integer32);
    attributes(message, AttributeType::String,
               {"senderId", "receiverId", "content", "imagePreviewURL", "mimeType", "sectionName", "reserve"});
    attributes(message, AttributeType::Integer16, {"type", "status", "audioPlayStatus"});
    attributes(message, AttributeType::Integer32, {"fileSize", "duration"});
    attributes(message, AttributeType::Boolean, {"isOutgoing", "unread"});
    message.attribute("contentData", AttributeType::Binary).attribute("time", AttributeType::Date);
    message.toOne("location", kLocationEntity, "messagePZ")
        .toOne("session", kSessionEntity, "messages")
        .index({"messageId", "senderId"})
        .index({"messageId", "receiverId"})
        .index({"index"});

    auto& person = m.entity(kPersonEntity);
    attributes(person, AttributeType::String,
               {"kv_id", "kvnick", "name", "short_name", "show_nick", "comments", "full_name", "sectionName", "sortKey",
                "avatar", "gender", "province", "city", "self_desc", "phone_num", "md5_phone", "buyer_rank_pic",
                "seller_rank_pic", "shop_name", "shop_url"});
    attributes(person, AttributeType::Boolean, {"isFriend", "profileHasUpdated"});
    attributes(person, AttributeType::Integer16, {"pz_friend"});
    attributes(person, AttributeType::Integer32, {"group_id", "buyer_rank", "seller_rank"});
    attributes(person, AttributeType::Integer64, {"profileLatestUpdate"});
    person.toOne("group", kGroupEntity, "members")
        .toMany("session", kSessionEntity, "members")
        .index({"kv_id"})
        .index({"md5_phone"});

    auto& group = m.entity(kGroupEntity);
    attributes(group, AttributeType::Integer64, {"gid", "parent"});
    attributes(group, AttributeType::String, {"name", "sectionName"});
    group.toMany("members", kPersonEntity, "group").index({"gid"});

    auto& location = m.entity(kLocationEntity);
    attributes(location, AttributeType::Double, {"longitude", "latitude"});
    location.attribute("name", AttributeType::String)
        .toOne("messagePZ", kMessageEntity, "location")
        .toOne("message", kOldMessageEntity, "location")
        .toOne("tribeMsg", kTribeMessageEntity);

    auto& user = m.entity(kUserInfoEntity);
    attributes(user, AttributeType::String,
               {"user_id", "loginId", "name", "kvnick", "show_nick", "avatar", "gender", "province", "city",
                "self_desc", "phone_num", "md5_phone", "comments", "avatarPZ", "shortname", "full", "college",
                "company", "email", "hobby", "marriage", "buyer_rank_pic", "seller_rank_pic", "shop_name", "shop_url",
                "friend_verify_question", "friend_verify_answer", "loginServer"});
    attributes(user, AttributeType::Boolean,
               {"enable_addrbook", "apns_status", "messageSound", "messageVibration", "useTTS", "apns_status_alert",
                "apns_status_sound"});
    attributes(user, AttributeType::Integer64, {"latestSyncFriendsFlag", "latestSyncPZFriendsFlag", "pz_group_stamp"});
    attributes(user, AttributeType::Integer32,
               {"buyer_rank", "seller_rank", "onlineStatus", "verify_flag", "friend_verify_flag", "updateDBFlag"});
    user.index({"user_id"});
}

void describeTribes(store::ManagedObjectModel& m) {
    auto& list = m.entity(kTribeListEntity);
    attributes(list, AttributeType::String, {"tribeId", "tribeName", "tribeSign", "bulletin", "avatar", "sortKey"});
    list.attribute("recvFlag", AttributeType::Integer16).index({"tribeId"});

    auto& member = m.entity(kTribeMemberEntity);
    attributes(member, AttributeType::String, {"tribeId", "uid", "userNick", "sortKey"});
    member.attribute("flag", AttributeType::Integer16).index({"tribeId"});

    auto& message = m.entity(kTribeMessageEntity);
    attributes(message, AttributeType::String, {"tribeId", "fromUid", "content"});
    message.attribute("msgId", AttributeType::Integer64).attribute("index", AttributeType::Integer32);
    attributes(message, AttributeType::Integer16, {"msgType", "contentType", "msgstate", "flag"});
    message.attribute("contentData", AttributeType::Binary)
        .attribute("dtime", AttributeType::Date)
        .index({"tribeId", "msgId"})
        .index({"tribeId", "dtime"});

    auto& notice = m.entity(kTribeSysListEntity);
    attributes(notice, AttributeType::String, {"tribeId", "fromUid", "content", "avatar"});
    attributes(notice, AttributeType::Integer16, {"msgType", "status"});
    notice.attribute("dtime", AttributeType::Date).index({"tribeId"});
}

void describePlugins(store::ManagedObjectModel& m) {
    auto& plugin = m.entity(kPluginsEntity);
    attributes(plugin, AttributeType::Integer64, {"pid", "gmtModified"});
    attributes(plugin, AttributeType::String, {"name", "desc", "logo_url", "big_logo_url"});
    attributes(plugin, AttributeType::Integer32, {"grade"});
    attributes(plugin, AttributeType::Boolean, {"installed", "is_new"});
    attributes(plugin, AttributeType::Integer16, {"uninstall_pending"});
    plugin.toMany("msgs", kPluginMessagesEntity, "plugin_id")
        .toOne("latestMessage", kPluginMessagesEntity)
        .index({"pid"});

    auto& notice = m.entity(kPluginMessagesEntity);
    attributes(notice, AttributeType::String, {"item_id", "title", "content", "detail_url", "logo_url"});
    notice.attribute("notify_type", AttributeType::Integer64);
    attributes(notice, AttributeType::Date, {"notify_time", "expireTime", "recvTime"});
    notice.attribute("unreadCount", AttributeType::Integer32)
        .toOne("plugin_id", kPluginsEntity, "msgs")
        .index({"plugin_id", "item_id"});
}

// The older version's records: kept so that its stores open and can be carried over.
void describeOlderVersion(store::ManagedObjectModel& m) {
    auto& person = m.entity(kOldPersonEntity);
    attributes(person, AttributeType::String,
               {"user_id", "name", "shortname", "full", "avatar", "gender", "province", "region", "self_desc",
                "college", "company", "email", "hobby", "marriage", "comments", "reason", "sectionName", "phone_num",
                "md5_phone"});
    attributes(person, AttributeType::Boolean, {"isFriend", "isBlacklist", "isContacts", "profileHasUpdated"});
    attributes(person, AttributeType::Integer16, {"type", "pz_friend"});
    person.toMany("sessions", kOldSessionEntity, "members").index({"user_id"});

    auto& session = m.entity(kOldSessionEntity);
    attributes(session, AttributeType::String, {"sessionId", "sessionName", "draft", "sectionName"});
    attributes(session, AttributeType::Integer16, {"type"});
    attributes(session, AttributeType::Integer32, {"unreadCount"});
    attributes(session, AttributeType::Date, {"createTime", "latestTime"});
    attributes(session, AttributeType::Integer64, {"latestMemberInfoTimeFlag", "latestMessageTimeFlag"});
    session.toOne("latestMessage", kOldMessageEntity)
        .toMany("members", kOldPersonEntity, "sessions")
        .toMany("messages", kOldMessageEntity, "session");

    auto& message = m.entity(kOldMessageEntity);
    message.attribute("messageId", AttributeType::Integer64).attribute("index", AttributeType::Integer32);
    attributes(message, AttributeType::String,
               {"senderId", "receiverId", "content", "imagePreviewURL", "mimeType", "sectionName", "ttsFilePath"});
    attributes(message, AttributeType::Integer16, {"type", "status", "audioPlayStatus", "ttsPlayStatus"});
    attributes(message, AttributeType::Integer32, {"fileSize", "duration"});
    attributes(message, AttributeType::Boolean, {"isOutgoing", "unread"});
    message.attribute("time", AttributeType::Date)
        .toOne("location", kLocationEntity, "message")
        .toOne("session", kOldSessionEntity, "messages");
}

}  // namespace

std::shared_ptr<const store::ManagedObjectModel> messengerModel() {
    static const std::shared_ptr<const store::ManagedObjectModel> model = [] {
        auto m = std::make_shared<store::ManagedObjectModel>(2);
        describeChat(*m);
        describeTribes(*m);
        describePlugins(*m);
        describeOlderVersion(*m);
        return m;
    }();
    return model;
}

const std::set<std::string>& personReplyAttributes() {
    static const std::set<std::string> names = {
        "kv_id",     "kvnick",    "name",       "short_name",     "show_nick",       "avatar",
        "gender",    "province",  "city",       "self_desc",      "phone_num",       "md5_phone",
        "buyer_rank",
        "seller_rank", "buyer_rank_pic", "seller_rank_pic", "shop_name", "shop_url"};
    return names;
}

const std::set<std::string>& userInfoReplyAttributes() {
    static const std::set<std::string> names = {
        "name",      "kvnick",     "show_nick",   "avatar",     "gender",         "province",
        "city",      "self_desc",  "phone_num",   "avatarPZ",   "shortname",      "full",
        "college",   "company",    "email",       "hobby",      "marriage",       "buyer_rank",
        "seller_rank", "buyer_rank_pic", "seller_rank_pic", "shop_name", "shop_url"};
    return names;
}

}  // namespace messenger
