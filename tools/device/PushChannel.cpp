#include "device/PushChannel.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "base/Device.h"
#include "base/Digest.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "net/Reachability.h"

namespace device {

namespace {

// How long the channel's request may stay unanswered: the service holds a wait for up to
// 5 s before it answers an empty list.
constexpr time_t kPushReadTimeoutSeconds = 15;
// After a failed request, the channel asks again this much later (real time).
constexpr double kPushRetrySeconds = 1;
// While offline, it looks at the network this often.
constexpr double kPushOfflineLookSeconds = 0.2;

bool phoneOnline() { return net::Reachability::simulatedNetwork() != net::NetworkStatus::NotReachable; }

std::string pushErrorOf(const httplib::Result& result) {
    if (!result)
        return "the push service cannot be reached: " + httplib::to_string(result.error());
    const base::Json body = base::parseJson(result->body).value_or(base::Json());
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>();
    return "the push service answered " + std::to_string(result->status);
}

// The token's bytes from its hex form; empty when it is not hex of whole bytes.
base::Data pushTokenBytes(const std::string& hex) {
    base::Data bytes;
    if (hex.empty() || hex.size() % 2 != 0)
        return bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1)
            return {};
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

}  // namespace

PushChannel::PushChannel(std::string serviceURL, std::string deviceId)
    : serviceURL_(std::move(serviceURL)),
      deviceId_(std::move(deviceId)),
      registrar_(std::make_unique<httplib::Client>(serviceURL_)),
      waiter_(std::make_unique<httplib::Client>(serviceURL_)) {
    registrar_->set_connection_timeout(5, 0);
    waiter_->set_read_timeout(kPushReadTimeoutSeconds, 0);
    waiter_->set_connection_timeout(5, 0);
    receiver_ = std::thread([this] { receive(); });
    keeper_ = std::thread([this] { keep(); });
}

PushChannel::~PushChannel() { stop(); }

std::string PushChannel::phoneDeviceId() {
    const auto mac = base::Device::current().macAddress;
    return mac ? base::toHex(base::Data(mac->begin(), mac->end())) : "phone";
}

void PushChannel::requestDeviceToken(TokenHandler done) {
    std::lock_guard lock(mutex_);
    if (stopped_)
        return;
    waiting_.push_back(std::move(done));
    wake_.notify_all();
}

void PushChannel::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        cutWaitingRequest();
        wake_.notify_all();
    }
    if (receiver_.joinable())
        receiver_.join();
    if (keeper_.joinable())
        keeper_.join();
}

void PushChannel::cutWaitingRequest() {
    if (receiving_)
        receiving_->stop();
}

// Registrations, and the network watch: the waiting request ends when the phone goes offline.
void PushChannel::keep() {
    httplib::Client& client = *registrar_;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, std::chrono::duration<double>(kPushOfflineLookSeconds),
                       [this] { return stopped_ || (!waiting_.empty() && phoneOnline()); });
        if (stopped_)
            return;
        if (!phoneOnline()) {
            cutWaitingRequest();
            continue;
        }
        if (waiting_.empty())
            continue;
        lock.unlock();
        registerDevice(client);
        lock.lock();
    }
}

// Holds a waiting request open at the service while the phone has a token and a network.
void PushChannel::receive() {
    httplib::Client& client = *waiter_;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopped_ || !token_.empty(); });
        if (stopped_)
            break;
        if (!phoneOnline()) {
            // No request leaves an offline phone.
            wake_.wait_for(lock, std::chrono::duration<double>(kPushOfflineLookSeconds), [this] { return stopped_; });
            continue;
        }
        const std::string token = token_;
        receiving_ = &client;
        lock.unlock();
        const bool answered = waitForPushes(client, token);
        lock.lock();
        receiving_ = nullptr;
        if (!answered)
            wake_.wait_for(lock, std::chrono::duration<double>(kPushRetrySeconds), [this] { return stopped_; });
    }
}

void PushChannel::registerDevice(httplib::Client& client) {
    const base::Json request{{"device", deviceId_}};
    auto result = client.Post("/push/register", request.dump(), "application/json");
    std::string token;
    std::string error;
    if (result && result->status == 200) {
        const base::Json body = base::parseJson(result->body).value_or(base::Json());
        token = base::jsonString(body, "token");
        if (pushTokenBytes(token).empty())
            error = "the push service gave no token";
    } else {
        error = pushErrorOf(result);
    }
    std::vector<TokenHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        handlers.swap(waiting_);
        if (error.empty())
            token_ = token;
        wake_.notify_all();
    }
    base::dispatchMain([handlers = std::move(handlers), token, error] {
        const std::optional<base::Data> bytes =
            error.empty() ? std::optional(pushTokenBytes(token)) : std::nullopt;
        for (const auto& handler : handlers)
            if (handler)
                handler(bytes, error);
    });
}

bool PushChannel::waitForPushes(httplib::Client& client, const std::string& token) {
    auto result = client.Get("/push/wait?token=" + token);
    if (!result || result->status != 200)
        return false;
    const base::Json body = base::parseJson(result->body).value_or(base::Json());
    if (!body.is_object() || !body.contains("notifications") || !body["notifications"].is_array())
        return false;
    for (const auto& notification : body["notifications"]) {
        if (!notification.is_object() || !notification.contains("payload"))
            continue;
        base::dispatchMain([payload = notification["payload"]] {
            base::Application::shared()->receiveRemoteNotification(payload);
        });
    }
    return true;
}

}  // namespace device
