#include "sandbox/MessengerWebRoad.h"

#include <optional>
#include <utility>

#include <httplib.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

void answerError(httplib::Response& response, int code, const std::string& message) {
    response.status = 200;  // the service answers its errors in the body
    response.set_content(base::Json{{"code", code}, {"msg", message}}.dump(), "application/json");
}

// The value of a parameter: a form field for a POST, a query value otherwise.
std::string parameter(const httplib::Request& request, const std::string& key) {
    return request.has_param(key) ? request.get_param_value(key) : std::string();
}

}  // namespace

MessengerWebRoad::MessengerWebRoad(const std::string& dataFolder, TokenCheck tokenCheck)
    : folder_(base::appendPath(dataFolder, "messenger-web")), tokenCheck_(std::move(tokenCheck)) {}

std::string MessengerWebRoad::settingsPath() const { return base::appendPath(folder_, "settings.json"); }

std::string MessengerWebRoad::hashToken(const std::string& token) {
    return base::md5Hex(base::md5Hex(token)) + "_v1";
}

bool MessengerWebRoad::prepare() {
    if (!base::createDirectories(folder_)) return false;
    std::lock_guard lock(mutex_);
    if (auto stored = readJsonFile(settingsPath()); stored && stored->is_object()) settings_ = *stored;
    return true;
}

base::Json MessengerWebRoad::settingsOf(const std::string& nick) const {
    std::lock_guard lock(mutex_);
    auto found = settings_.find(nick);
    return found != settings_.end() ? *found : base::Json::object();
}

void MessengerWebRoad::refuse(int status, httplib::Response& response) const {
    answerError(response, status, std::string(refusalOf(status).reason));
}

void MessengerWebRoad::install(httplib::Server& server) {
    // The account a call is made for, after its credentials are checked; nullopt when the
    // error has been answered.
    auto account = [this](const httplib::Request& request, httplib::Response& response,
                          bool post) -> std::optional<std::string> {
        if (request.target.find("token=") != std::string::npos &&
            request.target.find('?') < request.target.find("token=")) {
            answerError(response, 400, "credentials do not go in the URL");
            return std::nullopt;
        }
        const std::string token = post ? parameter(request, "token") : request.get_header_value("token");
        const std::string userId = parameter(request, "userId");
        if (token.empty() || userId.size() <= 8 || parameter(request, "ver").empty()) {
            answerError(response, 400, "token, userId and ver are required");
            return std::nullopt;
        }
        const std::string nick = userId.substr(8);
        if (userId.compare(0, 8, kSitePrefix) != 0 || !tokenCheck_ || !tokenCheck_(nick, token)) {
            answerError(response, 401, "not logged in");
            return std::nullopt;
        }
        return nick;
    };

    server.Get("/pnweb/api/pnuser/setting.json",
               [this, account](const httplib::Request& request, httplib::Response& response) {
                   const auto nick = account(request, response, false);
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
                   response.set_content(base::Json{{"code", 200}, {"msg", ""}, {"data", data}}.dump(),
                                        "application/json");
               });

    server.Post("/pnweb/api/pnuser/updateSetting.json",
                [this, account](const httplib::Request& request, httplib::Response& response) {
                    const auto nick = account(request, response, true);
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
                    response.set_content(base::Json{{"code", 200}, {"msg", ""}, {"data", data}}.dump(),
                                         "application/json");
                });

    server.Get(R"(/pnweb/.*)", [](const httplib::Request&, httplib::Response& response) {
        answerError(response, 404, "no such service");
    });
    server.Post(R"(/pnweb/.*)", [](const httplib::Request&, httplib::Response& response) {
        answerError(response, 404, "no such service");
    });
}

}  // namespace sandbox
