// A fixture for the messenger transport against the sandbox's messenger server: a running
// sandbox, two shoppers' accounts, recording receivers, and transports with short timings
// (each its own socket layer), pointed at the sandbox's allot address.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Messenger/FieldIO.h"
#include "SDK/Messenger/IMNetServices.h"
#include "SDK/Messenger/IosNet.h"
#include "SDK/Messenger/MessagePackets.h"
#include "SDK/Messenger/PackData.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"

namespace test {

// Waits (without sleeping) until `done` holds, checking whenever a recorder is told of news;
// false after `seconds`.
class Events {
public:
    void changed() {
        std::lock_guard lock(mutex_);
        ++version_;
        condition_.notify_all();
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 15) {
        std::unique_lock lock(mutex_);
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds));
        while (true) {
            lock.unlock();
            const bool ok = done();
            lock.lock();
            if (ok) return true;
            // Conditions that depend on no recorder (a server's state) are re-checked often.
            if (condition_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(20))) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= deadline) {
                lock.unlock();
                return done();
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    uint64_t version_ = 0;
};

struct Push {
    unsigned cmd;
    std::string body;
};

class RecordingNotify final : public messenger::IMNetAsyncNotifyBaseService {
public:
    explicit RecordingNotify(Events& events) : events_(events) {}
    void Notify(unsigned cmd, const std::string& body) override {
        record([&] { pushes.push_back({cmd, body}); });
    }
    void LoginSuccess(const std::string& loginId, const std::string& userId, const std::string& token,
                      const std::vector<std::string>& servers, const std::string&, long serverTime,
                      const std::string& nickname, const std::string&, const std::string&) override {
        record([&] {
            ++successes;
            lastLoginId = loginId;
            lastUserId = userId;
            lastToken = token;
            lastServers = servers;
            lastServerTime = serverTime;
            lastNickname = nickname;
        });
    }
    void LoginFail(const std::string&, int code, const std::string&, const std::string&,
                   const std::string&, const std::string&, const std::string&,
                   const std::string&) override {
        record([&] { failures.push_back(code); });
    }
    void ReconnLoginSuccess() override { record([&] { ++relogins; }); }
    void Logining() override { record([&] { ++rounds; }); }

    template <class F>
    auto read(F&& f) {
        std::lock_guard lock(mutex_);
        return f();
    }
    int successCount() { return read([&] { return successes; }); }
    int reloginCount() { return read([&] { return relogins; }); }
    int roundCount() { return read([&] { return rounds; }); }
    std::vector<int> failureCodes() { return read([&] { return failures; }); }
    std::vector<Push> pushList() { return read([&] { return pushes; }); }

    int successes = 0, relogins = 0, rounds = 0;
    std::vector<int> failures;
    std::vector<Push> pushes;
    std::string lastLoginId, lastUserId, lastToken, lastNickname;
    std::vector<std::string> lastServers;
    long lastServerTime = 0;

private:
    template <class F>
    void record(F&& f) {
        {
            std::lock_guard lock(mutex_);
            f();
        }
        events_.changed();
    }
    std::mutex mutex_;
    Events& events_;
};

