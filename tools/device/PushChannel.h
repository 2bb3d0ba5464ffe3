// The phone's push channel: its side of the push service the sandbox plays ("/push/" on the
// marketplace's address). It asks the service for the device's token when the app registers
// for pushes, then holds a waiting request open on its own thread and hands each push that
// comes to the application (base::Application::receiveRemoteNotification), which shows its
// banner or tells the app. While the phone is offline it asks nothing (going offline cuts the
// waiting request); it waits again when the network is back.
//
// Contract: made and set on the application (base::Application::setRemoteNotificationService)
// on the main thread; its threads only post to the main loop. stop() (also the destructor)
// ends the waiting request and joins the threads, and must run before the sandbox stops.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <vector>

#include "base/Application.h"

namespace httplib {
class Client;
}

namespace device {

class PushChannel final : public base::RemoteNotificationService {
public:
    // `serviceURL`: "http://127.0.0.1:PORT" of the marketplace; `deviceId`: the phone's name
    // at the service, the same across launches.
    PushChannel(std::string serviceURL, std::string deviceId);
    ~PushChannel() override;

    void requestDeviceToken(TokenHandler done) override;
    void stop();

    // The phone's name at the service: its hardware address in hex.
    static std::string phoneDeviceId();

    PushChannel(const PushChannel&) = delete;
    PushChannel& operator=(const PushChannel&) = delete;

private:
    void keep();
    void receive();
    // One registration: answers the handlers waiting for it.
    void registerDevice(httplib::Client& client);
    // Ends the waiting request, if one is out (from another thread than the receiver's, as the
    // library allows). Lock held.
    void cutWaitingRequest();
    // One waiting request: hands on what came; false when it failed.
    bool waitForPushes(httplib::Client& client, const std::string& token);

    const std::string serviceURL_;
    const std::string deviceId_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::vector<TokenHandler> waiting_;     // registrations not answered yet
    std::string token_;                     // hex, once the service gave it
    httplib::Client* receiving_ = nullptr;  // the receiver's, while a wait is out
    // Made before the threads start, each used by its thread only: the library sets up its
    // shared parsing state on the first client made, and this thread makes it.
    std::unique_ptr<httplib::Client> registrar_;
    std::unique_ptr<httplib::Client> waiter_;
    std::thread receiver_;  // holds the waiting request
    std::thread keeper_;    // registers, and cuts the waiting request when the phone goes offline
};

}  // namespace device
