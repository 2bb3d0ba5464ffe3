// The messenger server's contacts: lists, groups, flags, adding and answering, renaming,
// deleting, searching, and the operation tips that tell the other account.
#include "sandbox/MessengerRoad.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <optional>
#include <utility>

#include "base/AppSettings.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "sandbox/MessengerWire.h"

namespace sandbox {

namespace {

constexpr uint32_t kGetContact = 0x02000001, kAddContact = 0x02000002, kChgContact = 0x02000003,
                   kDelContact = 0x02000004, kAckContact = 0x02000005, kGetGroup = 0x02000006,
                   kContactsFlag = 0x01000053, kSearchLatent = 0x01000061;
constexpr uint32_t kOperationTipPush = 0x0102002B;
constexpr uint8_t kTipContact = 1;

// Results of an add request the client knows by their texts.
constexpr uint32_t kAddAlreadyAsked = 1, kAddNeedsVerification = 5, kAddRefused = 9,
                   kAddWrongAnswer = 32, kAddNeedsAnswer = 34;
constexpr uint32_t kAddUnknownAccount = 6;  // no text of its own on the client
constexpr uint32_t kNotPending = 2;         // an answer to a request nobody made

// Contact operations told to the other account.
constexpr uint8_t kOpAsks = 1, kOpAccepted = 2, kOpAddedYou = 4;

constexpr uint32_t kGroupStamp = 1;

// A user id in either site form names the account after its prefix.
std::string nickOf(const std::string& id) {
    if (id.size() > 8 && (id.compare(0, 8, MessengerRoad::kUserSitePrefix) == 0 ||
                          id.compare(0, 8, MessengerRoad::kAppSitePrefix) == 0))
        return id.substr(8);
    return id;
}

// The server's phone hash: MD5 of the number followed by the salt, as "<8 8 8 8>" hex groups.
std::string hashPhone(const std::string& number) {
    const std::string salt = base::jsonString(base::AppSettings::value("messenger"), "phoneHashSalt");
    if (salt.empty() || number.empty()) return "";
    const std::string hex = base::md5Hex(number + salt);
    return "<" + hex.substr(0, 8) + " " + hex.substr(8, 8) + " " + hex.substr(16, 8) + " " + hex.substr(24, 8) + ">";
}

double distanceMetres(std::pair<double, double> a, std::pair<double, double> b) {
    constexpr double kRadius = 6371000, kDegree = 3.14159265358979323846 / 180;
    const double dLat = (b.second - a.second) * kDegree, dLon = (b.first - a.first) * kDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.second * kDegree) * std::cos(b.second * kDegree) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kRadius * std::asin(std::sqrt(h));
}

}  // namespace

struct MessengerRoad::Social {
    struct Contact {
        std::string name;  // the remark name, else the nick
        int64_t group = 0;
    };
    struct Account {
        std::map<std::string, Contact> contacts;
        uint32_t timeFlag = 1;                        // changes with every change of the list
        std::map<std::string, std::string> askedBy;   // requester -> verification text
        std::optional<std::pair<double, double>> place;  // longitude, latitude
        std::string phone;
        AddPolicy policy = AddPolicy::Verify;
        std::string question, answer;
    };
    std::map<std::string, Account> accounts;
};

MessengerRoad::Social& MessengerRoad::socialLocked() {
    if (!social_) social_ = std::make_shared<Social>();
    return *social_;
}

void MessengerRoad::setAddPolicy(const std::string& nick, AddPolicy policy, const std::string& question,
                                 const std::string& answer) {
    std::lock_guard lock(mutex_);
    auto& account = socialLocked().accounts[nick];
    account.policy = policy;
    account.question = question;
    account.answer = answer;
}

std::string MessengerRoad::phoneNumberOf(const std::string& nick) {
    std::lock_guard lock(mutex_);
    auto& account = socialLocked().accounts[nick];
    if (account.phone.empty()) {
        // A number of the account's own, the same in every run: 138 0013 and four digits.
        uint32_t hash = 2166136261u;
        for (unsigned char c : nick) hash = (hash ^ c) * 16777619u;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04u", hash % 10000);
        account.phone = std::string("1380013") + digits;
    }
    return account.phone;
}

std::string MessengerRoad::phoneHashOf(const std::string& nick) { return hashPhone(phoneNumberOf(nick)); }

std::vector<std::string> MessengerRoad::contactsOf(const std::string& nick) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> nicks;
    for (const auto& [id, contact] : socialLocked().accounts[nick].contacts) nicks.push_back(id);
    return nicks;
}

