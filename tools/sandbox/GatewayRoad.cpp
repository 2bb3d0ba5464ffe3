#include "sandbox/GatewayRoad.h"

#include <algorithm>
#include <cmath>

#include <httplib.h>

#include "base/Clock.h"
#include "base/Compression.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/StringUtil.h"
#include "base/Random.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr char kSuccess[] = "SUCCESS::调用成功";

// What a call keeps in memory, roughly: its query and body, the parameters and file parts
// read from them.
size_t weightOf(const GatewayRoad::Call& call) {
    return 2 * call.query.size() + 3 * call.body.size() + headersWeight(call.headers);
}
constexpr char kUnknownApp[] = "FAIL_SYS_APPKEY_NOT_EXIST::应用不存在";
constexpr char kExpiredRequest[] = "FAIL_SYS_EXPIRED_REQUEST::请求过期";
constexpr char kIllegalSign[] = "FAIL_SYS_ILLEGAL_SIGN::非法签名";
constexpr char kSessionInvalid[] = "ERR_SID_INVALID::SESSION过期";
constexpr char kRegistrationFault[] = "FAIL_SYS_SERVICE_FAULT::注册失败";

constexpr char kTimestampAPI[] = "zoze.common.getTimestamp";
constexpr char kNewDeviceAPI[] = "zoze.sys.newDeviceId";

std::string param(const GatewayRoad::Call& call, const char* key) {
    auto found = call.params.find(key);
    if (found == call.params.end() || !found->is_string())
        return "";
    return found->get<std::string>();
}

// Whole seconds of a "t" parameter; nullopt when it is not a decimal integer.
std::optional<long long> wholeSeconds(const std::string& text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void sendReply(httplib::Response& response, const GatewayRoad::Reply& reply) {
    response.status = reply.status;
    if (reply.gzip) {
        base::Data packed = base::gzipCompress(base::dataFromString(reply.body));
        response.set_header("Content-Encoding", "gzip");
        response.set_content(base::stringFromData(packed), reply.contentType.c_str());
    } else {
        response.set_content(reply.body, reply.contentType.c_str());
    }
}

// The value of `key`="..." (or unquoted) in a header such as Content-Disposition.
std::string headerAttribute(const std::string& header, const std::string& key) {
    size_t at = 0;
    while ((at = header.find(key + "=", at)) != std::string::npos) {
        bool wordStart = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
        at += key.size() + 1;
        if (!wordStart)
            continue;
        if (at < header.size() && header[at] == '"') {
            size_t close = header.find('"', at + 1);
            return header.substr(at + 1, close == std::string::npos ? close : close - at - 1);
        }
        return header.substr(at, header.find(';', at) - at);
    }
    return "";
}

struct Part {
    std::string name, filename, contentType, content;
};

// The parts of a multipart body; what does not parse is left out.
std::vector<Part> multipartParts(const std::string& body, const std::string& boundary) {
    std::vector<Part> parts;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0 || body.compare(at, 2, "\r\n") != 0)
            break;
        size_t headersEnd = body.find("\r\n\r\n", at);
        size_t next = headersEnd == std::string::npos ? headersEnd
                                                      : body.find("\r\n" + delimiter, headersEnd);
        if (next == std::string::npos)
            break;
        Part part;
        std::string headers = body.substr(at + 2, headersEnd - at - 2);
        for (size_t line = 0; line < headers.size();) {
            size_t lineEnd = std::min(headers.find("\r\n", line), headers.size());
            std::string text = headers.substr(line, lineEnd - line);
            if (base::asciiLowercase(text).rfind("content-disposition:", 0) == 0) {
                part.name = headerAttribute(text, "name");
                part.filename = headerAttribute(text, "filename");
            } else if (base::asciiLowercase(text).rfind("content-type:", 0) == 0) {
                part.contentType = std::string(base::trimWhitespace(std::string_view(text).substr(13)));
            }
            line = lineEnd + 2;
        }
        part.content = body.substr(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        at = next + 2;
    }
    return parts;
}

