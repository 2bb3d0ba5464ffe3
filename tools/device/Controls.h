// The phone's buttons and the system's side of the device page: Home, opening a URL as
// another app does, pushes, the network, location, the microphone, memory warnings and restarts.
//
// Events are JSON objects with a "type":
//   {"type":"home"}                 to the background; a second press (or a moment later)
//                                   back to the foreground
//   {"type":"open-url","url":"..."} another app opens the link (the app comes to the front)
//   {"type":"push","payload":{...},"background":bool}   in the foreground the app hears it;
//                                   in the background it shows as a banner (Notifications)
//                                   when it has alert text, the app not told until it is tapped
//   {"type":"network","network":"wifi"|"cellular"|"offline"}
//   {"type":"location","location":"off"}     location services switched off
//   {"type":"location","location":"denied"}  on, but this app may not use them
//   {"type":"location","location":"point","place":"人民广场"}   allowed, and the phone is at
//   {"type":"location","location":"point","latitude":31.23,"longitude":121.47}   a place
//                                   (one of the geocoder's sample places) or a point
//   {"type":"open-notification","id":N}   the person taps the banner N of a local
//                                   notification (the app comes to the front with it)
//   {"type":"microphone","microphone":"hold","live":bool}   the talk button is held: the
//                                   microphone hears the person (live: samples follow) or,
//                                   when the browser has no microphone, the sample recording
//   {"type":"microphone","microphone":"samples","pcm":"..."}   the person's voice: base64 of
//                                   8 kHz mono 16-bit little-endian samples
//   {"type":"microphone","microphone":"release"}
//   {"type":"payment-app","payment-app":"install"|"remove"}   the payment app is installed
//                                   on the phone or removed (PaymentApp.h)
//   {"type":"payment-app","payment-app":"pay"|"cancel"}   the person pays the order the app
//                                   handed the payment app, or cancels it there
//   {"type":"contacts","contacts":"add","first":"...","last":"...","phone":"...","email":"..."}
//                                   the person adds someone to the phone's address book
//   {"type":"contacts","contacts":"remove","id":N}   removes the person of record id N
//   {"type":"contacts","contacts":"samples"}         the sample people again
//   {"type":"contacts","contacts":"allow"|"deny"}    the app may (not) read the address book
//   {"type":"memory-warning"}
//   {"type":"restart"}              asks the host for a new launch over the same data
//
// Contract: main thread, after the application launched.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace device {

class Controls final {
public:
    // How long the app stays in the background after one press of Home.
    static constexpr double kHomeAwaySeconds = 3;

    // `log` hears a line for each action; `restart` is asked to relaunch the app.
    Controls(std::function<void(const std::string&)> log, std::function<void()> restart);

    // The sandbox's sample accounts a person logs in with on the page, read from the sandbox's
    // data folder: {"shoppers": [{"nick", "password", "checkCode"}], "microblog": [{"account",
    // "password", "nick"}]}; a list whose file is missing or malformed is empty. They are the
    // sandbox's own test accounts (gateway/users.json, microblog/users.json), not the app's.
    static base::Json sampleAccounts(const std::string& sandboxDataFolder);
    // The address book as the page lists it: one line per person, "id  name  phone, phone".
    static std::string contactsListing();

    // True when the event was one of the above (whether or not it could act).
    bool handles(const base::Json& event) const;
    // Applies it; false (with `error` set) when it could not.
    bool apply(const base::Json& event, std::string* error = nullptr);

private:
    void home();
    bool location(const base::Json& event, std::string* error);
    bool camera(const base::Json& event, std::string* error);
    bool microphone(const base::Json& event, std::string* error);
    bool paymentApp(const base::Json& event, std::string* error);
    bool contacts(const base::Json& event, std::string* error);

    std::function<void(const std::string&)> log_;
    std::function<void()> restart_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // receiver of the delayed return
    uint64_t homeTask_ = 0;
};

}  // namespace device
