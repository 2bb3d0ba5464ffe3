#include "sandbox/RoadSupport.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <httplib.h>

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/Random.h"

namespace sandbox {

namespace {

// httplib marks a stopping server by closing its listening socket, state it keeps protected.
struct ServerState : httplib::Server {
    static bool stopping(const httplib::Server& server) {
        return server.*(&ServerState::svr_sock_) == INVALID_SOCKET;
    }
};

}  // namespace

void delay(const httplib::Server& server, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until && !ServerState::stopping(server))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::string actionOnOrigin(const std::string& action, const std::string& origin) {
    static const std::string kSiteLink = "link:url=/";
    if (!action.starts_with(kSiteLink))
        return action;
    return "link:url=" + origin + action.substr(kSiteLink.size() - 1);
}

std::string themePageAction(int64_t themeId) {
    return "internal:url=darev://zidevezazuz/page/fmThemeDetail?themeId=" + std::to_string(themeId);
}

std::string channelPageAction(int64_t channelId) {
    return "internal:url=darev://zidevezazuz/page/fmChannel?channelId=" + std::to_string(channelId);
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string marketTime(double seconds) {
    return base::formatDate(base::Date(seconds), "yyyy-MM-dd HH:mm:ss", base::TimeZone::fixed(8 * 3600));
}

std::string randomHex(size_t bytes) {
    return base::toHex(base::dataFromString(base::Random::bytes(bytes)));
}

std::optional<base::Json> readJsonFile(const std::string& path) {
    std::optional<std::string> text = base::readTextFile(path);
    return text ? base::parseJson(*text) : std::nullopt;
}

bool writeJsonFile(const std::string& path, const base::Json& document, int indent) {
    return base::createDirectories(base::deletingLastPathComponent(path)) &&
           base::writeFileAtomically(path, base::dumpJson(document, indent) + (indent < 0 ? "" : "\n"));
}

std::string shopperFile(const std::string& folder, const std::string& nick) {
    return base::appendPath(folder, base::sha256Hex(nick) + ".json");
}

std::optional<base::Json> seededList(const std::string& path, const char* key,
                                     const std::function<base::Json()>& seed) {
    if (!base::fileExists(path) && !writeJsonFile(path, seed(), 2))
        return std::nullopt;
    std::optional<base::Json> document = readJsonFile(path);
    if (!document || !document->is_object() || !document->contains(key) || !(*document)[key].is_array())
        return std::nullopt;
    return (*document)[key];
}

PageSpan pageSpan(size_t total, int64_t page, int64_t size) {
    const uint64_t skipped = page > 1 ? static_cast<uint64_t>(page - 1) : 0;
    const uint64_t length = size > 0 ? static_cast<uint64_t>(size) : 0;
    // skipped * length stays below total when it is compared, so it cannot overflow.
    const size_t first = length && skipped > total / length ? total : std::min<size_t>(skipped * length, total);
    return {first, first + std::min<size_t>(length, total - first)};
}

bool loadApps(const std::string& folder, const std::string& defaultAppKey,
              const std::function<void(const std::string&, const std::string&)>& registerApp) {
    if (!base::createDirectories(folder))
        return false;
    std::optional<base::Json> apps = seededList(base::appendPath(folder, "apps.json"), "apps", [&] {
        return base::Json{{"apps", base::Json::array({{{"appKey", defaultAppKey}, {"appSecret", randomHex(16)}}})}};
    });
    if (!apps)
        return false;
    for (const auto& app : *apps) {
        if (!app.is_object())
            continue;
        auto key = app.find("appKey");
        auto secret = app.find("appSecret");
        if (key != app.end() && key->is_string() && secret != app.end() && secret->is_string())
            registerApp(key->get<std::string>(), secret->get<std::string>());
    }
    return true;
}

std::optional<std::string> readRawBody(const httplib::Request& request,
                                       const httplib::ContentReader& reader) {
    auto& readable = const_cast<httplib::Request&>(request);
    auto type = readable.headers.find("Content-Type");
    std::string savedType;
    if (type != readable.headers.end()) {
        savedType = type->second;
        type->second = "application/octet-stream";
    }
    std::string body;
    bool whole = reader([&body](const char* bytes, size_t length) {
        body.append(bytes, length);
        return true;
    });
    if (type != readable.headers.end())
        type->second = savedType;
    if (!whole)
        return std::nullopt;
    return body;
}

Refusal refusalOf(int status) {
    switch (status) {
    case 400: return {"BAD_REQUEST", "malformed request", "请求格式错误"};
    case 408: return {"REQUEST_TIMEOUT", "request too slow", "请求超时"};
    case 413: return {"REQUEST_TOO_LARGE", "request body too large", "请求体过大"};
    case 415: return {"UNSUPPORTED_ENCODING", "request body encoding not supported", "不支持的内容编码"};
    case 431: return {"HEADERS_TOO_LARGE", "request head too large", "请求头过大"};
    case 500: return {"SERVER_ERROR", "internal server error", "服务器内部错误"};
    default: return {"REQUEST_REFUSED", "request refused", "请求被拒绝"};
    }
}

std::optional<int64_t> decimal(const std::string& text, size_t digits) {
    if (text.empty() || text.size() > std::min<size_t>(digits, 18) ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

int64_t idValue(const base::Json& value) {
    if (value.is_number_integer()) return base::int64Value(value);
    return value.is_string() ? decimal(value.get_ref<const std::string&>()).value_or(0) : 0;
}

std::optional<int64_t> positiveField(const base::Json& data, const char* key) {
    const std::optional<int64_t> number = decimal(base::jsonString(data, key), 6);
    return number && *number > 0 ? number : std::nullopt;
}

}  // namespace sandbox