// Reads one call: the parameters of the query, those of a form body and the fields of a
// multipart body (its file parts left out). `dataText` gets the "data" text as received,
// "{}" when there is none.
GatewayRoad::Call readCall(const httplib::Request& request, std::string body,
                           std::string& dataText) {
    GatewayRoad::Call call;
    call.method = request.method;
    auto mark = request.target.find('?');
    if (mark != std::string::npos)
        call.query = request.target.substr(mark + 1);
    for (const auto& [name, value] : request.headers)
        call.headers.emplace_back(base::asciiLowercase(name), value);
    call.params = base::Json::object();
    auto add = [&](const std::string& key, const std::string& value) {
        if (!call.params.contains(key))
            call.params[key] = value;
    };
    for (const auto& [key, value] : request.params)
        add(key, value);
    std::string type = base::asciiLowercase(request.get_header_value("Content-Type"));
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
        httplib::Params form;
        httplib::detail::parse_query_text(body, form);
        for (const auto& [key, value] : form)
            add(key, value);
    } else if (type.rfind("multipart/form-data", 0) == 0) {
        std::string boundary =
            headerAttribute(request.get_header_value("Content-Type"), "boundary");
        for (const auto& part : multipartParts(body, boundary)) {
            if (part.filename.empty())
                add(part.name, part.content);
            else
                call.files.push_back({part.name, part.filename, part.contentType, part.content});
        }
    }
    call.body = std::move(body);
    call.api = param(call, "api");
    dataText = call.params.contains("data") ? param(call, "data") : "{}";
    if (call.params.contains("data")) {
        std::optional<base::Json> data = base::parseJson(dataText);
        if (data && data->is_object())
            call.params["data"] = *data;
    }
    return call;
}

}  // namespace

GatewayRoad::GatewayRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "gateway")),
      login_(std::make_unique<GatewayLoginApis>(folder_)),
      bigPipe_(std::make_unique<GatewayBigPipe>(
          [this](const base::Json& params, const std::string& dataText) {
              Call call;
              call.method = "GET";
              call.params = params;
              call.api = param(call, "api");
              std::lock_guard<std::mutex> lock(mutex_);
              Answer answer = answerLocked(call, dataText);
              call.answeredCode = answer.code.substr(0, answer.code.find("::"));
              calls_.push(call, weightOf(call) + 2 * dataText.size());
              noteCall(call.api, call.params.value("data", base::Json::object()));
              base::Json ret = base::Json::array({answer.code});
              if (!answer.subCode.empty())
                  ret.push_back(answer.subCode);
              return base::Json{{"api", call.api},
                                {"v", param(call, "v")},
                                {"ret", ret},
                                {"data", answer.data}};
          })) {}

bool GatewayRoad::prepare() {
    return loadApps(folder_, kDefaultAppKey,
                    [this](const std::string& key, const std::string& secret) {
                        registerApp(key, secret);
                    }) &&
           login_->prepare();
}

void GatewayRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h). Connections stay open between calls: the
    // client sends its calls one after another on one connection.
    login_->install(server);
    bigPipe_->install(server);
    auto handle = [this, &server](const httplib::Request& request, std::string body,
                                  httplib::Response& response) {
        std::string dataText;
        Call call = readCall(request, std::move(body), dataText);
        std::optional<Reply> scripted;
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto queued = scripts_.find(call.api);
            if (queued != scripts_.end() && !queued->second.empty()) {
                scripted = std::move(queued->second.front());
                queued->second.pop_front();
            } else {
                answer = answerLocked(call, dataText);
                call.answeredCode = answer.code.substr(0, answer.code.find("::"));
            }
            calls_.push(call, weightOf(call));
        }
        noteCall(call.api, call.params.value("data", base::Json::object()));
        if (scripted) {
            if (scripted->delaySeconds > 0)
                delay(server, scripted->delaySeconds);
            return sendReply(response, *scripted);
        }
        base::Json ret = base::Json::array({answer.code});
        if (!answer.subCode.empty())
            ret.push_back(answer.subCode);
        base::Json reply = {{"api", call.api},
                            {"v", param(call, "v")},
                            {"ret", ret},
                            {"data", answer.data}};
        response.set_content(base::dumpJson(reply), "application/json;charset=UTF-8");
    };
    auto get = [handle](const httplib::Request& request, httplib::Response& response) {
        handle(request, "", response);
    };
    server.Get(kEndpointPath, get);
    // A POST's body is read as raw bytes, multipart ones too (calls record the body as sent).
    auto post = [handle](const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader) {
        std::optional<std::string> body = readRawBody(request, reader);
        if (!body) {
            response.status = 400;
            return;
        }
        handle(request, std::move(*body), response);
    };
    server.Post(kEndpointPath, post);
}

