// A test fixture that points the gateway client at the sandbox's gateway road: a running
// sandbox on an ephemeral port, one registered app whose key and secret the configuration
// uses, and the configuration's endpoints on the sandbox. The road's clock follows
// base::Clock, so the virtual clock of the test moves both sides.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace test {

// A loopback port that nothing listens on.
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Whether the live-request registry holds the request.
template <class Request>
bool inRegistry(const std::shared_ptr<Request>& request) {
    for (const auto& member : VADODServerQueue::shareInstance()->requests())
        if (member == request) return true;
    return false;
}

inline constexpr char kSandboxAppKey[] = "sandbox-test-app";
inline constexpr char kSandboxAppSecret[] = "0123456789abcdef0123456789abcdef";

class GatewaySandbox {
public:
    GatewaySandbox()
        : server_(sandbox::Options{
              .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {
        started_ = server_.start();
        EXPECT_TRUE(started_) << server_.error();
        road_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        EXPECT_NE(road_, nullptr);
        if (!road_) return;
        road_->registerApp(kSandboxAppKey, kSandboxAppSecret);
        road_->setClock([] { return base::Clock::now(); });
        auto configuration = VADODConfiguration::shareInstance();
        configuration->setAppKey(kSandboxAppKey);
        configuration->setAppSecret(kSandboxAppSecret);
        configuration->setWapTTID("sandbox-ttid");
        configuration->setWapAPIURL(endpoint());
    }

    // Throws when the sandbox has no such road, which gtest reports as a clean failure.
    sandbox::GatewayRoad& road() {
        if (!road_)
            throw std::logic_error("the sandbox has no gateway road");
        return *road_;
    }
    sandbox::MarketplaceSandbox& server() { return server_; }
    std::string endpoint() const {
        return server_.baseURL() + sandbox::GatewayRoad::kEndpointPath;
    }
    // Logs `nick` into the gateway client's account with a session this sandbox issued, as a
    // login would leave it.
    void logIn(const std::string& nick) {
        auto session = road().createSession(nick);
        auto account = VADODAccountInfo::shareInstance();
        account->setNick(nick);
        account->setSid(session.sid);
        account->setEcode(session.ecode);
    }

private:
    sandbox::MarketplaceSandbox server_;
    sandbox::GatewayRoad* road_ = nullptr;
    bool started_ = false;
};

}  // namespace test
