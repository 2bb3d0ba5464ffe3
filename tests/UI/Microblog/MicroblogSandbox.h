// A fixture for the microblog screens: the gateway and app-server roads as AppServerSandbox
// sets them up, the microblog road with one account whose password the test knows, and the
// package settings pointing the microblog SDK at that road.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Microblog/TXWeibo.h"
#include "base/AppSettings.h"
#include "base/Keychain.h"
#include "sandbox/MicroblogRoad.h"
#include "support/TestEnvironment.h"

namespace test {

inline constexpr char kMicroblogAccount[] = "tx_tester";
inline constexpr char kMicroblogPassword[] = "tx-pass";
inline constexpr char kMicroblogNick[] = "微博小达";

class MicroblogSandbox : public AppServerSandbox {
public:
    MicroblogSandbox() {
        road_ = dynamic_cast<sandbox::MicroblogRoad*>(server().road("microblog"));
        EXPECT_NE(road_, nullptr);
        if (!road_) return;
        road_->addUser({{"account", kMicroblogAccount},
                        {"password", kMicroblogPassword},
                        {"nick", kMicroblogNick},
                        {"idols",
                         {{{"nick", "Émile"}, {"name", "emile"}, {"head", "/img/logo-1.png"}},
                          {{"nick", "bob"}, {"name", "bob"}, {"head", ""}},
                          {{"nick", "阿花"}, {"name", "ahua"}, {"head", "/img/logo-2.png"}}}}});
        std::string url;
        for (const auto& road : server().roads())
            if (road.name == "microblog") url = road.url;
        base::AppSettings::setOverrides({{"sandboxEndpoints", {{"roads", {{"microblog", url}}}}}});
    }

    sandbox::MicroblogRoad& microblog() {
        if (!road_) throw std::logic_error("the sandbox has no microblog road");
        return *road_;
    }
    // Stores a token of the test account as a finished authorisation would.
    void storeToken() {
        const base::Json token = microblog().issueToken(kMicroblogAccount);
        auto keychain = base::Keychain::shared();
        auto keep = [&](const char* key, const std::string& value) {
            keychain->set(TXWeibo::kKeychainService, key, base::Data(value.begin(), value.end()));
        };
        keep(TXWeibo::kAccessTokenKey, token.value("access_token", ""));
        keep(TXWeibo::kOpenIDKey, token.value("openid", ""));
        keep(TXWeibo::kOpenKeyKey, token.value("openkey", ""));
        keep(TXWeibo::kExpireInKey, "1");
    }

private:
    sandbox::MicroblogRoad* road_ = nullptr;
};

// Notes what the wrapper reported, in order.
class TXRecorder : public TXWeiboDelegate {
public:
    void txWeiboLoginCompleted(const std::string& nick) override { log.push_back("login " + nick); }
    void txWeiboLoginCancelled() override { log.push_back("cancelled"); }
    void txWeiboRequestFailed() override { log.push_back("failed"); }
    bool txWeiboPostCompleted() override {
        log.push_back("posted");
        return true;
    }
    std::vector<std::string> log;
};

}  // namespace test