void MessengerRoad::tellContact(const std::string& to, uint8_t operation, const std::string& from,
                                const std::string& message) {
    std::shared_ptr<Connection> target;
    {
        std::lock_guard lock(mutex_);
        if (auto it = online_.find(to); it != online_.end()) target = it->second;
    }
    const bool siteForm = !target || usesSiteForm(*target);
    const std::string notice =
        im::Record().u8(operation).str(siteForm ? kUserSitePrefix + from : from).str(from).str(message).bytes();
    if (target)
        sendTo(*target, kOperationTipPush, 0, 2,
                     im::Record().str("").u32(static_cast<uint32_t>(base::Clock::now())).u8(kTipContact)
                         .str(notice).bytes());
    else
        waitOffline(to, kTipContact, from, notice);
}

bool MessengerRoad::handleContacts(const std::shared_ptr<Connection>& connection, uint32_t cmd,
                                   uint32_t seq, const std::string& body) {
    if (cmd != kGetContact && cmd != kAddContact && cmd != kChgContact && cmd != kDelContact &&
        cmd != kAckContact && cmd != kGetGroup && cmd != kContactsFlag && cmd != kSearchLatent)
        return false;
    const std::string me = accountOf(*connection);
    if (me.empty()) {
        sendTo(*connection, cmd, seq, 0, im::Record().u32(1).bytes());
        return true;
    }
    im::Reader reader(body);
    // Phone numbers are given outside the lock (phoneNumberOf takes it).
    auto entry = [&](const std::string& nick, const std::string& name, int64_t group) {
        return im::Record().str(idFor(*connection, nick)).str(name).str(phoneHashOf(nick)).str("").i64(group);
    };
    // Tips to send once the reply is out: (to, operation, message).
    std::vector<std::tuple<std::string, uint8_t, std::string>> tips;
    std::string reply;
    std::map<std::string, std::string> noted{{"loginId", me}};

    switch (cmd) {
    case kGetContact: {
        const uint32_t sentFlag = reader.u32();
        std::vector<std::pair<std::string, Social::Contact>> list;
        uint32_t flag;
        {
            std::lock_guard lock(mutex_);
            auto& mine = socialLocked().accounts[me];
            flag = mine.timeFlag;
            if (sentFlag != flag) list.assign(mine.contacts.begin(), mine.contacts.end());
        }
        std::vector<im::Record> records;
        for (const auto& [nick, contact] : list) records.push_back(entry(nick, contact.name, contact.group));
        reply = im::Record().u32(reader.failed() ? 1 : 0).records(records).u32(flag).bytes();
        noteCall("getContact", noted);
        break;
    }
    case kAddContact: {
        im::Reader contact(reader.record());
        const std::string id = contact.str();
        const std::string name = contact.str();
        const uint8_t addType = reader.u8();
        const std::string message = reader.str();
        const std::string other = nickOf(id);
        const bool known = !reader.failed() && !contact.failed() && other != me && isAccount(other);
        uint32_t result = 0, flag = 0;
        uint8_t state = 0;
        std::string question;
        {
            std::lock_guard lock(mutex_);
            auto& social = socialLocked();
            auto& mine = social.accounts[me];
            auto& theirs = social.accounts[other];
            if (!known) {
                result = kAddUnknownAccount;
            } else if (mine.contacts.count(other)) {
                result = 0;  // already a contact: nothing new
            } else if (theirs.policy == AddPolicy::Refuse) {
                result = kAddRefused;
            } else if (theirs.policy == AddPolicy::Question) {
                question = theirs.question;
                result = addType != 16 ? kAddNeedsAnswer : message == theirs.answer ? 0 : kAddWrongAnswer;
            } else if (theirs.policy == AddPolicy::Verify) {
                if (addType != 1) {
                    result = kAddNeedsVerification;
                } else if (theirs.askedBy.count(me)) {
                    result = kAddAlreadyAsked;
                } else {
                    theirs.askedBy[me] = message;
                    state = 1;  // asked, not added yet
                    tips.emplace_back(other, kOpAsks, message);
                }
            }
            if (result == 0 && state == 0 && !mine.contacts.count(other)) {
                mine.contacts[other] = {name.empty() ? other : name, 0};
                ++mine.timeFlag;
                tips.emplace_back(other, kOpAddedYou, "");
            }
            flag = mine.timeFlag;
        }
        noted["contact"] = other;
        noted["result"] = std::to_string(result);
        noteCall("addContact", noted);
        reply = im::Record().u32(result).u8(state).record(entry(known ? other : nickOf(id), name, 0)).u32(flag)
                    .str("").str(question).bytes();
        break;
    }
    case kAckContact: {
        const uint8_t answer = reader.u8();
        const std::string other = nickOf(reader.str());
        uint32_t result = kNotPending, flag = 0;
        std::string name = other;
        {
            std::lock_guard lock(mutex_);
            auto& social = socialLocked();
            auto& mine = social.accounts[me];
            if (!reader.failed() && mine.askedBy.erase(other)) {
                result = 0;
                if (answer == 0) {
                    mine.contacts[other] = {other, 0};
                    ++mine.timeFlag;
                    auto& theirs = social.accounts[other];
                    theirs.contacts[me] = {me, 0};
                    ++theirs.timeFlag;
                    tips.emplace_back(other, kOpAccepted, "");
                }
            }
            flag = mine.timeFlag;
        }
        noted["contact"] = other;
        noteCall("ackContact", noted);
        reply = im::Record().u32(result).u8(0).record(entry(other, name, 0)).u32(flag).str("").bytes();
        break;
    }
    case kChgContact:
    case kDelContact: {
        const auto entries = cmd == kDelContact ? reader.strings() : reader.records();
        std::vector<std::string> deleted;
        uint32_t flag;
        {
            std::lock_guard lock(mutex_);
            auto& mine = socialLocked().accounts[me];
            for (const auto& item : entries) {
                if (cmd == kDelContact) {
                    if (mine.contacts.erase(nickOf(item))) deleted.push_back(item);
                    continue;
                }
                im::Reader change(item);
                const int64_t mask = change.i64();
                const std::string other = nickOf(change.str());
                const std::string name = change.str();
                if (!change.failed() && (mask & 1) && mine.contacts.count(other)) mine.contacts[other].name = name;
            }
            if (!reader.failed()) ++mine.timeFlag;
            flag = mine.timeFlag;
        }
        noteCall(cmd == kDelContact ? "delContact" : "chgContact", noted);
        const uint32_t result = reader.failed() ? 1 : 0;
        reply = cmd == kDelContact ? im::Record().u32(result).strings(deleted).u32(flag).bytes()
                                   : im::Record().u32(result).records({}).u32(flag).bytes();
        break;
    }
    case kGetGroup: {
        std::vector<im::Record> groups;
        groups.push_back(im::Record().i64(0).i64(0).str("我的好友"));
        groups.push_back(im::Record().i64(1).i64(0).str("同事"));
        reply = im::Record().u32(0).records(groups).u32(kGroupStamp).bytes();
        noteCall("getGroup", noted);
        break;
    }
    case kContactsFlag: {
        // The asked ids that are on the account's list and are messenger users.
        std::vector<std::string> found;
        const auto asked = reader.strings();
        {
            std::lock_guard lock(mutex_);
            auto& mine = socialLocked().accounts[me];
            for (const auto& id : asked)
                if (mine.contacts.count(nickOf(id))) found.push_back(id);
        }
        noted["asked"] = std::to_string(asked.size());
        noteCall("contactsFlag", noted);
        reply = im::Record().u32(reader.failed() ? 1 : 0).strings(found).bytes();
        break;
    }
    case kSearchLatent: {
        const uint32_t type = reader.u32();
        const double longitude = reader.count() > 1 ? reader.dbl() : 0;
        const double latitude = reader.count() > 2 ? reader.dbl() : 0;
        std::vector<std::pair<std::string, int32_t>> hits;  // nick, distance
        std::string reason = type == 8 ? "可能认识的人" : "附近的人";
        {
            std::lock_guard lock(mutex_);
            auto& social = socialLocked();
            auto& mine = social.accounts[me];
            if (type == 3) {
                mine.place.reset();
            } else if (type == 9 || type == 10) {
                mine.place = std::make_pair(longitude, latitude);
                for (const auto& [nick, account] : social.accounts)
                    if (nick != me && account.place)
                        hits.emplace_back(nick, int32_t(distanceMetres(*mine.place, *account.place)));
            } else if (type == 8) {
                // Those who have the account on their list, but not it them.
                for (const auto& [nick, account] : social.accounts)
                    if (nick != me && account.contacts.count(me) && !mine.contacts.count(nick))
                        hits.emplace_back(nick, 0);
            }
        }
        std::vector<im::Record> found;
        for (const auto& [nick, distance] : hits)
            found.push_back(im::Record().str(idFor(*connection, nick)).str(nick).str(phoneHashOf(nick)).str(reason)
                                .i32(distance).i32(0).str("").str(""));
        const bool known = type == 3 || type == 8 || type == 9 || type == 10;
        noted["type"] = std::to_string(type);
        noteCall("searchLatent", noted);
        reply = im::Record().u32(!reader.failed() && known ? 0 : 1).records(found).bytes();
        break;
    }
    }
    sendTo(*connection, cmd, seq, 0, reply);
    for (const auto& [to, operation, message] : tips) tellContact(to, operation, me, message);
    return true;
}

}  // namespace sandbox
