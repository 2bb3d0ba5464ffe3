#include "SDK/Gateway/VADODDebugLog.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "base/AppLog.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"

namespace {

std::atomic<bool> gLogSwitch{false};

std::string lowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Query parameters whose values are session ids, signs, credentials or the request body.
bool isSecretName(const std::string& rawName) {
    const std::string name = lowerCased(base::percentDecode(rawName).value_or(rawName));
    static const char* const kExact[] = {"sid", "s_id", "sign", "ecode", "data", "session"};
    for (const char* exact : kExact)
        if (name == exact) return true;
    static const char* const kParts[] = {"token", "password", "passwd", "cookie", "secret",
                                         "session"};
    for (const char* part : kParts)
        if (name.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

bool openSDKSwitchLog(bool flag) {
    gLogSwitch.store(flag);
    return flag;
}

bool openSDKLogIsOn() { return gLogSwitch.load(); }

void openSDKNSLog(const char* format, ...) {
    if (!gLogSwitch.load() || !format) return;
    va_list args;
    va_start(args, format);
    auto message = base::formatv(format, args);
    va_end(args);
    if (message)
        base::appLog("\n\n***newVADOD_" + std::string(kVADODLibraryVersion) + "***: " + *message +
               "\n\n");
}

std::string vadodRedactedURL(const std::string& url) {
    const size_t queryStart = url.find('?');
    if (queryStart == std::string::npos) return url;
    const size_t fragment = url.find('#', queryStart);
    const size_t queryEnd = fragment == std::string::npos ? url.size() : fragment;
    std::string out = url.substr(0, queryStart + 1);
    size_t pos = queryStart + 1;
    while (pos <= queryEnd) {
        size_t amp = url.find('&', pos);
        if (amp == std::string::npos || amp > queryEnd) amp = queryEnd;
        const std::string pair = url.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        const std::string name = pair.substr(0, eq);
        if (eq != std::string::npos && isSecretName(name))
            out += name + "=***";
        else
            out += pair;
        if (amp < queryEnd) out += '&';
        pos = amp + 1;
    }
    // The fragment is never needed to find a request again, and may carry a token.
    if (fragment != std::string::npos) out += "#***";
    return out;
}
