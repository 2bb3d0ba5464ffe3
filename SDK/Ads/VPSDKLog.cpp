#include "SDK/Ads/VPSDKLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <set>

#include "SDK/TestingReset.h"
#include "base/AppLog.h"
#include "base/SharedInstance.h"

namespace {

std::atomic<bool> debugFlag{false};

constexpr char kRedacted[] = "<redacted>";

}  // namespace

namespace {
base::SharedInstance<VPSDKLog>& sharedVPSDKLog() {
    static auto* slot = new base::SharedInstance<VPSDKLog>();
    return *slot;
}
}  // namespace

std::shared_ptr<VPSDKLog> VPSDKLog::shared() {
    return sharedVPSDKLog().get([] { return std::shared_ptr<VPSDKLog>(new VPSDKLog()); });
}

void resetVPSDKLogForTesting() { sharedVPSDKLog().resetForTesting(); }

void VPSDKLog::setDebug(bool debug) { debugFlag = debug; }
bool VPSDKLog::isDebug() { return debugFlag; }

void VPSDKLog::log(const char* format, ...) {
    if (!debugFlag) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) return;
    base::appLog(std::string("VantelP4P:") + buffer);
}

void vantelDiagnostic(const std::string& line) {
    if (debugFlag) base::appLog(line);
}

bool vantelIsSensitiveName(const std::string& name) {
    static const std::set<std::string> names = {"sid", "ssid", "cnk", "utdid", "unid",
                                                "accept", "ecode", "sign", "token"};
    return names.count(name) > 0;
}

std::string vantelRedactedURL(const std::string& url) {
    size_t mark = url.find('?');
    if (mark == std::string::npos) return url;
    std::string out = url.substr(0, mark + 1);
    size_t start = mark + 1;
    while (start <= url.size()) {
        size_t end = url.find('&', start);
        if (end == std::string::npos) end = url.size();
        std::string piece = url.substr(start, end - start);
        size_t equals = piece.find('=');
        if (equals != std::string::npos && vantelIsSensitiveName(piece.substr(0, equals)))
            piece = piece.substr(0, equals + 1) + kRedacted;
        out += piece;
        if (end < url.size()) out += "&";
        start = end + 1;
    }
    return out;
}

base::Json vantelRedacted(const base::Json& params) {
    if (!params.is_object()) return params;
    base::Json out = params;
    for (auto& [name, value] : out.items()) {
        if (vantelIsSensitiveName(name)) value = kRedacted;
        else if (name == "url" || name == "eurl") value = vantelRedactedURL(value.is_string() ? value.get<std::string>() : "");
    }
    return out;
}
