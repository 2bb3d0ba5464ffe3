#include "SDK/Messenger/Kit/MessengerStore.h"

namespace messenger {

using store::AttributeType;

std::shared_ptr<const store::ManagedObjectModel> messengerModel() {
    static const std::shared_ptr<const store::ManagedObjectModel> model = [] {
        auto m = std::make_shared<store::ManagedObjectModel>(1);
        m->entity(kPersonEntity)
            .attribute("kv_id", AttributeType::String)
            .attribute("kvnick", AttributeType::String)
            .attribute("avatar", AttributeType::String)
            .attribute("md5_phone", AttributeType::String)
            .attribute("gender", AttributeType::Integer16)
            .attribute("region", AttributeType::String)
            .attribute("self_desc", AttributeType::String)
            .attribute("phone_num", AttributeType::String)
            .attribute("type", AttributeType::Integer16)
            .attribute("comments", AttributeType::String)
            .attribute("full_name", AttributeType::String)
            .attribute("sectionName", AttributeType::String)
            .attribute("sortKey", AttributeType::String)
            .attribute("profileHasUpdated", AttributeType::Integer16)
            .attribute("profileLatestUpdate", AttributeType::Integer64)
            .attribute("pz_friend", AttributeType::Integer16);
        m->entity(kUserInfoEntity)
            .attribute("user_id", AttributeType::String)
            .attribute("loginId", AttributeType::String)
            .attribute("name", AttributeType::String)
            .attribute("kvnick", AttributeType::String)
            .attribute("phone_num", AttributeType::String)
            .attribute("avatar", AttributeType::String)
            .attribute("gender", AttributeType::Integer16)
            .attribute("region", AttributeType::String)
            .attribute("self_desc", AttributeType::String);
        m->entity(kPluginInfoEntity)
            .attribute("pid", AttributeType::Integer64)
            .attribute("name", AttributeType::String)
            .attribute("desc", AttributeType::String)
            .attribute("logo_url", AttributeType::String)
            .attribute("big_logo_url", AttributeType::String)
            .attribute("grade", AttributeType::Integer32)
            .attribute("gmtModified", AttributeType::Integer64)
            .attribute("installed", AttributeType::Integer16)
            .attribute("is_new", AttributeType::Boolean)
            .attribute("uninstall_pending", AttributeType::Integer16);
        m->entity(kSessionEntity)
            .attribute("session_id", AttributeType::String)
            .attribute("sessionId", AttributeType::String)
            .attribute("sessionName", AttributeType::String)
            .attribute("createTime", AttributeType::Date)
            .attribute("latestTime", AttributeType::Date)
            .attribute("unreadCount", AttributeType::Integer32)
            .attribute("flag", AttributeType::Integer16)
            .attribute("type", AttributeType::Integer16)
            .toOne("latestMessage", kMessageEntity)
            .toMany("messages", kMessageEntity, "session");
        m->entity(kMessageEntity)
            .attribute("session_id", AttributeType::String)
            .attribute("messageId", AttributeType::Integer64)
            .attribute("index", AttributeType::Integer32)
            .attribute("senderId", AttributeType::String)
            .attribute("receiverId", AttributeType::String)
            .attribute("type", AttributeType::Integer16)
            .attribute("content", AttributeType::String)
            .attribute("isOutgoing", AttributeType::Boolean)
            .attribute("time", AttributeType::Date)
            .attribute("status", AttributeType::Integer16)
            .attribute("unread", AttributeType::Boolean)
            .attribute("audioPlayStatus", AttributeType::Integer16)
            .attribute("fileSize", AttributeType::Integer32)
            .attribute("duration", AttributeType::Integer32)
            .attribute("imagePreviewURL", AttributeType::String)
            .attribute("mimeType", AttributeType::String)
            .attribute("sectionName", AttributeType::String)
            .toOne("session", kSessionEntity, "messages")
            .toOne("location", kLocationEntity, "messagePZ");
        m->entity(kLocationEntity)
            .attribute("longitude", AttributeType::Double)
            .attribute("latitude", AttributeType::Double)
            .attribute("name", AttributeType::String)
            .toOne("messagePZ", kMessageEntity, "location");
        return m;
    }();
    return model;
}

const std::set<std::string>& personReplyAttributes() {
    static const std::set<std::string> names = {"kv_id",  "kvnick",    "avatar",   "md5_phone",
                                                "gender", "region",    "self_desc", "phone_num"};
    return names;
}

const std::set<std::string>& userInfoReplyAttributes() {
    static const std::set<std::string> names = {"avatar", "gender", "region", "self_desc", "phone_num"};
    return names;
}

}  // namespace messenger
