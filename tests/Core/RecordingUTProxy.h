// A stand-in for the analytics SDK's engine that records the settings and tracked calls the
// facade (UT) hands on, in order; tests install it with UT::setExecProxy.
#pragma once

#include <string>
#include <vector>

#include "SDK/Analytics/UTExecProxy.h"
#include "base/Json.h"

namespace test {

// Records the settings and tracked calls the SDK facade hands on, in order.
class RecordingUTProxy : public UTExecProxy {
public:
    void setKey(const std::string& appKey, const Text& appSecret) override {
        calls.push_back("setKey " + appKey + " " + appSecret.value_or("-"));
    }
    void setChannel(const std::string& channel) override { calls.push_back("setChannel " + channel); }
    void turnOffLogFriendly() override { calls.push_back("turnOffLogFriendly"); }
    void turnOnDebug() override { calls.push_back("turnOnDebug"); }
    void turnOnGlobalNavigationTrack(const std::vector<std::string>& exclude) override {
        calls.push_back("turnOnGlobalNavigationTrack " + std::to_string(exclude.size()));
    }
    void bindPageName(const base::Json& dict) override { calls.push_back("bindPageName " + base::dumpJson(dict)); }
    void updatePageProperties(const std::string& page, const base::Json& properties) override {
        calls.push_back("updatePageProperties " + page);
        lastArgs = properties;
    }
    void ctrlClicked(const std::string& control, const base::Json& args, const Text& page) override {
        calls.push_back("ctrlClicked " + control + " " + page.value_or("-"));
        lastArgs = args;
    }
    void commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2, const Text& arg3,
                     const base::Json&) override {
        calls.push_back("commitEvent " + page.value_or("-") + " " + std::to_string(eventId) + " " +
                        arg1.value_or("-") + " " + arg2.value_or("-") + " " + arg3.value_or("-"));
    }

    std::vector<std::string> calls;
    base::Json lastArgs;
};

}  // namespace test