class RecordingCallback final : public messenger::IMNetAsyncCallbackBaseService {
public:
    explicit RecordingCallback(Events& events) : events_(events) {}
    void ResponseSuccess(unsigned cmd, const std::string& req, const std::string& rsp) override {
        {
            std::lock_guard lock(mutex_);
            results.push_back({cmd, 0, req, rsp});
        }
        events_.changed();
    }
    void ResponseFail(unsigned cmd, const std::string& req, int code) override {
        {
            std::lock_guard lock(mutex_);
            results.push_back({cmd, code, req, ""});
        }
        events_.changed();
    }
    struct Result {
        unsigned cmd;
        int code;
        std::string request, reply;
    };
    std::vector<Result> list() {
        std::lock_guard lock(mutex_);
        return results;
    }
    size_t size() { return list().size(); }
    // The reply to the first call of `cmd` (replies on different connections come in any order).
    std::optional<Result> of(unsigned cmd) {
        std::lock_guard lock(mutex_);
        for (const Result& result : results)
            if (result.cmd == cmd) return result;
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::vector<Result> results;
    Events& events_;
};

// A chat message's send request (or a receipt, kind 2), and the text of a message push.
inline std::string sendMessageBody(const std::string& to, const std::string& text, int64_t id,
                                   uint8_t kind = 0) {
    using namespace messenger;
    CImReqSendimmessage request;
    request.receiverId = to;
    request.chatFlag = kind == 0 ? 1 : 0;
    request.messageKind = kind;
    request.messageId = id;
    request.appIdType = 8;
    if (kind == 2) {
        request.body = packNested(SMsgStatus{2});
    } else {
        SMsgItem item;
        item.content = text;
        request.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item})));
    }
    std::string out;
    request.PackData(out);
    return out;
}

struct MessagePush {
    std::string sender;
    int64_t id = 0;
    std::string text;
};

inline MessagePush readMessagePush(const std::string& bytes) {
    using namespace messenger;
    CImNtfImmessage push;
    EXPECT_EQ(push.UnpackData(bytes), 0);
    SMessageBody body;
    EXPECT_EQ(unpackNested(push.body, body), 0);
    MessagePush read{push.senderId, push.messageId, ""};
    for (const auto& item : body.items.get()) read.text += item.content;
    return read;
}

class MessengerSandboxTest : public ::testing::Test {
protected:
    MessengerSandboxTest()
        : server_(sandbox::Options{
              .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {}

    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<sandbox::MessengerRoad*>(server_.road("messenger"));
        ASSERT_NE(road_, nullptr);
        ASSERT_GT(road_->messengerPort(), 0);
        road_->addAccount("alice", "alice-password");
        road_->addAccount("bob", "bob-password");
    }

    void TearDown() override {
        for (auto& net : nets_) net->stop();
        nets_.clear();
        server_.stop();
    }

    // A started transport with short timings and a recording receiver. Its keep-alive and
    // silence limit stay far off: a keep-alive answered late on a loaded machine would drop the
    // line, and what the server pushed meanwhile with it. A test of the silence shortens them.
    std::shared_ptr<messenger::IosNet> makeNet(RecordingNotify& notify) {
        auto net = std::make_shared<messenger::IosNet>();
        auto& t = net->timing;
        t.tick = 0.02;
        t.healthInterval = 60;
        t.silenceLimit = 60;
        t.silenceRecheckTicks = 5;
        t.connectMinSeconds = 0.05;
        t.loginCallTimeout = 1;
        t.deferSweep = 0.1;
        t.pushRetry = 0.01;
        t.allotConnectSeconds = 2;
        t.allotReadSeconds = 2;
        net->socketLayer().closeDelay = 0;
        net->servers.defaultLoginHost = "127.0.0.1";  // nothing answers on its ports 443 and 80
        net->setAllotSrv("127.0.0.1:" + std::to_string(road_->allotPort()));
        net->setCliVersion("1.0.0");
        net->setIMNetAsyncNotifyService(&notify);
        net->initNet(1);
        nets_.push_back(net);
        return net;
    }

    void login(messenger::IosNet& net, const std::string& nick, const std::string& password,
               const std::string& uuid = "device-1") {
        net.startLoginWithLoginId(nick, password, 1, {}, "", "", uuid);
    }

    Events events_;
    RecordingNotify alice_{events_}, bob_{events_}, second_{events_};
    RecordingCallback calls_{events_};
    sandbox::MarketplaceSandbox server_;
    sandbox::MessengerRoad* road_ = nullptr;
    std::vector<std::shared_ptr<messenger::IosNet>> nets_;
};

}  // namespace test
