#include "sandbox/MicroblogRoad.h"

#include <httplib.h>

#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/TextEncoding.h"
#include "base/Utf16.h"
#include "net/UrlParts.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

// Named, not anonymous: the sandbox is built as one unit with the other roads.
namespace microblog_road {

constexpr char kAuthorisePath[] = "/microblog/oauth2/authorize";
constexpr char kHeadPath[] = "/microblog/head/";
constexpr char kExpireIn[] = "604800";

// Scheme, host and path of an address; the query and fragment do not take part.
std::string redirectKey(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.scheme.empty() || parts.host.empty()) return {};
    return parts.scheme + "://" + parts.host + parts.path;
}

void answerJson(httplib::Response& response, const base::Json& body) {
    response.set_content(base::dumpJson(body), "application/json; charset=utf-8");
}

base::Json success(base::Json data) {
    return {{"ret", 0}, {"errcode", 0}, {"msg", "ok"}, {"data", std::move(data)}};
}

base::Json failure(int ret, int errcode, const char* message) {
    return {{"ret", ret}, {"errcode", errcode}, {"msg", message}, {"data", nullptr}};
}

std::string param(const httplib::Request& request, const char* name) {
    if (request.has_param(name)) return request.get_param_value(name);
    if (request.has_file(name)) return request.get_file_value(name).content;
    return {};
}

}  // namespace microblog_road

MicroblogRoad::MicroblogRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "microblog")) {
    apps_[kDefaultAppKey] = microblog_road::redirectKey(kDefaultRedirectURI);
}

bool MicroblogRoad::prepare() {
    if (!base::createDirectories(base::appendPath(folder_, "posts"))) return false;
    auto users = seededList(base::appendPath(folder_, "users.json"), "users", [] {
        base::Json idols = base::Json::array({
            {{"nick", "阿花"}, {"name", "ahua"}, {"head", "/img/logo-1.png"}},
            {{"nick", "Zoë"}, {"name", "zoe"}, {"head", "/img/logo-2.png"}},
            {{"nick", "bob"}, {"name", "bob"}, {"head", ""}},
            {{"nick", "小店主"}, {"name", "shopkeeper"}, {"head", "/img/logo-3.png"}},
        });
        return base::Json{{"users", base::Json::array({{{"account", "weibo_shopper"},
                                                         {"password", randomHex(8)},
                                                         {"nick", "逛街达人"},
                                                         {"idols", idols}}})}};
    });
    if (!users) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    users_ = std::move(*users);
    return true;
}

void MicroblogRoad::registerApp(const std::string& appKey, const std::string& redirectURI) {
    std::lock_guard<std::mutex> guard(mutex_);
    apps_[appKey] = microblog_road::redirectKey(redirectURI);
}

void MicroblogRoad::addUser(const base::Json& user) {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::string account = base::jsonString(user, "account");
    for (auto& existing : users_) {
        if (base::jsonString(existing, "account") == account) {
            existing = user;
            return;
        }
    }
    users_.push_back(user);
}

const base::Json* MicroblogRoad::userLocked(const std::string& account) const {
    for (const auto& user : users_)
        if (!account.empty() && base::jsonString(user, "account") == account) return &user;
    return nullptr;
}

base::Json MicroblogRoad::issueLocked(const std::string& account) {
    if (!userLocked(account)) return base::Json::object();
    Token token{account, randomHex(16), randomHex(16)};
    const std::string access = randomHex(16);
    tokens_[access] = token;
    return {{"access_token", access}, {"openid", token.openid}, {"openkey", token.openkey}};
}

base::Json MicroblogRoad::issueToken(const std::string& account) {
    std::lock_guard<std::mutex> guard(mutex_);
    return issueLocked(account);
}

std::vector<MicroblogRoad::Post> MicroblogRoad::posts() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return posts_;
}

std::vector<MicroblogRoad::Call> MicroblogRoad::calls() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_.all();
}

bool MicroblogRoad::redirectRegistered(const std::string& clientId, const std::string& redirectURI) const {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto app = apps_.find(clientId);
    const std::string key = microblog_road::redirectKey(redirectURI);
    return app != apps_.end() && !key.empty() && app->second == key;
}

std::string MicroblogRoad::authorisePage(const std::string& clientId, const std::string& redirectURI,
                                         const std::string& message) const {
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>微博授权</title></head><body>"
        "<p>&nbsp;</p><h1>授权 darev 访问你的微博帐号</h1>";
    if (!message.empty()) html += "<p id=\"message\">" + escapeHtml(message) + "</p>";
    html += "<form id=\"authorise\" method=\"post\" action=\"" + std::string(microblog_road::kAuthorisePath) + "\">";
    html += "<input type=\"hidden\" name=\"client_id\" value=\"" + escapeHtml(clientId) + "\">";
    html += "<input type=\"hidden\" name=\"redirect_uri\" value=\"" + escapeHtml(redirectURI) + "\">";
    html += "<input type=\"text\" name=\"account\" value=\"\" placeholder=\"微博帐号\">"
            "<input type=\"password\" name=\"password\" value=\"\" placeholder=\"密码\">"
            "<input type=\"submit\" value=\"授权\"></form></body></html>";
    return html;
}

