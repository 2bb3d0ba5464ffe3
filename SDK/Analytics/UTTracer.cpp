#include "SDK/Analytics/UTTracer.h"

#include <charconv>
#include <string_view>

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

// A page or argument field: "-" when empty, else the text with the record's escapes.
void appendCleaned(std::string& line, const std::string& text) {
    if (text.empty())
        line += '-';
    else
        UTTraceUtils::appendCorrected(line, text);
}

void appendNumber(std::string& line, int64_t value) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, end);
}

// The text a thread builds its record lines in, kept from one record to the next so that its
// room is reused; a nested use gets a text of its own.
class LineBuffer final {
public:
    LineBuffer() : kept_(!inUse()) {
        if (kept_) {
            inUse() = true;
            keptLine().clear();
        }
    }
    ~LineBuffer() {
        if (kept_)
            inUse() = false;
    }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    std::string& line() { return kept_ ? keptLine() : own_; }

private:
    static bool& inUse() {
        thread_local bool used = false;
        return used;
    }
    static std::string& keptLine() {
        thread_local std::string text;
        return text;
    }
    bool kept_;
    std::string own_;
};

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
    std::string line;
    appendSimpleFormat(line, dep, idx, page, eventId, arg1, arg2, arg3, UTEventProperties(args).text());
    return line;
}

void UTTracer::appendSimpleFormat(std::string& line, int32_t dep, int32_t idx,
                                  const std::string& page, int32_t eventId,
                                  const std::string& arg1, const std::string& arg2,
                                  const std::string& arg3, std::string_view properties) {
    appendCleaned(line, page);
    line += "||";
    appendNumber(line, eventId);
    line += "||";
    appendCleaned(line, arg1);
    line += "||";
    appendCleaned(line, arg2);
    line += "||";
    appendCleaned(line, arg3);
    line += "||";
    const size_t propertiesStart = line.size();
    // The description corrected whole: as each key and value corrected on its own, since the
    // separators can neither form nor split a line feed or "||".
    UTTraceUtils::appendCorrected(line, properties);
    if (!properties.empty()) {
        // "dep" and "idx" are the SDK's own keys of the last field: any spelling of them in
        // the property text is renamed, when the text holds them in lower case.
        std::string_view properties(line.data() + propertiesStart, line.size() - propertiesStart);
        const bool hasDep = properties.find("dep") != std::string_view::npos;
        const bool hasIdx = properties.find("idx") != std::string_view::npos;
        if (hasDep || hasIdx) {
            std::string text(properties);
            if (hasDep)
                text = UTTraceUtils::replaceIgnoringCase(text, "dep", "a_dep");
            if (hasIdx)
                text = UTTraceUtils::replaceIgnoringCase(text, "idx", "a_idx");
            line.resize(propertiesStart);
            line += text;
        }
        if (line.size() > propertiesStart)
            line += ',';
    }
    line += "dep=";
    appendNumber(line, dep);
    line += ",idx=";
    appendNumber(line, idx);
}

std::string UTTracer::getFullFormatString(int64_t timestampMillis) {
    auto clock = timeUtil();
    int64_t corrected = clock->longTime(timestampMillis);
    std::string line;
    clock->appendFullTime(line);
    line += "||";
    appendNumber(line, corrected);
    return line;
}

bool UTTracer::doTrace(int32_t dep, const std::string& page, int32_t eventId,
                       const std::string& arg1, const std::string& arg2, const std::string& arg3,
                       const base::Json& args, int64_t timestampMillis) {
    return doTrace(mRuntime(), dep, page, eventId, arg1, arg2, arg3, args, timestampMillis);
}

bool UTTracer::doTrace(const std::shared_ptr<UTRuntime>& runtime, int32_t dep,
                       const std::string& page, int32_t eventId, const std::string& arg1,
                       const std::string& arg2, const std::string& arg3, const base::Json& args,
                       int64_t timestampMillis) {
    return doTrace(runtime, dep, page, eventId, arg1, arg2, arg3, UTEventProperties(args),
                   timestampMillis);
}

bool UTTracer::doTrace(const std::shared_ptr<UTRuntime>& runtime, int32_t dep,
                       const std::string& page, int32_t eventId, const std::string& arg1,
                       const std::string& arg2, const std::string& arg3,
                       const UTEventProperties& properties, int64_t timestampMillis) {
    // The strategies and the clock of this record, taken together under one lock.
    std::shared_ptr<UTSimpleEventIDStrategier> sampling;
    std::shared_ptr<UTDelayEventIDStrategier> delay;
    std::shared_ptr<UTNetworkTimeHelper> clock;
    {
        std::lock_guard guard(lock_);
        sampling = mEventStrategier_;
        delay = mDelayEventStrategier_;
        clock = mTimeUtil;
    }
    // The caller's properties, or with "_cp" set for a sampled event.
    std::string_view propertiesText = properties.text();
    std::string sampledProperties;
    if (sampling) {
        UTStrategyResult sampled = sampling->isOK(eventId);
        if (!sampled.mIsOK) {
            UTLogger::w(1, "DoTrace", "(eid:%d)Skip By EventStrategier", eventId);
            return false;
        }
        if (sampled.mCP >= 1 && sampled.mCP <= 99) {
            sampledProperties = properties.textWithCp(std::to_string(sampled.mCP));
            propertiesText = sampledProperties;
        }
    }
    const bool delayed = delay && delay->isOK(eventId).mIsOK;

    int32_t idx = idx_.load();
    // One line built in place: the date text, the numbers and the escaped fields are
    // appended without intermediate texts, into a text this thread keeps for its records
    // (the writer copies the line into its buffer). A record traced while this one is being
    // written (a hand-over run inline) gets a text of its own.
    LineBuffer buffer;
    std::string& line = buffer.line();
    line.reserve(128 + page.size() + arg1.size() + arg2.size() + arg3.size() + propertiesText.size());
    const int64_t corrected = clock->longTime(timestampMillis);
    clock->appendFullTime(line);
    line += "||";
    appendNumber(line, corrected);
    line += "||";
    appendSimpleFormat(line, dep, idx, page, eventId, arg1, arg2, arg3, propertiesText);
    auto protocol = runtime ? runtime->mProtocol() : nullptr;
    bool written = protocol && (delayed ? protocol->writeTraceDelay(line, runtime)
                                        : protocol->writeTrace(line, runtime));
    if (written && (UTLogger::isDebug() || UTLogger::isDev())) {
        auto softConfig = runtime->mSoftConfig();
        if (softConfig && softConfig->mIsLogFriendly()) {
            std::string readable =
                UTLogTranslater::translateDescribed(page, eventId, arg1, arg2, arg3, propertiesText);
            if (!readable.empty())
                UTLogger::i(1, delayed ? "TraceContent(Delay)" : "TraceContent", "%s", readable.c_str());
        } else {
            UTLogger::i(1, delayed ? "TraceContent(Delay)" : "TraceContent", "%s", line.c_str());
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
