// The phone's push service: it hands a phone its device token and carries the remote
// notifications the marketplace's servers send to that token.
//
// - POST /push/register with {"device": "<device id, 1 to 128 characters>"} answers
//   {"token": "<64 lower-case hex>"}; a device always gets the same token, kept in
//   <data>/push/devices.json across restarts.
// - GET /push/wait?token=T answers {"notifications": [{"id", "payload"}, ...]}: every
//   notification waiting for the token, oldest first, each handed out once. With none waiting
//   the request is held (up to 5 s) until one comes, then answered, or answered with an empty
//   list. At most 50 wait per token: a newer one pushes the oldest out.
// - Errors: 400 {"error": "..."} for a malformed registration, 404 {"error": "unknown token"}
//   for a wait on a token the service never gave out.
// - In process, send() queues a notification for a token (the other servers' sending).
//   Registrations are noted in the call record as "register" with the "device", sendings as
//   "notify" with the payload's "alert"; tokens are never noted.
//
// Threads: handlers and send() may run on any thread at once (one lock). A held wait sleeps on
// a condition variable; a stop of the sandbox answers every held wait at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "sandbox/Road.h"

namespace sandbox {

class PushServiceRoad final : public Road {
public:
    static constexpr char kRegisterPath[] = "/push/register";
    static constexpr char kWaitPath[] = "/push/wait";
    static constexpr char kDevicesFile[] = "devices.json";
    static constexpr size_t kMostWaiting = 50;
    static constexpr size_t kLongestDevice = 128;

    explicit PushServiceRoad(const std::string& dataFolder);

    std::string name() const override { return "push"; }
    std::string basePath() const override { return "/push/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;
    void stopping() override;
    void stopped() override;
    void refuse(int status, httplib::Response& response) const override;

    // Queues `payload` for the device holding `token` and wakes a wait held for it. The
    // notification's id, 0 for a token the service never gave out.
    uint64_t send(const std::string& token, base::Json payload);

    // Tests: how long a wait is held when nothing waits (5 s by default), and waiting (at most
    // `bound`) until `count` waits are held. False when the bound passed first.
    void setHoldTime(std::chrono::milliseconds hold);
    bool awaitHeldWaits(size_t count, std::chrono::milliseconds bound);

private:
    struct Notification {
        uint64_t id;
        base::Json payload;
    };
    // The device's token, made and kept on its first registration; "" when it cannot be kept.
    std::string tokenFor(const std::string& device);
    // Every notification waiting for `token`, held for one up to the hold time.
    base::Json takeWaiting(const std::string& token);

    std::string folder_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;  // a notification came, or the sandbox stops
    std::condition_variable heldChanged_;
    std::map<std::string, std::string> tokens_;  // device -> token
    std::map<std::string, std::string> owners_;  // token -> device
    std::map<std::string, std::deque<Notification>> waiting_;  // token -> notifications
    uint64_t nextId_ = 1;
    size_t held_ = 0;
    bool stopping_ = false;
    std::chrono::milliseconds hold_{5000};
};

}  // namespace sandbox
