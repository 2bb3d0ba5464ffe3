#include "sandbox/AppServerRoad.h"

#include <httplib.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/StringUtil.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr char kSuccessMessage[] = "成功";
constexpr char kJsonType[] = "application/json;charset=UTF-8";

// What a call keeps in memory, roughly: its fields and the parsed data beside them.
size_t weightOf(const AppServerRoad::Call& call) {
    size_t weight = call.contentType.size() + call.origin.size() + call.page.size();
    for (const auto& [name, value] : call.fields)
        weight += 2 * (name.size() + value.size());
    return weight;
}

std::string field(const AppServerRoad::Call& call, const char* key) {
    auto found = call.fields.find(key);
    return found == call.fields.end() ? "" : found->second;
}

// Reads one call: the fields of a URL-encoded form body (the first of a repeated key wins;
// a GET's come from its query, only so that it can be recorded and refused).
AppServerRoad::Call readCall(const httplib::Request& request) {
    AppServerRoad::Call call;
    call.method = request.method;
    call.contentType = request.get_header_value("Content-Type");
    std::string text;
    if (request.method == "GET") {
        auto mark = request.target.find('?');
        if (mark != std::string::npos)
            text = request.target.substr(mark + 1);
    } else if (base::asciiLowercase(call.contentType)
                   .rfind("application/x-www-form-urlencoded", 0) == 0) {
        text = request.body;
    }
    httplib::Params parsed;
    httplib::detail::parse_query_text(text, parsed);
    for (const auto& [key, value] : parsed)
        call.fields.emplace(key, value);
    call.api = field(call, "api");
    call.origin = "http://" + request.get_header_value("Host");
    if (call.fields.count("data") > 0)
        call.data = base::parseJson(field(call, "data")).value_or(nullptr);
    return call;
}

// A call's fields for the sandbox's record: the form's fields, with "data" taken apart
// into its members when it holds an object.
base::Json recordedFields(const AppServerRoad::Call& call) {
    base::Json fields = base::Json::object();
    for (const auto& [key, value] : call.fields)
        if (key != "data" || !call.data.is_object())
            fields[key] = value;
    if (call.data.is_object())
        for (auto member = call.data.begin(); member != call.data.end(); ++member)
            fields[member.key()] = member.value();
    return fields;
}

base::Json document(int retCod, const std::string& retMsg, const base::Json& data) {
    return {{"ret", {{"retCod", retCod}, {"retMsg", retMsg}}}, {"data", data}};
}

}  // namespace

AppServerRoad::AppServerRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "appserver")) {}

bool AppServerRoad::prepare() {
    return loadApps(folder_, kDefaultAppKey, [this](const std::string& key,
                                                    const std::string& secret) {
        registerApp(key, secret);
    });
}

void AppServerRoad::install(httplib::Server& server) {
    // `this` and the server outlive the handlers (see Road.h).
    auto handle = [this, &server](const httplib::Request& request, httplib::Response& response) {
        Call call = readCall(request);
        std::optional<Reply> scripted;
        base::Json reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto queued = scripts_.find(call.api);
            if (queued != scripts_.end() && !queued->second.empty()) {
                scripted = std::move(queued->second.front());
                queued->second.pop_front();
            } else {
                reply = answerLocked(call);
            }
            calls_.push(call, weightOf(call));
        }
        noteCall(call.api, recordedFields(call));
        if (scripted) {
            answerScripted(server, *scripted, response);
            return;
        }
        response.set_content(base::dumpJson(reply), kJsonType);
    };
    server.Get(kEndpointPath, handle);
    server.Post(kEndpointPath, handle);

    auto page = [this, &server](const httplib::Request& request, httplib::Response& response) {
        Call call = readCall(request);
        call.page = request.matches[1];
        std::optional<Reply> scripted;
        std::optional<std::string> body;
        std::string secret;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto queued = scripts_.find(call.api);
            if (!call.api.empty() && queued != scripts_.end() && !queued->second.empty()) {
                scripted = std::move(queued->second.front());
                queued->second.pop_front();
            } else if (auto found = pages_.find(call.page); found != pages_.end()) {
                body = found->second(call);
                auto app = apps_.find(field(call, "appKey"));
                if (app == apps_.end()) app = apps_.find(kDefaultAppKey);
                if (app != apps_.end()) secret = app->second;
            }
            calls_.push(call, weightOf(call));
        }
        noteCall("page/" + call.page, recordedFields(call));
        if (scripted) {
            answerScripted(server, *scripted, response);
        } else if (body) {
            response.set_header("secSign", pageSignOf(*body, secret));
            response.set_content(*body, "text/html;charset=UTF-8");
        } else {
            response.status = 404;
            response.set_content("no such page\n", "text/plain");
        }
    };
    const std::string pagePattern = std::string(kPagePath) + "([A-Za-z0-9_.-]+)";
    server.Get(pagePattern, page);
    server.Post(pagePattern, page);
}

