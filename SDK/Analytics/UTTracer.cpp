#include "SDK/Analytics/UTTracer.h"

#include "SDK/Analytics/UTEventIDStrategier.h"
#include "SDK/Analytics/UTHardConfig.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTNetworkTimeHelper.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTraceUtils.h"
#include "SDK/Analytics/UTVariables.h"

namespace {

std::string cleaned(const std::string& text) {
    return UTTraceUtils::correctField(UTTracer::correctField(text));
}

std::shared_ptr<UTPersistentConf> commonConfig(const std::shared_ptr<UTRuntime>& runtime) {
    auto hardConfig = runtime ? runtime->mHardConfig() : nullptr;
    return hardConfig ? hardConfig->mCommonPersistentConfig() : nullptr;
}

}  // namespace

UTTracer::UTTracer() : mTimeUtil(std::make_shared<UTNetworkTimeHelper>()) {}

std::string UTTracer::correctField(const std::string& text) {
    return text.empty() ? std::string("-") : text;
}

std::string UTTracer::getSimpleFormatString(int32_t dep, int32_t idx, const std::string& page,
                                            int32_t eventId, const std::string& arg1,
                                            const std::string& arg2, const std::string& arg3,
                                            const base::Json& args) {
    std::string properties = UTTraceUtils::correctField(UTStringUtils::getDictDescribe(args));
    // "dep" and "idx" are the SDK's own keys of the last field.
    if (properties.find("dep") != std::string::npos)
        properties = UTTraceUtils::replaceIgnoringCase(properties, "dep", "a_dep");
    if (properties.find("idx") != std::string::npos)
        properties = UTTraceUtils::replaceIgnoringCase(properties, "idx", "a_idx");
    std::string counters = "dep=" + std::to_string(dep) + ",idx=" + std::to_string(idx);
    properties = properties.empty() ? counters : properties + "," + counters;

    std::string line;
    line.reserve(page.size() + arg1.size() + arg2.size() + arg3.size() + properties.size() + 32);
    line += cleaned(page);
    line += "||";
    line += std::to_string(eventId);
    line += "||";
    line += cleaned(arg1);
    line += "||";
    line += cleaned(arg2);
    line += "||";
    line += cleaned(arg3);
    line += "||";
    line += properties;
    return line;
}

std::string UTTracer::getFullFormatString(int64_t timestampMillis) {
    auto clock = timeUtil();
    int64_t corrected = clock->longTime(timestampMillis);
    return clock->fullTime() + "||" + std::to_string(corrected);
}

bool UTTracer::doTrace(int32_t dep, const std::string& page, int32_t eventId,
                       const std::string& arg1, const std::string& arg2, const std::string& arg3,
                       const base::Json& args, int64_t timestampMillis) {
    base::Json properties = args;
    if (auto sampling = mEventStrategier()) {
        UTStrategyResult sampled = sampling->isOK(eventId);
        if (!sampled.mIsOK) {
            UTLogger::w(1, "DoTrace", "(eid:%d)Skip By EventStrategier", eventId);
            return false;
        }
        if (sampled.mCP >= 1 && sampled.mCP <= 99) {
            if (!properties.is_object())
                properties = base::Json::object();
            properties["_cp"] = std::to_string(sampled.mCP);
        }
    }
    auto delay = mDelayEventStrategier();
    const bool delayed = delay && delay->isOK(eventId).mIsOK;

    int32_t idx = idx_.load();
    std::string line = getFullFormatString(timestampMillis) + "||" +
                       getSimpleFormatString(dep, idx, page, eventId, arg1, arg2, arg3, properties);
    auto runtime = mRuntime();
    auto protocol = runtime ? runtime->mProtocol() : nullptr;
    bool written = protocol && (delayed ? protocol->writeTraceDelay(line) : protocol->writeTrace(line));
    if (written && (UTLogger::isDebug() || UTLogger::isDev())) {
        auto softConfig = runtime->mSoftConfig();
        if (softConfig && softConfig->mIsLogFriendly()) {
            std::string readable = UTLogTranslater::translate(page, eventId, arg1, arg2, arg3, properties);
            if (!readable.empty())
                UTLogger::i(1, "TraceContent", "%s", readable.c_str());
        } else {
            UTLogger::i(1, "TraceContent", "%s", line.c_str());
        }
    }
    idx_.fetch_add(1);
    return true;
}

