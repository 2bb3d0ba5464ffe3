// The messenger's cloud-history service: what the messenger server relayed, kept per account
// (one-to-one chats by peer, the messages of the groups the account is in), answered by time
// under the service's signed credentials. Served by the messenger web road under
// /pnweb/imcloud/ (form POSTs; MessengerWebRoadCloud.cpp); the service login tokens are handed
// out by the messenger server over the connection (token type 20).
//
// Every call carries now, appid "pn_ios", actor ("derodizu" + account), key (a service login
// token's uniqkey) and token: hex MD5 of salt B + that token + "pn_ios" + now + actor. History
// queries also carry pwd: "_" + hex MD5 of salt A + the account's query-password token + now +
// actor. authQPwd's qpwd is "_" + hex MD5 of salt A + P + now + actor, P the hex MD5 of the
// account's query password (its messenger password) without its first digit; it answers a new
// query-password token. The salts are the app settings "messenger"."cloudHistoryQuerySalt" (A)
// and "cloudHistoryTokenSalt" (B).
//
// Replies: {"retCode": 0, "result": {...}}; errors {"retCode": code, "msg": text}: 50006 a
// parameter missing or malformed, 50007 an actor that is not the token's account or a group the
// account is not in, 50008 a wrong query password, 51001 an unknown or expired key, 51003 a
// token that does not verify, 51004 a query-password token that does not verify, or history
// switched off.
// - auth/chat/getQStat, setQStat (stat 0 or 1): {"stat", "btime"}, history on since btime.
// - auth/chat/authQPwd (qpwd): {"token"}.
// - chat/relation (uid, btime, etime): {"uid", "dates"}: the UTC day starts with messages.
// - chat/log/binary and chat/log/group (uid, btime, etime, count, order): {"uid", "actor",
//   "msgs": [{"direction", "time", "uuid", "msg": [["T"|"P", value]...]}], "slice", "reqTime"}.
//   Messages with btime <= time and whole seconds <= etime, oldest first (newest first within
//   the page for order 1), at most count; "slice" 1 when more follow, from "reqTime".
// - tribe/log (tribeid, btime, etime, count, order): {"tribeid", "msgs": [{"fromid", "time"
//   (whole seconds), "uuid", "msg"}], "slice", "reqTime"}.
// - contact/recent (count): {"cnts": [{"cntId", "cntRcv", "cntSnd"}]}, newest first.
// State lives in <data>/messenger/cloud-history.json, a snapshot written at load, and
// cloud-history.journal beside it: each change since, one JSON line appended as it is made,
// replayed over the snapshot at the next load and then folded into it.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace sandbox {

class MessengerCloudHistory final {
public:
    static constexpr double kTokenLife = 3600;
    // The account's messenger password (its query password), nullopt for an unknown account.
    using PasswordOf = std::function<std::optional<std::string>(const std::string& nick)>;

    explicit MessengerCloudHistory(std::string folder);
    ~MessengerCloudHistory();
    MessengerCloudHistory(const MessengerCloudHistory&) = delete;
    MessengerCloudHistory& operator=(const MessengerCloudHistory&) = delete;
    void setPasswordOf(PasswordOf passwordOf) { passwordOf_ = std::move(passwordOf); }
    void load();

    // A service login token for the account, as the JSON text the messenger server hands out.
    std::string issueServiceToken(const std::string& nick);
    // Keeps a relayed one-to-one message ("msg" parts) for both accounts.
    void keepChat(const std::string& from, const std::string& to, int64_t uuid, const base::Json& parts);
    // Keeps a relayed group message (the sender becomes a member).
    void keepTribeMessage(const std::string& tribeId, const std::string& from, int64_t uuid, const base::Json& parts);
    // Keeps an account as a member of a group (its log is open to it).
    void addTribeMember(const std::string& tribeId, const std::string& nick);
    // Tests: switches an account's history on or off.
    void setEnabled(const std::string& nick, bool enabled);
    // Tests: a message kept at a chosen time.
    void keepChatAt(const std::string& from, const std::string& to, int64_t uuid, const base::Json& parts,
                    double time);

    // Answers one call: `api` the path after /imcloud/, `params` the form's fields. The reply
    // document; `account` names the caller once its credentials were checked.
    base::Json answer(const std::string& api, const std::map<std::string, std::string>& params,
                      std::string* account);

private:
    struct ServiceToken {
        std::string token, nick;
        double expires = 0;
    };
    std::optional<base::Json> check(const std::map<std::string, std::string>& params, bool history,
                                    std::string& nick);
    base::Json logPage(const base::Json& messages, const std::map<std::string, std::string>& params, bool tribe);
    base::Json& account(const std::string& nick);  // mutex_ held
    // Applies a change to the state and appends it to the journal: `operation` "set" puts
    // `value` at `path` (a list of object keys), "push" appends it to the array there. mutex_ held.
    void change(const std::vector<std::string>& path, const char* operation, base::Json value);
    void save();  // the snapshot written, the journal folded into it; mutex_ held
    // The time a relayed message is kept under: now in whole milliseconds, later than every
    // one kept before, so paging by time neither repeats nor skips messages relayed within
    // the same millisecond. mutex_ held.
    double keptTime();

    std::string path_, journalPath_;
    int journalFd_ = -1;  // the journal, opened for appending at the first change
    int64_t lastKeptMs_ = 0;
    PasswordOf passwordOf_;
    std::mutex mutex_;
    std::map<std::string, ServiceToken> serviceTokens_;  // by uniqkey
    // {"accounts": {nick: {"since", "stat", "qpwdToken", "chats": {peer: [message]}}},
    //  "tribes": {id: {"members": [nick], "msgs": [message]}}}
    base::Json state_ = {{"accounts", base::Json::object()}, {"tribes", base::Json::object()}};
};

}  // namespace sandbox
