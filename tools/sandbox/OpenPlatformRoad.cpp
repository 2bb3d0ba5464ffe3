#include "sandbox/OpenPlatformRoad.h"

#include <algorithm>
#include <cmath>

#include <httplib.h>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/StringUtil.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr char kTimestampPattern[] = "yyyy-MM-dd HH:mm:ss";

std::string param(const OpenPlatformRoad::Call& call, const char* key) {
    auto found = call.params.find(key);
    return found == call.params.end() ? "" : found->get<std::string>();
}

base::Json errorReply(int code, const std::string& msg, const std::string& subCode,
                      const std::string& subMsg) {
    return {{"error_response",
             {{"code", code}, {"msg", msg}, {"sub_code", subCode}, {"sub_msg", subMsg}}}};
}

// Reads one call: the parameters of the query and of a form body (the query's win).
OpenPlatformRoad::Call readCall(const httplib::Request& request) {
    OpenPlatformRoad::Call call;
    call.httpMethod = request.method;
    call.params = base::Json::object();
    auto mark = request.target.find('?');
    if (mark != std::string::npos) call.query = request.target.substr(mark + 1);
    auto addAll = [&](const std::string& text) {
        httplib::Params parsed;
        httplib::detail::parse_query_text(text, parsed);
        for (const auto& [key, value] : parsed)
            if (!call.params.contains(key)) call.params[key] = value;
    };
    addAll(call.query);
    call.body = request.body;
    std::string type = request.get_header_value("Content-Type");
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) addAll(call.body);
    call.method = param(call, "method");
    call.origin = "http://" + request.get_header_value("Host");
    return call;
}

}  // namespace

OpenPlatformRoad::OpenPlatformRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "openplatform")) {}

bool OpenPlatformRoad::prepare() {
    return loadApps(folder_, kDefaultAppKey, [this](const std::string& key,
                                                    const std::string& secret) {
        registerApp(key, secret);
    });
}

void OpenPlatformRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h).
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        Call call = readCall(request);
        std::optional<Reply> scripted;
        base::Json reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto queued = scripts_.find(call.method);
            if (queued != scripts_.end() && !queued->second.empty()) {
                scripted = std::move(queued->second.front());
                queued->second.pop_front();
            } else {
                reply = answerLocked(call);
            }
            calls_.push(call, 2 * (call.query.size() + call.body.size()));
        }
        noteCall(call.method, call.params);
        if (scripted) {
            response.status = scripted->status;
            response.set_content(scripted->body, scripted->contentType.c_str());
            return;
        }
        response.set_content(base::dumpJson(reply), "application/json;charset=UTF-8");
    };
    server.Get(kEndpointPath, handle);
    server.Post(kEndpointPath, handle);
}

// The platform's error form, its code the HTTP status ("isv.request-too-large", ...).
void OpenPlatformRoad::refuse(int status, httplib::Response& response) const {
    Refusal refusal = refusalOf(status);
    std::string subCode = "isv." + base::asciiLowercase(refusal.code);
    std::replace(subCode.begin(), subCode.end(), '_', '-');
    response.status = status;
    response.set_content(base::dumpJson(errorReply(status, refusal.reason, subCode, refusal.reason)),
                         "application/json;charset=UTF-8");
}

