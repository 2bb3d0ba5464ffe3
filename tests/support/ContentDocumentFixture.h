// A running sandbox whose content road serves the home page's documents, and a helper that
// sends a content request and runs until it has answered.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDSRequest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"

namespace test {

class RequestOutcome : public ZDSRequestDelegate {
public:
    void zdsRequestSuccess(ZDSRequest&) override { result = "success"; }
    void zdsRequestFailed(ZDSRequest&) override { result = "failed"; }
    std::string result;
};

class ContentDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
    }
    std::string documentURL(const std::string& name) { return server.baseURL() + "/zds/" + name; }
    // Sends and runs until the request has answered; "success", "failed" or "" (no answer).
    std::string fetch(ZDSRequest& request) {
        auto outcome = std::make_shared<RequestOutcome>();
        request.delegate = outcome;
        request.sendRequest();
        env.runUntil([&] { return !outcome->result.empty(); });
        return outcome->result;
    }

    TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
};

}  // namespace test
