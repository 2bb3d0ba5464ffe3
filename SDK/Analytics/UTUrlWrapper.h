// Builds the analytics SDK's signed URLs: the base URL, then
// "?ak=&av=&c=&v=&s=&d=&sv=&p=&t=&u=" (and "&dd=" for the configuration URL). av, c, v, d,
// p and dd are percent-encoded (everything but ASCII letters, digits, "-", "_" and ".");
// s = md5hex(md5hex(ak c av p sv d t v) + app secret), or the security component's sign.
//
// Contract: any thread. The soft configuration, device record and variables are taken from
// the runtime at start and held for the wrapper's life. The URLs carry a sign: never log one
// whole (redactedUrl gives a loggable form).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "SDK/Analytics/UTModule.h"

class UTSoftConfig;
class UTDeviceInfo;
class UTVariables;

class UTUrlWrapper : public UTRuntimeModule {
public:
    static constexpr const char* kSdkVersion = "2.0.2_m_3";

    std::string signedConfUrl() const;
    std::string signedUploadUrl() const;
    // Whether an upload address is configured at all (without one there is nowhere to send).
    bool hasUploadUrl() const;
    std::string signedExceptionReportUrl() const;
    std::string wrapUrl(const std::string& baseUrl, const std::string& version, bool isDD) const;

    static std::string sign(const std::string& appKey, const std::string& appSecret,
                            const std::string& channel, const std::string& appVersion,
                            const std::string& platform, const std::string& sdkVersion,
                            const std::string& utdid, const std::string& v, int32_t timestamp);
    // Percent-encodes every byte but ASCII letters, digits, "-", "_" and ".".
    static std::string encodeURL(const std::string& text);
    // The URL without its query (for log lines).
    static std::string redactedUrl(const std::string& url);

    // Tests and embedding: the members otherwise taken from the runtime at start.
    void setMembers(std::shared_ptr<UTSoftConfig> softConfig,
                    std::shared_ptr<UTDeviceInfo> deviceInfo,
                    std::shared_ptr<UTVariables> variables);

protected:
    void onStart() override;

private:
    mutable std::mutex lock_;
    std::shared_ptr<UTSoftConfig> mSoftConfig;
    std::shared_ptr<UTDeviceInfo> mDeviceInfo;
    std::shared_ptr<UTVariables> mVariables;
};