void MicroblogRoad::install(httplib::Server& server) {
    using namespace microblog_road;
    // `this` outlives the server (see Road.h).
    server.Get(kAuthorisePath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string clientId = param(request, "client_id");
        const std::string redirect = param(request, "redirect_uri");
        if (param(request, "response_type") != "token" || !redirectRegistered(clientId, redirect)) {
            response.status = 400;
            response.set_content("unknown app or redirect address\n", "text/plain; charset=utf-8");
            return;
        }
        response.set_content(authorisePage(clientId, redirect, ""), "text/html; charset=utf-8");
    });
    server.Post(kAuthorisePath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string clientId = param(request, "client_id");
        const std::string redirect = param(request, "redirect_uri");
        if (!redirectRegistered(clientId, redirect)) {
            response.status = 400;
            response.set_content("unknown app or redirect address\n", "text/plain; charset=utf-8");
            return;
        }
        base::Json token;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            const base::Json* user = userLocked(param(request, "account"));
            if (user && base::jsonString(*user, "password") == param(request, "password"))
                token = issueLocked(param(request, "account"));
        }
        if (!token.is_object() || token.empty()) {
            response.set_content(authorisePage(clientId, redirect, "帐号或密码错误"), "text/html; charset=utf-8");
            return;
        }
        std::string location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&");
        location += "access_token=" + base::jsonString(token, "access_token") + "&expire_in=" + kExpireIn +
                    "&openid=" + base::jsonString(token, "openid") +
                    "&openkey=" + base::jsonString(token, "openkey") + "&refresh_token=" + randomHex(16) +
                    "&name=" + base::percentEncode(param(request, "account"));
        response.status = 302;
        response.set_header("Location", location);
    });

    // Every API call: the app, the token and its open id; answers under the lock.
    auto api = [this](const std::string& path,
                      std::function<base::Json(const base::Json& user, const httplib::Request&)> answer) {
        return [this, path, answer](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> guard(mutex_);
            const auto token = tokens_.find(param(request, "access_token"));
            const bool known = apps_.count(param(request, "oauth_consumer_key")) && token != tokens_.end() &&
                               token->second.openid == param(request, "openid");
            const base::Json* user = known ? userLocked(token->second.account) : nullptr;
            const base::Json body = user ? answer(*user, request) : failure(3, 36, "invalid token");
            calls_.push({path, base::jsonInt(body, "ret", -1) == 0}, path.size());
            // Form fields, multipart ones too; a file part by its size alone.
            std::map<std::string, std::string> fields;
            for (const auto& [key, value] : request.params)
                fields.emplace(key, value);
            for (const auto& [key, part] : request.files)
                fields.emplace(key, part.filename.empty() ? part.content
                                                          : "(file, " + std::to_string(part.content.size()) + " bytes)");
            noteCall(path, fields);
            answerJson(response, body);
        };
    };
    server.Get("/microblog/api/user/info", api("api/user/info", [](const base::Json& user, const httplib::Request&) {
        return success({{"nick", base::jsonString(user, "nick")},
                        {"name", base::jsonString(user, "account")},
                        {"openid", ""}});
    }));
    // A followed account's picture at any size: the picture the data names.
    server.Get(std::string(kHeadPath) + "([^/]+)(/[0-9]+)?",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const std::string name = request.matches[1];
                   std::string head;
                   {
                       std::lock_guard<std::mutex> guard(mutex_);
                       for (const auto& user : users_)
                           for (const auto& idol : base::jsonArray(user, "idols"))
                               if (base::jsonString(idol, "name") == name) head = base::jsonString(idol, "head");
                   }
                   if (head.empty() || head.front() != '/') {
                       response.status = 404;
                       return;
                   }
                   response.status = 302;
                   response.set_header("Location", "http://" + request.get_header_value("Host") + head);
               });
    server.Get("/microblog/api/friends/idollist",
               api("api/friends/idollist", [](const base::Json& user, const httplib::Request& request) {
                   const base::Json idols = user.contains("idols") && user["idols"].is_array() ? user["idols"]
                                                                                              : base::Json::array();
                   const size_t start = std::strtoul(param(request, "startindex").c_str(), nullptr, 10);
                   size_t count = std::strtoul(param(request, "reqnum").c_str(), nullptr, 10);
                   if (count == 0 || count > 1000) count = 30;
                   const std::string origin = "http://" + request.get_header_value("Host");
                   base::Json info = base::Json::array();
                   for (size_t at = start; at < idols.size() && info.size() < count; ++at) {
                       base::Json idol = idols[at];
                       // The service answers a picture's base address; the client appends a size.
                       const std::string head = base::jsonString(idol, "head");
                       if (!head.empty() && head.front() == '/')
                           idol["head"] = origin + kHeadPath + base::percentEncode(base::jsonString(idol, "name"));
                       info.push_back(idol);
                   }
                   return success({{"info", info}, {"hasnext", start + info.size() < idols.size() ? 0 : 1}});
               }));
    auto publish = [this](bool withPicture) {
        return [this, withPicture](const base::Json& user, const httplib::Request& request) {
            const std::string content = param(request, "content");
            const size_t length = base::utf16Length(content);
            if (length == 0 || length > 140) return failure(1, 4, "content length error");
            Post post{base::jsonString(user, "account"), content, "", 0};
            const std::string id = randomHex(8);
            if (withPicture) {
                if (!request.has_file("pic") || request.get_file_value("pic").content.empty())
                    return failure(1, 9, "picture missing");
                const std::string bytes = request.get_file_value("pic").content;
                const bool png = bytes.size() > 4 && bytes.compare(1, 3, "PNG") == 0;
                post.picturePath = base::appendPath(base::appendPath(folder_, "posts"), id + (png ? ".png" : ".jpg"));
                post.pictureBytes = bytes.size();
                if (!base::writeFileAtomically(post.picturePath, std::string_view(bytes)))
                    return failure(4, 10, "could not keep the picture");
            }
            posts_.push_back(post);
            return success({{"id", id}, {"time", 0}});
        };
    };
    server.Post("/microblog/api/t/add_pic", api("api/t/add_pic", publish(true)));
    server.Post("/microblog/api/t/add", api("api/t/add", publish(false)));
}

}  // namespace sandbox
