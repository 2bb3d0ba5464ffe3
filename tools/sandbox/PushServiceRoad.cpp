#include "sandbox/PushServiceRoad.h"

#include <httplib.h>

#include <algorithm>
#include <utility>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Utf16.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

void pushServiceAnswer(httplib::Response& response, int status, const base::Json& body) {
    response.status = status;
    response.set_content(base::dumpJson(body), "application/json; charset=utf-8");
}

// A token as the service makes them: 64 lower-case hex digits.
bool isPushToken(const std::string& token) {
    return token.size() == 64 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The text a notification shows: its "aps" "alert" (a text, or anything else as JSON).
std::string pushAlertOf(const base::Json& payload) {
    if (!payload.is_object() || !payload.contains("aps") || !payload["aps"].is_object() ||
        !payload["aps"].contains("alert"))
        return "";
    const base::Json& alert = payload["aps"]["alert"];
    return alert.is_string() ? alert.get<std::string>() : base::dumpJson(alert);
}

}  // namespace

PushServiceRoad::PushServiceRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "push")) {}

bool PushServiceRoad::prepare() {
    const std::string path = base::appendPath(folder_, kDevicesFile);
    auto document = readJsonFile(path);
    if (!document) {
        if (!writeJsonFile(path, base::Json{{"devices", base::Json::object()}}, 2)) return false;
        document = base::Json{{"devices", base::Json::object()}};
    }
    std::lock_guard lock(mutex_);
    if (document->contains("devices") && (*document)["devices"].is_object())
        for (const auto& [device, token] : (*document)["devices"].items())
            if (token.is_string() && isPushToken(token.get<std::string>())) {
                tokens_[device] = token.get<std::string>();
                owners_[token.get<std::string>()] = device;
            }
    return true;
}

std::string PushServiceRoad::tokenFor(const std::string& device) {
    std::lock_guard lock(mutex_);
    if (auto known = tokens_.find(device); known != tokens_.end()) return known->second;
    const std::string token = randomHex(32);
    base::Json devices = base::Json::object();
    for (const auto& [name, kept] : tokens_) devices[name] = kept;
    devices[device] = token;
    // Kept before it is handed out, so a device never sees two tokens.
    if (!writeJsonFile(base::appendPath(folder_, kDevicesFile), base::Json{{"devices", devices}}, 2)) return "";
    tokens_[device] = token;
    owners_[token] = device;
    return token;
}

uint64_t PushServiceRoad::send(const std::string& token, base::Json payload) {
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        if (!owners_.count(token)) return 0;
        id = nextId_++;
        auto& queue = waiting_[token];
        queue.push_back({id, std::move(payload)});
        if (queue.size() > kMostWaiting) queue.pop_front();
        noteCall("notify", base::Json{{"alert", pushAlertOf(queue.back().payload)}});
    }
    arrived_.notify_all();
    return id;
}

base::Json PushServiceRoad::takeWaiting(const std::string& token) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + hold_;
    auto ready = [&] { return stopping_ || !waiting_[token].empty(); };
    if (!ready()) {
        ++held_;
        heldChanged_.notify_all();
        arrived_.wait_until(lock, deadline, ready);
        --held_;
        heldChanged_.notify_all();
    }
    base::Json list = base::Json::array();
    for (auto& notification : waiting_[token])
        list.push_back({{"id", notification.id}, {"payload", std::move(notification.payload)}});
    waiting_.erase(token);
    return list;
}

void PushServiceRoad::install(httplib::Server& server) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    server.Post(kRegisterPath, [this](const httplib::Request& request, httplib::Response& response) {
        auto body = base::parseJson(request.body);
        if (!body || !body->is_object() || !body->contains("device") || !(*body)["device"].is_string())
            return pushServiceAnswer(response, 400, {{"error", "the body must be {\"device\": \"<device id>\"}"}});
        const std::string device = (*body)["device"].get<std::string>();
        noteCall("register", base::Json{{"device", device}});
        const size_t length = base::utf16Length(device);
        if (length == 0 || length > kLongestDevice)
            return pushServiceAnswer(response, 400, {{"error", "the device id must have 1 to 128 characters"}});
        const std::string token = tokenFor(device);
        if (token.empty()) return pushServiceAnswer(response, 500, {{"error", "the device cannot be registered"}});
        pushServiceAnswer(response, 200, {{"token", token}});
    });
    server.Get(kWaitPath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string token = request.get_param_value("token");
        bool known;
        {
            std::lock_guard lock(mutex_);
            known = isPushToken(token) && owners_.count(token);
        }
        if (!known) return pushServiceAnswer(response, 404, {{"error", "unknown token"}});
        pushServiceAnswer(response, 200, {{"notifications", takeWaiting(token)}});
    });
}

void PushServiceRoad::stopping() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    arrived_.notify_all();
}

void PushServiceRoad::stopped() { stopping(); }

void PushServiceRoad::refuse(int status, httplib::Response& response) const {
    pushServiceAnswer(response, status, {{"error", refusalOf(status).reason}});
}

void PushServiceRoad::setHoldTime(std::chrono::milliseconds hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

bool PushServiceRoad::awaitHeldWaits(size_t count, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return heldChanged_.wait_for(lock, bound, [&] { return held_ == count; });
}

}  // namespace sandbox