void UTTracer::updateServerTimestamp(int64_t serverMillis) {
    if (serverMillis < kMinServerTimestamp)
        return;
    timeUtil()->setServerTimestamp(serverMillis);
}

void UTTracer::saveIdx() {
    auto common = commonConfig(mRuntime());
    if (!common)
        return;
    std::string text = std::to_string(idx_.load());
    common->setObject(base::jsonFromData(base::Data(text.begin(), text.end())), "IDX");
}

void UTTracer::onPreStart() {
    auto clock = std::make_shared<UTNetworkTimeHelper>();
    clock->setServerTimestamp(UTNetworkTimeHelper::localMillis());
    {
        std::lock_guard guard(lock_);
        mTimeUtil = clock;
    }
    int32_t idx = 0;
    if (auto common = commonConfig(mRuntime())) {
        auto stored = common->objectForKey("IDX");
        auto bytes = stored ? base::dataFromJson(*stored) : std::nullopt;
        std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        if (!text.empty())
            idx = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    }
    idx_.store(idx);
}

void UTTracer::onStop() { saveIdx(); }

void UTTracer::onSwitchBackground() { saveIdx(); }

std::shared_ptr<UTNetworkTimeHelper> UTTracer::timeUtil() const {
    std::lock_guard guard(lock_);
    return mTimeUtil;
}

std::optional<std::vector<std::string>> UTTracer::requiredConfNameList() const {
    return std::vector<std::string>{kSampling, kDelay};
}

void UTTracer::onPreLoad(const std::string& name, const base::Json& content) {
    onArrived(name, content);
}

void UTTracer::onArrived(const std::string& name, const base::Json& content) {
    if (name == kSampling) {
        // An empty or unreadable list keeps the strategy there is.
        if (!content.is_array() || content.empty())
            return;
        auto strategy = UTSimpleEventIDStrategier::fromSamplingList(content);
        std::lock_guard guard(lock_);
        mEventStrategier_ = std::move(strategy);
    } else if (name == kDelay) {
        if (!content.is_array())
            return;
        auto strategy = std::make_shared<UTDelayEventIDStrategier>();
        strategy->addEventIDStrategy(content);
        {
            std::lock_guard guard(lock_);
            mDelayEventStrategier_ = std::move(strategy);
        }
        auto runtime = mRuntime();
        if (auto variables = runtime ? runtime->mVariables() : nullptr)
            variables->setMIsDelay(true);
    }
}

void UTTracer::onNoConfArrived(const std::string& name) {
    if (name == kSampling) {
        std::lock_guard guard(lock_);
        mEventStrategier_.reset();
    } else if (name == kDelay) {
        {
            std::lock_guard guard(lock_);
            mDelayEventStrategier_.reset();
        }
        auto runtime = mRuntime();
        if (auto variables = runtime ? runtime->mVariables() : nullptr)
            variables->setMIsDelay(false);
    }
}

void UTTracer::onFail(const base::Json& /*error*/) {
    onNoConfArrived(kSampling);
    onNoConfArrived(kDelay);
}

std::shared_ptr<UTSimpleEventIDStrategier> UTTracer::mEventStrategier() const {
    std::lock_guard guard(lock_);
    return mEventStrategier_;
}

std::shared_ptr<UTDelayEventIDStrategier> UTTracer::mDelayEventStrategier() const {
    std::lock_guard guard(lock_);
    return mDelayEventStrategier_;
}
