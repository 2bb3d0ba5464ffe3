#include "sandbox/MessengerWebRoad.h"

#include <optional>
#include <set>
#include <utility>

#include <httplib.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        auto item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) items.push_back(std::move(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string withoutPrefix(const std::string& id) {
    return id.size() > 8 && id.compare(0, 8, MessengerWebRoad::kSitePrefix) == 0 ? id.substr(8) : std::string();
}

}  // namespace

MessengerWebRoad::MessengerWebRoad(const std::string& dataFolder, TokenCheck tokenCheck)
    : folder_(base::appendPath(dataFolder, "messenger-web")), tokenCheck_(std::move(tokenCheck)) {}

std::string MessengerWebRoad::settingsPath() const { return base::appendPath(folder_, "settings.json"); }
std::string MessengerWebRoad::statePath() const { return base::appendPath(folder_, "web.json"); }

bool MessengerWebRoad::prepare() {
    if (!base::createDirectories(folder_)) return false;
    std::lock_guard lock(mutex_);
    if (auto stored = readJsonFile(settingsPath()); stored && stored->is_object()) settings_ = *stored;
    if (auto stored = readJsonFile(statePath()); stored && stored->is_object()) state_ = *stored;
    return true;
}

base::Json MessengerWebRoad::settingsOf(const std::string& nick) const {
    std::lock_guard lock(mutex_);
    auto found = settings_.find(nick);
    return found != settings_.end() ? *found : base::Json::object();
}

base::Json MessengerWebRoad::stateOf(const std::string& section, const std::string& nick) const {
    std::lock_guard lock(mutex_);
    const auto s = state_.find(section);
    if (s == state_.end()) return nullptr;
    const auto found = s->find(nick);
    return found != s->end() ? *found : base::Json(nullptr);
}

void MessengerWebRoad::setState(const std::string& section, const std::string& nick, base::Json value) {
    std::lock_guard lock(mutex_);
    state_[section][nick] = std::move(value);
    writeJsonFile(statePath(), state_);
}

bool MessengerWebRoad::isAccount(const std::string& nick) const {
    if (nick.empty() || !accounts_.list) return false;
    for (const auto& account : accounts_.list())
        if (account == nick) return true;
    return false;
}

void MessengerWebRoad::refuse(int status, httplib::Response& response) const {
    answerError(response, status, std::string(refusalOf(status).reason));
}

void MessengerWebRoad::answer(httplib::Response& response, const base::Json& data) {
    response.set_content(base::Json{{"code", 200}, {"msg", ""}, {"data", data}}.dump(), "application/json");
}

void MessengerWebRoad::answerError(httplib::Response& response, int code, const std::string& message) {
    response.status = 200;  // the service answers its errors in the body
    response.set_content(base::Json{{"code", code}, {"msg", message}}.dump(), "application/json");
}

std::string MessengerWebRoad::parameter(const httplib::Request& request, const std::string& key) {
    if (request.has_param(key)) return request.get_param_value(key);
    if (request.has_file(key)) return request.get_file_value(key).content;
    return {};
}

std::optional<std::string> MessengerWebRoad::caller(const httplib::Request& request, httplib::Response& response,
                                                    bool byUserId) const {
    const auto query = request.target.find('?');
    if (query != std::string::npos && request.target.find("token=", query) != std::string::npos) {
        answerError(response, 400, "credentials do not go in the URL");
        return std::nullopt;
    }
    std::string token = request.get_header_value("token");
    if (token.empty() && request.method == "POST") token = parameter(request, "token");
    if (token.empty() || parameter(request, "ver").empty()) {
        answerError(response, 400, "token and ver are required");
        return std::nullopt;
    }
    const auto owns = [&](const std::string& nick) { return tokenCheck_ && tokenCheck_(nick, token); };
    if (byUserId) {
        const std::string nick = withoutPrefix(parameter(request, "userId"));
        if (nick.empty()) {
            answerError(response, 400, "userId is required");
            return std::nullopt;
        }
        if (!owns(nick)) {
            answerError(response, 401, "not logged in");
            return std::nullopt;
        }
        return nick;
    }
    if (accounts_.list)
        for (const auto& nick : accounts_.list())
            if (owns(nick)) return nick;
    answerError(response, 401, "not logged in");
    return std::nullopt;
}

