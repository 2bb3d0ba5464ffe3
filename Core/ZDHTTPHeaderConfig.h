// The web views' user agent: the one the system gives (read once from a throw-away web view)
// and the one in force, which every web view made afterwards sends.
//
// Contract: main thread only. One process-wide instance (sharedInstance), made on first use;
// it cannot be copied.
#pragma once

#include <memory>
#include <string>

class ZDHTTPHeaderConfig final {
public:
    static std::shared_ptr<ZDHTTPHeaderConfig> sharedInstance();

    const std::string& originalUserAgent() const { return originalUserAgent_; }
    const std::string& currentUserAgent() const { return currentUserAgent_; }
    // Keeps the agent and registers it as the "UserAgent" default, so that web views made
    // afterwards send it.
    void setCurrentUserAgent(const std::string& agent);

    ZDHTTPHeaderConfig(const ZDHTTPHeaderConfig&) = delete;
    ZDHTTPHeaderConfig& operator=(const ZDHTTPHeaderConfig&) = delete;

private:
    ZDHTTPHeaderConfig();
    std::string originalUserAgent_;
    std::string currentUserAgent_;
};
