#include "sandbox/MessengerCloudHistory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "base/Clock.h"
#include "base/AppSettings.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr char kCloudSite[] = "derodizu";
constexpr int kMissing = 50006, kForbidden = 50007, kWrongPassword = 50008;
constexpr int kUnknownKey = 51001, kBadToken = 51003, kBadQueryToken = 51004;

double cloudNow() { return base::Clock::now(); }

std::string cloudSalt(const char* key) { return base::jsonString(base::AppSettings::value("messenger"), key); }

base::Json cloudError(int code, const std::string& message) { return {{"retCode", code}, {"msg", message}}; }

std::string field(const std::map<std::string, std::string>& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? "" : it->second;
}

std::optional<double> numberField(const std::map<std::string, std::string>& params, const char* key) {
    const std::string text = field(params, key);
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// An account named in the site form, without its prefix; "" for another form.
std::string cloudAccount(const std::string& id) {
    const std::string prefix = kCloudSite;
    return id.size() > prefix.size() && id.compare(0, prefix.size(), prefix) == 0 ? id.substr(prefix.size()) : "";
}

// Applies one change of the journal to the state: its "push" appended to the array at its
// "path" (a list of object keys, made on the way when missing), or its "set" put there. False
// for a change that does not fit the state.
bool applyChange(base::Json& state, const base::Json& change) {
    if (!change.is_object() || !change.contains("path") || !change["path"].is_array() ||
        change.contains("push") == change.contains("set"))
        return false;
    base::Json* at = &state;
    for (const auto& key : change["path"]) {
        if (!key.is_string() || !(at->is_object() || at->is_null())) return false;
        at = &(*at)[key.get<std::string>()];
    }
    if (change.contains("set")) {
        *at = change["set"];
        return true;
    }
    if (!at->is_array() && !at->is_null()) return false;
    at->push_back(change["push"]);
    return true;
}

}  // namespace

MessengerCloudHistory::MessengerCloudHistory(std::string folder)
    : path_(base::appendPath(folder, "cloud-history.json")),
      journalPath_(base::appendPath(folder, "cloud-history.journal")) {}

MessengerCloudHistory::~MessengerCloudHistory() {
    if (journalFd_ >= 0) ::close(journalFd_);
}

void MessengerCloudHistory::load() {
    std::lock_guard lock(mutex_);
    // What is on disk, and only that: a load after a restart of the sandbox starts from the
    // snapshot, not from what this instance holds in memory.
    state_ = {{"accounts", base::Json::object()}, {"tribes", base::Json::object()}};
    if (auto document = readJsonFile(path_); document && document->is_object() &&
                                              base::jsonObject(*document, "accounts").is_object() &&
                                              base::jsonObject(*document, "tribes").is_object())
        state_ = *document;
    // The changes made after the snapshot was written, in order; those of an older snapshot
    // (left by a stop between writing the snapshot and removing the journal) are already in it.
    const int64_t generation = base::jsonInt(state_, "generation");
    bool replayed = false;
    if (auto journal = base::readTextFile(journalPath_)) {
        std::istringstream lines(*journal);
        for (std::string line; std::getline(lines, line);) {
            // A last line cut short by a stop in the middle of its write is left out.
            const auto change = base::parseJson(line);
            if (change && change->is_object() && base::jsonInt(*change, "generation") == generation)
                replayed = applyChange(state_, *change) || replayed;
        }
    }
    if (replayed || base::fileExists(journalPath_)) save();
}

void MessengerCloudHistory::save() {
    if (journalFd_ >= 0) {
        ::close(journalFd_);
        journalFd_ = -1;
    }
    state_["generation"] = base::jsonInt(state_, "generation") + 1;
    if (writeJsonFile(path_, state_)) base::removeItem(journalPath_);
}

