// The ad attribution SDK's entry point, class operations only. login() tells the affiliate
// tracker about a new gateway session: it sends the login-update report through the gateway
// ("zoze.wdcvantel.updateCpsTrack", version "1.0", the session id as the protocol's "sid"
// signed with the user's ecode, and the device's "utdid"). Nothing is retried and nothing
// reaches the caller.
//
// Contract: main thread (the gateway request is made and started there; it runs
// asynchronously and lives in the gateway's request registry until it ends).
#pragma once

#include <optional>
#include <string>

class Vantel final {
public:
    Vantel() = delete;

    static constexpr char kLoginUpdateApi[] = "zoze.wdcvantel.updateCpsTrack";

    // An empty or missing session id does nothing.
    static void login(const std::optional<std::string>& sid);
};