void AppServerRoad::answerScripted(const httplib::Server& server, const Reply& scripted,
                                   httplib::Response& response) {
    if (scripted.delaySeconds > 0)
        delay(server, scripted.delaySeconds);
    response.status = scripted.status;
    for (const auto& [name, value] : scripted.headers)
        response.set_header(name, value);
    response.set_content(scripted.body, scripted.contentType.c_str());
}

void AppServerRoad::refuse(int status, httplib::Response& response) const {
    response.status = status;
    response.set_content(replyBody(kBadRequest, refusalOf(status).message), kJsonType);
}

base::Json AppServerRoad::answerLocked(Call& call) {
    auto refuse = [&call](int code, const std::string& message) {
        call.answeredCode = code;
        return document(code, message, base::Json::object());
    };
    if (call.method != "POST" || call.fields.count("appKey") == 0 ||
        call.fields.count("data") == 0 || call.fields.count("sign") == 0)
        return refuse(kBadRequest, "请求格式错误");

    auto app = apps_.find(field(call, "appKey"));
    if (app == apps_.end())
        return refuse(kInvalidAppKey, "应用不存在");

    if (field(call, "sign") != signOf(call.fields, app->second))
        return refuse(kInvalidSign, "签名错误");

    if (!call.data.is_object())
        return refuse(kBadRequest, "参数格式错误");

    // The check is the gateway road's; it never calls back into this road, so asking it
    // under this road's lock cannot deadlock.
    std::string sid = field(call, "sid");
    bool live = !sid.empty() && isLive_ && isLive_(sid);
    if ((!sid.empty() && !live) || (sid.empty() && sessionAPIs_.count(call.api) > 0))
        return refuse(kSessionExpired, "用户登录过期");

    auto degraded = degraded_.find(call.api);
    if (degraded != degraded_.end())
        return document(0, kSuccessMessage,
                        {{"degradatedCode", degraded->second.first},
                         {"degradatedMsg", degraded->second.second}});

    auto result = results_.find(call.api);
    if (result != results_.end())
        return document(0, kSuccessMessage, result->second);
    auto handler = handlers_.find(call.api);
    if (handler != handlers_.end()) {
        Answer answer = handler->second(call);
        call.answeredCode = answer.retCod;
        return document(answer.retCod, answer.retMsg, answer.data);
    }
    return document(0, kSuccessMessage, {{"api", call.api}, {"params", call.data}});
}

std::string AppServerRoad::replyBody(int retCod, const std::string& retMsg,
                                     const base::Json& data) {
    return base::dumpJson(document(retCod, retMsg, data));
}

std::string AppServerRoad::signOf(const std::map<std::string, std::string>& fields,
                                  const std::string& secret) {
    std::string text = secret;
    for (const auto& [key, value] : fields) {
        if (key != "sign")
            text += key + value;
    }
    text += secret;
    return base::md5Hex(text);
}

void AppServerRoad::registerApp(const std::string& appKey, const std::string& appSecret) {
    std::lock_guard<std::mutex> lock(mutex_);
    apps_[appKey] = appSecret;
}

std::string AppServerRoad::appSecret(const std::string& appKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = apps_.find(appKey);
    return found == apps_.end() ? "" : found->second;
}

void AppServerRoad::setSessionCheck(std::function<bool(const std::string& sid)> isLive) {
    std::lock_guard<std::mutex> lock(mutex_);
    isLive_ = std::move(isLive);
}

void AppServerRoad::requireSession(const std::string& api) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessionAPIs_.insert(api);
}

void AppServerRoad::setResult(const std::string& api, const base::Json& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_[api] = data;
}

void AppServerRoad::setHandler(const std::string& api, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handler)
        handlers_[api] = std::move(handler);
    else
        handlers_.erase(api);
}

std::string callerNick(const AppServerRoad::Call& call, const GatewayRoad& sessions) {
    auto sid = call.fields.find("sid");
    return sid == call.fields.end() ? std::string() : sessions.nickOfSession(sid->second);
}

AppServerRoad::Handler AppServerRoad::handler(const std::string& api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = handlers_.find(api);
    return found == handlers_.end() ? Handler() : found->second;
}

void AppServerRoad::degrade(const std::string& api, int degradatedCode,
                            const std::string& degradatedMsg) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (degradatedCode == 0)
        degraded_.erase(api);
    else
        degraded_[api] = {degradatedCode, degradatedMsg};
}

void AppServerRoad::setPage(const std::string& name, PageHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[name] = std::move(handler);
}

std::string AppServerRoad::pageSignOf(const std::string& body, const std::string& secret) {
    const size_t markup = body.find('<');
    return base::md5Hex(secret + (markup == std::string::npos ? body : body.substr(markup)) +
                        secret);
}

void AppServerRoad::script(const std::string& api, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[api].push_back(std::move(reply));
}

std::vector<AppServerRoad::Call> AppServerRoad::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.all();
}

std::vector<AppServerRoad::Call> AppServerRoad::calls(const std::string& api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Call> matching;
    calls_.forEach([&](const Call& call) {
        if (call.api == api)
            matching.push_back(call);
    });
    return matching;
}

void AppServerRoad::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace sandbox
