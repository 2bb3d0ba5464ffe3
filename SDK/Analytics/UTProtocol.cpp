#include "SDK/Analytics/UTProtocol.h"

#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTDevice2.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTTraceWritter.h"
#include "SDK/Analytics/UTVariables.h"

UTProtocol::UTProtocol()
    : mRecordManager_(std::make_shared<UTRecordManager>()),
      mMainWritter_(UTTraceWritter::createWithRecordManager(mRecordManager_, false)),
      mDelayWritter_(UTTraceWritter::createWithRecordManager(mRecordManager_, true)) {}

std::string UTProtocol::fixSessionFieldValue(const std::optional<std::string>& value) {
    return value && !value->empty() ? *value : std::string("-");
}

bool UTProtocol::route(const std::shared_ptr<UTTraceWritter>& writer, const std::string& line,
                       bool uploadWhenFull, const std::shared_ptr<UTRuntime>& callerRuntime) {
    if (line.empty())
        return false;
    std::lock_guard guard(lock_);
    // The caller's runtime when it holds one, without taking another reference.
    std::shared_ptr<UTRuntime> ownRuntime = callerRuntime ? nullptr : mRuntime();
    const std::shared_ptr<UTRuntime>& runtime = callerRuntime ? callerRuntime : ownRuntime;
    auto variables = runtime ? runtime->mVariables() : nullptr;
    auto uploader = [&runtime] { return runtime ? runtime->mDataUploader() : nullptr; };
    if (variables && variables->mRealTimeDebug()) {
        writer->writeTrace(line);
        auto key = writer->saveProtocolPackage(5);
        UTLogger::d(1, "RealTimeDebugger", "SaveKey:%s", key ? key->c_str() : "");
        if (auto target = key ? uploader() : nullptr)
            target->upload(*key);
        return true;
    }
    if (writer->writeTrace(line) && uploadWhenFull)
        if (auto target = uploader())
            target->upload();
    return true;
}

bool UTProtocol::writeTrace(const std::string& line, const std::shared_ptr<UTRuntime>& runtime) {
    return route(mMainWritter_, line, true, runtime);
}

bool UTProtocol::writeTraceDelay(const std::string& line, const std::shared_ptr<UTRuntime>& runtime) {
    return route(mDelayWritter_, line, false, runtime);
}

std::optional<std::string> UTProtocol::flush(int level) {
    std::lock_guard guard(lock_);
    mDelayWritter_->saveProtocolPackage(level);
    return mMainWritter_->saveProtocolPackage(level);
}

std::optional<std::string> UTProtocol::flushDelay(int level) {
    std::lock_guard guard(lock_);
    return mDelayWritter_->saveProtocolPackage(level);
}

void UTProtocol::traceBufferSize(int32_t size) {
    // Nothing to change (the usual case after an upload attempt): no need to wait for a
    // record being routed.
    if (size <= 1000 || (mMainWritter_->mMaxTraceBufferSize() == size &&
                         mDelayWritter_->mMaxTraceBufferSize() == size))
        return;
    std::lock_guard guard(lock_);
    mMainWritter_->traceBufferSize(size);
    mDelayWritter_->traceBufferSize(size);
}

void UTProtocol::writeSession(const base::Data& session) {
    std::lock_guard guard(lock_);
    mMainWritter_->writeSession(session);
    mDelayWritter_->writeSession(session);
}

std::string UTProtocol::generateSessionString() {
    auto runtime = mRuntime();
    auto device = runtime ? runtime->mDeviceInfo() : nullptr;
    auto softConfig = runtime ? runtime->mSoftConfig() : nullptr;
    auto session = runtime ? runtime->mSession() : nullptr;
    auto variables = runtime ? runtime->mVariables() : nullptr;
    using Text = std::optional<std::string>;
    auto field = [&](Text (UTDeviceInfo::*read)() const) -> Text {
        return device ? (device.get()->*read)() : std::nullopt;
    };
    Text imei = field(&UTDeviceInfo::mImei);
    if (variables && variables->mRealTimeDebug())
        imei = UTDevice2::macAddress();
    Text fields[29] = {
        kHeaderVersion,
        imei,
        field(&UTDeviceInfo::mImsi),
        field(&UTDeviceInfo::mBrand),
        field(&UTDeviceInfo::mCpu),
        field(&UTDeviceInfo::mDeviceId),
        field(&UTDeviceInfo::mDeviceModel),
        field(&UTDeviceInfo::mResolution),
        field(&UTDeviceInfo::mCarrier),
        field(&UTDeviceInfo::mAccess),
        field(&UTDeviceInfo::mAccessSubType),
        softConfig ? softConfig->mChannel() : std::nullopt,
        softConfig ? softConfig->mAppKey() : std::nullopt,
        field(&UTDeviceInfo::mAppVersion),
        session ? Text(session->mLongLoginUsernick()) : std::nullopt,
        session ? Text(session->mUsernick()) : std::nullopt,
        std::nullopt,
        field(&UTDeviceInfo::mCountry),
        field(&UTDeviceInfo::mLanguage),
        field(&UTDeviceInfo::mOsName),
        field(&UTDeviceInfo::mOsVersion),
        "iOS",
        kSdkVersion,
        session ? Text(session->mSessionId()) : std::nullopt,
        field(&UTDeviceInfo::mUtdid),
        std::nullopt,
        std::nullopt,
        std::nullopt,
        std::nullopt,
    };
    std::string header;
    for (const Text& value : fields)
        header += fixSessionFieldValue(value) + "||";
    return header;
}

void UTProtocol::refreshSessionData() {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    if (!session || !session->mIsSessionCreated())
        return;
    std::lock_guard guard(lock_);
    std::string header = generateSessionString();
    // The header names the session and the user: only its size reaches the log.
    UTLogger::d(1, "SessionData", "%zu(Byte)", header.size());
    writeSession(base::Data(header.begin(), header.end()));
}
