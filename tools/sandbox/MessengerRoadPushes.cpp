// The messenger server's pushes beyond chat that tests send: plug-in notices, friend
// recommendations, status and check-code pushes, and group messages in GB 18030.
#include "sandbox/MessengerRoad.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "base/TextEncoding.h"
#include "sandbox/MessengerCloudHistory.h"
#include "sandbox/MessengerWire.h"

#include <algorithm>

namespace sandbox {

namespace {

constexpr uint32_t kPushStatus = 0x0102000F;
constexpr uint32_t kPushMessage = 0x01020010;
constexpr uint32_t kPushOperationTip = 0x0102002B;
constexpr uint32_t kPushCheckCode = 0x01020040;
constexpr uint32_t kPushTribe = 0x01020101;
constexpr uint8_t kPluginMessageKind = 4;
constexpr uint8_t kTipPlugin = 2, kTipRecommendation = 3;

std::string pluginRecord(const MessengerRoad::PluginNotice& n) {
    return im::Record().u32(n.pluginId).str(n.itemId).str("").u32(n.notifyTime).u32(n.expireTime)
        .u32(n.notifyType).str(n.title).str(n.logoUrl).str(n.content).str(n.detailUrl).bytes();
}

// An operation tip: two fields no client reads, the kind and its packed payload.
std::string operationTip(uint8_t kind, const std::string& payload) {
    return im::Record().str("").u32(0).u8(kind).str(payload).bytes();
}

}  // namespace

bool MessengerRoad::sendPluginNotice(const std::string& nick, const PluginNotice& notice, PluginRoute route) {
    const std::string payload = pluginRecord(notice);
    // An account away finds the notice, whichever way it would have come, among its offline
    // pages after its next login.
    const auto keepOffline = [&] {
        if (!isAccount(nick)) return false;
        noteCall("pluginNotice", std::map<std::string, std::string>{{"to", nick}, {"route", "offline"}});
        waitOffline(nick, kPluginMessageKind, kPluginSender, payload);
        return false;
    };
    if (route == PluginRoute::Tip) {
        if (!pushTo(nick, kPushOperationTip, [&](const Connection&) { return operationTip(kTipPlugin, payload); }))
            return keepOffline();
        noteCall("pluginNotice", std::map<std::string, std::string>{{"to", nick}, {"route", "tip"}});
        return true;
    }
    int64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (online_.count(nick)) {
            id = 3'000'000'000LL + messageNumbers_.next();
            pluginWaiting_[nick].insert(id);  // until the account confirms it
        }
    }
    if (id == 0) return keepOffline();
    noteCall("pluginNotice", std::map<std::string, std::string>{
                                 {"to", nick}, {"route", "message"}, {"messageId", std::to_string(id)}});
    const auto now = static_cast<uint32_t>(base::Clock::now());
    return pushTo(nick, kPushMessage, [&](const Connection&) {
        return im::Record().str(kPluginSender).u32(now).u8(kPluginMessageKind).i64(id).str(payload)
            .str(kPluginSender).bytes();
    });
}

size_t MessengerRoad::pluginNoticesWaitingFor(const std::string& nick) {
    std::lock_guard lock(mutex_);
    auto it = pluginWaiting_.find(nick);
    return it == pluginWaiting_.end() ? 0 : it->second.size();
}

bool MessengerRoad::recommendFriends(const std::string& nick, const std::vector<std::string>& people,
                                     const std::string& message) {
    const auto contacts = contactsOf(nick);
    struct Person {
        std::string nick, hash;
        bool contact;
    };
    std::vector<Person> list;
    for (const auto& person : people) {
        if (!isAccount(person)) return false;
        list.push_back({person, phoneHashOf(person),
                        std::find(contacts.begin(), contacts.end(), person) != contacts.end()});
    }
    noteCall("recommendFriends", std::map<std::string, std::string>{
                                     {"to", nick}, {"count", std::to_string(list.size())}});
    return pushTo(nick, kPushOperationTip, [&](const Connection& connection) {
        std::vector<im::Record> items;
        for (const auto& p : list)
            items.push_back(im::Record().str(idFor(connection, p.nick)).str(p.nick).str(p.hash)
                                .u32(p.contact ? 0 : 1).str(message).str("")
                                .str("http://127.0.0.1/avatars/" + p.nick + ".jpg"));
        return operationTip(kTipRecommendation, im::Record().records(items).bytes());
    });
}

bool MessengerRoad::sendStatusPush(const std::string& nick, const std::string& about, uint8_t status) {
    noteCall("statusPush", std::map<std::string, std::string>{{"to", nick}, {"about", about}});
    return pushTo(nick, kPushStatus, [&](const Connection& connection) {
        return im::Record().str(idFor(connection, about)).u8(status).bytes();
    });
}

bool MessengerRoad::sendCheckCodePush(const std::string& nick) {
    noteCall("checkCodePush", std::map<std::string, std::string>{{"to", nick}});
    return pushTo(nick, kPushCheckCode, [](const Connection&) { return im::Record().u8(1).bytes(); });
}

bool MessengerRoad::groupSaysInGb18030(const std::string& member, const std::string& text) {
    if (!isAccount(member) || text.empty()) return false;
    const auto now = static_cast<int64_t>(base::Clock::now());
    std::vector<std::shared_ptr<Connection>> others;
    base::Json notice;
    {
        std::lock_guard lock(mutex_);
        tribeMembers_.insert(member);
        const int64_t uuid = 4'000'000'000LL + messageNumbers_.next();
        const base::Json segments = base::Json::array({base::Json::array({"T", text})});
        cloud_->addTribeMember(kSampleGroupId, member);
        cloud_->keepTribeMessage(kSampleGroupId, member, uuid, segments);
        notice = {{"tid", kSampleGroupId},
                  {"ackId", std::to_string(nextAck_++)},
                  {"isOffline", 0},
                  {"messages", base::Json::array({{{"msgType", 1}, {"msgContent", segments}, {"fromId", member},
                                                   {"uuid", uuid}, {"msgSendTime", now}}})}};
        for (const auto& other : tribeMembers_)
            if (other != member)
                if (auto it = online_.find(other); it != online_.end()) others.push_back(it->second);
    }
    noteCall("groupSays", std::map<std::string, std::string>{{"from", member}, {"encoding", "GB18030"}});
    for (const auto& other : others) {
        base::Json own = notice;
        own["messages"][0]["fromId"] = idFor(*other, member);
        const auto data = base::utf8ToGB18030(base::dumpJson(own));
        if (!data) return false;
        sendTo(*other, kPushTribe, 0, 2, im::Record().str("tribeMsg").str(*data).bytes());
    }
    return true;
}

}  // namespace sandbox