// The gateway's form: a reply without an API, as the gateway gives to a request it cannot
// take as a call.
void GatewayRoad::refuse(int status, httplib::Response& response) const {
    Refusal refusal = refusalOf(status);
    base::Json reply = {
        {"ret", base::Json::array({std::string("FAIL_SYS_") + refusal.code + "::" + refusal.message})},
        {"data", base::Json::object()}};
    response.status = status;
    response.set_content(base::dumpJson(reply), "application/json;charset=UTF-8");
}

GatewayRoad::Answer GatewayRoad::answerLocked(const Call& call, const std::string& dataText) {
    auto app = apps_.find(param(call, "appKey"));
    if (app == apps_.end())
        return {kUnknownApp};

    // "t" is whole seconds, the fraction dropped: it is compared with the server's whole
    // seconds, so a client in step with the server is never off by the fraction.
    double now = nowLocked();
    auto seconds = static_cast<long long>(std::floor(now));
    std::optional<long long> t = wholeSeconds(param(call, "t"));
    if (!t || std::fabs(static_cast<double>(*t - seconds)) > maxSkew_)
        return {kExpiredRequest, {{"systime", std::to_string(seconds)}}};

    bool ecodeSigned = false;
    if (!signMatchesLocked(call, app->second, dataText, &ecodeSigned))
        return {kIllegalSign};

    std::string host;
    for (const auto& [name, value] : call.headers) {
        if (name == "host")
            host = value;
    }
    if (GatewayLoginApis::handles(call.api)) {
        GatewayLoginApis::RoadAccess road;
        road.createSession = [this, now](const std::string& nick, const std::string& userId) {
            Session made = createSessionLocked(nick, userId);
            base::Json session{{"sid", made.sid},
                               {"ecode", made.ecode},
                               {"time", std::to_string(static_cast<long long>(std::floor(now)))}};
            // The maker takes locks of its own only (the open platform's, the trade store's).
            if (platformSessionMaker_)
                if (std::string platform = platformSessionMaker_(nick); !platform.empty())
                    session["zapiSession"] = platform;
            return session;
        };
        road.nickOfSession = [this](const std::string& sid) {
            auto found = sessions_.find(sid);
            return found == sessions_.end() ? std::string() : found->second.nick;
        };
        auto login = login_->answer(call.api, call.params, host, app->second, road);
        return {login.code, login.data, login.subCode};
    }

    std::string sid = param(call, "sid");
    bool live = !sid.empty() && sessions_.count(sid) > 0;
    if ((!sid.empty() && !live) || (sid.empty() && sessionAPIs_.count(call.api) > 0))
        return {kSessionInvalid};
    if (!ecodeSigned && ecodeAPIs_.count(call.api) > 0)
        return {kIllegalSign};

    if (call.api == kTimestampAPI) {
        auto millis = static_cast<long long>(std::floor(now * 1000));
        return {kSuccess, {{"t", std::to_string(millis)}}};
    }
    if (call.api == kNewDeviceAPI) {
        if (failingRegistrations_ > 0) {
            --failingRegistrations_;
            return {kRegistrationFault};
        }
        return {kSuccess, {{"device_id", randomHex(16)}}};
    }
    const base::Json data = call.params.contains("data") && call.params["data"].is_object()
                                ? call.params["data"]
                                : base::Json::object();
    if (auto handler = apiHandlers_.find(call.api); handler != apiHandlers_.end()) {
        ApiAnswer answer = handler->second(data, "http://" + host);
        return {answer.code, answer.data};
    }
    if (auto handler = apiCallHandlers_.find(call.api); handler != apiCallHandlers_.end()) {
        const Session* session = live ? &sessions_.at(sid) : nullptr;
        ApiAnswer answer = handler->second(ApiCall{data, "http://" + host,
                                                   session ? session->nick : "",
                                                   session ? session->userId : "",
                                                   session ? session->sid : "", call.files});
        return {answer.code, answer.data};
    }
    return {kSuccess, {{"api", call.api}, {"echo", data}}};
}