base::Json MessengerWebRoad::profileOf(const std::string& nick, bool own, const std::string& baseUrl) const {
    base::Json profile = {{"kv_id", nick}, {"kvnick", nick}, {"gender", "0"}, {"province", ""}, {"city", ""},
                          {"md5_phone", accounts_.phoneHash ? accounts_.phoneHash(nick) : ""}};
    const auto avatar = stateOf("avatars", nick);
    if (avatar.is_string())
        profile["avatar"] = baseUrl + "/pnweb/avatar/" + avatar.get<std::string>();
    else if (const std::string picture = accounts_.picture ? accounts_.picture(nick) : ""; !picture.empty())
        profile["avatar"] = baseUrl + picture;
    profile["self_desc"] = accounts_.isSeller && accounts_.isSeller(nick) ? "A seller of the marketplace" : "";
    if (own) {
        profile["phone_num"] = accounts_.phoneNumber ? accounts_.phoneNumber(nick) : "";
        profile["userIdentity"] = accounts_.isSeller && accounts_.isSeller(nick) ? 1 : 0;
        profile["settingValues"] = settingsOf(nick);
    }
    return profile;
}

void MessengerWebRoad::install(httplib::Server& server) {
    installProfiles(server);
    installOperations(server);
    installPlugins(server);
    installUploads(server);
    installCloudHistory(server);
    server.Get(R"(/pnweb/.*)", [](const httplib::Request&, httplib::Response& response) {
        answerError(response, 404, "no such service");
    });
    server.Post(R"(/pnweb/.*)", [](const httplib::Request&, httplib::Response& response) {
        answerError(response, 404, "no such service");
    });
}

