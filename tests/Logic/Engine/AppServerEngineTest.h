// A fixture for the app-server feature engines: a running sandbox, a recording caller, and
// helpers to log a shopper in, run until answers arrive, read what the road received and
// script the next reply of an api.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/Device.h"
#include "base/Json.h"
#include "sandbox/AppServerRoad.h"
#include "support/TestEnvironment.h"

namespace test {

inline void setTablet(bool tablet) {
    base::Device::update([tablet](base::DeviceFacts& facts) {
        facts.idiom = tablet ? base::UserInterfaceIdiom::Tablet : base::UserInterfaceIdiom::Phone;
    });
}

class AppServerEngineTest : public testing::Test {
protected:
    // Logs `nick` in with a session the sandbox's gateway road issued.
    void logIn(const std::string& nick) { sandbox.logIn(nick); }
    // Runs until the caller heard `count` answers in all (wrap in ASSERT_NO_FATAL_FAILURE).
    void runUntilHeard(size_t count) {
        ASSERT_TRUE(env.runUntil([&] { return caller->log.size() >= count; }));
        env.runUntilIdle();
    }
    // What the caller heard so far, one answer a line, for a failure's message.
    std::string heard() const {
        std::string lines;
        for (const auto& line : caller->log)
            lines += line + '\n';
        return lines;
    }
    // The "data" of the last call of an api the road received; null when none came.
    base::Json sentData(const std::string& api) {
        const auto calls = sandbox.appRoad().calls(api);
        EXPECT_FALSE(calls.empty()) << api;
        return calls.empty() ? base::Json() : calls.back().data;
    }
    // The "data" of the index-th call of an api; null when fewer came.
    base::Json sentDataAt(const std::string& api, size_t index) {
        const auto calls = sandbox.appRoad().calls(api);
        EXPECT_GT(calls.size(), index) << api;
        return calls.size() > index ? calls[index].data : base::Json();
    }
    // The next call of `api` answers retCod 0 with this data.
    void script(const std::string& api, const base::Json& data) {
        sandbox.appRoad().script(api, {.body = sandbox::AppServerRoad::replyBody(0, "ok", data)});
    }
    template <class Reply>
    std::shared_ptr<Reply> last() {
        EXPECT_FALSE(caller->replies.empty()) << heard();
        return caller->replies.empty() ? nullptr
                                       : std::dynamic_pointer_cast<Reply>(caller->replies.back());
    }

    TestEnvironment env;
    AppServerSandbox sandbox;
    std::shared_ptr<EngineRecorder> caller = std::make_shared<EngineRecorder>();
};

}  // namespace test
