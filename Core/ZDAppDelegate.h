// The application delegate. For now it holds the single sign-on from the payment service's
// app: the client starts a sign-on (beginVureroSso, a one-time state), the payment app opens
// this app's URL with "app_id", "auth_code" and that "state", the code is exchanged at the
// gateway for a nick and an automatic-login token, and the login engine logs in with them.
//
// Contract:
// - Main thread only. Live in a std::shared_ptr (it is the exchange request's delegate, held
//   weakly by the request).
// - A hand-over is accepted only when its host is not the app's action host "zidevezazuz",
//   nobody is logged in, "app_id" and "auth_code" are non-empty, and "state" is one that this
//   app issued within the last kVureroSsoStateLifetime seconds (base::Clock's wall time) and
//   has not used yet; anything else does nothing. A state is used up by the hand-over it lets
//   in, also when another process (or a later launch) issued it.
// - Pending states are kept in the device keychain (sealed on disk), under a digest of the
//   state with its issue time, so they survive a restart; the state itself is never stored or
//   logged. Expired ones, and ones issued "later" than now after the clock went back, are
//   dropped whenever a state is issued or checked.
// - The outcome reaches the app only through the login engine's notifications; a failed
//   exchange is silent.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Application.h"

class ZDAppDelegate : public base::ApplicationDelegate,
                      public VADODServerDelegate,
                      public std::enable_shared_from_this<ZDAppDelegate> {
public:
    static constexpr char kActionHost[] = "zidevezazuz";
    static constexpr double kVureroSsoStateLifetime = 300;

    ZDAppDelegate() = default;
    ~ZDAppDelegate() override;

    // Answers true when the URL was a single-sign-on hand-over that started an exchange.
    bool openURL(const std::string& url, const std::string& sourceApplication,
                 const base::Json& annotation) override;

    // Starts a sign-on: a fresh random state value that one hand-over URL must carry; empty
    // when it could not be kept.
    std::string beginVureroSso();

    // Sends the exchange request with the hand-over's app id and authorisation code.
    void autoLoginWithVureroId(const std::string& appId, const std::string& authToken);
    // The exchange's reply: automatic login with its "nick" and "autoLoginToken" when both
    // are there.
    void vureroSsoLoginFinished(VADODServer& request);
    // A failed exchange leaves the shopper logged out, without a message.
    void vureroSsoLoginFailed(VADODServer& request);

    // The keychain service under which pending states are kept.
    static constexpr char kVureroSsoStateService[] = "darev_sso_pending_state";

private:
    // Uses up `state` when it is pending and young enough; drops expired ones.
    bool takeVureroSsoState(const std::string& state);
};