base::Json OpenPlatformRoad::answerLocked(Call& call) {
    auto fail = [&call](int code, const std::string& msg, const std::string& subCode,
                        const std::string& subMsg) {
        call.answeredCode = code;
        return errorReply(code, msg, subCode, subMsg);
    };
    auto app = apps_.find(param(call, "app_key"));
    if (app == apps_.end())
        return fail(kInvalidAppKey, "Invalid app key", "isv.appkey-not-exists",
                    "the app key is not registered");

    std::optional<base::Date> sent =
        base::DateFormatter(kTimestampPattern).parse(param(call, "timestamp"));
    // The text holds whole seconds: it is compared with the server's whole seconds, so a
    // client in step with the server is never off by the fraction.
    if (!sent || std::fabs(sent->timeIntervalSince1970() - std::floor(nowLocked())) > maxSkew_)
        return fail(kInvalidTimestamp, "Invalid timestamp", "isv.invalid-timestamp",
                    "the timestamp is missing, malformed or too far from the server time");

    std::map<std::string, std::string> signedParams;
    for (const auto& [key, value] : call.params.items())
        if (key != "sign") signedParams[key] = value.get<std::string>();
    if (param(call, "sign") != signOf(signedParams, app->second))
        return fail(kInvalidSignature, "Invalid signature", "isv.invalid-signature",
                    "the sign does not match the parameters");

    std::string session = param(call, "session");
    if (!session.empty() && sessions_.count(session) == 0)
        return fail(kInvalidSession, "Invalid session", "isv.session-expired",
                    "the session has expired");
    if (session.empty() && sessionMethods_.count(call.method) > 0)
        return fail(kInvalidSession, "Invalid session", "isv.session-missing",
                    "the method needs a session");

    if (auto handler = handlers_.find(call.method); handler != handlers_.end()) {
        MethodAnswer answer = handler->second(call.params, call.origin);
        if (answer.errorCode != 0)
            return fail(answer.errorCode, answer.msg, answer.subCode, answer.subMsg);
        return {{responseName(call.method), answer.result}};
    }
    auto result = results_.find(call.method);
    if (result == results_.end())
        return fail(kInvalidMethod, "Invalid method", "isv.method-not-exists",
                    "the method is not known");
    return {{responseName(call.method), result->second}};
}

std::string OpenPlatformRoad::responseName(const std::string& method) {
    static const std::string prefix = "virivo.";
    std::string name = method;
    for (size_t at; (at = name.find(prefix)) != std::string::npos;) name.erase(at, prefix.size());
    for (char& c : name)
        if (c == '.') c = '_';
    return name + "_response";
}

std::string OpenPlatformRoad::signOf(const std::map<std::string, std::string>& params,
                                     const std::string& secret) {
    std::string text = secret;
    for (const auto& [key, value] : params)
        if (key != "sign") text += key + value;
    text += secret;
    return base::md5Hex(text, base::HexCase::Upper);
}

double OpenPlatformRoad::nowLocked() const {
    if (clock_) return clock_();
    return base::Clock::now();
}

void OpenPlatformRoad::registerApp(const std::string& appKey, const std::string& appSecret) {
    std::lock_guard<std::mutex> lock(mutex_);
    apps_[appKey] = appSecret;
}

std::string OpenPlatformRoad::appSecret(const std::string& appKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = apps_.find(appKey);
    return found == apps_.end() ? "" : found->second;
}

void OpenPlatformRoad::setClock(std::function<double()> now) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(now);
}

void OpenPlatformRoad::setMaxClockSkew(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxSkew_ = seconds;
}

std::string OpenPlatformRoad::createSession() {
    std::string session = randomHex(16);
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.insert(session);
    return session;
}

void OpenPlatformRoad::expireSession(const std::string& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(session);
}

void OpenPlatformRoad::expireAllSessions() {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.clear();
}

void OpenPlatformRoad::requireSession(const std::string& method) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessionMethods_.insert(method);
}

void OpenPlatformRoad::setResult(const std::string& method, const base::Json& result) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_[method] = result;
    handlers_.erase(method);  // one answer per method: the later one
}

void OpenPlatformRoad::handleMethod(const std::string& method, MethodHandler handler) {
    handleMethod(method, [handler = std::move(handler)](const base::Json& params, const std::string&) {
        return handler(params);
    });
}

void OpenPlatformRoad::handleMethod(const std::string& method, OriginMethodHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[method] = std::move(handler);
    results_.erase(method);
}

void OpenPlatformRoad::script(const std::string& method, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[method].push_back(std::move(reply));
}

std::vector<OpenPlatformRoad::Call> OpenPlatformRoad::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.all();
}

void OpenPlatformRoad::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace sandbox