bool GatewayRoad::signMatchesLocked(const Call& call, const std::string& secret,
                                    const std::string& dataText, bool* withEcode) const {
    std::string signedText = secret + "&" + base::md5Hex(param(call, "appKey")) + "&" +
                             param(call, "api") + "&" + param(call, "v") + "&" +
                             param(call, "imei") + "&" + param(call, "imsi") + "&" +
                             base::md5Hex(dataText) + "&" + param(call, "t");
    std::string sign = param(call, "sign");
    if (sign == base::md5Hex(signedText))
        return true;
    // A session's calls may be signed with its ecode in front. An expired session's ecode
    // still counts here, so that such a call is told its session expired, not that its sign
    // is wrong (the client logs in again only on the former).
    std::string sid = param(call, "sid");
    if (sid.empty())
        return false;
    auto ecode = ecodes_.find(sid);
    bool matches = ecode != ecodes_.end() && sign == base::md5Hex(ecode->second + "&" + signedText);
    if (withEcode)
        *withEcode = matches;
    return matches;
}

double GatewayRoad::nowLocked() const {
    if (clock_)
        return clock_();
    return base::Clock::now();
}

void GatewayRoad::registerApp(const std::string& appKey, const std::string& appSecret) {
    std::lock_guard<std::mutex> lock(mutex_);
    apps_[appKey] = appSecret;
}

std::string GatewayRoad::appSecret(const std::string& appKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = apps_.find(appKey);
    return found == apps_.end() ? "" : found->second;
}

void GatewayRoad::setClock(std::function<double()> now) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(now);
}

void GatewayRoad::setMaxClockSkew(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxSkew_ = seconds;
}

void GatewayRoad::setPlatformSessionMaker(std::function<std::string(const std::string& nick)> maker) {
    std::lock_guard guard(mutex_);
    platformSessionMaker_ = std::move(maker);
}

GatewayRoad::Session GatewayRoad::createSession(const std::string& nick) {
    std::lock_guard<std::mutex> lock(mutex_);
    return createSessionLocked(nick, "");
}

GatewayRoad::Session GatewayRoad::createSessionLocked(const std::string& nick,
                                                      const std::string& userId) {
    Session session{randomHex(16), randomHex(16), nick,
                    !userId.empty() ? userId
                                    : std::to_string(100000000 + base::Random::uniform(900000000))};
    sessions_[session.sid] = session;
    ecodes_[session.sid] = session.ecode;
    return session;
}

bool GatewayRoad::isLiveSession(const std::string& sid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_.count(sid) > 0;
}

std::string GatewayRoad::nickOfSession(const std::string& sid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = sessions_.find(sid);
    return found == sessions_.end() ? "" : found->second.nick;
}

std::string GatewayRoad::userIdOfSession(const std::string& sid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = sessions_.find(sid);
    return found == sessions_.end() ? "" : found->second.userId;
}

void GatewayRoad::expireSession(const std::string& sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(sid);
}

void GatewayRoad::expireAllSessions() {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.clear();
}

void GatewayRoad::requireSession(const std::string& api, bool ecodeSigned) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessionAPIs_.insert(api);
    if (ecodeSigned)
        ecodeAPIs_.insert(api);
}

void GatewayRoad::handleApiCall(const std::string& api, ApiCallHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    apiCallHandlers_[api] = std::move(handler);
}

void GatewayRoad::handleApi(const std::string& api, ApiHandler handler) {
    handleApi(api, [handler = std::move(handler)](const base::Json& data, const std::string&) { return handler(data); });
}

void GatewayRoad::handleApi(const std::string& api, ApiHandlerWithOrigin handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    apiHandlers_[api] = std::move(handler);
}

void GatewayRoad::script(const std::string& api, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[api].push_back(std::move(reply));
}

void GatewayRoad::failDeviceRegistrations(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    failingRegistrations_ = count;
}

std::vector<GatewayRoad::Call> GatewayRoad::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.all();
}

std::vector<GatewayRoad::Call> GatewayRoad::calls(const std::string& api) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Call> matching;
    calls_.forEach([&](const Call& call) {
        if (call.api == api)
            matching.push_back(call);
    });
    return matching;
}

void GatewayRoad::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace sandbox