void MessengerWebRoad::installProfiles(httplib::Server& server) {
    const auto baseUrlOf = [](const httplib::Request& request) {
        return "http://" + request.get_header_value("Host");
    };

    server.Get("/pnweb/api/pnuser/setting.json", [this](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        const std::string key = parameter(request, "settingKey");
        noteCall("setting", base::Json{{"userId", *nick}, {"settingKey", key}});
        if (key.empty()) return answerError(response, 400, "settingKey is required");
        base::Json all = settingsOf(*nick);
        base::Json data = base::Json::object();
        if (key == "all")
            data = all;
        else if (all.contains(key))
            data[key] = all[key];
        answer(response, data);
    });

    server.Post("/pnweb/api/pnuser/updateSetting.json", [this](const httplib::Request& request,
                                                             httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        const std::string key = parameter(request, "settingKey");
        noteCall("updateSetting", base::Json{{"userId", *nick}, {"settingKey", key}});
        if (key.empty() || !request.has_param("settingValue"))
            return answerError(response, 400, "settingKey and settingValue are required");
        base::Json data;
        {
            std::lock_guard lock(mutex_);
            settings_[*nick][key] = parameter(request, "settingValue");
            data = settings_[*nick];
            writeJsonFile(settingsPath(), settings_);
        }
        answer(response, data);
    });

    server.Get("/pnweb/api/pnuser/updateClientInfo.json", [this](const httplib::Request& request,
                                                               httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        const std::string ttid = parameter(request, "ttid");
        noteCall("updateClientInfo", base::Json{{"userId", *nick}, {"ttid", ttid}});
        if (ttid.empty()) return answerError(response, 400, "ttid is required");
        setState("clients", *nick, base::Json{{"ttid", ttid}, {"md5_mac", parameter(request, "md5_mac")}});
        answer(response, base::Json::object());
    });

    server.Get("/pnweb/api/pzuser/user.json", [this, baseUrlOf](const httplib::Request& request,
                                                              httplib::Response& response) {
        const auto nick = caller(request, response, false);
        if (!nick) return;
        const std::string asked = parameter(request, "userId");
        noteCall("user", base::Json{{"caller", *nick}, {"userId", asked}});
        if (asked.empty()) return answerError(response, 400, "userId is required");
        if (!isAccount(asked)) return answerError(response, 404, "no such user");
        answer(response, profileOf(asked, asked == *nick, baseUrlOf(request)));
    });

    const auto profileList = [this, baseUrlOf](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, false);
        if (!nick) return;
        const std::string uids = parameter(request, "uids");
        noteCall("userList", base::Json{{"caller", *nick}, {"uids", uids}});
        if (uids.empty()) return answerError(response, 400, "uids is required");
        base::Json users = base::Json::array();
        for (const auto& id : splitList(uids)) {
            const auto user = withoutPrefix(id);
            if (!isAccount(user)) continue;
            auto profile = profileOf(user, false, baseUrlOf(request));
            profile["kv_id"] = kSitePrefix + user;
            users.push_back(std::move(profile));
        }
        answer(response, base::Json{{"users", users}});
    };
    server.Get("/pnweb/api/pzuser/userList.json", profileList);
    server.Post("/pnweb/api/v2/users/profiles.json", profileList);

    server.Get("/pnweb/api/v2/account/profile.json", [this, baseUrlOf](const httplib::Request& request,
                                                                     httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        noteCall("profile", base::Json{{"userId", *nick}});
        auto profile = profileOf(*nick, true, baseUrlOf(request));
        profile.erase("kv_id");
        profile["user_id"] = kSitePrefix + *nick;
        answer(response, profile);
    });

    server.Post("/pnweb/api/v2/contacts.json", [this](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        if (parameter(request, "PUT") != "true") return answerError(response, 400, "PUT=true is required");
        const auto digests = splitList(parameter(request, "contacts"));
        noteCall("contacts", base::Json{{"userId", *nick}, {"count", digests.size()}});
        setState("contacts", *nick, digests);
        answer(response, base::Json{{"count", digests.size()}});
    });

    server.Get("/pnweb/api/v2/contacts/activated.json", [this](const httplib::Request& request,
                                                             httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        noteCall("activated", base::Json{{"userId", *nick}});
        std::set<std::string> uploaded;
        if (const auto stored = stateOf("contacts", *nick); stored.is_array())
            for (const auto& digest : stored)
                if (digest.is_string()) uploaded.insert(digest.get<std::string>());
        base::Json contacts = base::Json::array();
        if (accounts_.list)
            for (const auto& account : accounts_.list()) {
                const auto digest = accounts_.phoneHash ? accounts_.phoneHash(account) : "";
                if (account != *nick && uploaded.count(digest))
                    contacts.push_back({{"kv_id", kSitePrefix + account}, {"md5_phone", digest}});
            }
        answer(response, base::Json{{"contacts", contacts}});
    });

    server.Get("/pnweb/muliuserstatus.aw", [this](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, false);
        if (!nick) return;
        const std::string uids = parameter(request, "uids");
        noteCall("onlineStatus", base::Json{{"caller", *nick}, {"uids", uids}});
        std::string text;
        for (const auto& id : splitList(uids)) {
            const auto user = withoutPrefix(id).empty() ? id : withoutPrefix(id);
            const bool online = accounts_.isOnline && accounts_.isOnline(user);
            text += id + ":" + (online ? "1" : "0") + ";";
        }
        response.set_content(text, "text/plain");
    });

    server.Get("/pnweb/getRealCid.aw", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("toId")) {
            // The light form the chat asks before it opens: no credentials, both ids with the
            // app's site prefix; the seller's own account receives its messages.
            const std::string to = parameter(request, "toId"), from = parameter(request, "fromId");
            noteCall("realCid", base::Json{{"toId", to}, {"fromId", from}, {"charset", parameter(request, "charset")}});
            if (to.empty() || from.empty()) return answerError(response, 400, "toId and fromId are required");
            const std::string appPrefix = "derodizu";
            const auto user = to.rfind(appPrefix, 0) == 0 ? to.substr(appPrefix.size()) : std::string();
            response.set_content("realcid='" + (isAccount(user) ? appPrefix + user : std::string()) + "';", "text/plain");
            return;
        }
        const auto nick = caller(request, response, false);
        if (!nick) return;
        const std::string cid = parameter(request, "cid");
        noteCall("realCid", base::Json{{"caller", *nick}, {"cid", cid}});
        const auto user = withoutPrefix(cid).empty() ? cid : withoutPrefix(cid);
        response.set_content("realcid='" + std::string(isAccount(user) ? cid : "") + "';", "text/plain");
    });
}

void MessengerWebRoad::installOperations(httplib::Server& server) {
    server.Get("/pnweb/ops/kivworld/menu.json", [this](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        noteCall("kivZoneMenu", base::Json{{"userId", *nick}});
        answer(response, base::Json::array({{{"itemId", 1}, {"name", "Shake"}, {"useable", 1}},
                                            {{"itemId", 2}, {"name", "Prize tree"}, {"useable", 1}},
                                            {{"itemId", 3}, {"name", "Lucky draw"}, {"useable", 0}}}));
    });
    server.Get("/pnweb/ops/prizetree/typeList.json", [this](const httplib::Request& request,
                                                          httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        noteCall("prizeTreeTypes", base::Json{{"userId", *nick}});
        answer(response, base::Json::array({{{"type", 1}, {"name", "Coupon"}}, {{"type", 2}, {"name", "Points"}}}));
    });
}

}  // namespace sandbox
