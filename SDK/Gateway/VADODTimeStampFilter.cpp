#include "SDK/Gateway/VADODTimeStampFilter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "base/Clock.h"

namespace {

constexpr char kExpiredRequestCode[] = "FAIL_SYS_EXPIRED_REQUEST";

// "systime" as seconds since 1970, from a number or a numeric text; nullopt otherwise.
std::optional<double> serverTime(const base::Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    errno = 0;
    double seconds = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

}  // namespace

void VADODTimeStampFilter::zozeServer(const std::shared_ptr<VADODServer>& /*server*/,
                                      const base::Json& /*headers*/, int responseCode,
                                      const base::Json& response,
                                      const base::Json& /*additionalParameters*/) {
    // The reply and its headers carry session data: the log gets the status and the verdict.
    std::string text = response.is_string() ? response.get<std::string>()
                       : response.is_null()  ? std::string()
                                             : response.dump();
    bool expired = text.find(kExpiredRequestCode) != std::string::npos;
    openSDKNSLog("%s %d: 进入后置过滤器 \nresponseCode = %d\nexpired request = %s", __func__,
                 __LINE__, responseCode, expired ? "yes" : "no");
    if (!expired)
        return;
    base::Json reply = response;
    if (response.is_string()) {
        std::optional<base::Json> parsed = base::parseJson(text);
        if (!parsed)
            return;
        reply = std::move(*parsed);
    }
    if (!reply.is_object())
        return;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_object())
        return;
    auto systime = data->find("systime");
    if (systime == data->end())
        return;
    std::optional<double> seconds = serverTime(*systime);
    if (!seconds)
        return;
    VADODConfiguration::shareInstance()->setTimestampOffset(*seconds - base::Clock::now());
}
