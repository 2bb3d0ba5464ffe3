#include "SDK/Analytics/UTExcptionReporter.h"

#include "SDK/Analytics/UTHttpHelper.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTUrlWrapper.h"
#include "SDK/Analytics/UTUtils.h"
#include "base/DispatchQueue.h"

void UTExcptionReporter::report(const std::optional<std::string>& code, const std::string& detail) {
    std::weak_ptr<UTRuntime> runtime = mRuntime();
    base::DispatchQueue::global()->async([runtime, code, detail] {
        if (!code) return;
        auto owner = runtime.lock();
        auto wrapper = owner ? owner->mUrlWrapper() : nullptr;
        if (!wrapper) return;
        std::string url = wrapper->signedExceptionReportUrl();
        if (url.empty()) return;
        url += "&code=" + UTURLUtils::encodeURL(*code);
        UTLogger::i(1, "ExceptionReporterUrl", "%s", UTUrlWrapper::redactedUrl(url).c_str());
        base::Json form = base::Json::object();
        form["detail"] = detail;
        if (auto reply = UTHttpHelper::post(2, url, form))
            UTLogger::i(1, "ExceptionReport", "%zu bytes", reply->size());
    });
}