void MessengerCloudHistory::change(const std::vector<std::string>& path, const char* operation, base::Json value) {
    base::Json line = {{"generation", base::jsonInt(state_, "generation")}, {"path", base::Json(path)},
                       {operation, std::move(value)}};
    applyChange(state_, line);
    // One line appended per change: a relayed message costs the same however long the history
    // has grown, where writing the whole state each time made the server slower with every one.
    if (journalFd_ < 0) {
        base::createDirectories(base::deletingLastPathComponent(journalPath_));
        journalFd_ = ::open(journalPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (journalFd_ < 0) return;
    }
    const std::string text = base::dumpJson(line) + "\n";
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(journalFd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
}

base::Json& MessengerCloudHistory::account(const std::string& nick) {
    auto& accounts = state_["accounts"];
    if (!accounts.contains(nick))
        change({"accounts", nick}, "set",
               {{"since", std::floor(cloudNow())}, {"stat", 1}, {"qpwdToken", ""}, {"chats", base::Json::object()}});
    return accounts[nick];
}

std::string MessengerCloudHistory::issueServiceToken(const std::string& nick) {
    const std::string token = randomHex(16), key = randomHex(4);
    std::lock_guard lock(mutex_);
    serviceTokens_[key] = ServiceToken{token, nick, cloudNow() + kTokenLife};
    return base::dumpJson({{"token", token}, {"uniqkey", key}, {"expire", kTokenLife}});
}

void MessengerCloudHistory::keepChatAt(const std::string& from, const std::string& to, int64_t uuid,
                                       const base::Json& parts, double time) {
    if (parts.empty()) return;
    std::lock_guard lock(mutex_);
    account(from);
    account(to);
    change({"accounts", from, "chats", to}, "push", {{"direction", 0}, {"time", time}, {"uuid", uuid}, {"msg", parts}});
    change({"accounts", to, "chats", from}, "push", {{"direction", 1}, {"time", time}, {"uuid", uuid}, {"msg", parts}});
}

double MessengerCloudHistory::keptTime() {
    const int64_t now = std::llround(cloudNow() * 1000);
    lastKeptMs_ = std::max(now, lastKeptMs_ + 1);
    return static_cast<double>(lastKeptMs_) / 1000;
}

void MessengerCloudHistory::keepChat(const std::string& from, const std::string& to, int64_t uuid,
                                     const base::Json& parts) {
    double time;
    {
        std::lock_guard lock(mutex_);
        time = keptTime();
    }
    keepChatAt(from, to, uuid, parts, time);
}

void MessengerCloudHistory::addTribeMember(const std::string& tribeId, const std::string& nick) {
    std::lock_guard lock(mutex_);
    const auto& members = state_["tribes"][tribeId]["members"];
    if (!members.is_array()) change({"tribes", tribeId, "members"}, "set", base::Json::array());
    if (std::find(members.begin(), members.end(), base::Json(nick)) == members.end())
        change({"tribes", tribeId, "members"}, "push", nick);
}

void MessengerCloudHistory::keepTribeMessage(const std::string& tribeId, const std::string& from, int64_t uuid,
                                             const base::Json& parts) {
    addTribeMember(tribeId, from);
    std::lock_guard lock(mutex_);
    change({"tribes", tribeId, "msgs"}, "push",
           {{"fromid", kCloudSite + from}, {"time", keptTime()}, {"uuid", uuid}, {"msg", parts}});
}

void MessengerCloudHistory::setEnabled(const std::string& nick, bool enabled) {
    std::lock_guard lock(mutex_);
    auto& state = account(nick);
    if (enabled && state["stat"] != 1) change({"accounts", nick, "since"}, "set", std::floor(cloudNow()));
    change({"accounts", nick, "stat"}, "set", enabled ? 1 : 0);
}

// The caller's account once the credentials verify; otherwise the error to answer.
std::optional<base::Json> MessengerCloudHistory::check(const std::map<std::string, std::string>& params,
                                                       bool history, std::string& nick) {
    for (const char* key : {"now", "appid", "actor", "token", "key"})
        if (field(params, key).empty()) return cloudError(kMissing, std::string(key) + " is required");
    if (field(params, "appid") != "pn_ios") return cloudError(kMissing, "unknown appid");
    const std::string now = field(params, "now"), actor = field(params, "actor");
    auto found = serviceTokens_.find(field(params, "key"));
    if (found == serviceTokens_.end() || found->second.expires <= cloudNow())
        return cloudError(kUnknownKey, "the service token is unknown or has expired");
    if (cloudAccount(actor) != found->second.nick) return cloudError(kForbidden, "the actor does not own the token");
    const std::string expected =
        base::md5Hex(cloudSalt("cloudHistoryTokenSalt") + found->second.token + "pn_ios" + now + actor);
    if (field(params, "token") != expected) return cloudError(kBadToken, "the token does not verify");
    nick = found->second.nick;
    if (!history) return std::nullopt;
    auto& state = account(nick);
    const std::string queryToken = base::jsonString(state, "qpwdToken");
    if (base::jsonInt(state, "stat") != 1) return cloudError(kBadQueryToken, "history is switched off");
    if (queryToken.empty() ||
        field(params, "pwd") != "_" + base::md5Hex(cloudSalt("cloudHistoryQuerySalt") + queryToken + now + actor))
        return cloudError(kBadQueryToken, "the query password token does not verify");
    return std::nullopt;
}

base::Json MessengerCloudHistory::logPage(const base::Json& messages, const std::map<std::string, std::string>& params,
                                          bool tribe) {
    const auto begin = numberField(params, "btime"), end = numberField(params, "etime");
    const auto count = numberField(params, "count");
    if (!begin || !end || !count || *count < 1) return cloudError(kMissing, "btime, etime and count are required");
    std::vector<base::Json> window;
    for (const auto& message : messages) {
        const double time = base::jsonDouble(message, "time");
        if (time >= *begin && std::floor(time) <= *end) window.push_back(message);
    }
    std::stable_sort(window.begin(), window.end(), [](const base::Json& a, const base::Json& b) {
        return base::jsonDouble(a, "time") < base::jsonDouble(b, "time");
    });
    const size_t take = std::min(window.size(), static_cast<size_t>(*count));
    base::Json list = base::Json::array();
    for (size_t i = 0; i < take; ++i) {
        base::Json message = window[i];
        if (tribe) message["time"] = static_cast<int64_t>(std::floor(base::jsonDouble(message, "time")));
        list.push_back(std::move(message));
    }
    if (field(params, "order") == "1") std::reverse(list.begin(), list.end());
    base::Json result = {{"msgs", list}, {"slice", take < window.size() ? 1 : 0}};
    if (take < window.size()) {
        // The next page starts at the first message left out, and always moves on.
        double next = base::jsonDouble(window[take], "time");
        if (next <= *begin) next = *begin + 0.001;
        result["reqTime"] = next;
    }
    return result;
}

base::Json MessengerCloudHistory::answer(const std::string& api, const std::map<std::string, std::string>& params,
                                         std::string* caller) {
    const bool history = api == "chat/relation" || api == "chat/log/binary" || api == "chat/log/group" ||
                         api == "tribe/log";
    std::lock_guard lock(mutex_);
    std::string nick;
    if (auto refused = check(params, history, nick)) return *refused;
    if (caller) *caller = nick;
    auto& state = account(nick);
    const std::string now = field(params, "now"), actor = field(params, "actor");
    auto stateResult = [&] {
        return base::Json{{"retCode", 0}, {"result", {{"stat", state["stat"]}, {"btime", state["since"]}}}};
    };
    if (api == "auth/chat/getQStat") return stateResult();
    if (api == "auth/chat/setQStat") {
        const std::string stat = field(params, "stat");
        if (stat != "0" && stat != "1") return cloudError(kMissing, "stat is 0 or 1");
        if (stat == "1" && state["stat"] != 1) change({"accounts", nick, "since"}, "set", std::floor(cloudNow()));
        change({"accounts", nick, "stat"}, "set", stat == "1" ? 1 : 0);
        return stateResult();
    }
    if (api == "auth/chat/authQPwd") {
        const std::string given = field(params, "qpwd");
        if (given.empty()) return cloudError(kMissing, "qpwd is required");
        const auto password = passwordOf_ ? passwordOf_(nick) : std::nullopt;
        const std::string digest = base::md5Hex(password.value_or("")).substr(1);
        if (!password || given != "_" + base::md5Hex(cloudSalt("cloudHistoryQuerySalt") + digest + now + actor))
            return cloudError(kWrongPassword, "wrong query password");
        change({"accounts", nick, "qpwdToken"}, "set", randomHex(16));
        return {{"retCode", 0}, {"result", {{"token", state["qpwdToken"]}}}};
    }
    if (api == "contact/recent") {
        const auto count = numberField(params, "count");
        if (!count || *count < 1) return cloudError(kMissing, "count is required");
        std::vector<base::Json> contacts;
        for (const auto& [peer, messages] : state["chats"].items()) {
            double received = 0, sent = 0;
            for (const auto& message : messages) {
                const double time = base::jsonDouble(message, "time");
                if (base::jsonInt(message, "direction") == 0)
                    sent = std::max(sent, time);
                else
                    received = std::max(received, time);
            }
            contacts.push_back({{"cntId", kCloudSite + peer}, {"cntRcv", received}, {"cntSnd", sent}});
        }
        std::sort(contacts.begin(), contacts.end(), [](const base::Json& a, const base::Json& b) {
            return std::max(base::jsonDouble(a, "cntRcv"), base::jsonDouble(a, "cntSnd")) >
                   std::max(base::jsonDouble(b, "cntRcv"), base::jsonDouble(b, "cntSnd"));
        });
        if (contacts.size() > static_cast<size_t>(*count)) contacts.resize(static_cast<size_t>(*count));
        return {{"retCode", 0}, {"result", {{"cnts", contacts}}}};
    }
    if (api == "tribe/log") {
        const std::string tribeId = field(params, "tribeid");
        if (tribeId.empty()) return cloudError(kMissing, "tribeid is required");
        const auto& tribes = state_["tribes"];
        const auto& members = tribes.contains(tribeId) ? base::jsonArray(tribes[tribeId], "members") : base::Json();
        if (!members.is_array() || std::find(members.begin(), members.end(), base::Json(nick)) == members.end())
            return cloudError(kForbidden, "not a member of the group");
        auto page = logPage(base::jsonArray(tribes[tribeId], "msgs"), params, true);
        if (page.contains("retCode")) return page;
        page["tribeid"] = tribeId;
        return {{"retCode", 0}, {"result", page}};
    }
    const std::string peer = cloudAccount(field(params, "uid"));
    if (peer.empty()) return cloudError(kMissing, "uid is required");
    const base::Json messages = state["chats"].contains(peer) ? state["chats"][peer] : base::Json::array();
    if (api == "chat/relation") {
        const auto begin = numberField(params, "btime"), end = numberField(params, "etime");
        if (!begin || !end) return cloudError(kMissing, "btime and etime are required");
        std::vector<int64_t> days;
        for (const auto& message : messages) {
            const double time = base::jsonDouble(message, "time");
            if (time < *begin || time > *end) continue;
            const int64_t day = static_cast<int64_t>(std::floor(time / 86400)) * 86400;
            if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
        }
        std::sort(days.begin(), days.end());
        return {{"retCode", 0}, {"result", {{"uid", field(params, "uid")}, {"dates", days}}}};
    }
    if (api == "chat/log/binary" || api == "chat/log/group") {
        auto page = logPage(messages, params, false);
        if (page.contains("retCode")) return page;
        page["uid"] = field(params, "uid");
        page["actor"] = actor;
        return {{"retCode", 0}, {"result", page}};
    }
    return cloudError(kMissing, "no such call");
}

}  // namespace sandbox
